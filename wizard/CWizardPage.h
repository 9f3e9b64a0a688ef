#pragma once
#include "framework/CDialog.h"

// A page of the wizard: a modeless child of the frame. Enter and Escape typed inside a page
// reach its dialog manager as IDOK and IDCANCEL; ending a modeless page would only hide it
// and leave the frame without a page, so a page ignores both. Navigation is the frame's.
class CWizardPage : public CDialog {
public:
    explicit CWizardPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}

    void OnOK() override {}
    void OnCancel() override {}
};
