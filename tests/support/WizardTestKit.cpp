/*
 * Drives the setup wizard from inside its own thread and builds the state it runs on: a tagged
 * language file, the globals and the product strings. Tests queue steps in a TimedScript, and
 * RunWizardModally starts it before the backdrop's modal loop, whose message dispatch then fires
 * the timer that runs the steps. Thread timers carry no user pointer, so two static maps lead from
 * a timer id back to the running script or click guard. An entry must leave its map before the
 * object it points to dies. Window lookups cover the calling thread's windows, so the helpers
 * belong on the thread that runs the wizard.
 */
#include "support/WizardTestKit.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include "core/SetupState.h"
#include "support/TestEnv.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/WizardWindows.h"

namespace {
// Only the keys listed here and in kDlgKeys get a line in the tagged file, so a text under a new
// key needs its key added.
const char* const kMsgKeys[] = {"1", "2", "4", "7", "8", "10", "11", "12", "13", "20", "21", "22",
                                "23", "24", "25", "301", "302", "304", "306"};
const char* const kDlgKeys[] = {"P1T", "P11", "P12", "P13", "P14", "P15", "P16", "P3T",
                                "P31", "P32", "P33", "P4T", "P41", "P42", "P43", "P5T",
                                "P51", "P7T", "P71", "PWHEEL3", "PWHEEL5", "PFT", "PF1",
                                "PF2", "PF4", "PF5"};

std::map<UINT_PTR, TimedScript*>& Scripts()
{
    static std::map<UINT_PTR, TimedScript*> scripts;
    return scripts;
}

// The copy comes from new[] and passes to the caller; PrepareWizardState hands its copies to
// g_product, which ClearWizardState empties.
char* HeapCopy(const char* psz)
{
    char* p = new char[std::strlen(psz) + 1];
    std::strcpy(p, psz);
    return p;
}

struct DialogSearch {
    std::string caption;
    HWND hFound;
};

BOOL CALLBACK FindDialogProc(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<DialogSearch*>(lParam);
    // A longer class name is cut to 15 characters, which cannot make it equal to the six of
    // "#32770".
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (IsWindowVisible(hWnd) && lstrcmpA(cls, "#32770") == 0 && WindowText(hWnd) == s->caption) {
        s->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

std::string Tagged(const char* pszSection, const char* pszKey, const char* pszCode)
{
    return std::string(pszSection) + "/" + pszKey + " " + pszCode;
}

// With code "xx", key 301 becomes the line "301=MSG/301 xx", so a text seen on screen tells its
// section, key and language. The source folder must exist, since CreateDirectoryA makes just the
// last level; an existing txt-0001 is simply reused.
void WriteTaggedLanguageFile(const std::string& source, const char* pszCode)
{
    std::string text = "[MSG]\r\n";
    for (const char* key : kMsgKeys)
        text += std::string(key) + "=" + Tagged("MSG", key, pszCode) + "\r\n";
    text += "[DLG]\r\n";
    for (const char* key : kDlgKeys)
        text += std::string(key) + "=" + Tagged("DLG", key, pszCode) + "\r\n";
    CreateDirectoryA((source + "\\txt-0001").c_str(), nullptr);
    WriteFileBytes(source + "\\txt-0001\\wizardtx." + pszCode, text);
}

void PrepareWizardState(const std::string& source, int nLanguage)
{
    // Frees what an earlier call loaded before the pointers to it are overwritten below. nLanguage
    // must be a valid row of LanguageTable.
    ClearWizardState();
    lstrcpynA(g_szSourceFolder, source.c_str(), kPathBufferSize);
    LanguageIndex = nLanguage;
    g_pszLanguageCode = LanguageTable[nLanguage].pszCode;
    LoadTextCatalogue();
    g_product.pszProductName = HeapCopy("Product");
    g_product.pszProgramFolder = HeapCopy("Folder");
    g_product.pszDisplayName = HeapCopy("Display");
    lstrcpynA(g_szTargetFolder, "C:\\wiztest\\target", kPathBufferSize);
    g_nSetupType = 0;
}

void ClearWizardState()
{
    FreeTextCatalogue();
    FreeProductDescription();
}

HWND Frame() { return g_pWizardFrame ? g_pWizardFrame->GetSafeHwnd() : nullptr; }

int PageIndex() { return g_pWizardFrame ? g_pWizardFrame->GetPageIndex() : -1; }

HWND Page(int nIndex)
{
    CWnd* pPage = g_pWizardFrame ? g_pWizardFrame->GetPageList().GetPage(nIndex) : nullptr;
    return pPage ? pPage->GetSafeHwnd() : nullptr;
}

// The caption comes from the catalogue, so call this before ClearWizardState. The cancels are
// posted, not sent: they take effect once control is back in the dialog's message loop.
void EndEverything()
{
    for (int i = 0; i < 4; ++i)
        if (HWND hDlg = FindDialog(CatalogueText(textExitCaption)))
            PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
    if (g_pBackdropDlg)
        g_pBackdropDlg->EndDialog(-2);
}

// Cuts a text at 511 characters and gives "" for a null window, so ItemText cannot tell a missing
// control from an empty one.
std::string WindowText(HWND hWnd)
{
    char text[512] = "";
    GetWindowTextA(hWnd, text, sizeof text);
    return text;
}

std::string ItemText(HWND hParent, int nId)
{
    return WindowText(GetDlgItem(hParent, nId));
}

// A control that does not exist counts as hidden here, and as disabled in ItemEnabled.
bool ItemVisible(HWND hParent, int nId)
{
    return IsWindowVisible(GetDlgItem(hParent, nId)) != FALSE;
}

bool ItemEnabled(HWND hParent, int nId)
{
    return IsWindowEnabled(GetDlgItem(hParent, nId)) != FALSE;
}

namespace {
BOOL CALLBACK AddVisibleWindow(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd))
        reinterpret_cast<std::vector<HWND>*>(lParam)->push_back(hWnd);
    return TRUE;
}

std::vector<HWND> VisibleThreadWindows()
{
    std::vector<HWND> windows;
    EnumThreadWindows(GetCurrentThreadId(), AddVisibleWindow, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

bool Holds(const std::vector<HWND>& windows, HWND hWnd)
{
    return std::find(windows.begin(), windows.end(), hWnd) != windows.end();
}

std::string Described(HWND hWnd)
{
    char cls[64] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    return "\"" + WindowText(hWnd) + "\" (" + cls + ")";
}

// What Click watches while its click runs: the thread timer fires only inside a loop the
// click has entered, which is where an unexpected window would wait for an answer.
struct ClickGuard {
    std::string button;
    // Holds just the windows visible before the click, so one that existed hidden and is shown by
    // the click counts as opened.
    std::vector<HWND> before;
    std::vector<HWND> cancelled;
    // One clock for all cancelled windows: each newly found window starts it again.
    DWORD nCancelledAt = 0;
};

std::map<UINT_PTR, ClickGuard*>& ClickGuards()
{
    static std::map<UINT_PTR, ClickGuard*> guards;
    return guards;
}

void CALLBACK OnClickGuardTimer(HWND, UINT, UINT_PTR nId, DWORD)
{
    // A WM_TIMER already queued when Click kills its timer can still arrive; its id is no longer
    // in the map and it is dropped.
    auto it = ClickGuards().find(nId);
    if (it == ClickGuards().end())
        return;
    ClickGuard& guard = *it->second;
    for (HWND hWnd : VisibleThreadWindows()) {
        if (Holds(guard.before, hWnd) || Holds(guard.cancelled, hWnd))
            continue;
        const std::string opened = Described(hWnd);
        ADD_FAILURE() << "the click on \"" << guard.button << "\" opened " << opened << "; it is cancelled";
        // Remembering the window keeps the next tick, 20 ms later, from reporting and cancelling
        // it again while it closes.
        guard.cancelled.push_back(hWnd);
        guard.nCancelledAt = GetTickCount();
        char cls[16] = "";
        GetClassNameA(hWnd, cls, sizeof cls);
        if (lstrcmpA(cls, "#32770") == 0)
            PostMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        else
            PostMessageA(hWnd, WM_CLOSE, 0, 0);
    }
    for (HWND hWnd : guard.cancelled) {
        if (IsWindow(hWnd) && IsWindowVisible(hWnd) && GetTickCount() - guard.nCancelledAt > kClickWindowEndsWithinMs) {
            std::fprintf(stderr, "the click on \"%s\" opened %s, which did not close when cancelled; the test program stops here\n",
                         guard.button.c_str(), Described(hWnd).c_str());
            // TerminateProcess does not flush the C streams, so without these calls buffered test
            // output would be lost.
            std::fflush(stdout);
            std::fflush(stderr);
            TerminateProcess(GetCurrentProcess(), 3);
        }
    }
}
}  // namespace

// BM_CLICK is sent, so the call returns only after the button's handler has ended, including any
// modal loop it ran. The guard lives on this stack frame: its map entry has to go before the
// return.
void Click(HWND hParent, int nId)
{
    HWND hButton = GetDlgItem(hParent, nId);
    ClickGuard guard{WindowText(hButton), VisibleThreadWindows(), {}, 0};
    UINT_PTR nTimer = SetTimer(nullptr, 0, 20, OnClickGuardTimer);
    ClickGuards()[nTimer] = &guard;
    SendMessageA(hButton, BM_CLICK, 0, 0);
    KillTimer(nullptr, nTimer);
    ClickGuards().erase(nTimer);
}

// No guard runs here, and the call blocks until a modal window it opens is closed. Whatever
// answers that window must be set up beforehand.
void ClickThatOpens(HWND hParent, int nId)
{
    SendMessageA(GetDlgItem(hParent, nId), BM_CLICK, 0, 0);
}

// Returns at once, and the click runs when the loop next dispatches. A script step can therefore
// open a modal window this way and leave later steps free to answer it.
void PostClick(HWND hParent, int nId)
{
    PostMessageA(GetDlgItem(hParent, nId), BM_CLICK, 0, 0);
}

// Posted messages do not change the key state that GetKeyState reads, so combinations with Shift
// need TypedKeys. The high bits of the last value mark the key as previously down and now
// released, as a real WM_KEYUP does.
void PostKey(UINT nKey)
{
    HWND hFocus = GetFocus();
    PostMessageA(hFocus, WM_KEYDOWN, nKey, 1);
    PostMessageA(hFocus, WM_KEYUP, nKey, 0xC0000001);
}

// The condition is tested before the time, so it is asked at least once even when nMs is 0. The
// limit is checked only between rounds: a dispatched message that enters a modal loop holds the
// wait up. IsDialogMessage is not called, so dialog navigation keys are not handled here.
bool PumpUntil(const std::function<bool()>& condition, DWORD nMs)
{
    DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > nMs)
            return false;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
        Sleep(5);
    }
    return true;
}

HWND FindDialog(const std::string& caption)
{
    DialogSearch s = {caption, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), FindDialogProc, reinterpret_cast<LPARAM>(&s));
    return s.hFound;
}

