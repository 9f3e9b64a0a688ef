#include "engine/SetupChoices.h"

#include "core/PackageText.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/AnswerCheck.h"
#include "engine/Shortcuts.h"
#include "engine/TargetCheck.h"
#include "framework/Paths.h"

namespace {
// Codes of the choices without a check of their own.
const int kBadLanguage = 1;
const int kNotAChoice = 1;

ChoiceProblem Problem(SetupChoice nChoice, int nCode, const CWideText& value, const CString& strReason)
{
    ChoiceProblem problem;
    problem.nChoice = nChoice;
    problem.nCode = nCode;
    problem.value = value;
    problem.strReason = strReason;
    return problem;
}

ChoiceProblem Usable(SetupChoice nChoice, const CWideText& value)
{
    return Problem(nChoice, 0, value, CString());
}

CWideText NumberText(int n)
{
    char sz[16];
    FormatBounded(sz, sizeof sz, "%d", n);
    return CWideText::FromAnsi(sz);
}

const char kNotInCodePageReason[] = "holds characters that this system cannot use in folder names";

LPCSTR ProgramFolderReason(ProgramFolderProblem nProblem)
{
    switch (nProblem) {
    case programFolderBadName:
        return "not a relative path of plain names below the Programs folder";
    case programFolderTooLong:
        return "too long for the shortcuts' names below the Programs folder";
    case programFolderNoBase:
        return "the user's Programs folder is not known";
    default:
        return "";
    }
}

// The value in the system code page, as the file system and the registry keep names.
BOOL SystemName(const CWideText& value, CString& str)
{
    if (value.IsEmpty()) {
        str.Empty();
        return TRUE;
    }
    return value.ToSystemCodePage(str);
}
}  // namespace

CWideText ChoiceProblemText(const ChoiceProblem& problem)
{
    if (!problem.IsProblem())
        return CWideText();
    if (problem.nCode == kNameNotInCodePage)
        return FormatPackageText(SetupMessageText(msgNameNotInCodePage), problem.value);
    switch (problem.nChoice) {
    case choiceLanguage: {
        int nRow = LanguageRowOfCode(problem.value.ToAnsi());
        CString strFile = LanguageFilePath(g_szSourceFolder, nRow >= 0 ? LanguageTable[nRow].pszCode : "");
        return FormatPackageText(SetupMessageText(msgLanguageNoTexts), CWideText::FromAnsi(strFile));
    }
    case choiceTarget:
        // Every name of this problem is one the code page holds: its text is the value in full.
        return TargetProblemText(static_cast<TargetProblem>(problem.nCode), problem.value.ToAnsi());
    case choiceProgramFolder:
        return ProgramFolderProblemText(static_cast<ProgramFolderProblem>(problem.nCode), problem.value.ToAnsi());
    default:
        // The pages offer no other value; only an answer file can give one.
        return FormatPackageText(SetupMessageText(msgAnswerRefused), CWideText::FromAnsi(""),
                                 CWideText::FromAnsi(problem.strReason));
    }
}

ChoiceProblem CheckLanguageChoice(int nRow)
{
    if (nRow < 0 || nRow >= kLanguageCount)
        return Problem(choiceLanguage, kBadLanguage, NumberText(nRow), "not a language of the package");
    const CWideText code = CWideText::FromAnsi(LanguageTable[nRow].pszCode);
    if (!LanguageGivesTexts(LanguageTable[nRow].pszCode))
        return Problem(choiceLanguage, kBadLanguage, code,
                       "neither its file " + LanguageFilePath(g_szSourceFolder, LanguageTable[nRow].pszCode) +
                           " nor the English one gives any text");
    return Usable(choiceLanguage, code);
}

ChoiceProblem ChooseLanguage(int nRow)
{
    ChoiceProblem problem = CheckLanguageChoice(nRow);
    if (problem.IsProblem())
        return problem;
    LanguageIndex = nRow;
    g_pszLanguageCode = LanguageTable[nRow].pszCode;
    LoadTextCatalogue();
    return problem;
}

