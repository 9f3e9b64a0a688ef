#pragma once
#include "res/resource.h"
#include "framework/CDialog.h"

// The exit confirmation: OK stays in the wizard, Cancel leaves it.
class CMessageDlg : public CDialog {
public:
    enum { IDD = IDD_EXIT_CONFIRM };
    explicit CMessageDlg(CWnd* pParent = nullptr);

protected:
    BOOL OnInitDialog() override;
};

// Asks whether to leave the setup: 1 to stay, 2 to leave.
int ConfirmExit();
