// Time from DOINSTALL's call to the first wizard page, repeated in one process that links
// the layers (warm: the cold first run of a process is bench_startup's), and one backdrop
// paint at 1920 x 1080 with its count of filled bands.
//   scripts/wine-run.sh build/bench/bench_wizard.exe [SOURCE-FOLDER]
#include <algorithm>
#include <cstdio>
#include <vector>
#include "app/DoInstall.h"
#include "core/SetupState.h"
#include "wizard/WizardWindows.h"
#include "framework/CDC.h"
#include "support/DibSurface.h"
#include "wizard/BackdropGradient.h"
#include "wizard/CBackdropDlg.h"

namespace {
LARGE_INTEGER g_start;
double g_msToPage = -1;

double MsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now, freq;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&freq);
    return 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / static_cast<double>(freq.QuadPart);
}

// Runs on the wizard's thread: once the first page is visible (it is painted at once when
// shown), notes the time and leaves the wizard through the exit confirmation.
void CALLBACK Watch(HWND, UINT, UINT_PTR nId, DWORD)
{
    if (!g_pWizardFrame)
        return;
    CDialog* pPage = g_pWizardFrame->GetPageList().GetPage(CWizardFrameDlg::PAGE_LANGUAGE);
    if (g_msToPage < 0 && pPage && IsWindowVisible(pPage->GetSafeHwnd())) {
        g_msToPage = MsSince(g_start);
        PostMessageA(g_pWizardFrame->GetSafeHwnd(), WM_COMMAND, IDC_FRAME_CANCEL, 0);
    }
    char szCaption[256];
    lstrcpynA(szCaption, CatalogueText(textExitCaption), sizeof szCaption);
    if (HWND hConfirm = FindWindowA("#32770", szCaption))
        PostMessageA(hConfirm, WM_COMMAND, IDCANCEL, 0);
}

double TimeToFirstPage(const char* pszSource)
{
    g_msToPage = -1;
    UINT_PTR nTimer = SetTimer(nullptr, 0, 1, Watch);
    QueryPerformanceCounter(&g_start);
    DOINSTALL(pszSource);
    KillTimer(nullptr, nTimer);
    return g_msToPage;
}

void BackdropPaint()
{
    const int w = 1920, h = 1080, runs = 20;
    DibSurface surface(w, h);
    HDC hDC = surface.dc();
    BackdropGradient* g = CreateBackdropGradient(h);
    SetGradientColours(g, 0xFF0000, 0);
    CDC dc(hDC);
    std::vector<double> times;
    int nBands = 0;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER start;
        QueryPerformanceCounter(&start);
        PrepareGradient(g, RECT{0, 0, w, h});
        nBands = DrawGradient(g, hDC);
        BackdropTitleStyle style = TitleStyleFor(0);
        DrawTitle(&dc, 10, 10, "Welcome to the Wheel Mouse", style.pszFaceName, style.nWidth,
                  style.nHeight, style.crColour, style.nWeight);
        GdiFlush();
        times.push_back(MsSince(start));
    }
    std::sort(times.begin(), times.end());
    std::printf("backdrop paint 1920 x 1080: median %.2f ms, best %.2f ms, %d bands filled (at most 256)\n",
                times[times.size() / 2], times.front(), nBands);
    DestroyBackdropGradient(g);
}
}  // namespace

int main(int argc, char** argv)
{
    AfxSetInstanceHandle(GetModuleHandleA(nullptr));
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    const char* pszSource = argc > 1 ? argv[1] : "C:\\no-package";
    std::vector<double> times;
    for (int i = 0; i < 5; ++i)
        times.push_back(TimeToFirstPage(pszSource));
    std::sort(times.begin(), times.end());
    std::printf("DOINSTALL to first page, again in one process: median %.1f ms, best %.1f ms (5 runs, %s)\n",
                times[times.size() / 2], times.front(), pszSource);
    BackdropPaint();
    return 0;
}