ChoiceProblem CheckSetupTypeChoice(int nType)
{
    if (nType != 1 && nType != 2)
        return Problem(choiceSetupType, kNotAChoice, NumberText(nType), "not a setup type (1 or 2)");
    return Usable(choiceSetupType, NumberText(nType));
}

ChoiceProblem ChooseSetupType(int nType)
{
    ChoiceProblem problem = CheckSetupTypeChoice(nType);
    if (!problem.IsProblem())
        g_nSetupType = nType == 1 ? 1 : 0;
    return problem;
}

ChoiceProblem CheckTargetChoice(const CWideText& value, CString* pTidy)
{
    CString str;
    if (!SystemName(value, str))
        return Problem(choiceTarget, kNameNotInCodePage, value, kNotInCodePageReason);
    // What the target holds: a longer name is refused, never cut.
    if (str.GetLength() >= kPathBufferSize)
        return Problem(choiceTarget, targetTooLong, value, TargetProblemReason(targetTooLong));
    CString strTidy = TidyFolderPath(str);
    TargetProblem nProblem = CheckTargetFolder(strTidy);
    if (nProblem != targetUsable)
        return Problem(choiceTarget, nProblem, CWideText::FromAnsi(strTidy), TargetProblemReason(nProblem));
    if (pTidy)
        *pTidy = strTidy;
    return Usable(choiceTarget, value);
}

ChoiceProblem ChooseTarget(const CWideText& value)
{
    CString strTidy;
    ChoiceProblem problem = CheckTargetChoice(value, &strTidy);
    if (!problem.IsProblem())
        lstrcpynA(g_szTargetFolder, strTidy, kPathBufferSize);
    return problem;
}

ChoiceProblem CheckProgramFolderChoice(const CWideText& value, CString* pTidy)
{
    CString str;
    if (!SystemName(value, str))
        return Problem(choiceProgramFolder, kNameNotInCodePage, value, kNotInCodePageReason);
    ProgramFolderProblem nProblem = str.GetLength() >= kPathBufferSize
                                        ? programFolderTooLong
                                        : CheckProgramFolder(str, UserProgramsFolder());
    if (nProblem != programFolderUsable)
        return Problem(choiceProgramFolder, nProblem, value, ProgramFolderReason(nProblem));
    if (pTidy)
        *pTidy = TidyFolderPath(str);
    return Usable(choiceProgramFolder, value);
}

ChoiceProblem ChooseProgramFolder(const CWideText& value)
{
    CString strTidy;
    ChoiceProblem problem = CheckProgramFolderChoice(value, &strTidy);
    // A product without a program folder makes no shortcuts: nothing to store.
    if (!problem.IsProblem() && g_product.pszProgramFolder)
        SetProductString(g_product.pszProgramFolder, strTidy);
    return problem;
}

ChoiceProblem CheckRestartChoice(int nRestart)
{
    if (nRestart != 0 && nRestart != 1)
        return Problem(choiceRestart, kNotAChoice, NumberText(nRestart), "not a restart answer (now or later)");
    return Usable(choiceRestart, NumberText(nRestart));
}

ChoiceProblem ChooseRestart(int nRestart)
{
    ChoiceProblem problem = CheckRestartChoice(nRestart);
    if (!problem.IsProblem())
        g_nRestartAnswer = nRestart;
    return problem;
}

ChoiceProblem CheckFilesInUseChoice(int nFilesInUse)
{
    if (nFilesInUse != 0 && nFilesInUse != 1)
        return Problem(choiceFilesInUse, kNotAChoice, NumberText(nFilesInUse),
                       "not an answer for files in use (close or restart)");
    return Usable(choiceFilesInUse, NumberText(nFilesInUse));
}

ChoiceProblem ChooseFilesInUse(int nFilesInUse)
{
    ChoiceProblem problem = CheckFilesInUseChoice(nFilesInUse);
    if (!problem.IsProblem())
        g_nInUseAnswer = nFilesInUse;
    return problem;
}
