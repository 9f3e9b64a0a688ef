#pragma once
#include "framework/CObject.h"

class CWnd;

// The application object. Exactly one exists; its constructor registers it.
class CWinApp : public CObject {
public:
    explicit CWinApp(LPCSTR lpszAppName = nullptr);
    ~CWinApp() override;

    virtual BOOL InitInstance();
    virtual int ExitInstance();

    // The window that owns modal dialogs created without a parent.
    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName = nullptr;
};
