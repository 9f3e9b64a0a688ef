/*
 * Converts text between byte code pages and UTF-16 and carries it to and from windows and message
 * boxes. The constructors turn input into one owned, terminated UTF-16 buffer and remember the
 * code page as a real number; ToAnsi goes back to that code page, ToSystemCodePage to the
 * system's. The window functions use the wide calls where AfxHasWideWindows says so and pass
 * converted bytes to the ANSI calls otherwise.
 */
#include "framework/CWideText.h"
#include <cstdlib>
#include <cstring>

BOOL AfxIsCodePageInstalled(UINT nCodePage)
{
    return nCodePage == CP_ACP || ::IsValidCodePage(nCodePage);
}

BYTE AfxCharSetOfCodePage(UINT nCodePage)
{
    CHARSETINFO info = {};
    UINT_PTR nCp = nCodePage == CP_ACP ? ::GetACP() : nCodePage;
    // With TCI_SRCCODEPAGE the pointer argument carries the code page number itself, not an
    // address, and CP_ACP has to be resolved to a real number before that.
    if (!::TranslateCharsetInfo(reinterpret_cast<DWORD*>(nCp), &info, TCI_SRCCODEPAGE))
        return DEFAULT_CHARSET;
    return static_cast<BYTE>(info.ciCharset);
}

namespace {
// Replaces CP_ACP by the number it stands for, so that IsForeign can compare a stored code page
// with GetACP directly.
UINT Resolved(UINT nCodePage)
{
    return nCodePage == CP_ACP ? ::GetACP() : nCodePage;
}

int LengthOf(LPCWSTR psz)
{
    return psz ? lstrlenW(psz) : 0;
}
}  // namespace

CWideText::CWideText(LPCSTR psz, UINT nCodePage) : m_nCodePage(Resolved(nCodePage))
{
    if (!psz || !*psz)
        return;
    // The length -1 makes the count include the terminator: 0 means the conversion failed and 1
    // means an empty text, and both leave the object without a buffer.
    int nLength = ::MultiByteToWideChar(m_nCodePage, 0, psz, -1, nullptr, 0);
    if (nLength <= 1)
        return;
    m_pData = static_cast<WCHAR*>(std::malloc(sizeof(WCHAR) * static_cast<size_t>(nLength)));
    if (!m_pData)
        return;
    ::MultiByteToWideChar(m_nCodePage, 0, psz, -1, m_pData, nLength);
    m_nLength = lstrlenW(m_pData);
}

CWideText::CWideText(LPCWSTR psz, UINT nCodePage) : m_nCodePage(Resolved(nCodePage))
{
    Append(psz, LengthOf(psz));
}

CWideText::CWideText(const CWideText& text) : m_nCodePage(text.m_nCodePage)
{
    Append(text.m_pData, text.m_nLength);
}

CWideText::CWideText(CWideText&& text) noexcept
    : m_pData(text.m_pData), m_nLength(text.m_nLength), m_nCodePage(text.m_nCodePage)
{
    text.m_pData = nullptr;
    text.m_nLength = 0;
}

CWideText::~CWideText() { std::free(m_pData); }

CWideText& CWideText::operator=(const CWideText& text)
{
    if (this != &text) {
        // The copy is made first and its buffer then taken over, so this text's own buffer is not
        // touched while copying.
        CWideText copy(text);
        *this = static_cast<CWideText&&>(copy);
    }
    return *this;
}

CWideText& CWideText::operator=(CWideText&& text) noexcept
{
    if (this != &text) {
        std::free(m_pData);
        m_pData = text.m_pData;
        m_nLength = text.m_nLength;
        m_nCodePage = text.m_nCodePage;
        text.m_pData = nullptr;
        text.m_nLength = 0;
    }
    return *this;
}

void CWideText::Append(LPCWSTR pch, int nLength)
{
    if (!pch || nLength <= 0)
        return;
    size_t nSize = sizeof(WCHAR) * static_cast<size_t>(m_nLength + nLength + 1);
    // The result goes into a separate pointer, so that the old buffer is still owned when realloc
    // fails. A null m_pData makes this a first allocation.
    auto* pData = static_cast<WCHAR*>(std::realloc(m_pData, nSize));
    if (!pData)
        return;
    std::memcpy(pData + m_nLength, pch, sizeof(WCHAR) * static_cast<size_t>(nLength));
    m_nLength += nLength;
    pData[m_nLength] = L'\0';
    m_pData = pData;
}

CString CWideText::ToAnsi() const
{
    CString str;
    if (!m_nLength)
        return str;
    // The length is passed instead of -1, so the count has no terminator in it; GetBufferSetLength
    // adds that itself. The first call measures, the second converts.
    int nLength = ::WideCharToMultiByte(m_nCodePage, 0, m_pData, m_nLength, nullptr, 0, nullptr, nullptr);
    LPSTR pszBuffer = nLength > 0 ? str.GetBufferSetLength(nLength) : nullptr;
    if (!pszBuffer)
        return str;
    ::WideCharToMultiByte(m_nCodePage, 0, m_pData, m_nLength, pszBuffer, nLength, nullptr, nullptr);
    str.ReleaseBuffer(nLength);
    return str;
}

