#include "engine/ProductRegistration.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <new>
#include "core/RunLog.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "engine/InstallFailures.h"
#include "core/InstallFileTable.h"
#include "engine/InstallLog.h"
#include "engine/PackageCopy.h"
#include "engine/TargetCheck.h"
#include "engine/TargetForms.h"
#include "framework/PathText.h"
#include "framework/Paths.h"

namespace {
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kRunValue[] = "CORVANEAUTO";
const char kProductKey[] = "Software\\Corvane";
// The section of setupm.ini with the optional values of the uninstall entry.
const char kEntrySection[] = "Uninstall";

LPCSTR Text(const char* psz) { return psz ? psz : ""; }

// A text formed from the target folder; "" when it does not fit.
CString TargetForm(TargetFormId nId)
{
    CString str;
    FormFromTarget(nId, g_szTargetFolder, str);
    return str;
}

CString CounterKey()
{
    CString strCounterKey;
    strCounterKey.Format("SOFTWARE\\QUELVINSETUP\\%s", Text(g_product.pszMainTitle));
    return strCounterKey;
}

CString UninstallKey()
{
    CString strUninstallKey;
    strUninstallKey.Format("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\%s",
                           Text(g_product.pszProductName));
    return strUninstallKey;
}

void NoteValueFailure(LPCSTR pszKey, LPCSTR pszName, DWORD dwError = GetLastError())
{
    NoteInstallFailure(CString("HKEY_LOCAL_MACHINE\\") + pszKey + "\\" + pszName, dwError);
}

void LogValue(LPCSTR pszKey, LPCSTR pszName, LPCSTR pszText)
{
    RunLog("registry value written: HKEY_LOCAL_MACHINE\\%s\\%s = %s", pszKey, pszName, pszText);
}

// Writes a text value of the key reg has open (bOpen), noting the value when it fails.
void SetNoted(CRegistryAccess& reg, BOOL bOpen, LPCSTR pszKey, LPCSTR pszName, const CString& strText)
{
    if (!bOpen || !reg.SetString(pszName, strText))
        NoteValueFailure(pszKey, pszName);
    else
        LogValue(pszKey, pszName, strText);
}

// A value of setupm.ini in the source folder, "" when it is absent.
CString PackageValue(LPCSTR pszSection, LPCSTR pszKey)
{
    char szIni[kPathBufferSize], szValue[kPathBufferSize] = "";
    if (SetupIniPath(szIni, sizeof szIni, g_szSourceFolder))
        GetPrivateProfileStringA(pszSection, pszKey, "", szValue, sizeof szValue, szIni);
    return CString(szValue);
}

// "1.2.3.4" from a file's version resource; "" without one.
CString FileVersionText(LPCSTR pszPath)
{
    unsigned long long nVersion = 0;
    if (!pszPath[0] || !GetFileVersion(pszPath, nVersion))
        return CString();
    char szText[64];
    FormatBounded(szText, sizeof szText, "%u.%u.%u.%u", static_cast<unsigned>(nVersion >> 48),
                  static_cast<unsigned>((nVersion >> 32) & 0xFFFF), static_cast<unsigned>((nVersion >> 16) & 0xFFFF),
                  static_cast<unsigned>(nVersion & 0xFFFF));
    return CString(szText);
}

// The product's version: the package's, else the installed driver's (or, when it is not
// in place, the one beside the launcher).
CString DisplayVersion()
{
    CString strVersion = PackageValue(kEntrySection, "DisplayVersion");
    if (!strVersion.IsEmpty())
        return strVersion;
    char szDriver[kPathBufferSize] = "";
    CString strDrivers = DriversFolder();
    if (!strDrivers.IsEmpty())
        JoinPath(szDriver, strDrivers.GetString(), InstallFileTable[rowDriver]);
    strVersion = FileVersionText(szDriver);
    if (strVersion.IsEmpty() &&
        JoinPath(szDriver, g_szCurrentDir, InstallFileTable[rowDriver]))
        strVersion = FileVersionText(szDriver);
    return strVersion;
}

// The icon Add/Remove Programs shows: a file the setup installed, the package's choice
// or else the product's own program. "" when it is not in place.
CString DisplayIcon()
{
    CString strPath = TargetForm(formDisplayIcon);
    DWORD dwAttributes = strPath.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(strPath);
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return CString();
    return strPath;
}

unsigned long long FileSize(LPCSTR pszPath)
{
    // By a search, which every release has (the attributes call came with Windows 98).
    WIN32_FIND_DATAA data;
    HANDLE hFind = pszPath[0] ? FindFirstFileA(pszPath, &data) : INVALID_HANDLE_VALUE;
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(hFind);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 0;
    return (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// The logged files with their keys in lower case, in the order of the keys (the earlier
// file first among equal ones), so that each is counted once and looked up by halving.
class CLoggedFiles {
public:
    CLoggedFiles()
    {
        GetLoggedFiles(m_files);
        m_nCount = m_files.GetSize();
        m_pKeys = new (std::nothrow) CString[m_nCount ? m_nCount : 1];
        m_pOrder = new (std::nothrow) int[m_nCount ? m_nCount : 1];
        if (!m_pKeys || !m_pOrder) {
            m_nCount = 0;
            return;
        }
        for (int i = 0; i < m_nCount; ++i) {
            m_pKeys[i] = m_files[i];
            FoldCase(m_pKeys[i].GetBuffer(), m_pKeys[i].GetLength());
            m_pOrder[i] = i;
        }
        std::sort(m_pOrder, m_pOrder + m_nCount, [this](int a, int b) {
            const int c = std::strcmp(m_pKeys[a], m_pKeys[b]);
            return c != 0 ? c < 0 : a < b;
        });
    }
    ~CLoggedFiles()
    {
        delete[] m_pKeys;
        delete[] m_pOrder;
    }
    CLoggedFiles(const CLoggedFiles&) = delete;
    CLoggedFiles& operator=(const CLoggedFiles&) = delete;

    int GetSize() const { return m_nCount; }
    // The n-th file in the order of its key, and whether an earlier one has its key.
    const CString& Sorted(int n) const { return m_files[m_pOrder[n]]; }
    BOOL IsRepeat(int n) const { return n > 0 && std::strcmp(m_pKeys[m_pOrder[n - 1]], m_pKeys[m_pOrder[n]]) == 0; }
    BOOL Names(LPCSTR pszPath) const
    {
        CString strKey(pszPath);
        FoldCase(strKey.GetBuffer(), strKey.GetLength());
        int lo = 0, hi = m_nCount;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (std::strcmp(m_pKeys[m_pOrder[mid]], strKey) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < m_nCount && std::strcmp(m_pKeys[m_pOrder[lo]], strKey) == 0;
    }

private:
    CStringArray m_files;
    CString* m_pKeys = nullptr;
    int* m_pOrder = nullptr;
    int m_nCount = 0;
};

// An optional text value: written when there is one, otherwise one an earlier
// installation wrote goes.
void SetOptional(CRegistryAccess& reg, BOOL bOpen, LPCSTR pszKey, LPCSTR pszName, const CString& strText)
{
    if (!bOpen)
        return;
    if (strText.IsEmpty())
        reg.DeleteValue(pszName);
    else
        SetNoted(reg, bOpen, pszKey, pszName, strText);
}

void SetDwordNoted(CRegistryAccess& reg, BOOL bOpen, LPCSTR pszKey, LPCSTR pszName, DWORD dwValue)
{
    if (!bOpen || !reg.SetDword(pszName, dwValue)) {
        NoteValueFailure(pszKey, pszName);
    } else {
        char szValue[16];
        FormatBounded(szValue, sizeof szValue, "%lu", dwValue);
        LogValue(pszKey, pszName, szValue);
    }
}

void WriteEntry(BOOL bAhead)
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    // The product key first: its AppPath tells the uninstaller the key is this
    // installation's, whatever moment the setup ends at.
    BOOL bOpen = reg.OpenKey(kProductKey, TRUE);
    SetNoted(reg, bOpen, kProductKey, "AppPath", TargetForm(formAppPath));
    SetNoted(reg, bOpen, kProductKey, "ProductName", Text(g_product.pszProductName));
    SetNoted(reg, bOpen, kProductKey, "ProductKey", Text(g_product.pszProductKey));

    // Without a product name the path would name the Uninstall key itself, and the
    // uninstaller would remove every product's entry with it.
    if (!Text(g_product.pszProductName)[0])
        return;
    CString strUninstallKey = UninstallKey();
    // Named in the log before it is made.
    if (bAhead)
        AppendLogRecordAhead(logUninstallKey, strUninstallKey);
    else
        AppendLogRecord(logUninstallKey, strUninstallKey);
    bOpen = reg.OpenKey(strUninstallKey, TRUE);
    if (!bOpen) {
        if (bAhead)
            ForgetLogRecord(logUninstallKey, strUninstallKey);
        else
            WithdrawLogRecord();
    }
    SetNoted(reg, bOpen, strUninstallKey, "DisplayName", Text(g_product.pszProductName));
    CString strCommand = TargetForm(formUninstallCommand);
    SetNoted(reg, bOpen && !strCommand.IsEmpty(), strUninstallKey, "UninstallString", strCommand);
    SetOptional(reg, bOpen, strUninstallKey, "DisplayIcon", DisplayIcon());
    SetOptional(reg, bOpen, strUninstallKey, "DisplayVersion", DisplayVersion());
    SetOptional(reg, bOpen, strUninstallKey, "Publisher", PackageValue(kEntrySection, "Publisher"));
    SetNoted(reg, bOpen, strUninstallKey, "InstallLocation", TargetForm(formInstallLocation));
    SetDwordNoted(reg, bOpen, strUninstallKey, "EstimatedSize", InstalledSizeKB());
    SetDwordNoted(reg, bOpen, strUninstallKey, "NoModify", 1);
    SetDwordNoted(reg, bOpen, strUninstallKey, "NoRepair", 1);
    SetOptional(reg, bOpen, strUninstallKey, "URLInfoAbout", PackageValue(kEntrySection, "URLInfoAbout"));
}

void CountInstallation(CRegistryAccess& reg)
{
    CString strCounterKey = CounterKey();
    DWORD dwCount = 1;
    BOOL bOpen = TRUE;
    if (reg.OpenKey(strCounterKey, FALSE))
        dwCount = reg.GetDword("INSTALLCOUNT", 0) + 1;
    else
        bOpen = reg.OpenKey(strCounterKey, TRUE);
    // Without the key the counter would land in whatever key is still current.
    if (!bOpen || !reg.SetDword("INSTALLCOUNT", dwCount)) {
        NoteValueFailure(strCounterKey, "INSTALLCOUNT");
    } else {
        char szCount[16];
        FormatBounded(szCount, sizeof szCount, "%lu", dwCount);
        LogValue(strCounterKey, "INSTALLCOUNT", szCount);
    }
}
// Whether a file's size can be read from its folder's listing: its path has a folder and
// a name without wildcards, and its name does not end in a dot or blank (a search of the
// path itself drops those). The result is where the name begins, or -1.
int NameInListing(const CString& strPath)
{
    const int nSlash = strPath.ReverseFind('\\');
    if (nSlash <= 0 || nSlash + 1 >= strPath.GetLength() || strPath.Find('*') >= 0 || strPath.Find('?') >= 0)
        return -1;
    const char chLast = strPath[strPath.GetLength() - 1];
    return chLast == '.' || chLast == ' ' ? -1 : nSlash + 1;
}

// Whether the last name of a folder's path, the nLength bytes at pName, is looked up as it
// stands, so that the listing of the folder above tells whether it is there: no empty name,
// dots alone, ending in a dot or blank, wildcard, separator, stream or control character.
BOOL IsPlainName(LPCSTR pName, int nLength)
{
    if (nLength <= 0)
        return FALSE;
    BOOL bDotsOnly = TRUE;
    char chLast = '\0';
    for (LPCSTR p = pName; p < pName + nLength; p = NextChar(p)) {
        const BYTE b = static_cast<BYTE>(*p);
        if (NextChar(p) - p == 1) {
            if (b < 0x20 || std::strchr("/\\:*?\"<>|", b))
                return FALSE;
            bDotsOnly = bDotsOnly && b == '.';
            chLast = static_cast<char>(b);
        } else {
            bDotsOnly = FALSE;
            chLast = '\0';
        }
    }
    return !bDotsOnly && chLast != '.' && chLast != ' ';
}

// The sizes of files, folder by folder: one listing of each folder gives the sizes of all
// of its files that are named, so that the searches are as many as the folders. A folder
// whose files the log names, and every folder above it on a drive, is known once: a folder
// listed tells which of the folders below it are there, so that one below a missing one,
// or not in the listing of the one above, is not searched at all.
class CFolderSizes {
public:
    explicit CFolderSizes(int nCapacity)
        : m_pFiles(new (std::nothrow) File[nCapacity ? nCapacity : 1]),
          m_pOrder(new (std::nothrow) int[nCapacity ? nCapacity : 1])
    {
        if (m_pFiles && m_pOrder)
            m_nCapacity = nCapacity;
    }
    ~CFolderSizes()
    {
        delete[] m_pFiles;
        delete[] m_pOrder;
        delete[] m_pFolders;
    }
    CFolderSizes(const CFolderSizes&) = delete;
    CFolderSizes& operator=(const CFolderSizes&) = delete;

    // FALSE when the file is to be measured by itself.
    BOOL Add(const CString& strPath)
    {
        const int nName = NameInListing(strPath);
        if (nName < 0 || m_nCount >= m_nCapacity)
            return FALSE;
        File& file = m_pFiles[m_nCount];
        file.strFolder = strPath.Left(nName - 1);
        file.strFolderKey = file.strFolder;
        FoldCase(file.strFolderKey.GetBuffer(), file.strFolderKey.GetLength());
        file.strNameKey = strPath.Mid(nName);
        FoldCase(file.strNameKey.GetBuffer(), file.strNameKey.GetLength());
        m_pOrder[m_nCount] = m_nCount;
        ++m_nCount;
        return TRUE;
    }

    unsigned long long Total()
    {
        std::sort(m_pOrder, m_pOrder + m_nCount, [this](int a, int b) { return Compare(a, b) < 0; });
        unsigned long long nBytes = 0;
        if (!MakeFolders()) {
            // Without memory for the folders above: each folder by its own listing.
            for (int first = 0; first < m_nCount;) {
                const int end = GroupEnd(first);
                Folder folder;
                folder.nSource = m_pOrder[first];
                folder.nLength = m_pFiles[folder.nSource].strFolder.GetLength();
                folder.nFirst = first;
                folder.nEnd = end;
                nBytes += List(folder);
                first = end;
            }
            return nBytes;
        }
        // Sorted, a folder comes after every folder above it.
        for (int i = 0; i < m_nFolders; ++i) {
            Folder& folder = m_pFolders[i];
            if (folder.nParent >= 0) {
                const Folder& parent = m_pFolders[folder.nParent];
                if (parent.nState == stateMissing || (parent.nState == stateListed && !folder.bSeen)) {
                    folder.nState = stateMissing;
                    continue;
                }
            }
            // A folder only above others is listed when that spares searches of two or more.
            if (folder.nFirst >= 0 || folder.nChildren >= 2)
                nBytes += List(folder);
        }
        return nBytes;
    }

private:
    struct File {
        CString strFolder;
        CString strFolderKey;
        CString strNameKey;
    };
    enum FolderState : BYTE { stateUnknown, stateMissing, stateListed, stateUnlisted };
    // A folder: the first nLength bytes of a file's folder text.
    struct Folder {
        int nSource = 0;
        int nLength = 0;
        int nParentLength = -1;  // of the folder above whose listing tells about it; -1: none
        int nFirst = -1;         // order positions of its files nFirst..nEnd-1; -1: none
        int nEnd = -1;
        int nParent = -1;
        int nChildren = 0;       // folders below it that its listing tells about
        FolderState nState = stateUnknown;
        bool bSeen = false;      // in the listing of the folder above
    };

    int Compare(int a, int b) const
    {
        const int c = std::strcmp(m_pFiles[a].strFolderKey, m_pFiles[b].strFolderKey);
        return c != 0 ? c : std::strcmp(m_pFiles[a].strNameKey, m_pFiles[b].strNameKey);
    }

    int GroupEnd(int first) const
    {
        int end = first + 1;
        while (end < m_nCount && m_pFiles[m_pOrder[end]].strFolderKey == m_pFiles[m_pOrder[first]].strFolderKey)
            ++end;
        return end;
    }

    LPCSTR KeyOf(const Folder& folder) const { return m_pFiles[folder.nSource].strFolderKey.GetString(); }

    static int CompareBytes(LPCSTR pA, int nA, LPCSTR pB, int nB)
    {
        const int c = std::memcmp(pA, pB, static_cast<size_t>(nA < nB ? nA : nB));
        return c != 0 ? c : (nA == nB ? 0 : (nA < nB ? -1 : 1));
    }

    // The folder with the key of nLength bytes at pKey, or -1.
    int FindFolder(LPCSTR pKey, int nLength) const
    {
        int lo = 0, hi = m_nFolders;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (CompareBytes(KeyOf(m_pFolders[mid]), m_pFolders[mid].nLength, pKey, nLength) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < m_nFolders && CompareBytes(KeyOf(m_pFolders[lo]), m_pFolders[lo].nLength, pKey, nLength) == 0
                   ? lo
                   : -1;
    }

    // Every folder of a file, and every folder above one on a drive ("X:\..."), once, in
    // the order of their keys; FALSE without memory.
    BOOL MakeFolders()
    {
        // Two passes: the first counts, the second fills. A folder above one is made by the
        // first folder below it in the order only: those below it follow one another.
        for (int nPass = 0; nPass < 2; ++nPass) {
            int n = 0;
            LPCSTR pPrevious = "";
            int nPrevious = 0;
            for (int first = 0; first < m_nCount;) {
                const int end = GroupEnd(first);
                const int nSource = m_pOrder[first];
                const CString& strKey = m_pFiles[nSource].strFolderKey;
                const LPCSTR pKey = strKey.GetString();
                const int nLength = strKey.GetLength();
                int nCommon = 0;
                while (nCommon < nLength && nCommon < nPrevious && pKey[nCommon] == pPrevious[nCommon])
                    ++nCommon;
                int nParentLength = -1;
                // A folder whose search does not fit a path is searched by itself, as
                // before; so the folders above others stay few and their keys short.
                const bool bWalk = nLength + 2 < MAX_PATH && nLength >= 2 && pKey[1] == ':' &&
                                   (pKey[0] | 0x20) >= 'a' && (pKey[0] | 0x20) <= 'z' &&
                                   (nLength == 2 || pKey[2] == '\\');
                if (bWalk) {
                    for (LPCSTR p = pKey + 2; *p; p = NextChar(p)) {
                        if (*p != '\\')
                            continue;
                        const int nAt = static_cast<int>(p - pKey);
                        if (nAt + 1 > nCommon) {
                            if (nPass == 1)
                                Place(m_pFolders[n], nSource, nAt, nParentLength);
                            ++n;
                        }
                        nParentLength = nAt;
                    }
                }
                if (nPass == 1) {
                    Place(m_pFolders[n], nSource, nLength, nParentLength);
                    m_pFolders[n].nFirst = first;
                    m_pFolders[n].nEnd = end;
                }
                ++n;
                // Only a folder whose folders above were made spares making them again.
                pPrevious = pKey;
                nPrevious = bWalk ? nLength : 0;
                first = end;
            }
            if (nPass == 0) {
                m_pFolders = new (std::nothrow) Folder[n ? n : 1];
                if (!m_pFolders)
                    return FALSE;
            }
            m_nFolders = n;
        }
        // A folder of files that is above another too is kept once, with its files.
        std::sort(m_pFolders, m_pFolders + m_nFolders, [this](const Folder& a, const Folder& b) {
            const int c = CompareBytes(KeyOf(a), a.nLength, KeyOf(b), b.nLength);
            return c != 0 ? c < 0 : a.nFirst > b.nFirst;
        });
        int nKept = 0;
        for (int i = 0; i < m_nFolders; ++i) {
            if (nKept > 0 && CompareBytes(KeyOf(m_pFolders[nKept - 1]), m_pFolders[nKept - 1].nLength,
                                          KeyOf(m_pFolders[i]), m_pFolders[i].nLength) == 0)
                continue;
            m_pFolders[nKept++] = m_pFolders[i];
        }
        m_nFolders = nKept;
        for (int i = 0; i < m_nFolders; ++i) {
            Folder& folder = m_pFolders[i];
            if (folder.nParentLength < 0 ||
                !IsPlainName(KeyOf(folder) + folder.nParentLength + 1, folder.nLength - folder.nParentLength - 1))
                continue;
            folder.nParent = FindFolder(KeyOf(folder), folder.nParentLength);
            if (folder.nParent >= 0)
                ++m_pFolders[folder.nParent].nChildren;
        }
        return TRUE;
    }

    static void Place(Folder& folder, int nSource, int nLength, int nParentLength)
    {
        folder.nSource = nSource;
        folder.nLength = nLength;
        folder.nParentLength = nParentLength;
    }

    // The file of order positions first..end-1 (one folder) named nameKey, or -1.
    int Find(int first, int end, const CString& strNameKey) const
    {
        int lo = first, hi = end;
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (std::strcmp(m_pFiles[m_pOrder[mid]].strNameKey, strNameKey) < 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        return lo < end && m_pFiles[m_pOrder[lo]].strNameKey == strNameKey ? lo : -1;
    }

    // Marks the folder below this one that a name of its listing names.
    void MarkSeen(const Folder& folder, LPCSTR pszName)
    {
        if (!pszName[0])
            return;
        CString strKey = CString(KeyOf(folder), folder.nLength) + "\\" + pszName;
        FoldCase(strKey.GetBuffer() + folder.nLength + 1, strKey.GetLength() - folder.nLength - 1);
        const int i = FindFolder(strKey, strKey.GetLength());
        if (i >= 0)
            m_pFolders[i].bSeen = true;
    }

    // Lists the folder once: the sizes of its files, and which folders below it are there.
    unsigned long long List(Folder& folder)
    {
        unsigned long long nBytes = 0;
        WIN32_FIND_DATAA data;
        const CString& strText = m_pFiles[folder.nSource].strFolder;
        const CString strSearch = CString(strText.GetString(), folder.nLength) + "\\*";
        HANDLE hFind = FindFirstFileA(strSearch, &data);
        if (hFind == INVALID_HANDLE_VALUE) {
            const DWORD dwError = GetLastError();
            folder.nState = dwError == ERROR_PATH_NOT_FOUND || dwError == ERROR_FILE_NOT_FOUND ? stateMissing
                                                                                                : stateUnlisted;
            return 0;
        }
        bool bWhole = true;
        do {
            if (folder.nChildren > 0) {
                // A name the code page cannot show may be any folder's: the listing then
                // tells nothing about what is missing.
                if (std::strchr(data.cFileName, '?'))
                    bWhole = false;
                MarkSeen(folder, data.cFileName);
                MarkSeen(folder, data.cAlternateFileName);
            }
            if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || folder.nFirst < 0)
                continue;
            // A file named by its long name and by its short one counts once.
            int nFound = -1;
            for (LPCSTR pszName : {data.cFileName, data.cAlternateFileName}) {
                CString strKey(pszName);
                FoldCase(strKey.GetBuffer(), strKey.GetLength());
                if (!strKey.IsEmpty() && nFound < 0)
                    nFound = Find(folder.nFirst, folder.nEnd, strKey);
            }
            if (nFound >= 0)
                nBytes += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
        } while (FindNextFileA(hFind, &data));
        if (GetLastError() != ERROR_NO_MORE_FILES)
            bWhole = false;
        FindClose(hFind);
        folder.nState = bWhole ? stateListed : stateUnlisted;
        return nBytes;
    }

    File* m_pFiles;
    int* m_pOrder;
    int m_nCapacity = 0;
    int m_nCount = 0;
    Folder* m_pFolders = nullptr;
    int m_nFolders = 0;
};
}  // namespace

// What the installation occupies, in KB, measured: every file the log names and the files
// the setup writes beside them without records, each once.
DWORD InstalledSizeKB()
{
    unsigned long long nBytes = 0;
    const CLoggedFiles logged;
    char szLog[kPathBufferSize];
    if (!JoinPath(szLog, g_szTargetFolder, InstallFileTable[rowInstallLog]))
        szLog[0] = '\0';
    CFolderSizes sizes(logged.GetSize());
    for (int n = 0; n < logged.GetSize(); ++n) {
        if (logged.IsRepeat(n))
            continue;
        const CString& strFile = logged.Sorted(n);
        // The open log still holds records taken back; they go when it is closed.
        if (strFile.CompareNoCase(szLog) == 0)
            nBytes += InstallLogFinalSize();
        else if (!sizes.Add(strFile))
            nBytes += FileSize(strFile);
    }
    nBytes += sizes.Total();
    for (LPCSTR pszName : {InstallFileTable[rowUninstaller], InstallFileTable[rowFirstRemoveSupport],
                           InstallFileTable[rowLastRemoveSupport], "MouInfo.ini", "PREFS.INI"}) {
        char szPath[kPathBufferSize];
        if (JoinPath(szPath, g_szTargetFolder, pszName) && !logged.Names(szPath))
            nBytes += FileSize(szPath);
    }
    unsigned long long nKB = (nBytes + 1023) / 1024;
    return nKB > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(nKB);
}

void RegisterProduct()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(kRunKey, TRUE)) {
        AppendLogRecord(logRunValue, kRunValue);  // named before it is made
        CString strCommand = TargetForm(formRunCommand);
        if (strCommand.IsEmpty())
            NoteValueFailure(kRunKey, kRunValue, ERROR_FILENAME_EXCED_RANGE);
        else if (!reg.SetString(kRunValue, strCommand))
            NoteValueFailure(kRunKey, kRunValue);
        else
            LogValue(kRunKey, kRunValue, strCommand);
    } else {
        NoteValueFailure(kRunKey, kRunValue);
    }
    BOOL bOpen = reg.OpenKey(kProductKey, TRUE);
    SetNoted(reg, bOpen, kProductKey, "InstallName", Text(g_product.pszMainTitle));
    SetNoted(reg, bOpen, kProductKey, "SubInstallName", Text(g_product.pszCaptionBar));
    CountInstallation(reg);
}

void WriteUninstallEntryAhead() { WriteEntry(TRUE); }

void WriteUninstallEntry() { WriteEntry(FALSE); }

BOOL CanWriteRegistration()
{
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    for (const CString& strKey : {CString(kRunKey), CString(kProductKey), CounterKey(), UninstallKey()})
        if (!reg.CanWriteKey(strKey))
            return FALSE;
    return TRUE;
}
