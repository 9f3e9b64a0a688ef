// Times the text label: the five-setter chain a page title uses (each setter repaints at
// once), the band gradient, and counts the block transfers of each paint.
//   scripts/wine-run.sh build/bench/bench_label.exe
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include "controls/CTextLabel.h"
#include "framework/CBitmap.h"
#include "framework/CDC.h"
#include "framework/CDialog.h"

namespace {
// Redirects one import of this program until destroyed.
class ImportHook {
public:
    // Finds the import by address, not by name: the loader has already filled the slots, so the
    // one equal to GetProcAddress's result is the function's. The DLL must be loaded by then. If
    // nothing matches, m_ppSlot stays null and IsActive tells the caller.
    ImportHook(LPCSTR pszDll, LPCSTR pszFunction, void* pfnReplacement)
    {
        BYTE* pBase = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
        FARPROC pfnTarget = GetProcAddress(GetModuleHandleA(pszDll), pszFunction);
        auto* pNt = reinterpret_cast<IMAGE_NT_HEADERS*>(pBase + reinterpret_cast<IMAGE_DOS_HEADER*>(pBase)->e_lfanew);
        const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        // The table ends with a descriptor whose Name is 0. A function that was not found, or an
        // image without imports, skips the walk, and the first slot replaced ends it.
        for (auto* pDesc = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress);
             pfnTarget && dir.VirtualAddress && pDesc->Name && !m_ppSlot; ++pDesc) {
            if (_stricmp(reinterpret_cast<char*>(pBase + pDesc->Name), pszDll) != 0)
                continue;
            for (auto* pThunk = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDesc->FirstThunk); pThunk->u1.Function; ++pThunk) {
                void** ppSlot = reinterpret_cast<void**>(&pThunk->u1.Function);
                if (*ppSlot == reinterpret_cast<void*>(pfnTarget)) {
                    // Kept before the slot is overwritten; both the replacement's onward call and
                    // the destructor depend on it.
                    m_pfnOriginal = *ppSlot;
                    Write(ppSlot, pfnReplacement);
                    m_ppSlot = ppSlot;
                    break;
                }
            }
        }
    }
    ~ImportHook()
    {
        if (m_ppSlot)
            Write(m_ppSlot, m_pfnOriginal);
    }
    bool IsActive() const { return m_ppSlot != nullptr; }
    void* Original() const { return m_pfnOriginal; }

private:
    // Import slots may lie in read-only memory, so the page is opened for the write and then given
    // its former protection. The second VirtualProtect also needs somewhere to store the old
    // value, hence dwOld twice.
    static void Write(void** ppSlot, void* pValue)
    {
        DWORD dwOld = 0;
        VirtualProtect(ppSlot, sizeof(void*), PAGE_READWRITE, &dwOld);
        *ppSlot = pValue;
        VirtualProtect(ppSlot, sizeof(void*), dwOld, &dwOld);
    }
    void** m_ppSlot = nullptr;
    void* m_pfnOriginal = nullptr;
};

long g_nBlits = 0;
long g_nPaints = 0;
// Must be filled before the first window is painted. The counting functions call through these
// pointers because a plain BitBlt or BeginPaint here would go through the replaced slot and back
// into them without end.
decltype(&BitBlt) g_pfnBitBlt = nullptr;
decltype(&BeginPaint) g_pfnBeginPaint = nullptr;

BOOL WINAPI CountBitBlt(HDC hDest, int x, int y, int cx, int cy, HDC hSrc, int xSrc, int ySrc, DWORD dwRop)
{
    ++g_nBlits;
    return g_pfnBitBlt(hDest, x, y, cx, cy, hSrc, xSrc, ySrc, dwRop);
}

HDC WINAPI CountBeginPaint(HWND hWnd, LPPAINTSTRUCT pPaint)
{
    ++g_nPaints;
    return g_pfnBeginPaint(hWnd, pPaint);
}

