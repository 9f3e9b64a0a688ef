#pragma once
#include <string>

// The package uninstaller's report in the temporary folder (written when it runs with /R).
std::string UninstallReportPath();
// Runs a command line (an uninstaller with its options; /R is added), waits for it and
// gives its exit code (-1 when it did not start) and the report as it is the moment the
// process has ended: the uninstaller's work is done by then.
int RunUninstaller(const std::string& commandLine, std::string& report);
// The report as it is now, "<no end line>" added when it lacks its last line.
std::string UninstallReport();
// Waits for the report's last line ("end <code>") and returns the report: for a removal
// handed over to a copy that ends after the program (Windows 95, 98 and Me).
std::string FinishedUninstallReport();
