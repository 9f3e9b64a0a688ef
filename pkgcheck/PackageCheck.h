#pragma once
#include <string>
#include "pkgcheck/Finding.h"

struct PackageCheckOptions {
    std::string packageFolder;   // the source folder the launcher passes to DOINSTALL
    std::string launcherFolder;  // the launcher's folder (the driver lies there); "" = the package folder
    std::string libraryPath;     // wizsetup.dll, whose templates the text fit uses; "" = not checked
};

// Every check, in the order of the report.
void CheckPackage(const PackageCheckOptions& options, CFindings& findings);

void CheckProductDescription(const std::string& packageFolder, CFindings& findings);
// unattend.ini, when the package has one: what the setup would refuse.
void CheckAnswerFile(const std::string& packageFolder, CFindings& findings);
void CheckLanguageFiles(const std::string& packageFolder, CFindings& findings);
// The shortcut files' paths against the setup's path buffer, in every language.
void CheckShortcutPaths(const std::string& packageFolder, CFindings& findings);
void CheckPackageFiles(const PackageCheckOptions& options, CFindings& findings);
void CheckTextFit(const PackageCheckOptions& options, CFindings& findings);
