#include <gtest/gtest.h>
#include <cstdlib>
#include <memory>
#include "support/WizardTestKit.h"
#include "core/SetupState.h"
#include "res/resource.h"
#include "support/ScreenCapture.h"
#include "support/TestEnv.h"
#include "wizard/CBackdropDlg.h"

namespace {
// The pixels of the side picture as the resource holds them.
Image SidePicture()
{
    Image image;
    HBITMAP hBmp = static_cast<HBITMAP>(
        LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDB_SIDE_PICTURE), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    BITMAP bm = {};
    if (!hBmp || !GetObjectA(hBmp, sizeof bm, &bm))
        return image;
    BITMAPINFO bmi = {};
    bmi.bmiHeader.biSize = sizeof bmi.bmiHeader;
    bmi.bmiHeader.biWidth = bm.bmWidth;
    bmi.bmiHeader.biHeight = -bm.bmHeight;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    bmi.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> bits(static_cast<size_t>(bm.bmWidth) * bm.bmHeight);
    HDC hDC = GetDC(nullptr);
    if (GetDIBits(hDC, hBmp, 0, bm.bmHeight, bits.data(), &bmi, DIB_RGB_COLORS) == bm.bmHeight) {
        image.nWidth = bm.bmWidth;
        image.nHeight = bm.bmHeight;
        for (DWORD p : bits)
            image.pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
    }
    ReleaseDC(nullptr, hDC);
    DeleteObject(hBmp);
    return image;
}

int Clamp(int n, int nMax) { return n < 0 ? 0 : (n > nMax ? nMax : n); }

// Pixels of the box that differ from the bitmap drawn at (x0, y0) with its edge pixels
// carried on to the box's edges; a box smaller than the bitmap shows part of it.
int Mismatches(const Image& box, const Image& bmp, int x0, int y0)
{
    int n = 0;
    for (int y = 0; y < box.nHeight; ++y)
        for (int x = 0; x < box.nWidth; ++x)
            n += box.At(x, y) != bmp.At(Clamp(x - x0, bmp.nWidth - 1), Clamp(y - y0, bmp.nHeight - 1));
    return n;
}

// The fewest mismatches over the placements a centring control may choose (it may round
// either way).
int BestMismatches(const Image& box, const Image& bmp)
{
    int nBest = box.nWidth * box.nHeight;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int n = Mismatches(box, bmp, (box.nWidth - bmp.nWidth) / 2 + dx, (box.nHeight - bmp.nHeight) / 2 + dy);
            nBest = n < nBest ? n : nBest;
        }
    return nBest;
}

int ScreenDpi()
{
    HDC hDC = GetDC(nullptr);
    int nDpi = GetDeviceCaps(hDC, LOGPIXELSY);
    ReleaseDC(nullptr, hDC);
    return nDpi;
}

class SidePictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string source = FreshFolder("side-source");
        WriteTaggedLanguageFile(source, "enu");
        PrepareWizardState(source, 0);
        m_backdrop = std::make_unique<CBackdropDlg>();
        ASSERT_TRUE(m_backdrop->Create(CBackdropDlg::IDD, nullptr));
        m_hFrame = m_backdrop->GetFrame().GetSafeHwnd();
        ASSERT_TRUE(m_hFrame);
        UpdateWindow(m_backdrop->GetSafeHwnd());
        UpdateWindow(m_hFrame);
        PumpMessages(200);
    }
    void TearDown() override
    {
        if (m_backdrop)
            m_backdrop->DestroyWindow();
        m_backdrop.reset();
        ClearWizardState();
    }

    std::unique_ptr<CBackdropDlg> m_backdrop;
    HWND m_hFrame = nullptr;
};
}  // namespace

// The picture box grows with the display's DPI while the bitmap keeps its size: whatever
// the box shows around the bitmap must continue the bitmap's own edges, with no band or
// margin of another colour. The run's DPI comes from its prefix (WIZ_DPI, 96 if unset).
TEST_F(SidePictureTest, FillsItsBoxWithNoBandOrMarginOfAnotherColour)
{
    const char* pszDpi = std::getenv("WIZ_DPI");
    int nDpi = pszDpi && *pszDpi ? std::atoi(pszDpi) : 96;
    ASSERT_EQ(nDpi, ScreenDpi()) << "the run's prefix does not have the DPI it was made for";

    HWND hPicture = GetDlgItem(m_hFrame, IDC_FRAME_PICTURE);
    ASSERT_TRUE(hPicture);
    Image bmp = SidePicture();
    ASSERT_EQ(121, bmp.nWidth);
    ASSERT_EQ(262, bmp.nHeight);
    Image box = CaptureClient(hPicture);
    ASSERT_GT(box.nWidth, 0);
    RECT rc;
    GetClientRect(hPicture, &rc);
    std::printf("  %d DPI: picture box %ld x %ld\n", nDpi, rc.right, rc.bottom);

    EXPECT_EQ(0, BestMismatches(box, bmp)) << "box " << box.nWidth << " x " << box.nHeight;
    // The motif is in view, not cut off by a box smaller than the bitmap.
    EXPECT_GT(box.Count(RGB(255, 255, 255)), 200);
}
