#pragma once
#include "framework/CWideText.h"

// Tells the user a setup message in a message box owned by hOwner (may be null) and
// returns when it is dismissed.
void ShowSetupMessage(HWND hOwner, const CWideText& text, const CWideText& caption);
// The same with the running setup's caption text.
void ShowSetupMessage(HWND hOwner, const CWideText& text);
// Asks a question with Yes and No, in a box like ShowSetupMessage's; TRUE for Yes.
BOOL AskSetupQuestion(HWND hOwner, const CWideText& text);

class CWnd;
class CString;
// The name typed into an edit box of a page, in the system code page, in str. When a
// character of it has no equivalent there, the user is told so (owned by the page's frame),
// the box takes the focus, and the result is FALSE.
BOOL ReadTypedName(CWnd& edit, CString& str);
