#pragma once
#include "framework/CWideText.h"

// Tells the user a setup message in a message box owned by hOwner (may be null) and
// returns when it is dismissed.
void ShowSetupMessage(HWND hOwner, const CWideText& text, const CWideText& caption);
// The same with the running setup's caption text.
void ShowSetupMessage(HWND hOwner, const CWideText& text);
// Asks a question with Yes and No, in a box like ShowSetupMessage's; TRUE for Yes.
BOOL AskSetupQuestion(HWND hOwner, const CWideText& text);

