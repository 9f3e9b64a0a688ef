#include "framework/CWideText.h"
#include <vector>

BOOL AfxHasWideWindows()
{
    return (::GetVersion() & 0x80000000u) == 0;
}

BYTE AfxCharSetOfCodePage(UINT nCodePage)
{
    CHARSETINFO info = {};
    UINT_PTR nCp = nCodePage == CP_ACP ? ::GetACP() : nCodePage;
    if (!::TranslateCharsetInfo(reinterpret_cast<DWORD*>(nCp), &info, TCI_SRCCODEPAGE))
        return DEFAULT_CHARSET;
    return static_cast<BYTE>(info.ciCharset);
}

namespace {
UINT Resolved(UINT nCodePage)
{
    return nCodePage == CP_ACP ? ::GetACP() : nCodePage;
}
}  // namespace

CWideText::CWideText(LPCSTR psz, UINT nCodePage) : m_nCodePage(Resolved(nCodePage))
{
    if (!psz || !*psz)
        return;
    int nLength = ::MultiByteToWideChar(m_nCodePage, 0, psz, -1, nullptr, 0);
    if (nLength <= 1)
        return;
    std::vector<WCHAR> buffer(static_cast<size_t>(nLength));
    ::MultiByteToWideChar(m_nCodePage, 0, psz, -1, buffer.data(), nLength);
    m_str.assign(buffer.data());
}

CWideText::CWideText(LPCWSTR psz, UINT nCodePage) : m_str(psz ? psz : L""), m_nCodePage(Resolved(nCodePage)) {}

CString CWideText::ToAnsi() const
{
    CString str;
    if (m_str.empty())
        return str;
    int nLength = ::WideCharToMultiByte(m_nCodePage, 0, m_str.c_str(), GetLength(), nullptr, 0, nullptr, nullptr);
    if (nLength <= 0)
        return str;
    ::WideCharToMultiByte(m_nCodePage, 0, m_str.c_str(), GetLength(), str.GetBufferSetLength(nLength), nLength,
                          nullptr, nullptr);
    str.ReleaseBuffer(nLength);
    return str;
}

CWideText& CWideText::operator+=(const CWideText& text)
{
    m_str += text.m_str;
    return *this;
}

CWideText& CWideText::operator+=(LPCWSTR psz)
{
    if (psz)
        m_str += psz;
    return *this;
}

CWideText& CWideText::operator+=(WCHAR ch)
{
    m_str += ch;
    return *this;
}

CWideText operator+(const CWideText& a, const CWideText& b)
{
    CWideText result(a);
    result += b;
    return result;
}

void AfxSetWindowText(HWND hWnd, const CWideText& text)
{
    if (AfxHasWideWindows())
        ::SetWindowTextW(hWnd, text);
    else
        ::SetWindowTextA(hWnd, text.ToAnsi());
}

CWideText AfxGetWindowText(HWND hWnd)
{
    if (!AfxHasWideWindows()) {
        int nLength = ::GetWindowTextLengthA(hWnd);
        std::vector<char> buffer(static_cast<size_t>(nLength) + 1);
        ::GetWindowTextA(hWnd, buffer.data(), nLength + 1);
        return CWideText(buffer.data(), CP_ACP);
    }
    int nLength = ::GetWindowTextLengthW(hWnd);
    std::vector<WCHAR> buffer(static_cast<size_t>(nLength) + 1);
    ::GetWindowTextW(hWnd, buffer.data(), nLength + 1);
    return CWideText(buffer.data(), CP_ACP);
}

int AfxMessageBox(HWND hWndOwner, const CWideText& text, const CWideText& caption, UINT nType)
{
    if (AfxHasWideWindows())
        return ::MessageBoxW(hWndOwner, text, caption, nType);
    return ::MessageBoxA(hWndOwner, text.ToAnsi(), caption.ToAnsi(), nType);
}
