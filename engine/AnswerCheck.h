#pragma once
#include "core/SetupAnswers.h"
#include "engine/TargetCheck.h"

// The checks the wizard's pages make, for answers from an answer file: what is wrong is
// said in English, for the run's log and the package checker.

// Why the target check refuses a folder.
LPCSTR TargetProblemReason(TargetProblem nProblem);
// The language answer's file in the source folder: "" when it can be read, otherwise why not.
CString LanguageAnswerProblem(LPCSTR pszSourceFolder, int nLanguageRow);
// The target answer through the destination page's check: "" when usable.
CString TargetAnswerProblem(LPCSTR pszTarget);
