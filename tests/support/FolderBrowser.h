#pragma once
#include <string>
#include <vector>
#include "framework/Afx.h"
#include <shlobj.h>
#include "support/ImportHook.h"

// Playing the user of the shell's folder browser from a second thread while the test's
// thread runs it modally. Wine's browser now and then ignores a selection request (the
// first of a fresh prefix, or one later on); a user clicks in the tree then.

// The visible dialog of a thread that is none of exclude, waited for up to nMilliseconds.
HWND WaitForDialog(DWORD dwThreadId, const std::vector<HWND>& exclude, DWORD nMilliseconds);
void ClickButton(HWND hDlg, int nID);
// Waits (up to nMilliseconds) until a dialog another thread runs has settled: that thread
// answers a message sent to the dialog, so it is done with its initialisation and runs the
// dialog's loop; a tree in it has its items and a selection, and a message sent then is
// answered too. False when that did not happen in time.
bool WaitForDialogSettled(HWND hDlg, DWORD nMilliseconds);

// The text of the item selected in the browser's tree ("" when none).
std::string SelectedItemText(HWND hBrowser);
bool WaitForSelection(HWND hBrowser, const std::string& strItemText, DWORD nMilliseconds);

// Selects the item of pidl (or of a folder path) in the browser's tree by expanding its
// ancestors from the top, as a user clicking through would.
bool SelectInTree(HWND hBrowser, LPCITEMIDLIST pidl);
bool SelectInTree(HWND hBrowser, const std::string& strPath);

// Picks an item named strItemText: asks the browser to select it (lParam a path when
// bPath, else a pidl) and clicks it in the tree if the browser ignored the request.
void Choose(HWND hBrowser, BOOL bPath, LPARAM lParam, const std::string& strItemText);

// Every BFFM_SETSELECTIONA that the creating thread's code sends while it lives.
class SelectionSpy {
public:
    SelectionSpy();
    ~SelectionSpy();
    bool IsActive() const { return m_hook.IsActive(); }

    struct Sent {
        HWND hWnd;
        WPARAM wParam;
        std::string strPath;  // "" for a pidl
    };
    std::vector<Sent> m_sent;

private:
    static LRESULT WINAPI Spy(HWND hWnd, UINT nMessage, WPARAM wParam, LPARAM lParam);
    ImportHook m_hook;
};