BOOL CWideText::ToSystemCodePage(CString& str) const
{
    str.Empty();
    if (!m_nLength)
        return TRUE;
    // UTF-8 has every character and takes neither the flag nor the question.
    const BOOL bUtf8 = ::GetACP() == CP_UTF8;
    DWORD dwFlags = bUtf8 ? 0 : WC_NO_BEST_FIT_CHARS;
    BOOL bUsedDefault = FALSE;
    BOOL* pbUsedDefault = bUtf8 ? nullptr : &bUsedDefault;
    // The measuring call also reports whether a character had to be replaced, so FALSE can be
    // returned before anything is written to str. For UTF-8 the call fails if it is given a
    // pointer for that answer.
    int nLength = ::WideCharToMultiByte(CP_ACP, dwFlags, m_pData, m_nLength, nullptr, 0, nullptr, pbUsedDefault);
    if (nLength <= 0 && dwFlags) {
        // Releases before Windows 2000 do not know the flag.
        dwFlags = 0;
        nLength = ::WideCharToMultiByte(CP_ACP, dwFlags, m_pData, m_nLength, nullptr, 0, nullptr, pbUsedDefault);
    }
    LPSTR pszBuffer = nLength > 0 && !bUsedDefault ? str.GetBufferSetLength(nLength) : nullptr;
    if (!pszBuffer)
        return FALSE;
    ::WideCharToMultiByte(CP_ACP, dwFlags, m_pData, m_nLength, pszBuffer, nLength, nullptr, nullptr);
    str.ReleaseBuffer(nLength);
    return TRUE;
}

CWideText& CWideText::operator+=(const CWideText& text)
{
    // Append may move the buffer it is reading from, so a text added to itself is copied first.
    if (this == &text) {
        CWideText copy(text);
        Append(copy.m_pData, copy.m_nLength);
    } else {
        Append(text.m_pData, text.m_nLength);
    }
    return *this;
}

CWideText& CWideText::operator+=(LPCWSTR psz)
{
    Append(psz, LengthOf(psz));
    return *this;
}

CWideText& CWideText::operator+=(WCHAR ch)
{
    Append(&ch, 1);
    return *this;
}

CWideText operator+(const CWideText& a, const CWideText& b)
{
    CWideText result(a);
    result += b;
    return result;
}

bool operator==(const CWideText& a, const CWideText& b)
{
    // The code pages are not compared: the same characters that came from two code pages are
    // equal. Checking the lengths first keeps memcmp inside both buffers.
    return a.m_nLength == b.m_nLength &&
           std::memcmp(a.GetString(), b.GetString(), sizeof(WCHAR) * static_cast<size_t>(a.m_nLength)) == 0;
}

void AfxSetWindowText(HWND hWnd, const CWideText& text)
{
    if (AfxHasWideWindows())
        AfxWideFunctions()->pfnSetWindowText(hWnd, text);
    else
        ::SetWindowTextA(hWnd, text.ToAnsi());
}

CWideText AfxGetWindowText(HWND hWnd)
{
    if (!AfxHasWideWindows()) {
        CString str;
        // The reported length can be larger than the real one, so ReleaseBuffer afterwards cuts
        // the text at its terminator. The buffer has room for nLength characters and the
        // terminator, hence nLength + 1 in the read.
        int nLength = ::GetWindowTextLengthA(hWnd);
        if (LPSTR pszBuffer = str.GetBuffer(nLength)) {
            ::GetWindowTextA(hWnd, pszBuffer, nLength + 1);
            str.ReleaseBuffer();
        }
        return CWideText(str, CP_ACP);
    }
    const WideFunctions* pWide = AfxWideFunctions();
    int nLength = pWide->pfnGetWindowTextLength(hWnd);
    // Zeroed memory keeps the buffer terminated even when the read stores nothing.
    auto* pBuffer = static_cast<WCHAR*>(std::calloc(static_cast<size_t>(nLength) + 1, sizeof(WCHAR)));
    if (!pBuffer)
        return CWideText();
    pWide->pfnGetWindowText(hWnd, pBuffer, nLength + 1);
    CWideText text(pBuffer, CP_ACP);
    std::free(pBuffer);
    return text;
}

BOOL AfxGetWindowSystemText(HWND hWnd, CString& str)
{
    return AfxGetWindowText(hWnd).ToSystemCodePage(str);
}

int AfxMessageBox(HWND hWndOwner, const CWideText& text, const CWideText& caption, UINT nType)
{
    if (AfxHasWideWindows())
        return ::MessageBoxW(hWndOwner, text, caption, nType);
    // The converted strings are temporaries that live until the call returns, so the box can use
    // their text while it is open.
    return ::MessageBoxA(hWndOwner, text.ToAnsi(), caption.ToAnsi(), nType);
}
