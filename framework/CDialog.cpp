/*
 * Runs dialogs from templates, both modeless and modal, with its own message loop instead of the
 * system's modal call. Creation publishes the object in g_pDialogInit, and the window's first
 * message reaches AfxDialogProc, which links window and object; later messages go through
 * AfxWndProc to OnWndMsg. DoModal disables the owner, creates the dialog and pumps messages until
 * EndDialog sets m_bEndModal, then restores the owner before it destroys the window. The globals
 * are unguarded, so dialogs belong on one thread.
 */
#include "framework/CDialog.h"
#include "framework/CWideText.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

namespace {
// The dialog whose window is being created; its first message links it.
CDialog* g_pDialogInit = nullptr;
// How many modal runs of the library are under way on the thread.
int g_nModalDepth = 0;
}

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd)
    : m_lpszTemplateName(lpszTemplateName), m_pParentWnd(pParentWnd)
{
    // A numeric id packed into the pointer is also kept as the plain id.
    if (lpszTemplateName && IS_INTRESOURCE(lpszTemplateName))
        m_nIDTemplate = LOWORD(reinterpret_cast<ULONG_PTR>(lpszTemplateName));
}

CDialog::~CDialog()
{
    // Keeps AfxDialogProc from reaching a deleted object.
    if (g_pDialogInit == this)
        g_pDialogInit = nullptr;
    UnlinkAndDestroyOwned();
}

INT_PTR CALLBACK AfxDialogProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // A linked dialog gets its messages through AfxWndProc; here the default dialog
    // procedure asks what the dialog did not handle.
    if (CWnd::FromHandlePermanent(hWnd))
        return FALSE;
    // Messages such as WM_SETFONT can come before WM_INITDIALOG and carry no object pointer, so
    // the global supplies it; WM_INITDIALOG can also bring it in lParam.
    CDialog* pDlg = g_pDialogInit;
    if (!pDlg && message == WM_INITDIALOG)
        pDlg = reinterpret_cast<CDialog*>(lParam);
    // An object that already has a window must not be linked to a second one.
    if (!pDlg || pDlg->m_hWnd)
        return FALSE;
    // Cleared at once, so that the first message of another window is not taken for this dialog's.
    g_pDialogInit = nullptr;
    if (!pDlg->SubclassOwned(hWnd))
        return FALSE;
    if (message != WM_INITDIALOG)
        return FALSE;
    // WM_INITDIALOG is already inside the default dialog procedure: answer it here.
    return static_cast<INT_PTR>(AfxCallWindowProc(&AfxWndProc, hWnd, message, wParam, lParam));
}

LPCDLGTEMPLATEA CDialog::LoadTemplate(UINT nIDTemplate, LPCSTR lpszTemplateName) const
{
    // A name wins over the id, so Create with an id has to clear the stored name.
    LPCSTR lpszName = lpszTemplateName ? lpszTemplateName : MAKEINTRESOURCEA(nIDTemplate);
    if (!lpszName || (IS_INTRESOURCE(lpszName) && LOWORD(reinterpret_cast<ULONG_PTR>(lpszName)) == 0))
        return nullptr;
    HINSTANCE hInst = AfxGetResourceHandle();
    HRSRC hResource = ::FindResourceA(hInst, lpszName, RT_DIALOG);
    if (!hResource)
        return nullptr;
    HGLOBAL hTemplate = ::LoadResource(hInst, hResource);
    return hTemplate ? static_cast<LPCDLGTEMPLATEA>(::LockResource(hTemplate)) : nullptr;
}

