#pragma once
#include "framework/CString.h"
#include "framework/CStringArray.h"

// The answers an administrator puts beside setupm.ini in unattend.ini, section [Setup],
// for a setup without anyone at the machine. Values are bytes in the system code page.
enum AnswerMode {
    answerNone,      // no answer file: the wizard as always
    answerSilent,    // no window at all
    answerProgress,  // only the progress window
    answerAnswered,  // the wizard, with the answers filled in
};

struct SetupAnswers {
    AnswerMode nMode = answerNone;
    int nLanguageRow = -1;  // row of LanguageTable; -1: the system's language
    int nSetupType = 0;     // 1 (variant 3D) or 2 (4D); 0: what the page selects
    int nRestart = -1;      // 1 now, 0 later; -1: what the finish page selects
    int nFilesInUse = -1;   // files in use: 0 close the programs, 1 replace at restart; -1: close
    BOOL bHasTarget = FALSE;
    CString strTarget;
    BOOL bHasProgramFolder = FALSE;
    CString strProgramFolder;
    CString strLog;         // as written, when it may be written; "" for the default log
    // What is wrong with the file, one line each; the setup runs only when it is empty.
    CStringArray problems;
};

extern const char kAnswerFileName[];
extern const char kAnswerSection[];
// The log of an unattended run when the answer file names none or cannot be read, in the
// temporary folder.
extern const char kDefaultRunLogName[];

// "<folder>\unattend.ini".
CString AnswerFilePath(LPCSTR pszSourceFolder);
// Reads the answer file of a source folder. FALSE when there is none (nMode stays
// answerNone); TRUE otherwise, with every unknown section or key, every key given twice,
// every bad value and a missing Mode named in problems. The values are taken in the system
// code page, or converted from UTF-8 or UTF-16 when the file begins with their byte-order
// mark. A relative Log stays in the temporary folder, and no Log lies in the package.
BOOL ReadSetupAnswers(LPCSTR pszSourceFolder, SetupAnswers& answers);
// Where the log of pszLog goes: an absolute path as it stands, a relative one in the
// temporary folder; "" when that does not fit a path.
CString RunLogPathOf(const CString& strLog);
// The default log's path (kDefaultRunLogName in the temporary folder); "" when it does not fit.
CString DefaultRunLogPath();
