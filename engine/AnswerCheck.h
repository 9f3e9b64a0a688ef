#pragma once
#include "core/SetupAnswers.h"
#include "engine/SetupChoices.h"
#include "engine/TargetCheck.h"

// The answers of an answer file, each through the function of its choice: the answered
// session takes them, the package checker checks them. What is wrong is said in English,
// for the run's log and the checker's findings.

// Why the target check refuses a folder.
LPCSTR TargetProblemReason(TargetProblem nProblem);

// One answer given: its choice, its key and its value.
struct AnswerItem {
    SetupChoice nChoice;
    LPCSTR pszKey;
    CString strValue;  // as written
    int nValue;        // language row, setup type, restart or files-in-use answer
};
const int kAnswerItemMax = 6;

// The answers given, in the order of the pages that ask for them; their number.
int AnswerItemsOf(const SetupAnswers& answers, AnswerItem (&items)[kAnswerItemMax]);
// The answer through its choice's function: checked only, or (bTake) stored as well.
ChoiceProblem ApplyAnswer(const AnswerItem& item, BOOL bTake);
// "Key=value: why" for the log and the checker.
CString AnswerProblemLine(const AnswerItem& item, const ChoiceProblem& problem);