BOOL CDialog::CreateFromTemplate(LPCDLGTEMPLATEA lpTemplate, HWND hWndParent)
{
    if (!lpTemplate || m_hWnd)
        return FALSE;
    // Creation can nest when a dialog is created while another is still waiting for its first
    // message.
    CDialog* pOuter = g_pDialogInit;
    g_pDialogInit = this;
    // A dialog of the NT family is a UTF-16 window from the start (see AfxCallWindowProc).
    HWND hWnd = AfxHasWideWindows()
                    ? AfxWideFunctions()->pfnCreateDialogIndirectParam(AfxGetResourceHandle(), lpTemplate,
                                                                       hWndParent, &AfxDialogProc,
                                                                       reinterpret_cast<LPARAM>(this))
                    : ::CreateDialogIndirectParamA(AfxGetResourceHandle(), lpTemplate, hWndParent,
                                                   &AfxDialogProc, reinterpret_cast<LPARAM>(this));
    // Still this object when no message linked it, for example because creation failed.
    if (g_pDialogInit == this)
        g_pDialogInit = pOuter;
    if (hWnd && m_hWnd != hWnd) {
        ::DestroyWindow(hWnd);  // created but never linked
        return FALSE;
    }
    return hWnd != nullptr;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    m_lpszTemplateName = nullptr;
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(LoadTemplate(nIDTemplate, nullptr), pParentWnd ? pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd)
{
    m_lpszTemplateName = lpszTemplateName;
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(LoadTemplate(0, lpszTemplateName), pParentWnd ? pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::CreateIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    m_pParentWnd = pParentWnd;
    return CreateFromTemplate(lpDialogTemplate, pParentWnd ? pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::InitModalIndirect(LPCDLGTEMPLATEA lpDialogTemplate, CWnd* pParentWnd)
{
    // Only the pointer is kept, so the template must stay valid until DoModal has used it. A null
    // parent leaves the constructor's parent in place.
    m_lpDialogTemplate = lpDialogTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    return lpDialogTemplate != nullptr;
}

HWND CDialog::PreModal()
{
    // Must be paired with PostModal. DoModal's early returns come before this call, so the depth
    // stays balanced.
    ++g_nModalDepth;
    m_hWndOwner = GetSafeOwner(m_pParentWnd);
    return m_hWndOwner;
}

void CDialog::PostModal()
{
    m_hWndOwner = nullptr;
    // Only the outermost modal run clears the temporary map; an inner one would pull it from under
    // the runs around it.
    if (g_nModalDepth > 0 && --g_nModalDepth == 0)
        DeleteTempMap();
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd)
        return -1;
    LPCDLGTEMPLATEA lpTemplate = m_lpDialogTemplate ? m_lpDialogTemplate : LoadTemplate(m_nIDTemplate, m_lpszTemplateName);
    if (!lpTemplate)
        return -1;

    HWND hWndOwner = PreModal();
    BOOL bEnableOwner = FALSE;
    // bEnableOwner records that this call disabled the owner; one that was already disabled, say
    // by an outer dialog, stays so.
    if (hWndOwner && hWndOwner != ::GetDesktopWindow() && ::IsWindowEnabled(hWndOwner)) {
        ::EnableWindow(hWndOwner, FALSE);
        bEnableOwner = TRUE;
    }

    // Stays -1 when the window cannot be created.
    m_nModalResult = -1;
    m_bEndModal = FALSE;
    // Set before creation, because OnInitDialog may already call EndDialog; m_bEndModal is then
    // TRUE and the loop is never entered.
    m_bInModalLoop = TRUE;
    if (CreateFromTemplate(lpTemplate, hWndOwner) && !m_bEndModal)
        RunModalLoop();
    m_bInModalLoop = FALSE;

    // Hide first, then give the owner back its input and activation, then destroy.
    if (m_hWnd)
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER);
    if (bEnableOwner)
        ::EnableWindow(hWndOwner, TRUE);
    // Activation goes to the owner only if the dialog had it or no window of the thread has it, so
    // another active window keeps it.
    if (hWndOwner && (!m_hWnd || ::GetActiveWindow() == m_hWnd || !::GetActiveWindow()))
        ::SetActiveWindow(hWndOwner);
    if (m_hWnd)
        DestroyWindow();
    PostModal();
    return m_nModalResult;
}

int CDialog::RunModalLoop()
{
    // A template without WS_VISIBLE is shown now; a dialog that showed itself (maximised,
    // say) keeps its state.
    if (IsWindow() && !(GetStyle() & WS_VISIBLE)) {
        ShowWindow(SW_SHOWNORMAL);
        UpdateWindow();
    }
    MSG msg;
    while (!m_bEndModal && IsWindow()) {
        BOOL bGot = AfxGetMessage(&msg);
        if (bGot == -1)
            break;
        // WM_QUIT is posted again so that the loops outside this one end too; the dialog then
        // reports -1.
        if (!bGot) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            m_nModalResult = -1;
            break;
        }
        // Dialog keys such as Tab are consumed here and must not be dispatched a second time.
        if (!AfxWalkPreTranslate(nullptr, &msg)) {
            ::TranslateMessage(&msg);
            AfxDispatchMessage(&msg);
        }
    }
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // The result is stored before the flag that ends the loop, and the window is still there when
    // this returns; DoModal destroys it.
    m_nModalResult = nResult;
    if (m_bInModalLoop) {
        m_bEndModal = TRUE;
        // Wakes the loop when the call came from a foreign loop (a message box, a system dialog).
        if (m_hWnd)
            PostMessage(WM_NULL);
    } else if (m_hWnd) {
        // A modeless dialog is only hidden; destroying it is left to its owner.
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // An override of UpdateData's exchange cannot veto closing by itself: FALSE comes back only
    // when there is no window.
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd)
        return FALSE;
    // Only keyboard and mouse messages are offered to the dialog manager; others go on to normal
    // dispatch.
    bool bInput = (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) ||
                  (pMsg->message >= WM_MOUSEFIRST && pMsg->message <= WM_MOUSELAST);
    return bInput && AfxIsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // TRUE marks the message as handled, while OnInitDialog's own answer travels back through
    // pResult to AfxDialogProc; a TRUE there lets the system set the initial focus.
    if (message == WM_INITDIALOG) {
        *pResult = OnInitDialog();
        return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}
