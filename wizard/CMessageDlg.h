#pragma once
#include "framework/CDialog.h"

// The exit confirmation (template 137): OK stays in the wizard, Cancel leaves it.
class CMessageDlg : public CDialog {
public:
    enum { IDD = 137 };
    explicit CMessageDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// Asks whether to leave the setup: 1 to stay, 2 to leave.
int ConfirmExit();
