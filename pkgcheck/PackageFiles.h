#pragma once
#include <string>

// TRUE when pszFile (relative to the target folder) is a file the setup puts there.
bool IsInstalledFile(const std::string& file);
