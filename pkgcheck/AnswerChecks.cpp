#include "core/SetupAnswers.h"
#include "core/SetupState.h"
#include "engine/AnswerCheck.h"
#include "framework/Paths.h"
#include "pkgcheck/PackageCheck.h"

namespace {
// A problem of the answer file starts with where it is: "Key: ...", "Key=value: ..." or
// "[Section]: ..."; the rest says what is wrong.
void AddProblem(const std::string& problem, CFindings& findings)
{
    std::string location;
    // Without ": " the head stays empty, and so does the location.
    size_t nColon = problem.find(": ");
    std::string head = problem.substr(0, nColon == std::string::npos ? 0 : nColon);
    // "[Setup]: ..." gives "Setup", while "Key=value: ..." gives the answer section, a slash and
    // "Key".
    if (!head.empty() && head[0] == '[')
        location = head.substr(1, head.find(']') == std::string::npos ? std::string::npos : head.find(']') - 1);
    else if (!head.empty() && head != kAnswerFileName)
        location = std::string(kAnswerSection) + "/" + head.substr(0, head.find('='));
    findings.Error(kAnswerFileName, location, problem);
}
}  // namespace

void CheckAnswerFile(const std::string& packageFolder, CFindings& findings)
{
    SetupAnswers answers;
    if (!ReadSetupAnswers(packageFolder.c_str(), answers))
        return;
    for (int i = 0; i < answers.problems.GetSize(); ++i)
        AddProblem(answers.problems[i].GetString(), findings);
    // Each answer through the check the setup makes of it, as far as this machine can tell:
    // the language files are the package's, the folders this machine's. The package is the
    // source folder that the checks compare with.
    char szOldSource[kPathBufferSize];
    lstrcpynA(szOldSource, g_szSourceFolder, sizeof szOldSource);
    lstrcpynA(g_szSourceFolder, SourceFolderPath(packageFolder.c_str()), sizeof g_szSourceFolder);
    AnswerItem items[kAnswerItemMax];
    const int nItems = AnswerItemsOf(answers, items);
    for (int i = 0; i < nItems; ++i) {
        ChoiceProblem problem = ApplyAnswer(items[i], FALSE);
        if (!problem.IsProblem())
            continue;
        std::string text = AnswerProblemLine(items[i], problem).GetString();
        if (items[i].nChoice == choiceTarget || items[i].nChoice == choiceProgramFolder)
            text += " (checked on this machine)";
        findings.Error(kAnswerFileName, std::string(kAnswerSection) + "/" + items[i].pszKey, text);
    }
    lstrcpynA(g_szSourceFolder, szOldSource, sizeof g_szSourceFolder);
}
