/*
 * Checks the wizard's dialog templates as raw resource data, without creating a window.
 * LoadTemplate moves one pointer forward through header, font and controls and fills a
 * DialogTemplate. Each part must be stepped over by its exact length, or what follows is misread;
 * ReadNameOrOrdinal and AlignDword do much of that stepping. The test then compares the result
 * with the kPages table, control by control.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "framework/Afx.h"

namespace {
// One control of a dialog template as the resource holds it.
struct TemplateItem {
    DWORD dwStyle;
    short x, y, cx, cy;
    DWORD nId;
    std::string strClass;
    std::string strText;
};

struct DialogTemplate {
    DWORD dwStyle = 0;
    short cx = 0, cy = 0;
    // Stays 0, and strFace empty, when the template has no DS_SETFONT.
    WORD nPointSize = 0;
    std::string strFace;
    std::vector<TemplateItem> items;
};

// Turns each UTF-16 unit into one char, with ? for anything outside ASCII, so the length is kept.
std::string Narrow(const WCHAR* psz)
{
    std::string s;
    for (; *psz; ++psz)
        s += *psz < 0x80 ? static_cast<char>(*psz) : '?';
    return s;
}

// A name or an ordinal; a class ordinal becomes the class name it stands for.
std::string ReadNameOrOrdinal(const WORD*& p, bool bClass)
{
    // 0xFFFF announces an ordinal in the next word: FFFF 0082 read as a class gives STATIC and
    // moves p on by two words.
    if (*p == 0xFFFF) {
        WORD nOrdinal = p[1];
        p += 2;
        if (!bClass)
            return "#" + std::to_string(nOrdinal);
        switch (nOrdinal) {
        case 0x80: return "BUTTON";
        case 0x81: return "EDIT";
        case 0x82: return "STATIC";
        case 0x83: return "LISTBOX";
        default: return "#" + std::to_string(nOrdinal);
        }
    }
    std::string s = Narrow(reinterpret_cast<const WCHAR*>(p));
    // Steps past the terminating zero as well, leaving p on the next field. An absent name is a
    // single zero word: it yields an empty string and moves p by one.
    while (*p++) {}
    // Windows ignores case in class names; upper case makes them match the names in kPages.
    if (bClass)
        for (char& c : s)
            c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    return s;
}

const WORD* AlignDword(const WORD* p, const void* pBase)
{
    // Rounds up the offset from the start of the template, not the address: 18 becomes 20, and 20
    // stays 20.
    size_t n = reinterpret_cast<const BYTE*>(p) - static_cast<const BYTE*>(pBase);
    return reinterpret_cast<const WORD*>(static_cast<const BYTE*>(pBase) + ((n + 3) & ~size_t(3)));
}

// Reads template nId in its extended or its classic form.
bool LoadTemplate(UINT nId, DialogTemplate& dlg)
{
    HRSRC hRes = FindResourceA(AfxGetResourceHandle(), MAKEINTRESOURCEA(nId), MAKEINTRESOURCEA(5));
    if (!hRes)
        return false;
    const void* pBase = LockResource(LoadResource(AfxGetResourceHandle(), hRes));
    auto* pw = static_cast<const WORD*>(pBase);
    // The second word is the signature of the extended form. In the classic form it is the upper
    // half of the style.
    const bool bEx = pw[1] == 0xFFFF;
    const DWORD* pd = static_cast<const DWORD*>(pBase);
    WORD nItems;
    const short* pRect;
    if (bEx) {
        // In the extended header the version, signature, help id and extended style come first, so
        // the style is the fourth DWORD and the control count the ninth word.
        dlg.dwStyle = pd[3];
        nItems = pw[8];
        pRect = reinterpret_cast<const short*>(pw + 9);
    } else {
        dlg.dwStyle = pd[0];
        nItems = pw[4];
        pRect = reinterpret_cast<const short*>(pw + 5);
    }
    dlg.cx = pRect[2];
    dlg.cy = pRect[3];
    const WORD* p = reinterpret_cast<const WORD*>(pRect + 4);
    ReadNameOrOrdinal(p, false);  // menu
    ReadNameOrOrdinal(p, false);  // class
    ReadNameOrOrdinal(p, false);  // caption
    // The font fields are present only with this style bit; reading them without it would eat into
    // the first control.
    if (dlg.dwStyle & DS_SETFONT) {
        dlg.nPointSize = *p++;
        if (bEx)
            p += 2;  // weight, italic and character set
        dlg.strFace = Narrow(reinterpret_cast<const WCHAR*>(p));
        while (*p++) {}
    }
    for (WORD i = 0; i < nItems; ++i) {
        // Controls start on a DWORD boundary, so padding may follow the previous field.
        p = AlignDword(p, pBase);
        TemplateItem item{};
        const DWORD* pItem = reinterpret_cast<const DWORD*>(p);
        const short* pItemRect;
        if (bEx) {
            item.dwStyle = pItem[2];
            pItemRect = reinterpret_cast<const short*>(pItem + 3);
            // The id takes two words here and one in the classic form, hence the step of 6 shorts
            // against 5 to reach the class.
            item.nId = *reinterpret_cast<const DWORD*>(pItemRect + 4);
            p = reinterpret_cast<const WORD*>(pItemRect + 6);
        } else {
            item.dwStyle = pItem[0];
            pItemRect = reinterpret_cast<const short*>(pItem + 2);
            item.nId = *reinterpret_cast<const WORD*>(pItemRect + 4);
            p = reinterpret_cast<const WORD*>(pItemRect + 5);
        }
        item.x = pItemRect[0];
        item.y = pItemRect[1];
        item.cx = pItemRect[2];
        item.cy = pItemRect[3];
        item.strClass = ReadNameOrOrdinal(p, true);
        item.strText = ReadNameOrOrdinal(p, false);
        WORD cbExtra = *p++;
        // The count is in bytes, hence the BYTE pointer. The AlignDword call for the next control
        // skips any padding.
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + cbExtra);
        dlg.items.push_back(item);
    }
    return true;
}

const DWORD kTitle = SS_LEFTNOWORDWRAP;
// SS_LEFT is 0, so it cannot be tested as a required bit; it goes into nKind and is compared under
// a mask.
const DWORD kText = SS_LEFT;
const DWORD kList = LBS_NOTIFY | WS_VSCROLL | WS_BORDER | WS_TABSTOP | LBS_NOINTEGRALHEIGHT;
const DWORD kEdit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

// What a control must be. nKind is the low style bits that name a static's or a button's
// kind; -1 where the class has none. pszText null: the text is not fixed.
struct Expected {
    DWORD nId;
    const char* pszClass;
    short x, y, cx, cy;
    DWORD dwRequired;
    // Bits that must be clear, such as LBS_SORT for the list in template 140; the list in 134
    // requires that same bit.
    DWORD dwForbidden;
    int nKind;
    const char* pszText;
};

struct PageCase {
    UINT nTemplate;
    // In resource order, because the test pairs them with the template's controls by index.
    std::vector<Expected> controls;
};

const PageCase kPages[] = {
    {140,
     {{1000, "STATIC", 0, 8, 202, 20, 0, 0, kTitle, "Text1"},
      {1014, "LISTBOX", 15, 36, 142, 121, kList, LBS_SORT, -1, nullptr}}},
    {130,
     {{1000, "STATIC", 0, 7, 231, 20, 0, 0, kTitle, "Text1"},
      {1003, "STATIC", 0, 33, 231, 10, 0, 0, kText, nullptr},
      {1004, "STATIC", 9, 47, 231, 10, 0, 0, kText, nullptr},
      {1005, "STATIC", 0, 62, 231, 10, 0, 0, kText, nullptr},
      {1006, "STATIC", 0, 83, 226, 37, 0, 0, kText, nullptr},
      {1007, "STATIC", 0, 129, 231, 24, 0, 0, kText, nullptr},
      {1008, "STATIC", 0, 158, 231, 10, 0, 0, kText, nullptr},
      {1009, "STATIC", 0, 173, 231, 20, 0, 0, kText, nullptr}}},
    {132,
     {{1000, "STATIC", 0, 6, 223, 20, 0, 0, kTitle, "Text1"},
      {1003, "STATIC", 0, 37, 222, 10, 0, 0, kText, nullptr},
      {1001, "BUTTON", 28, 74, 11, 15, 0, 0, BS_AUTORADIOBUTTON, ""},
      {1004, "STATIC", 40, 76, 95, 10, 0, 0, kText, nullptr},
      {1002, "BUTTON", 29, 126, 11, 18, 0, 0, BS_AUTORADIOBUTTON, ""},
      {1005, "STATIC", 41, 130, 96, 10, 0, 0, kText, nullptr}}},
    {133,
     {{1000, "STATIC", 0, 7, 246, 20, 0, 0, kTitle, "Text1"},
      {1003, "STATIC", 0, 34, 230, 21, 0, 0, kText, nullptr},
      {1005, "STATIC", 0, 62, 231, 25, 0, 0, kText, nullptr},
      {1018, "EDIT", 0, 90, 224, 14, kEdit, 0, -1, nullptr},
      {1019, "BUTTON", 123, 117, 102, 17, WS_TABSTOP, 0, BS_PUSHBUTTON, "Browser"},
      {1008, "STATIC", 13, 159, 88, 10, 0, 0, kText, "Space Required:"},
      {1009, "STATIC", 122, 158, 70, 12, 0, 0, kText, nullptr}}},
    {134,
     {{1000, "STATIC", 0, 5, 227, 16, 0, 0, kTitle, "Text1"},
      {1003, "STATIC", 2, 25, 225, 47, 0, 0, kText, nullptr},
      {1005, "STATIC", 0, 74, 197, 10, 0, 0, kText, "&Program folder:"},
      {1018, "EDIT", 2, 87, 210, 14, kEdit, 0, -1, nullptr},
      {1006, "STATIC", 1, 104, 197, 11, 0, 0, kText, "Existing Folders:"},
      {1014, "LISTBOX", 0, 118, 209, 68, kList | LBS_SORT, 0, -1, nullptr}}},
    {135,
     {{1000, "STATIC", 0, 5, 215, 20, 0, 0, kTitle, "Text1"},
      {1003, "STATIC", 0, 29, 246, 107, 0, 0, kText, nullptr}}},
    {136,
     {{1000, "STATIC", 0, 7, 231, 20, 0, 0, kTitle, "Text1"},
      {1003, "STATIC", 0, 35, 231, 26, 0, 0, kText, nullptr},
      {1006, "STATIC", 0, 86, 238, 41, 0, 0, kText, nullptr},
      {1016, "BUTTON", 14, 133, 216, 15, 0, 0, BS_AUTORADIOBUTTON, nullptr},
      {1020, "BUTTON", 14, 159, 216, 16, 0, 0, BS_AUTORADIOBUTTON, nullptr}}},
};
}

TEST(PageTemplates, EveryPageHasItsLayoutControlByControl)
{
    for (const PageCase& page : kPages) {
        SCOPED_TRACE("template " + std::to_string(page.nTemplate));
        DialogTemplate dlg;
        ASSERT_TRUE(LoadTemplate(page.nTemplate, dlg));
        EXPECT_EQ(dlg.cx, 247);
        EXPECT_EQ(dlg.cy, 194);
        EXPECT_EQ(dlg.dwStyle & (WS_CHILD | DS_CENTER | DS_3DLOOK), DWORD(WS_CHILD | DS_CENTER | DS_3DLOOK));
        // Created hidden: the frame shows one page at a time.
        EXPECT_EQ(dlg.dwStyle & (WS_VISIBLE | WS_POPUP | WS_CAPTION), 0u);
        EXPECT_EQ(dlg.nPointSize, 8);
        EXPECT_EQ(dlg.strFace, "MS Shell Dlg");

        // A mismatch ends the test here, as the loop below indexes dlg.items by the table's size.
        ASSERT_EQ(dlg.items.size(), page.controls.size());
        for (size_t i = 0; i < page.controls.size(); ++i) {
            const Expected& want = page.controls[i];
            const TemplateItem& got = dlg.items[i];
            SCOPED_TRACE("control " + std::to_string(want.nId));
            EXPECT_EQ(got.nId, want.nId);
            EXPECT_EQ(got.strClass, want.pszClass);
            EXPECT_EQ(got.x, want.x);
            EXPECT_EQ(got.y, want.y);
            EXPECT_EQ(got.cx, want.cx);
            EXPECT_EQ(got.cy, want.cy);
            EXPECT_EQ(got.dwStyle & (WS_CHILD | WS_VISIBLE), DWORD(WS_CHILD | WS_VISIBLE));
            EXPECT_EQ(got.dwStyle & want.dwRequired, want.dwRequired);
            EXPECT_EQ(got.dwStyle & want.dwForbidden, 0u);
            if (want.nKind >= 0) {
                // The kind is a number, not a set of flags: BS_OWNERDRAW (0xB) contains all the
                // bits of BS_AUTORADIOBUTTON (9), so the whole field is compared.
                DWORD nMask = want.pszClass == std::string("STATIC") ? SS_TYPEMASK : BS_TYPEMASK;
                EXPECT_EQ(got.dwStyle & nMask, DWORD(want.nKind));
            }
            // Null skips the check; an empty string still demands that the control has no text.
            if (want.pszText) {
                EXPECT_EQ(got.strText, want.pszText);
            }
        }
    }
}
