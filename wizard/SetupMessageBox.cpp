#include "wizard/SetupMessageBox.h"

#include "core/SetupMessages.h"

void ShowSetupMessage(HWND hOwner, const CString& strText, const CString& strCaption)
{
    MessageBoxA(hOwner, strText, strCaption, MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
}

void ShowSetupMessage(HWND hOwner, const CString& strText)
{
    ShowSetupMessage(hOwner, strText, SetupMessageText(msgCaption));
}
