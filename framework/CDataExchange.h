#pragma once
#include "framework/CString.h"

class CWnd;

// One data exchange between a dialog's members and its controls.
class CDataExchange {
public:
    CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
        : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd) {}

    // The control nIDC of the dialog, null when there is none.
    HWND PrepareCtrl(int nIDC) const;

    BOOL m_bSaveAndValidate;  // TRUE: controls into members; FALSE: members into controls
    CWnd* m_pDlgWnd;
};

// Links rControl to the dialog's control nIDC by subclassing it, the first time only
// (PreSubclassWindow runs then). A missing control leaves rControl without a window.
void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl);
// The whole text of control nIDC to or from value.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value);
