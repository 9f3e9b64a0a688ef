#pragma once
#include "framework/CDialog.h"

// A page of the wizard: a modeless child of the frame. Enter and Escape typed inside a page
// reach its dialog manager as IDOK and IDCANCEL; ending a modeless page would only hide it
// and leave the frame without a page, so a page ignores both. A page that takes part in
// its parent's dialog navigation (WS_EX_CONTROLPARENT, as the page list makes every page)
// leaves every other key to the parent's dialog manager, so that Tab, Shift+Tab, the arrow
// keys and mnemonics move through the page's controls and the frame's buttons alike.
// Navigation is the frame's;
// each page keeps its own part of the setup state through the two hooks the frame calls
// around a move, and the finish page answers the frame through two more.
class CWizardPage : public CDialog {
public:
    explicit CWizardPage(UINT nIDTemplate, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}

    // The page is about to be left, by Next (bForward) or Back. FALSE from a Next keeps
    // the wizard on this page.
    virtual BOOL OnLeavePage(BOOL bForward) { return TRUE; }
    // The page is about to be shown as the current one.
    virtual void OnEnterPage() {}
    // The installation has run (the frame tells the finish page).
    virtual void OnInstallDone() {}
    // Whether the user has chosen to restart at once (the frame asks the finish page as
    // the wizard ends); no page but the finish page offers it.
    virtual BOOL IsRestartNowChosen() const { return FALSE; }

    void OnOK() override {}
    void OnCancel() override {}
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    // A page is made hidden and never takes the focus as it is made: the dialog manager's
    // default would move it into the hidden page and activate the frame around it.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // An arrow key on a radio button of the page moves the focus to the next (or previous)
    // radio button of its group and checks it, passing over the captions between the
    // buttons, where the system's dialog manager would stop, and makes focus cues show.
    // FALSE for any other message.
    BOOL MoveInRadioGroup(const MSG* pMsg);
};
