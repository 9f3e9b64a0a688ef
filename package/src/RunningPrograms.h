#pragma once
#include <string>
#include <vector>

// The programs of the product that run from a folder (the tray program, started at every
// logon): each shows a hidden window whose class is its file name and whose text is its
// full path. Asks each to close and waits for it; the paths of those that did not end.
std::vector<std::string> CloseProductPrograms(const std::string& folder);

// Whether another process holds the file open, so that it cannot go before the next restart.
bool IsHeldByProgram(const std::string& path);
