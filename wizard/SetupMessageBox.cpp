#include "wizard/SetupMessageBox.h"

#include "core/SetupMessages.h"

void ShowSetupMessage(HWND hOwner, const CWideText& text, const CWideText& caption)
{
    AfxMessageBox(hOwner, text, caption, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void ShowSetupMessage(HWND hOwner, const CWideText& text)
{
    ShowSetupMessage(hOwner, text, SetupMessageText(msgCaption));
}
