/*
 * Turns failed checks of the language and target answers into English sentences. Each check
 * returns an empty string when it has nothing to report, so a caller tests for emptiness, not for
 * a code. The target's verdict comes from CheckTargetFolder; only its wording is made here.
 */
#include "engine/AnswerCheck.h"

#include "core/TextCatalogue.h"
#include "framework/CScopedHandle.h"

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
        return "too long for the longest installed name or for the uninstall entry's command";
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
    // Reached by a value without a case above, so the result is never null.
    return "refused by the target check";
}

CString LanguageAnswerProblem(LPCSTR pszSourceFolder, int nLanguageRow)
{
    // A row outside the table, such as the -1 of a failed lookup, is not reported here.
    if (nLanguageRow < 0 || nLanguageRow >= kLanguageCount)
        return CString();
    CString strFile = LanguageFilePath(pszSourceFolder, LanguageTable[nLanguageRow].pszCode);
    // Opening the file is the whole test; its contents are not looked at. A file another program
    // holds open for writing fails too.
    CScopedHandle file(
        CreateFileA(strFile, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.IsValid())
        return CString("Language=") + LanguageTable[nLanguageRow].pszCode + ": its file " + strFile +
               " cannot be read";
    return CString();
}

CString TargetAnswerProblem(LPCSTR pszTarget)
{
    TargetProblem nProblem = CheckTargetFolder(pszTarget);
    if (nProblem == targetUsable)
        return CString();
    return CString("Target=") + pszTarget + ": " + TargetProblemReason(nProblem);
}
