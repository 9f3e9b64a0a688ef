/*
 * Turns the problems found in a package's answer file into findings. CheckAnswerFile reads the
 * answers once, passes on each problem the reader listed, then tests the language row and the
 * target folder itself. AddProblem works out a finding's location from the front of the problem's
 * text.
 */
#include "core/SetupAnswers.h"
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
    // The checks of the pages that this machine can make too.
    CString strProblem = LanguageAnswerProblem(packageFolder.c_str(), answers.nLanguageRow);
    if (!strProblem.IsEmpty())
        findings.Error(kAnswerFileName, std::string(kAnswerSection) + "/Language", strProblem.GetString());
    // Only a target that fits a path buffer with its terminator goes to TargetAnswerProblem; a
    // longer one gets the fixed too-long reason below.
    if (answers.bHasTarget && answers.strTarget.GetLength() < kPathBufferSize) {
        strProblem = TargetAnswerProblem(answers.strTarget);
        if (!strProblem.IsEmpty())
            findings.Error(kAnswerFileName, std::string(kAnswerSection) + "/Target",
                           strProblem.GetString() + std::string(" (checked on this machine)"));
    } else if (answers.bHasTarget) {
        findings.Error(kAnswerFileName, std::string(kAnswerSection) + "/Target",
                       "Target: " + std::string(TargetProblemReason(targetTooLong)));
    }
}
