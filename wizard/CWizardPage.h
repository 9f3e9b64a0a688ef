#pragma once
#include "framework/CDialog.h"

// A page of the wizard: a modeless child of the frame. Enter and Escape typed inside a page
// reach its dialog manager as IDOK and IDCANCEL; ending a modeless page would only hide it
// and leave the frame without a page, so a page ignores both. Navigation is the frame's;
// each page keeps its own part of the setup state through the two hooks the frame calls
// around a move.
class CWizardPage : public CDialog {
public:
    explicit CWizardPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}

    // The page is about to be left, by Next (bForward) or Back. FALSE from a Next keeps
    // the wizard on this page.
    virtual BOOL OnLeavePage(BOOL bForward) { return TRUE; }
    // The page is about to be shown as the current one.
    virtual void OnEnterPage() {}

    void OnOK() override {}
    void OnCancel() override {}
};
