#pragma once
#include <string>

// What an installation of the sample product writes to the registry (the vendor key, the
// install counter, the uninstall entry named productName, the Run value), removed so that
// a test starts without it and the programs after it find the prefix without it too.
void RemoveProductRegistration(const std::string& productName);
