#pragma once
#include <functional>
#include <string>
#include <vector>
#include "framework/Afx.h"

// The text every catalogue entry gets in a tagged language file: "<section>/<key> <code>".
std::string Tagged(const char* pszSection, const char* pszKey, const char* pszCode);
// Writes <source>\txt-0001\wizardtx.<code> with every text tagged by the code.
void WriteTaggedLanguageFile(const std::string& source, const char* pszCode);

// Setup state for a wizard on source, in language row nLanguage with a tagged catalogue,
// the product names "Product", "Folder" and the target folder "C:\wiztest\target".
void PrepareWizardState(const std::string& source, int nLanguage);
// Frees the catalogue and the product strings.
void ClearWizardState();

// The wizard that runs now (g_pWizardFrame): its window, the index of the page it is on,
// and the window of page nIndex; null (or -1) when there is none.
HWND Frame();
int PageIndex();
HWND Page(int nIndex);
// Ends whatever the thread is running modally, so that a broken build fails instead of
// hanging: cancels the exit confirmation (captioned in the catalogue's language) and ends
// the backdrop with -2.
void EndEverything();

std::string WindowText(HWND hWnd);
std::string ItemText(HWND hParent, int nId);
bool ItemVisible(HWND hParent, int nId);
bool ItemEnabled(HWND hParent, int nId);
// What a mouse click on a button does, for a click that opens no window: one that opens
// while the click runs fails the test and is cancelled (Cancel, or closed), so that a
// question nobody expected fails the test instead of hanging it. Should that window stay,
// the program stops with exit code 3 after kClickWindowEndsWithinMs.
void Click(HWND hParent, int nId);
const DWORD kClickWindowEndsWithinMs = 5000;
// The same for a click that opens windows the test answers itself (a MessageBoxWatch, a
// script).
void ClickThatOpens(HWND hParent, int nId);
void PostClick(HWND hParent, int nId);
// A key pressed on the window that has the focus, through the thread's message loop.
void PostKey(UINT nKey);
// Runs the thread's messages until the condition holds (at most nMs); returns it.
bool PumpUntil(const std::function<bool()>& condition, DWORD nMs = 5000);
// The visible top-level dialog of this thread with the caption, or null.
HWND FindDialog(const std::string& caption);

// The visible top-level windows of this thread, as "caption" (class), comma-separated, the
// captions in UTF-8.
std::string OpenWindows();

// Runs steps one after another from a thread timer, so they run inside whatever modal
// loop the thread is in. A step returns true when it is done; it is asked again every
// period until then. Once the deadline passes the script gives up and calls onTimeout.
// A script given an onTimeout drives its loop to the end: after its last step (or the
// deadline) the thread's windows must all close within kEndWithinMs; if they do not, the
// test fails naming them and onTimeout ends the loop, and should even that not close them
// within the same time, the program stops with exit code 3.
class TimedScript {
public:
    using Step = std::function<bool()>;
    explicit TimedScript(DWORD nDeadlineMs = 60000, std::function<void()> onTimeout = {});
    ~TimedScript();
    TimedScript& Then(Step step);
    // A step that waits for the condition.
    TimedScript& WaitFor(std::function<bool()> condition);
    // A step that runs the action once.
    TimedScript& Do(std::function<void()> action);
    void Start(UINT nPeriodMs = 30);
    bool Finished() const { return m_nNext >= m_steps.size(); }
    bool TimedOut() const { return m_bTimedOut; }
    // Index of the step the script stopped at.
    size_t Position() const { return m_nNext; }

private:
    static const DWORD kEndWithinMs = 5000;
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD);
    void Tick();
    void NotEnded();
    void Stop();

    std::vector<Step> m_steps;
    size_t m_nNext = 0;
    DWORD m_nDeadline;
    DWORD m_nStart = 0;
    UINT_PTR m_nTimer = 0;
    bool m_bBusy = false;
    bool m_bTimedOut = false;
    DWORD m_nEndStart = 0;  // when the last step was done, or the loop was told to end
    bool m_bEnding = false;  // onTimeout has been called
    std::function<void()> m_onTimeout;
};

// Runs the wizard as DOINSTALL does, the backdrop modally, with the script started inside
// its loop; returns the backdrop's result and expects the script to have finished.
int RunWizardModally(TimedScript& script);

// A step of a script that types the keys as the keyboard does, through the system's input
// queue, so the key state (Shift held) is what the dialog manager reads: down in order, up
// in reverse; it is done once the loop has taken them all and nothing they set off waits.
TimedScript::Step TypedKeys(std::vector<WORD> keys);

// Once a dialog with the caption appears (within nWaitMs), clicks its button nId.
void AnswerDialogWhenShown(const std::string& caption, int nId, DWORD nWaitMs = 10000);
