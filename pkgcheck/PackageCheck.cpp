/*
 * Runs every check on one shared list, so the order of the calls is the order of the findings.
 */
#include "pkgcheck/PackageCheck.h"

void CheckPackage(const PackageCheckOptions& options, CFindings& findings)
{
    CheckProductDescription(options.packageFolder, findings);
    CheckAnswerFile(options.packageFolder, findings);
    CheckLanguageFiles(options.packageFolder, findings);
    CheckShortcutPaths(options.packageFolder, findings);
    CheckPackageFiles(options, findings);
    CheckTextFit(options, findings);
}
