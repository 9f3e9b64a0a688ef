#pragma once
#include <string>
#include <vector>
#include "framework/Afx.h"

// Dialog templates for the tests, built in memory (DLGTEMPLATE and DLGITEMTEMPLATE records)
// and run through CDialog::CreateIndirect / InitModalIndirect, so the framework tests need
// no resource script of their own beside the product's.
class DialogTemplate {
public:
    enum : WORD { Button = 0x0080, Edit = 0x0081, Static = 0x0082, ListBox = 0x0083 };

    DialogTemplate(DWORD dwStyle, short cx, short cy, const char* pszCaption = "")
    {
        dwStyle |= DS_SETFONT;
        PutDword(dwStyle);
        PutDword(0);
        m_nCountAt = m_words.size();
        PutWord(0);
        PutWord(0);
        PutWord(0);
        PutWord(static_cast<WORD>(cx));
        PutWord(static_cast<WORD>(cy));
        PutWord(0);  // no menu
        PutWord(0);  // the standard dialog class
        PutString(pszCaption);
        PutWord(8);
        PutString("MS Shell Dlg");
    }

    DialogTemplate& Add(WORD wClass, WORD wId, DWORD dwStyle, short x, short y, short cx, short cy,
                        const char* pszText = "", DWORD dwExStyle = 0)
    {
        if (m_words.size() % 2)
            PutWord(0);  // items start on a DWORD boundary
        PutDword(dwStyle | WS_CHILD | WS_VISIBLE);
        PutDword(dwExStyle);
        PutWord(static_cast<WORD>(x));
        PutWord(static_cast<WORD>(y));
        PutWord(static_cast<WORD>(cx));
        PutWord(static_cast<WORD>(cy));
        PutWord(wId);
        PutWord(0xFFFF);
        PutWord(wClass);
        PutString(pszText);
        PutWord(0);  // no creation data
        ++m_words[m_nCountAt];
        return *this;
    }

    // A class by name, for common controls ("msctls_progress32", "SysAnimate32").
    DialogTemplate& AddNamed(const char* pszClass, WORD wId, DWORD dwStyle, short x, short y, short cx, short cy)
    {
        if (m_words.size() % 2)
            PutWord(0);
        PutDword(dwStyle | WS_CHILD | WS_VISIBLE);
        PutDword(0);
        PutWord(static_cast<WORD>(x));
        PutWord(static_cast<WORD>(y));
        PutWord(static_cast<WORD>(cx));
        PutWord(static_cast<WORD>(cy));
        PutWord(wId);
        PutString(pszClass);
        PutString("");
        PutWord(0);
        ++m_words[m_nCountAt];
        return *this;
    }

    LPCDLGTEMPLATEA Get() const { return reinterpret_cast<LPCDLGTEMPLATEA>(m_words.data()); }

private:
    void PutWord(WORD w) { m_words.push_back(w); }
    void PutDword(DWORD dw)
    {
        PutWord(LOWORD(dw));
        PutWord(HIWORD(dw));
    }
    void PutString(const char* psz)
    {
        for (; *psz; ++psz)
            PutWord(static_cast<unsigned char>(*psz));
        PutWord(0);
    }

    std::vector<WORD> m_words;
    size_t m_nCountAt = 0;
};
