#include "wizard/SetupMessageBox.h"

#include "core/SetupMessages.h"

void ShowSetupMessage(HWND hOwner, const CWideText& text, const CWideText& caption)
{
    // A box without an owner could open behind the system-modal wizard frame of a setup
    // already running, and seem to hang: it stays on top (the system-modal box is the one
    // every release makes topmost).
    UINT nType = MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND;
    if (!hOwner)
        nType |= MB_SYSTEMMODAL | MB_TOPMOST;
    AfxMessageBox(hOwner, text, caption, nType);
}

void ShowSetupMessage(HWND hOwner, const CWideText& text)
{
    ShowSetupMessage(hOwner, text, SetupMessageText(msgCaption));
}

BOOL AskSetupQuestion(HWND hOwner, const CWideText& text)
{
    UINT nType = MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND;
    if (!hOwner)
        nType |= MB_SYSTEMMODAL | MB_TOPMOST;
    return AfxMessageBox(hOwner, text, SetupMessageText(msgCaption), nType) == IDYES;
}
