#pragma once
#include <string>

// The package uninstaller's report in the temporary folder.
std::string UninstallReportPath();
// Runs a command line (an uninstaller with its options), waits for it and for the report's
// last line (written by the copy of it that removes the program), and gives its exit code
// (-1 when it did not start) and the report.
int RunUninstaller(const std::string& commandLine, std::string& report);
// Waits for the report's last line ("end <code>") and returns the report.
std::string FinishedUninstallReport();
