/*
 * Tests modal and modeless dialogs with real windows and a real message loop. DoModal blocks until
 * the dialog ends, so most tests hand a scripted dialog its actions beforehand; the actions run
 * inside the loop, store what they see in local variables, and the checks follow once DoModal has
 * returned. Dialogs come from templates built in memory, except where the resource module is the
 * subject. The application's main window is swapped in for tests that depend on it, since it
 * influences which window becomes the owner.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "framework/CDialog.h"
#include "framework/CWinApp.h"
#include "DialogTemplate.h"

namespace {

enum { IDC_EDIT = 103, IDC_BUTTON = 110 };
// Lies in the range from WM_APP on, which the system leaves to applications, so no control message
// can set off a step.
const UINT WM_STEP = WM_APP + 10;
const UINT_PTR kFallbackTimer = 1;

// Uses the process's application object if there is one and otherwise creates one. The choice is
// made at the first call and the object is kept until the process ends.
CWinApp* App()
{
    static CWinApp* pApp = AfxGetApp() ? AfxGetApp() : new CWinApp("framework test");
    return pApp;
}

// Sets the application's main window for one test and puts the old one back.
class MainWindowScope {
public:
    // The old pointer is saved in the initialiser, before the body overwrites it. The window
    // itself is not owned and must outlive the scope.
    explicit MainWindowScope(CWnd* pMain) : m_pOld(App()->m_pMainWnd) { App()->m_pMainWnd = pMain; }
    ~MainWindowScope() { App()->m_pMainWnd = m_pOld; }

private:
    CWnd* m_pOld;
};

// Has no WS_VISIBLE unless the caller adds it, so showing the window is left to the modal run.
// IDOK and IDCANCEL are the commands the dialog manager issues for Enter and Escape, and
// WS_SYSMENU provides the close box.
DialogTemplate ModalTemplate(DWORD dwExtraStyle = 0)
{
    DialogTemplate t(WS_POPUP | WS_CAPTION | WS_SYSMENU | dwExtraStyle, 200, 100, "modal");
    t.Add(DialogTemplate::Edit, IDC_EDIT, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 5, 5, 150, 14);
    t.Add(DialogTemplate::Button, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 70, 50, 14, "OK");
    t.Add(DialogTemplate::Button, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 60, 70, 50, 14, "Cancel");
    return t;
}

// A dialog driven from inside its own modal run: onInit runs in OnInitDialog, then every
// posted WM_STEP runs the next step.
class CScriptedDlg : public CDialog {
public:
    std::function<void(CScriptedDlg&)> onInit;
    // One of the steps, or something it sets off, must end the run; otherwise DoModal keeps
    // waiting for messages.
    std::vector<std::function<void(CScriptedDlg&)>> steps;
    CString m_strText;
    // Names of the closing handlers in the order they ran.
    std::vector<std::string> log;

    explicit CScriptedDlg(UINT nIDTemplate = 0, CWnd* pParent = nullptr) : CDialog(nIDTemplate, pParent) {}
    // Posted, so the step starts from the message loop after the current handler has returned.
    void NextStep() { PostMessage(WM_STEP); }

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        // Comes after the base class so that onInit finds a fully initialised dialog. Without
        // steps nothing is posted, which lets onInit end the dialog on its own.
        if (onInit)
            onInit(*this);
        if (!steps.empty())
            NextStep();
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override { DDX_Text(pDX, IDC_EDIT, m_strText); }
    void OnOK() override
    {
        log.push_back("OnOK");
        CDialog::OnOK();
    }
    void OnCancel() override
    {
        log.push_back("OnCancel");
        CDialog::OnCancel();
    }
    LRESULT OnStep(WPARAM, LPARAM)
    {
        if (m_nStep < steps.size()) {
            // The index moves on before the call, so a step that runs a nested message loop cannot
            // be started a second time from there.
            auto step = steps[m_nStep++];
            step(*this);
            // The next step is posted after the current one has run, so messages the step posted
            // itself stand ahead of it in the queue. A key posted in step 0 is therefore handled
            // before step 1 begins.
            if (m_nStep < steps.size())
                NextStep();
        }
        return 0;
    }
    void OnTimer(UINT_PTR nIDEvent)
    {
        // 99 is a result no case expects: a run that fails to end shows up as a wrong result
        // instead of a hanging test.
        if (nIDEvent == kFallbackTimer)
            EndDialog(99);
        CDialog::OnTimer(nIDEvent);
    }
    size_t m_nStep = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScriptedDlg, CDialog)
    ON_MESSAGE(WM_STEP, OnStep)
    ON_WM_TIMER()
END_MESSAGE_MAP()

}  // namespace

TEST(ModalDialog, DoModalReturnsTheEndDialogResult)
{
    DialogTemplate t = ModalTemplate();
    // Zero and a negative number are included to show that the result is passed through unchanged
    // and not taken for a failure.
    for (int nResult : {42, 0, -7}) {
        CScriptedDlg dlg;
        dlg.InitModalIndirect(t.Get());
        bool bWasModal = false;
        dlg.steps = {[&](CScriptedDlg& d) {
            // The template is not visible by itself, so this also proves that the run had shown
            // the window before the first step.
            bWasModal = d.IsModal() && d.IsWindowVisible();
            d.EndDialog(nResult);
        }};
        EXPECT_EQ(dlg.DoModal(), nResult);
        EXPECT_TRUE(bWasModal);
        EXPECT_EQ(dlg.m_hWnd, nullptr);  // destroyed at the end of the run
    }

    // Ended during initialisation: no loop runs.
    CScriptedDlg early;
    early.InitModalIndirect(t.Get());
    early.onInit = [](CScriptedDlg& d) { d.EndDialog(5); };
    EXPECT_EQ(early.DoModal(), 5);

    // WM_QUIT ends the run with -1 and stays in the queue for the outer loop.
    CScriptedDlg quit;
    quit.InitModalIndirect(t.Get());
    quit.steps = {[](CScriptedDlg&) { ::PostQuitMessage(3); }};
    EXPECT_EQ(quit.DoModal(), -1);
    MSG msg;
    // Removing the message matters beyond this check: left in the queue, it would end the message
    // loop of the next modal test.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);
}

TEST(ModalDialog, MissingTemplatesGiveMinusOne)
{
    EXPECT_EQ(CDialog(4711).DoModal(), -1);
    // The suffix is needed because a plain 0 converts equally well to a number and to a null
    // template name.
    EXPECT_EQ(CDialog(0u).DoModal(), -1);
    EXPECT_EQ(CDialog("NO_SUCH_TEMPLATE").DoModal(), -1);
    CDialog modeless;
    // A modeless creation reports failure as FALSE, not as -1, and leaves no window handle behind.
    EXPECT_FALSE(modeless.Create(4711u));
    EXPECT_EQ(modeless.m_hWnd, nullptr);
}

TEST(ModalDialog, RunsATemplateOfTheResourceModule)
{
    // Template 137 is the product's exit confirmation; any template of the module serves.
    CScriptedDlg dlg(137);
    // Read inside the run, because the window no longer exists when DoModal returns.
    CString strCaption;
    dlg.steps = {[&](CScriptedDlg& d) {
        strCaption = d.GetWindowText();
        d.EndDialog(IDOK);
    }};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(strCaption.IsEmpty());
}

TEST(ModalDialog, KeyboardAndCloseBoxEndTheRun)
{
    // The actions post their messages instead of sending them. A key has to pass through the modal
    // loop, where the dialog manager turns Escape into IDCANCEL and Enter into the default
    // button's command; a sent key would go straight to the edit box and bypass that.
    struct Case {
        const char* pszName;
        std::function<void(CScriptedDlg&)> act;
        int nExpected;
        const char* pszHandler;
    } cases[] = {
        {"Escape", [](CScriptedDlg& d) { ::PostMessageA(::GetDlgItem(d, IDC_EDIT), WM_KEYDOWN, VK_ESCAPE, 0); },
         IDCANCEL, "OnCancel"},
        {"Enter", [](CScriptedDlg& d) { ::PostMessageA(::GetDlgItem(d, IDC_EDIT), WM_KEYDOWN, VK_RETURN, 0); },
         IDOK, "OnOK"},
        {"close box", [](CScriptedDlg& d) { d.PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }, IDCANCEL, "OnCancel"},
        {"Cancel button", [](CScriptedDlg& d) { ::PostMessageA(::GetDlgItem(d, IDCANCEL), BM_CLICK, 0, 0); },
         IDCANCEL, "OnCancel"},
    };
    DialogTemplate t = ModalTemplate();
    for (const Case& c : cases) {
        CScriptedDlg dlg;
        dlg.InitModalIndirect(t.Get());
        // The text goes into the control and not into m_strText, so the member changes only if the
        // data is exchanged on closing.
        dlg.steps = {[](CScriptedDlg& d) {
                         d.GetDlgItem(IDC_EDIT)->SetFocus();
                         d.SetDlgItemText(IDC_EDIT, "typed text");
                     },
                     [&](CScriptedDlg& d) {
                         // The action's message is queued before the timer can expire, so a
                         // working action ends the run first. The timer goes away with the window.
                         c.act(d);
                         d.SetTimer(kFallbackTimer, 2000);  // ends the run if the action did not
                     }};
        EXPECT_EQ(dlg.DoModal(), c.nExpected) << c.pszName;
        // Exactly one entry, so a handler that ran twice or together with the other one would be
        // noticed.
        EXPECT_EQ(dlg.log, std::vector<std::string>{c.pszHandler}) << c.pszName;
        // OnOK exchanged the data before it ended the dialog; OnCancel did not.
        EXPECT_EQ(dlg.m_strText, c.nExpected == IDOK ? "typed text" : "") << c.pszName;
    }
}

TEST(ModalDialog, OwnerIsDisabledDuringTheRunAndEnabledAfter)
{
    DialogTemplate mainTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, "main");
    mainTemplate.Add(DialogTemplate::Button, IDC_BUTTON, BS_PUSHBUTTON, 5, 5, 50, 14, "child");
    CDialog mainWnd;
    ASSERT_TRUE(mainWnd.CreateIndirect(mainTemplate.Get()));
    // A child window cannot own a dialog, so this button tests that the search goes up to its
    // top-level window.
    CWnd* pChild = mainWnd.GetDlgItem(IDC_BUTTON);
    DialogTemplate t = ModalTemplate();

    struct Case {
        const char* pszName;
        CWnd* pMain;    // the application's main window during the run
        CWnd* pParent;  // the dialog's parent
        HWND hExpectedOwner;
    } cases[] = {
        {"no parent: the main window", &mainWnd, nullptr, mainWnd.m_hWnd},
        {"no parent and no main window", nullptr, nullptr, nullptr},
        {"a parent: its top-level window", nullptr, pChild, mainWnd.m_hWnd},
        {"a parent wins over the main window", &mainWnd, &mainWnd, mainWnd.m_hWnd},
    };
    for (const Case& c : cases) {
        MainWindowScope scope(c.pMain);
        CScriptedDlg dlg(0, c.pParent);
        dlg.InitModalIndirect(t.Get());
        // Starts with a value that is neither null nor a window, since null is a valid expectation
        // in one case and must not pass because the step did not run.
        HWND hOwner = reinterpret_cast<HWND>(-1);
        BOOL bOwnerEnabled = TRUE;
        dlg.steps = {[&](CScriptedDlg& d) {
            hOwner = ::GetWindow(d, GW_OWNER);
            bOwnerEnabled = mainWnd.IsWindowEnabled();
            d.EndDialog(IDOK);
        }};
        EXPECT_EQ(dlg.DoModal(), IDOK) << c.pszName;
        EXPECT_EQ(hOwner, c.hExpectedOwner) << c.pszName;
        // In the case without an owner the main window has to stay enabled, although it is visible
        // during the run.
        EXPECT_EQ(bOwnerEnabled, c.hExpectedOwner ? FALSE : TRUE) << c.pszName;
        EXPECT_TRUE(mainWnd.IsWindowEnabled()) << c.pszName;
    }

    // A nested run gives the owner back to the outer dialog, which stays disabled.
    MainWindowScope scope(&mainWnd);
    CScriptedDlg outer;
    outer.InitModalIndirect(t.Get());
    BOOL bOuterEnabledAfterInner = TRUE, bMainEnabledAfterInner = TRUE;
    outer.steps = {[&](CScriptedDlg& d) {
        // The inner run has its own message loop inside this step. It disables the outer dialog,
        // its owner, and enables it again at the end; the main window was disabled by the outer
        // run and stays so until that one ends.
        CScriptedDlg inner(0, &d);
        inner.InitModalIndirect(t.Get());
        inner.steps = {[](CScriptedDlg& i) { i.EndDialog(IDCANCEL); }};
        inner.DoModal();
        bOuterEnabledAfterInner = d.IsWindowEnabled();
        bMainEnabledAfterInner = mainWnd.IsWindowEnabled();
        d.EndDialog(IDOK);
    }};
    EXPECT_EQ(outer.DoModal(), IDOK);
    EXPECT_TRUE(bOuterEnabledAfterInner);
    EXPECT_FALSE(bMainEnabledAfterInner);
    EXPECT_TRUE(mainWnd.IsWindowEnabled());
    mainWnd.DestroyWindow();
}

TEST(ModalDialog, WithoutParentTheMainWindowsVisiblePopupOwnsIt)
{
    // The main window with a modeless pop-up of its own, as the backdrop has the wizard frame.
    DialogTemplate mainTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 200, "main");
    CDialog mainWnd;
    ASSERT_TRUE(mainWnd.CreateIndirect(mainTemplate.Get()));
    DialogTemplate popupTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 200, 100, "popup");
    CDialog popup;
    ASSERT_TRUE(popup.CreateIndirect(popupTemplate.Get(), &mainWnd));
    ::SetActiveWindow(popup.m_hWnd);
    MainWindowScope scope(&mainWnd);
    DialogTemplate t = ModalTemplate();

    // The visible popup takes the ownership from the main window and is disabled during the run.
    // Once hidden it is passed over: the main window owns the dialog and the popup stays enabled.
    for (BOOL bPopupVisible : {TRUE, FALSE}) {
        popup.ShowWindow(bPopupVisible ? SW_SHOW : SW_HIDE);
        // Showing the popup is not relied on to activate it; the activation is requested
        // explicitly.
        if (bPopupVisible)
            ::SetActiveWindow(popup.m_hWnd);
        CScriptedDlg dlg;
        dlg.InitModalIndirect(t.Get());
        HWND hOwner = nullptr;
        BOOL bPopupEnabled = TRUE;
        dlg.steps = {[&](CScriptedDlg& d) {
            hOwner = ::GetWindow(d, GW_OWNER);
            bPopupEnabled = popup.IsWindowEnabled();
            d.EndDialog(IDOK);
        }};
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(hOwner, bPopupVisible ? popup.m_hWnd : mainWnd.m_hWnd) << bPopupVisible;
        EXPECT_EQ(bPopupEnabled, !bPopupVisible) << bPopupVisible;
        EXPECT_TRUE(popup.IsWindowEnabled());
    }
    popup.DestroyWindow();
    mainWnd.DestroyWindow();
}

TEST(ModalDialog, MaximisedInInitialisationStaysMaximised)
{
    DialogTemplate t = ModalTemplate(WS_MAXIMIZEBOX | WS_MINIMIZEBOX);
    CScriptedDlg dlg;
    dlg.InitModalIndirect(t.Get());
    // The window is maximised before the run shows it, so the run's own first display must not
    // bring it back to normal size.
    dlg.onInit = [](CScriptedDlg& d) { d.ShowWindow(SW_SHOWMAXIMIZED); };
    BOOL bZoomed = FALSE, bVisible = FALSE;
    dlg.steps = {[](CScriptedDlg&) { ::Sleep(50); },  // the queue goes idle in between
                 [](CScriptedDlg&) { ::Sleep(50); },
                 [&](CScriptedDlg& d) {
                     bZoomed = d.IsZoomed();
                     bVisible = d.IsWindowVisible();
                     d.EndDialog(IDOK);
                 }};
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(bZoomed);
    EXPECT_TRUE(bVisible);

    // A template without WS_VISIBLE is shown normally once the queue is idle.
    CScriptedDlg plain;
    plain.InitModalIndirect(t.Get());
    // The first step does nothing but let the loop go round once more before the state is read.
    plain.steps = {[&](CScriptedDlg&) {}, [&](CScriptedDlg& d) {
                       bVisible = d.IsWindowVisible();
                       bZoomed = d.IsZoomed();
                       d.EndDialog(IDOK);
                   }};
    plain.DoModal();
    EXPECT_TRUE(bVisible);
    EXPECT_FALSE(bZoomed);
}

namespace {

// Swallows Enter and Escape as the wizard's windows do: the key code becomes 0 and the
// message goes on to the dialog manager.
class CKeyDlg : public CDialog {
public:
    // Shared by the dialogs of a test, so one list gives the order across windows. It must be set
    // before the first message arrives, because the handlers use it without a check.
    std::vector<std::string>* pLog = nullptr;
    std::string name;

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
            // The name is chosen before the key code is cleared, as the suffix depends on it.
            pLog->push_back(name + (pMsg->wParam == VK_RETURN ? ":enter" : ":escape"));
            pMsg->wParam = 0;
        }
        return CDialog::PreTranslateMessage(pMsg);
    }
    // The base class is not called, so the dialog would stay open and merely leave a trace in the
    // log if a key came through.
    void OnOK() override { pLog->push_back(name + ":OnOK"); }
    void OnCancel() override { pLog->push_back(name + ":OnCancel"); }
};

}  // namespace

TEST(ModalDialog, ModelessWindowsOfTheRunGetTheirPreTranslateMessage)
{
    // A modal dialog owns a modeless pop-up (the wizard frame's place), which holds a modeless
    // child page; keys for their controls reach them before the dialog manager does.
    DialogTemplate modal = ModalTemplate();
    // The frame is a pop-up and thus has the modal dialog as its owner, while the page below is a
    // child window and has the frame as its parent; the two relations are queried with different
    // calls.
    DialogTemplate frameTemplate(WS_POPUP | WS_CAPTION | WS_VISIBLE, 250, 150, "frame");
    frameTemplate.Add(DialogTemplate::Button, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 5, 130, 50, 14, "Next");
    DialogTemplate pageTemplate(WS_CHILD | WS_VISIBLE, 200, 100);
    pageTemplate.Add(DialogTemplate::Edit, IDC_EDIT, WS_BORDER | WS_TABSTOP, 5, 5, 100, 14);

    std::vector<std::string> log;
    CKeyDlg frame, page;
    frame.pLog = page.pLog = &log;
    frame.name = "frame";
    page.name = "page";
    CScriptedDlg dlg;
    dlg.InitModalIndirect(modal.Get());
    HWND hFrameOwner = nullptr, hPageParent = nullptr, hModal = nullptr, hFrame = nullptr;
    // Both windows are created here because the modal dialog's window must exist before it can own
    // the frame, and the frame before it can hold the page.
    dlg.onInit = [&](CScriptedDlg& d) {
        frame.CreateIndirect(frameTemplate.Get(), &d);
        page.CreateIndirect(pageTemplate.Get(), &frame);
        hModal = d.m_hWnd;
        hFrame = frame.m_hWnd;
        hFrameOwner = ::GetWindow(frame, GW_OWNER);
        hPageParent = ::GetParent(page);
    };
    dlg.steps = {[&](CScriptedDlg&) { ::PostMessageA(::GetDlgItem(frame, IDOK), WM_KEYDOWN, VK_RETURN, 0); },
                 [&](CScriptedDlg&) { ::PostMessageA(::GetDlgItem(frame, IDOK), WM_KEYDOWN, VK_ESCAPE, 0); },
                 [&](CScriptedDlg&) { ::PostMessageA(::GetDlgItem(page, IDC_EDIT), WM_KEYDOWN, VK_RETURN, 0); },
                 [&](CScriptedDlg& d) {
                     // The frame is destroyed while its owner still exists, and the page goes with
                     // it.
                     frame.DestroyWindow();
                     d.EndDialog(77);
                 }};
    EXPECT_EQ(dlg.DoModal(), 77);
    EXPECT_EQ(hFrameOwner, hModal);
    EXPECT_EQ(hPageParent, hFrame);
    // The keys were neutralised before the dialog manager: no OnOK or OnCancel ran anywhere,
    // and the modal dialog's own handlers were not reached either.
    EXPECT_EQ(log, (std::vector<std::string>{"frame:enter", "frame:escape", "page:enter"}));
    EXPECT_TRUE(dlg.log.empty());
    EXPECT_EQ(page.m_hWnd, nullptr);  // destroyed with the frame
}

TEST(ModelessDialog, EndDialogKeepsTheResultAndHidesTheWindow)
{
    DialogTemplate t = ModalTemplate(WS_VISIBLE);
    CDialog dlg;
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    EXPECT_FALSE(dlg.IsModal());
    EXPECT_TRUE(dlg.IsWindowVisible());
    // The same command a click on Cancel produces. It is sent, so the handler has finished when
    // the call returns.
    dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(dlg.GetResult(), IDCANCEL);
    EXPECT_TRUE(dlg.IsWindow());
    EXPECT_FALSE(dlg.IsWindowVisible());
    // Ending a modeless dialog only hides it, so the window has to be destroyed separately.
    dlg.DestroyWindow();
}

TEST(DataExchange, TextGoesBothWays)
{
    DialogTemplate t = ModalTemplate();
    CScriptedDlg dlg;
    // Created modeless so that UpdateData can be called directly; with no steps set, nothing is
    // posted.
    ASSERT_TRUE(dlg.CreateIndirect(t.Get()));
    // Longer than 255 characters, so a fixed buffer of 256 bytes would cut it.
    const std::string longText(300, 'x');
    // The empty text, the double spaces and the trailing space must come through unaltered in both
    // directions.
    for (const char* psz : {"", "C:\\Program Files\\Mouse Driver", "with  two  spaces ", longText.c_str()}) {
        dlg.m_strText = psz;
        dlg.UpdateData(FALSE);
        EXPECT_EQ(dlg.GetDlgItem(IDC_EDIT)->GetWindowText(), psz);
        // Overwritten so that the later comparison proves a fresh read from the control, also for
        // the empty text.
        dlg.m_strText = "stale";
        dlg.SetDlgItemText(IDC_EDIT, psz);
        dlg.UpdateData(TRUE);
        EXPECT_EQ(dlg.m_strText, psz);
    }
    dlg.DestroyWindow();
    EXPECT_FALSE(dlg.UpdateData(TRUE));  // no window, nothing exchanged
    // The member keeps the value of the last round, which was the long text.
    EXPECT_EQ(dlg.m_strText, longText.c_str());
}