double Now()
{
    // The counter's frequency is fixed while the system runs, so it is asked for once, on the
    // first call.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

void PumpPending()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// A visible pop-up dialog with one static control, 300 x 40, taken over by the label.
struct Host {
    // A dialog template must start on a DWORD boundary. Its header takes 18 bytes, and three zero
    // words for no menu, the default class and no title make 24 of the 32 bytes here; the zeroed
    // item count means no controls.
    alignas(4) WORD wTemplate[16]{};
    CDialog dialog;
    bool Open(CTextLabel& label)
    {
        auto* pTemplate = reinterpret_cast<DLGTEMPLATE*>(wTemplate);
        pTemplate->style = WS_POPUP;
        pTemplate->cx = 10;
        pTemplate->cy = 10;
        if (!dialog.CreateIndirect(reinterpret_cast<LPCDLGTEMPLATEA>(wTemplate), nullptr))
            return false;
        // The template's 10 x 10 are dialog units and only a placeholder. In pixels, 340 x 80
        // holds the control, which ends at 310 x 50.
        dialog.SetWindowPos(HWND_TOP, 0, 0, 340, 80, SWP_SHOWWINDOW);
        HWND hStatic = CreateWindowExA(0, "Static", "Text1", WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP, 10, 10,
                                       300, 40, dialog.m_hWnd, nullptr, AfxGetInstanceHandle(), nullptr);
        SendMessageA(hStatic, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        return hStatic && label.SubclassWindow(hStatic);
    }
};

// Size (15 or 16) and title alternate with the round, so those setters get a new value each time.
// No messages are pumped in the loop: what is counted are paints made during the setters' own
// calls. For example, 300 rounds in 0.006 s print as 20.0 us per chain.
void BenchChain(CTextLabel& label, int nRounds)
{
    const char* const titles[] = {"Welcome", "Destination Folder"};
    g_nBlits = g_nPaints = 0;
    const double dStart = Now();
    for (int i = 0; i < nRounds; ++i)
        label.SetFontItalic(TRUE).SetFontSize(15 + (i & 1)).SetFontBold(TRUE).SetText(titles[i & 1]).SetTextColor(RGB(0, 0, 255));
    const double dSeconds = Now() - dStart;
    std::printf("title chain x %3d: %8.1f us per chain, %4.1f label paints per chain, %.2f block transfers per paint\n",
                nRounds, dSeconds * 1e6 / nRounds, static_cast<double>(g_nPaints) / nRounds,
                g_nPaints ? static_cast<double>(g_nBlits) / g_nPaints : 0.0);
}

void BenchGradient(int nWidth, int nRounds)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    HDC hScreen = GetDC(nullptr);
    // Made compatible with the screen, since a new memory DC holds a monochrome bitmap and would
    // yield another monochrome one.
    HBITMAP hBitmap = CreateCompatibleBitmap(hScreen, nWidth, 30);
    ReleaseDC(nullptr, hScreen);
    HGDIOBJ hOld = dc.SelectObject(hBitmap);
    const RECT rc = {0, 0, nWidth, 30};
    const double dStart = Now();
    for (int i = 0; i < nRounds; ++i)
        CTextLabel::DrawGradient(&dc, rc, RGB(0, 0, 255), RGB(0, 0, 0), 100);
    // GDI may batch drawing calls; flushing before the clock is read keeps pending ones inside the
    // measured time.
    GdiFlush();
    const double dSeconds = Now() - dStart;
    std::printf("DrawGradient %4d x 30, 100 bands: %8.1f us per gradient\n", nWidth, dSeconds * 1e6 / nRounds);
    // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
    dc.SelectObject(hOld);
    DeleteObject(hBitmap);
}
}

int main()
{
    AfxSetInstanceHandle(GetModuleHandleA(nullptr));
    AfxSetResourceHandle(GetModuleHandleA(nullptr));

    // Both hooks are declared before the label and its host, so they are destroyed after them and
    // counting stays in place until the windows are gone.
    ImportHook bitBlt("gdi32.dll", "BitBlt", reinterpret_cast<void*>(&CountBitBlt));
    ImportHook beginPaint("user32.dll", "BeginPaint", reinterpret_cast<void*>(&CountBeginPaint));
    g_pfnBitBlt = reinterpret_cast<decltype(&BitBlt)>(bitBlt.Original());
    g_pfnBeginPaint = reinterpret_cast<decltype(&BeginPaint)>(beginPaint.Original());
    if (!bitBlt.IsActive() || !beginPaint.IsActive()) {
        std::printf("cannot count the paints of this program\n");
        return 1;
    }

    CTextLabel label;
    Host host;
    if (!host.Open(label)) {
        std::printf("cannot create the label's window\n");
        return 1;
    }
    // Works off the messages left from creating the windows, so that they do not fall into the
    // first measurement.
    PumpPending();

    // Each setter repaints the label and the parent area behind it (which paints the label again).
    std::printf("solid background:\n");
    label.SetBkColor(RGB(255, 255, 255));
    BenchChain(label, 20);
    BenchChain(label, 300);
    std::printf("gradient background:\n");
    label.SetBkColor(RGB(0, 0, 255), RGB(0, 0, 0), TRUE);
    BenchChain(label, 300);
    std::printf("transparent, drawn straight to the window:\n");
    label.SetTransparent(TRUE);
    BenchChain(label, 300);
    PumpPending();

    // At width 50 the 100 bands outnumber the pixel columns; at 1024 there are about ten columns
    // to a band.
    for (int nWidth : {50, 300, 1024})
        BenchGradient(nWidth, 2000);
    return 0;
}
