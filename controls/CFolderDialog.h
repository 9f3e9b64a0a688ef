#pragma once
#include <shlobj.h>
#include "framework/CDialog.h"

// The shell's folder browser run like a modal dialog: DoModal returns IDOK with the
// chosen folder's path in m_szPath, IDCANCEL when the chosen item has no file-system
// path, and -1 when the user cancelled.
class CFolderDialog : public CDialog {
    DECLARE_DYNAMIC(CFolderDialog)
public:
    // pszTitle must stay valid until DoModal returns; pszInitial is copied (at most 259
    // characters). nFlags are the browser's BIF_* flags.
    CFolderDialog(LPCSTR pszTitle, LPCSTR pszInitial = nullptr, CWnd* pParent = nullptr, UINT nFlags = 0);
    ~CFolderDialog() override;

    INT_PTR DoModal() override;

    virtual void OnInitialized();
    // 0 lets the browser close on the typed text, anything else keeps it open.
    virtual int OnValidateFailed(LPCSTR pszTypedText);
    virtual void OnSelChanged(LPITEMIDLIST pidl);

    static int CALLBACK BrowseCallback(HWND hBrowseWnd, UINT nMessage, LPARAM lParam, LPARAM lpData);

    BROWSEINFOA m_bi;
    char m_szPath[MAX_PATH];
    char m_szInitial[MAX_PATH];
    char m_szDisplayName[MAX_PATH];
    HWND m_hBrowseWnd = nullptr;

    DECLARE_MESSAGE_MAP()
};
