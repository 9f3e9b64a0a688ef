#pragma once
#include <string>
#include <windows.h>
#include "pkgcheck/DialogTemplate.h"
#include "pkgcheck/Finding.h"
#include "pkgcheck/Languages.h"
#include "pkgcheck/ProfileFile.h"
#include "pkgcheck/Measuring.h"

// The system's caption bar at one display setting, scaled from the setting the checker
// runs at: the caption font, the width of one caption button, the small icon and the
// gap the system leaves beside the text.
struct CaptionMetrics {
    LOGFONTW font;
    int nButtonWidth;
    int nIconWidth;
    int nGap;
};
CaptionMetrics CaptionMetricsAt(int nDpi);

// A window of the library with a caption from the catalogue.
struct CaptionWindow {
    WORD wDialog;
    bool bSetsIcon;   // it sets its own icon, which a modal frame shows too
    bool bMaximized;  // shown maximised: as wide as the screen
};

// The library's windows whose captions come from a language file: the wizard frame, the
// progress window, the exit confirmation and the backdrop.
extern const CaptionWindow CaptionWindows[4];

// The screen a maximised window is measured on: the smallest one in common use, 640 pixels
// wide at 96 DPI, and as many more as the larger settings need for the same picture.
int SmallestScreenWidth(int nDpi);

// The width a window's caption bar nBarWidth wide (as wide as the window's client area)
// leaves for its text: less the icon and the caption buttons the window's style gives it.
int CaptionTextWidth(const DialogTemplate& dialog, const CaptionWindow& window, const CaptionMetrics& metrics,
                     int nBarWidth);

// Measures the window captions that come from a language file: the wizard frame's (each
// page's title), the progress window's, the exit confirmation's and the backdrop's. A cut
// caption is a warning: it ends in an ellipsis and the window works on.
class CCaptionCheck {
public:
    // Reads the windows' templates from hLibrary; what is missing is reported once.
    CCaptionCheck(HMODULE hLibrary, HDC hdc, const std::string& libraryName, CFindings& findings);
    void Check(const std::string& file, const CProfileFile& texts, const LanguageEncoding& encoding,
               CFindings& findings) const;

private:
    static const size_t kWindowCount = sizeof CaptionWindows / sizeof CaptionWindows[0];
    HDC m_hdc;
    CaptionMetrics m_metrics[sizeof kCheckedDpi / sizeof kCheckedDpi[0]];
    DialogTemplate m_dialogs[kWindowCount];
    bool m_bLoaded[kWindowCount] = {};
};
