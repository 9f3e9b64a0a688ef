#pragma once
#include "framework/CString.h"
#include "framework/CWideText.h"

// One rule per choice of the setup, whoever makes it: the wizard's pages, an answer file
// or the package checker. Check* judges a value and leaves nothing written; Choose* judges
// it the same way and, when it is usable, stores it in the setup state with what belongs
// to it. The value comes as given: the typed text in full, or an answer's value.
enum SetupChoice {
    choiceLanguage,
    choiceSetupType,
    choiceTarget,
    choiceProgramFolder,
    choiceRestart,
    choiceFilesInUse,
};

// Code of a problem with a name that the system code page cannot hold, for the target and
// the program folder (whose other codes are TargetProblem and ProgramFolderProblem).
const int kNameNotInCodePage = -1;

// What is wrong with a value: nCode 0 when nothing is.
struct ChoiceProblem {
    SetupChoice nChoice = choiceLanguage;
    int nCode = 0;
    CWideText value;    // the value as given, named in the message
    CString strReason;  // the same in English, for the run's log and the package checker
    BOOL IsProblem() const { return nCode != 0; }
};

// The message that tells the user, in the language in use.
CWideText ChoiceProblemText(const ChoiceProblem& problem);

// A row of LanguageTable: usable when its language file or the English one gives texts
// (in the package of g_szSourceFolder). Choosing sets the row and the code, then loads
// the texts.
ChoiceProblem CheckLanguageChoice(int nRow);
ChoiceProblem ChooseLanguage(int nRow);
// 1 (variant 3D) or 2 (4D).
ChoiceProblem CheckSetupTypeChoice(int nType);
ChoiceProblem ChooseSetupType(int nType);
// A target folder, tidied (single backslashes, none at the end) before it is judged and
// stored. The check tries the folder and leaves nothing behind.
ChoiceProblem CheckTargetChoice(const CWideText& value, CString* pTidy = nullptr);
ChoiceProblem ChooseTarget(const CWideText& value);
// A program folder below the user's Programs folder, tidied as the target is.
ChoiceProblem CheckProgramFolderChoice(const CWideText& value, CString* pTidy = nullptr);
ChoiceProblem ChooseProgramFolder(const CWideText& value);
// 1 restart now, 0 later.
ChoiceProblem CheckRestartChoice(int nRestart);
ChoiceProblem ChooseRestart(int nRestart);
// What is done with files in use: 0 close the programs that hold them, 1 replace them at
// the next restart.
ChoiceProblem CheckFilesInUseChoice(int nFilesInUse);
ChoiceProblem ChooseFilesInUse(int nFilesInUse);
