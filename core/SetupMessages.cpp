#include "core/SetupMessages.h"

#include <cstring>
#include <new>
#include "core/SetupState.h"
#include "framework/CFile.h"

namespace {
struct MessageRow {
    LPCSTR pszKey;
    LPCSTR pszEnglish;
};

const MessageRow kMessages[kSetupMessageCount] = {
    {"CAPTION", "Setup"},
    {"RUNNING", "Another setup is already running. Finish it first, then start this setup again."},
    {"EMPTY", "Please type the folder to install to."},
    {"RELATIVE", "Please type a complete path that begins with a drive letter, such as C:\\, "
                 "or with a network share, such as \\\\server\\share."},
    {"BADNAME", "The path %s contains a folder name that is not allowed: a name cannot hold "
                "* ? \" < > | or a colon, and cannot end with a space or a dot."},
    {"TOOLONG", "The path is too long. Please choose a shorter one."},
    {"NODRIVE", "The drive of %s does not exist. Please choose another drive."},
    {"NOWRITE", "Setup cannot create or write to the folder %s. Please choose another folder."},
    {"NOSPACE", "There is not enough free space for %s. Setup needs %s."},
    {"ADMIN", "Setup needs administrator rights to install the driver and register the product. "
              "Please log on as an administrator and start Setup again."},
    {"FAILED", "Setup could not install %s of its items:"},
    {"MAYNOTWORK", "The product may not work as it should. Please remove the cause and run Setup again."},
};

const char kSection[] = "ERR";
// Larger files are not language files.
const DWORD kFileLimit = 1 << 20;

bool IsSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r') || ch == '\x1A';
}

void Trim(const char*& pBegin, const char*& pEnd)
{
    while (pBegin < pEnd && IsSpace(*pBegin))
        ++pBegin;
    while (pEnd > pBegin && IsSpace(pEnd[-1]))
        --pEnd;
}

bool Is(const char* pBegin, const char* pEnd, LPCSTR pszName)
{
    size_t nLength = std::strlen(pszName);
    return static_cast<size_t>(pEnd - pBegin) == nLength && _strnicmp(pBegin, pszName, nLength) == 0;
}

// The value of the key in section "ERR" of the file, as its bytes (a profile file's lines:
// "[section]" and "key=value", names without regard to case, the first of a name counts).
// The file is read as bytes, since it is in its language's code page, not the system's.
CString ReadMessage(const CString& strFile, LPCSTR pszKey)
{
    CFile file;
    if (!file.Open(strFile, CFile::modeRead | CFile::shareDenyWrite))
        return CString();
    DWORD dwSize = ::GetFileSize(file.m_hFile, nullptr);
    if (dwSize == INVALID_FILE_SIZE || dwSize == 0 || dwSize > kFileLimit)
        return CString();
    char* pText = new (std::nothrow) char[dwSize];
    if (!pText)
        return CString();
    CString strValue;
    bool bInSection = false, bSectionSeen = false;
    if (file.Read(pText, dwSize) == dwSize) {
        for (const char *p = pText, *pEnd = pText + dwSize; p < pEnd;) {
            const char* pLineEnd = static_cast<const char*>(std::memchr(p, '\n', static_cast<size_t>(pEnd - p)));
            if (!pLineEnd)
                pLineEnd = pEnd;
            const char *pBegin = p, *pStop = pLineEnd;
            p = pLineEnd + 1;
            Trim(pBegin, pStop);
            if (pBegin < pStop && *pBegin == '[' && pStop[-1] == ']') {
                const char *pName = pBegin + 1, *pNameEnd = pStop - 1;
                Trim(pName, pNameEnd);
                bInSection = !bSectionSeen && Is(pName, pNameEnd, kSection);
                bSectionSeen = bSectionSeen || bInSection;
                continue;
            }
            const char* pEquals = static_cast<const char*>(std::memchr(pBegin, '=', static_cast<size_t>(pStop - pBegin)));
            if (!bInSection || !pEquals)
                continue;
            const char *pName = pBegin, *pNameEnd = pEquals, *pValue = pEquals + 1;
            Trim(pName, pNameEnd);
            if (!Is(pName, pNameEnd, pszKey))
                continue;
            Trim(pValue, pStop);
            if (pStop - pValue >= 2 && (*pValue == '"' || *pValue == '\'') && pStop[-1] == *pValue) {
                ++pValue;
                --pStop;
            }
            const char* pZero = static_cast<const char*>(std::memchr(pValue, 0, static_cast<size_t>(pStop - pValue)));
            strValue = CString(pValue, static_cast<int>((pZero ? pZero : pStop) - pValue));
            break;
        }
    }
    delete[] pText;
    return strValue;
}

UINT CodePageOf(LPCSTR pszLanguageCode)
{
    for (const LanguageRow& row : LanguageTable)
        if (_stricmp(row.pszCode, pszLanguageCode) == 0)
            return row.nCodePage;
    return CP_ACP;
}
}  // namespace

LPCSTR SetupMessageKey(SetupMessageId nId)
{
    return nId >= 0 && nId < kSetupMessageCount ? kMessages[nId].pszKey : "";
}

CWideText SetupMessageText(SetupMessageId nId, LPCSTR pszSourceFolder, LPCSTR pszLanguageCode)
{
    if (nId < 0 || nId >= kSetupMessageCount)
        return CWideText();
    if (pszSourceFolder && pszSourceFolder[0] && pszLanguageCode && pszLanguageCode[0]) {
        CString strFile = CString(pszSourceFolder) + "\\txt-0001\\wizardtx." + pszLanguageCode;
        CString strValue = ReadMessage(strFile, kMessages[nId].pszKey);
        if (!strValue.IsEmpty())
            return CWideText(strValue, CodePageOf(pszLanguageCode));
    }
    // Plain ASCII, the same in every code page.
    return CWideText(kMessages[nId].pszEnglish, CP_ACP);
}

CWideText SetupMessageText(SetupMessageId nId)
{
    return SetupMessageText(nId, g_szSourceFolder, g_pszLanguageCode);
}
