#pragma once
#include "framework/CDataExchange.h"
#include "framework/CWnd.h"

// A dialog from a template of the resource module (AfxGetResourceHandle), or from a
// template in memory. Modal runs use the library's own loop, so PreTranslateMessage sees
// every message and a maximised dialog stays maximised.
class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    explicit CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Runs the dialog modally and returns the value given to EndDialog; -1 when the dialog
    // cannot be created (missing template) or the loop met WM_QUIT (which is posted again).
    // Owner: GetSafeOwner(parent), disabled during the run and enabled again before the
    // dialog window is destroyed.
    virtual INT_PTR DoModal();
    // The next DoModal creates from this template in memory (kept by the caller).
    BOOL InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Modeless: creates the window as a child or owned pop-up of pParentWnd (as the template
    // says); the window is shown only when the template has WS_VISIBLE.
    BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL Create(LPCSTR lpszTemplateName, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd = nullptr);

    // Modal: the loop ends after the current message and DoModal returns nResult.
    // Modeless: the result is kept (GetResult) and the window is hidden, not destroyed.
    void EndDialog(int nResult);
    int GetResult() const { return m_nModalResult; }
    BOOL IsModal() const { return m_bInModalLoop; }

    // Runs DoDataExchange: bSaveAndValidate TRUE reads the controls into the members,
    // FALSE puts the members into the controls.
    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);

    // Standard: UpdateData(FALSE), then TRUE (the system sets the focus).
    virtual BOOL OnInitDialog();
    // Standard: UpdateData(TRUE), then EndDialog(IDOK).
    virtual void OnOK();
    // Standard: EndDialog(IDCANCEL). The close box, Alt+F4 and Escape come here.
    virtual void OnCancel();

    // Keyboard and mouse messages for this dialog go to the dialog manager (IsDialogMessage).
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    UINT GetTemplateId() const { return m_nIDTemplate; }
    CWnd* GetParentWnd() const { return m_pParentWnd; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);

    // The steps a modal run of the library takes around its own loop, for a dialog that
    // runs something else modally (a system dialog): PreModal returns the owner window that
    // the dialog is to have (GetSafeOwner of the parent); PostModal undoes PreModal.
    virtual HWND PreModal();
    virtual void PostModal();
    // Runs the loop until EndDialog; returns the result.
    int RunModalLoop();

    UINT m_nIDTemplate = 0;
    LPCSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATEA m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    int m_nModalResult = -1;
    BOOL m_bInModalLoop = FALSE;
    BOOL m_bEndModal = FALSE;
    HWND m_hWndOwner = nullptr;

    DECLARE_MESSAGE_MAP()

private:
    LPCDLGTEMPLATEA LoadTemplate(UINT nIDTemplate, LPCSTR lpszTemplateName) const;
    BOOL CreateFromTemplate(LPCDLGTEMPLATEA lpTemplate, HWND hWndParent);

    friend INT_PTR CALLBACK AfxDialogProc(HWND, UINT, WPARAM, LPARAM);
};

// The dialog procedure of every CDialog: links the window to its object at the first
// message and routes it through AfxWndProc from then on.
INT_PTR CALLBACK AfxDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
