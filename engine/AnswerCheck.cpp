#include "engine/AnswerCheck.h"

#include "core/TextCatalogue.h"
#include "framework/Paths.h"

LPCSTR TargetProblemReason(TargetProblem nProblem)
{
    switch (nProblem) {
    case targetUsable:
        return "";
    case targetEmpty:
        return "no folder given";
    case targetNotAbsolute:
        return "not a full path with a drive letter or a network share";
    case targetBadName:
        return "holds a character or a part that a folder name cannot hold";
    case targetTooLong:
        return "too long for the longest installed name or for a registry value formed from it";
    case targetDriveRoot:
        return "the root of a drive or of a network share";
    case targetInPackage:
        return "the setup package's own folder or a folder inside it";
    case targetNoDrive:
        return "no such drive";
    case targetNotWritable:
        return "cannot be created or written";
    case targetNoSpace:
        return "not enough free space";
    }
    return "refused by the target check";
}

int AnswerItemsOf(const SetupAnswers& answers, AnswerItem (&items)[kAnswerItemMax])
{
    int n = 0;
    if (answers.nLanguageRow >= 0)
        items[n++] = {choiceLanguage, "Language", LanguageTable[answers.nLanguageRow].pszCode, answers.nLanguageRow};
    if (answers.nSetupType != 0)
        items[n++] = {choiceSetupType, "Type", answers.nSetupType == 1 ? "1" : "2", answers.nSetupType};
    if (answers.bHasTarget)
        items[n++] = {choiceTarget, "Target", answers.strTarget, 0};
    if (answers.bHasProgramFolder)
        items[n++] = {choiceProgramFolder, "ProgramFolder", answers.strProgramFolder, 0};
    if (answers.nRestart >= 0)
        items[n++] = {choiceRestart, "Restart", answers.nRestart ? "now" : "later", answers.nRestart};
    if (answers.nFilesInUse >= 0)
        items[n++] = {choiceFilesInUse, "FilesInUse", answers.nFilesInUse ? "restart" : "close", answers.nFilesInUse};
    return n;
}

ChoiceProblem ApplyAnswer(const AnswerItem& item, BOOL bTake)
{
    const CWideText value = CWideText::FromAnsi(item.strValue);
    switch (item.nChoice) {
    case choiceLanguage:
        return bTake ? ChooseLanguage(item.nValue) : CheckLanguageChoice(item.nValue);
    case choiceSetupType:
        return bTake ? ChooseSetupType(item.nValue) : CheckSetupTypeChoice(item.nValue);
    case choiceTarget:
        return bTake ? ChooseTarget(value) : CheckTargetChoice(value);
    case choiceProgramFolder:
        return bTake ? ChooseProgramFolder(value) : CheckProgramFolderChoice(value);
    case choiceRestart:
        return bTake ? ChooseRestart(item.nValue) : CheckRestartChoice(item.nValue);
    case choiceFilesInUse:
        return bTake ? ChooseFilesInUse(item.nValue) : CheckFilesInUseChoice(item.nValue);
    }
    return ChoiceProblem();
}

CString AnswerProblemLine(const AnswerItem& item, const ChoiceProblem& problem)
{
    // A value too long for any path is named by its start and its length.
    CString strValue = item.strValue;
    if (strValue.GetLength() > 2 * kPathBufferSize) {
        char szLength[32];
        FormatBounded(szLength, sizeof szLength, "... (%d characters)", item.strValue.GetLength());
        // Cut between characters, never inside one.
        LPCSTR pszBegin = item.strValue.GetString();
        LPCSTR p = pszBegin;
        while (*p && p - pszBegin < 64)
            p = CharNextA(p);
        strValue = CString(pszBegin, static_cast<int>(p - pszBegin)) + szLength;
    }
    return CString(item.pszKey) + "=" + strValue + ": " + problem.strReason;
}
