#pragma once
#include "framework/CString.h"
#include "framework/WideFunctions.h"

// Whether the system can convert text of a code page (CP_ACP always): a system without the
// support of a language (East Asian on a Western installation) converts its bytes to nothing.
BOOL AfxIsCodePageInstalled(UINT nCodePage);

// The character set of the fonts that draw ANSI text of a code page.
BYTE AfxCharSetOfCodePage(UINT nCodePage);

// A text as shown in a window: UTF-16, with the code page it came from. That code page is
// the one it is given in to the ANSI calls of Windows 9x, where GDI draws it with a font
// of that code page's character set.
class CWideText {
public:
    CWideText() : m_nCodePage(::GetACP()) {}
    // The bytes psz of code page nCodePage (CP_ACP: the system's); null is the empty text.
    CWideText(LPCSTR psz, UINT nCodePage);
    CWideText(LPCWSTR psz, UINT nCodePage);
    CWideText(const CWideText& text);
    CWideText(CWideText&& text) noexcept;
    ~CWideText();
    CWideText& operator=(const CWideText& text);
    CWideText& operator=(CWideText&& text) noexcept;
    // A text in the system code page (the program's own strings, setupm.ini values).
    static CWideText FromAnsi(LPCSTR psz) { return CWideText(psz, CP_ACP); }

    LPCWSTR GetString() const { return m_pData ? m_pData : L""; }
    operator LPCWSTR() const { return GetString(); }
    int GetLength() const { return m_nLength; }
    BOOL IsEmpty() const { return m_nLength == 0; }
    UINT GetCodePage() const { return m_nCodePage; }
    BYTE GetCharSet() const { return AfxCharSetOfCodePage(m_nCodePage); }
    // Whether the text came in another code page than the system's.
    BOOL IsForeign() const { return m_nCodePage != ::GetACP(); }
    // The text in its own code page, for the ANSI calls.
    CString ToAnsi() const;
    // The text in the system code page, for names the file system and the registry keep as
    // bytes. FALSE, and str empty, when a character has no equivalent there (no look-alike
    // stands in for it).
    BOOL ToSystemCodePage(CString& str) const;

    // Appends; the text keeps its own code page. Without memory the text stays as it was.
    CWideText& operator+=(const CWideText& text);
    CWideText& operator+=(LPCWSTR psz);
    CWideText& operator+=(WCHAR ch);
    friend CWideText operator+(const CWideText& a, const CWideText& b);

    friend bool operator==(const CWideText& a, const CWideText& b);
    friend bool operator!=(const CWideText& a, const CWideText& b) { return !(a == b); }

private:
    void Append(LPCWSTR pch, int nLength);

    WCHAR* m_pData = nullptr;
    int m_nLength = 0;
    UINT m_nCodePage;
};

// Sets a window's text: UTF-16 on the NT family, else the ANSI call in the text's code page.
void AfxSetWindowText(HWND hWnd, const CWideText& text);
// A window's text as UTF-16 (on Windows 9x read in the system code page).
CWideText AfxGetWindowText(HWND hWnd);
// A window's text in the system code page, for a name the file system keeps as bytes: read
// as UTF-16, so that a character the code page lacks is not replaced by a look-alike or "?".
// FALSE, and str empty, when a character of it has no equivalent there.
BOOL AfxGetWindowSystemText(HWND hWnd, CString& str);
// A message box with a text and caption of any code page, owned by hWndOwner.
int AfxMessageBox(HWND hWndOwner, const CWideText& text, const CWideText& caption, UINT nType);