TimedScript::TimedScript(DWORD nDeadlineMs, std::function<void()> onTimeout)
    : m_nDeadline(nDeadlineMs), m_onTimeout(std::move(onTimeout))
{
}

TimedScript::~TimedScript()
{
    Stop();
}

TimedScript& TimedScript::Then(Step step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

TimedScript& TimedScript::WaitFor(std::function<bool()> condition)
{
    return Then(std::move(condition));
}

TimedScript& TimedScript::Do(std::function<void()> action)
{
    return Then([action] {
        action();
        return true;
    });
}

// The deadline counts from here for the whole script, not for each step.
void TimedScript::Start(UINT nPeriodMs)
{
    m_nStart = GetTickCount();
    m_nTimer = SetTimer(nullptr, 0, nPeriodMs, OnTimer);
    Scripts()[m_nTimer] = this;
}

// A zero m_nTimer means not running, which lets both Tick and the destructor call this.
void TimedScript::Stop()
{
    if (!m_nTimer)
        return;
    KillTimer(nullptr, m_nTimer);
    Scripts().erase(m_nTimer);
    m_nTimer = 0;
}

void CALLBACK TimedScript::OnTimer(HWND, UINT, UINT_PTR nId, DWORD)
{
    auto it = Scripts().find(nId);
    if (it != Scripts().end())
        it->second->Tick();
}

void TimedScript::Tick()
{
    // A step may run a modal loop of its own, in which this timer fires again.
    if (m_bBusy)
        return;
    // While a step sits in a modal loop, nested ticks return above and no later step runs until
    // that step returns.
    m_bBusy = true;
    if (!Finished() && !m_bTimedOut) {
        // Steps that are done follow each other within one tick; the first to return false ends
        // the round and is asked again at the next.
        while (m_nNext < m_steps.size() && m_steps[m_nNext]())
            ++m_nNext;
        // Finishing is checked first, so a last step that succeeds after the deadline still counts
        // as finished.
        if (Finished()) {
            m_nEndStart = GetTickCount();
        } else if (GetTickCount() - m_nStart > m_nDeadline) {
            m_bTimedOut = true;
            m_nEndStart = GetTickCount();
            m_bEnding = true;
            if (m_onTimeout)
                m_onTimeout();
        }
    }
    if (Finished() || m_bTimedOut) {
        // A script without a way to end the loop it runs in ends with its last step; one with
        // it watches the loop end, and names the windows left open when it does not.
        if (!m_onTimeout || OpenWindows().empty())
            Stop();
        else if (GetTickCount() - m_nEndStart > kEndWithinMs)
            NotEnded();
    }
    m_bBusy = false;
}

// Tick calls this only when m_onTimeout is set. After a normal last step, the first call comes
// past 5000 ms and calls onTimeout, and the second, another 5000 ms later, stops the program.
// After a missed deadline m_bEnding is already set, so the first call stops it.
void TimedScript::NotEnded()
{
    std::string open = OpenWindows();
    if (!m_bEnding) {
        ADD_FAILURE() << "the loop did not end within " << kEndWithinMs << " ms of the script's last step; open: " << open;
        std::fprintf(stderr, "the loop did not end within %lu ms of the script's last step; open: %s\n",
                     static_cast<unsigned long>(kEndWithinMs), open.c_str());
        std::fflush(stderr);
        m_bEnding = true;
        m_nEndStart = GetTickCount();
        m_onTimeout();
        return;
    }
    // Not even ending it by force ended it: the program cannot go on.
    std::fprintf(stderr, "the loop did not end when told to either; still open: %s; the test program stops here\n",
                 open.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
}

namespace {
BOOL CALLBACK AddOpenWindow(HWND hWnd, LPARAM lParam)
{
    if (IsWindowVisible(hWnd)) {
        char cls[64] = "";
        GetClassNameA(hWnd, cls, sizeof cls);
        // The caption as UTF-8, readable in the log whatever the texts' code page.
        wchar_t wide[256] = L"";
        // Each UTF-16 unit takes at most 3 bytes in UTF-8: 255 units and the terminator need 766
        // bytes, so a full caption fits.
        char utf8[768] = "";
        GetWindowTextW(hWnd, wide, 256);
        WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8, sizeof utf8, nullptr, nullptr);
        auto* pList = reinterpret_cast<std::string*>(lParam);
        *pList += std::string(pList->empty() ? "" : ", ") + "\"" + utf8 + "\" (" + cls + ")";
    }
    return TRUE;
}
}  // namespace

std::string OpenWindows()
{
    std::string list;
    EnumThreadWindows(GetCurrentThreadId(), AddOpenWindow, reinterpret_cast<LPARAM>(&list));
    return list;
}

void AnswerDialogWhenShown(const std::string& caption, int nId, DWORD nWaitMs)
{
    // Lives until the program ends; each answer is a small, finished script.
    auto* script = new TimedScript(nWaitMs);
    // Without an onTimeout the script stops itself once the click is posted or the wait runs out.
    // A dialog that never appears is not reported here.
    script->WaitFor([caption, nId] {
        HWND hDlg = FindDialog(caption);
        if (hDlg)
            PostClick(hDlg, nId);
        return hDlg != nullptr;
    });
    script->Start();
}

TimedScript::Step TypedKeys(std::vector<WORD> keys)
{
    // The input is in the thread's queue when SendInput returns; the keys were taken once no
    // input waits there and the key state, which follows the key messages as the loop takes
    // them, has every key up. (Their toggle bits say nothing here: Wine's desktop keeps them
    // from the programs that typed before, and a thread's state takes them over as it goes.)
    struct Typing {
        bool bSent = false;
    };
    // Shared because std::function may copy the step: each copy must see that the keys were sent,
    // or they would be typed twice.
    auto typing = std::make_shared<Typing>();
    return [typing, keys] {
        if (typing->bSent) {
            for (WORD nKey : keys) {
                if (GetKeyState(nKey) & 0x8000)
                    return false;
            }
            // Nothing the keys set off is waiting either.
            return HIWORD(GetQueueStatus(QS_INPUT | QS_POSTMESSAGE)) == 0;
        }
        std::vector<INPUT> inputs;
        // For Shift and Tab this queues Shift down, Tab down, Tab up, Shift up; in the second
        // round the index runs 1, 0.
        for (int bUp = 0; bUp < 2; ++bUp)
            for (size_t i = 0; i < keys.size(); ++i) {
                INPUT in = {};
                in.type = INPUT_KEYBOARD;
                in.ki.wVk = keys[bUp ? keys.size() - 1 - i : i];
                in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
                inputs.push_back(in);
            }
        SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
        typing->bSent = true;
        // Never done in the tick that sends: the loop has to take the keys first, and later calls
        // check that it has.
        return false;
    };
}

int RunWizardModally(TimedScript& script)
{
    CBackdropDlg backdrop;
    // Must come before DoModal, which blocks until the backdrop ends; the timer fires from within
    // its loop.
    script.Start();
    int nResult = static_cast<int>(backdrop.DoModal());
    EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    return nResult;
}
