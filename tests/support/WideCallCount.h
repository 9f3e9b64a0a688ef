#pragma once
#include <string>
#include "framework/WideFunctions.h"

// On Windows 9x the library must not call any function of its table of wide functions
// (the release does not implement them). For the runs of a 9x release the test program puts
// a table of counting stand-ins in place of the library's, which call the real functions
// and record each call by name.
namespace WideCallCount {
// Installs the counting table when the process runs as Windows 9x; false otherwise.
bool InstallOnWindows9x();
// The names of the functions called since the last Take(), one line each; empty when none.
std::string Take();
}
