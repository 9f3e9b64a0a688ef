#pragma once
#include "res/resource.h"
#include "framework/Afx.h"
#include "framework/CAnimateCtrl.h"
#include "framework/CDialog.h"
#include "framework/CProgressCtrl.h"
#include "controls/CTextLabel.h"
#include "core/WindowTexts.h"

// The install sequencer: window timers start the worker thread, poll g_bWorkerBusy once a
// second, then run product registration, shortcuts and the uninstall entry on this thread,
// and end the dialog with IDOK. Destroying the dialog closes g_installLog.
class CProgressDlg : public CDialog {
public:
    enum { IDD = IDD_PROGRESS };
    // The steps of kInstallSteps in their order (m_nStep). The worker's step polls it with
    // kPollTimer; the others run on this thread, kStepMs apart.
    enum Step { kStepStartWorker = 1, kStepRegisterProduct, kStepCreateShortcuts, kStepUninstallEntry };
    enum : UINT_PTR { kPollTimer = 100 };
    static const UINT kPollMs = 1000;
    static const UINT kStepMs = 10;

    CProgressDlg();
    ~CProgressDlg() override;

    // Sets g_bWorkerBusy, then starts InstallWorker on its own thread with a 64 KB stack.
    void StartInstallWorker();

    int m_nStep;
    // Whether the user is told of failures before the dialog ends; an unattended setup
    // names them in its log instead, with no message waiting for a click.
    BOOL m_bTellFailures = TRUE;
    CTextLabel m_lblStatus;
    CProgressCtrl m_progress;
    CAnimateCtrl m_animate;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Enter, Escape and close requests: the sequence alone ends the dialog.
    void OnOK() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent);

    // Starts the worker thread; its handle, or 0 when no thread could be created.
    virtual uintptr_t BeginWorkerThread();

private:
    void RunStep();
    void StartWorkerStep();
    // Caption and clip of the copying step, set before the window is first shown.
    void ShowCopyingStep();
    void ShowStep(const WindowTextRow& row);
    // When anything failed, tells the user what before the finish page follows.
    void TellFailures();

    DECLARE_MESSAGE_MAP()
};

// Runs the progress dialog modally, owned by the application's main window: the steps of
// kInstallSteps (engine/InstallSequence.h), which an installation without windows runs too.
void RunProgressDialog(BOOL bTellFailures = TRUE);
