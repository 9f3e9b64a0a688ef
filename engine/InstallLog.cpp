#include "engine/InstallLog.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include "core/SetupState.h"
#include "framework/PathText.h"

namespace {
const DWORD kMaxLogSize = 1 << 20;  // far more than any number of installations write

struct LogEntry {
    BYTE nType = 0;
    CString strText;
    BOOL bFlag = FALSE;  // this run's: written ahead; the earlier log's: written again by this run
    int nEarlier = -1;   // this run's: the earlier record it writes again
    CString strKey;      // the earlier log's: the text in lower case (FoldCase), for lookups
    DWORD nAt = 0;       // the earlier log's: where the record begins in the file
};

// A small growing array of records. When memory for one more cannot be had, Add gives
// FALSE and the list keeps what it had.
class CLogEntryList {
public:
    CLogEntryList() = default;
    ~CLogEntryList() { delete[] m_pData; }
    CLogEntryList(const CLogEntryList&) = delete;
    CLogEntryList& operator=(const CLogEntryList&) = delete;

    int GetSize() const { return m_nSize; }
    LogEntry& operator[](int nIndex) { return m_pData[nIndex]; }

    BOOL Add(LogEntry&& entry)
    {
        if (m_nSize == m_nCapacity) {
            int nCapacity = m_nCapacity ? m_nCapacity * 2 : 32;
            LogEntry* pData = new (std::nothrow) LogEntry[nCapacity];
            if (!pData)
                return FALSE;
            for (int i = 0; i < m_nSize; ++i)
                pData[i] = std::move(m_pData[i]);
            delete[] m_pData;
            m_pData = pData;
            m_nCapacity = nCapacity;
        }
        m_pData[m_nSize++] = std::move(entry);
        return TRUE;
    }

    void RemoveAt(int nIndex)
    {
        for (int i = nIndex; i + 1 < m_nSize; ++i)
            m_pData[i] = std::move(m_pData[i + 1]);
        --m_nSize;
    }

    // Moves the entry at nIndex to the end.
    void MoveToEnd(int nIndex)
    {
        LogEntry entry = std::move(m_pData[nIndex]);
        RemoveAt(nIndex);
        m_pData[m_nSize++] = std::move(entry);
    }

    void RemoveAll() { m_nSize = 0; }

private:
    LogEntry* m_pData = nullptr;
    int m_nSize = 0;
    int m_nCapacity = 0;
};

enum LastAppend { lastNone, lastWritten, lastCarried, lastMoved };

// What the log of the open g_installLog holds. It describes the file whose handle it was
// bound to; a log opened some other way starts it afresh.
struct InstallLogState {
    HANDLE hBound = INVALID_HANDLE_VALUE;
    DWORD nBase = 0;          // where the records it describes begin in the file
    CLogEntryList earlier;    // the earlier log's records, each once
    int* pOrder = nullptr;    // indices of earlier by type and key; null when not made
    CLogEntryList run;        // this run's records, in the order a complete run appends them
    LastAppend nLast = lastNone;
    int nLastEarlier = -1;    // for lastCarried: the earlier record written again
    DWORD nSizeBefore = 0;    // for lastWritten: the file's size before the record
    DWORD nDiskSize = 0;      // the file's size after the last change made here
};

InstallLogState g_log;

void ClearEarlier()
{
    g_log.earlier.RemoveAll();
    delete[] g_log.pOrder;
    g_log.pOrder = nullptr;
}

// Orders records by type, then by their keys byte for byte.
int CompareKeys(BYTE nTypeA, const CString& a, BYTE nTypeB, const CString& b)
{
    if (nTypeA != nTypeB)
        return nTypeA < nTypeB ? -1 : 1;
    const int n = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
    const int c = std::memcmp(a.GetString(), b.GetString(), static_cast<size_t>(n));
    if (c != 0)
        return c;
    return a.GetLength() == b.GetLength() ? 0 : (a.GetLength() < b.GetLength() ? -1 : 1);
}

CString KeyOf(LPCSTR pszText)
{
    CString strKey(pszText);
    FoldCase(strKey.GetBuffer(), strKey.GetLength());
    return strKey;
}

// Indices 0..n-1 of list in the order of their keys, the earlier first among equal ones;
// null without memory.
int* SortedOrder(CLogEntryList& list)
{
    const int n = list.GetSize();
    int* pOrder = new (std::nothrow) int[n ? n : 1];
    if (!pOrder)
        return nullptr;
    for (int i = 0; i < n; ++i)
        pOrder[i] = i;
    std::sort(pOrder, pOrder + n, [&list](int a, int b) {
        const int c = CompareKeys(list[a].nType, list[a].strKey, list[b].nType, list[b].strKey);
        return c != 0 ? c < 0 : a < b;
    });
    return pOrder;
}

// The earlier record with this type and text, or -1.
int FindEarlier(BYTE nType, LPCSTR pszText)
{
    const int n = g_log.earlier.GetSize();
    if (n == 0)
        return -1;
    const CString strKey = KeyOf(pszText);
    if (!g_log.pOrder) {
        // Without memory for the order: record by record.
        for (int i = 0; i < n; ++i)
            if (CompareKeys(g_log.earlier[i].nType, g_log.earlier[i].strKey, nType, strKey) == 0)
                return i;
        return -1;
    }
    int lo = 0, hi = n;
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        const LogEntry& entry = g_log.earlier[g_log.pOrder[mid]];
        if (CompareKeys(entry.nType, entry.strKey, nType, strKey) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < n) {
        const LogEntry& entry = g_log.earlier[g_log.pOrder[lo]];
        if (CompareKeys(entry.nType, entry.strKey, nType, strKey) == 0)
            return g_log.pOrder[lo];
    }
    return -1;
}

BOOL SameRecord(LogEntry& entry, BYTE nType, LPCSTR pszText)
{
    return entry.nType == nType && entry.strText.CompareNoCase(pszText) == 0;
}

DWORD FileSize(HANDLE hFile)
{
    DWORD nSize = GetFileSize(hFile, nullptr);
    return nSize == INVALID_FILE_SIZE ? 0 : nSize;
}

void Bind()
{
    DWORD nSize = FileSize(g_installLog.m_hFile);
    if (g_log.hBound == g_installLog.m_hFile && g_log.nDiskSize == nSize)
        return;
    g_log.hBound = g_installLog.m_hFile;
    g_log.nBase = nSize;
    g_log.nDiskSize = nSize;
    ClearEarlier();
    g_log.run.RemoveAll();
    g_log.nLast = lastNone;
}

// One record: the type byte, the text, a zero byte. Empty when memory cannot be had.
char* RecordBytes(BYTE nType, LPCSTR pszText, UINT& nLength)
{
    size_t n = std::strlen(pszText);
    char* pBytes = new (std::nothrow) char[n + 2];
    if (!pBytes)
        return nullptr;
    pBytes[0] = static_cast<char>(nType);
    std::memcpy(pBytes + 1, pszText, n);
    pBytes[n + 1] = '\0';
    nLength = static_cast<UINT>(n + 2);
    return pBytes;
}

// Appends the record at the end of the file in one write.
BOOL WriteRecord(BYTE nType, LPCSTR pszText)
{
    UINT nLength = 0;
    char* pBytes = RecordBytes(nType, pszText, nLength);
    if (!pBytes)
        return FALSE;
    SetFilePointer(g_installLog.m_hFile, 0, nullptr, FILE_END);
    BOOL bDone = g_installLog.Write(pBytes, nLength);
    g_log.nDiskSize = FileSize(g_installLog.m_hFile);
    delete[] pBytes;
    return bDone;
}

// Records of an earlier log: a type byte of the log's, the text, a zero byte. The first
// record that is not one ends them; the result is where they end. Records equal but for
// case are kept once, the first of them, found by sorting their keys.
DWORD ReadEarlierRecords(HANDLE hFile)
{
    DWORD nSize = FileSize(hFile);
    if (nSize == 0 || nSize > kMaxLogSize)
        return 0;
    char* pBytes = new (std::nothrow) char[nSize];
    if (!pBytes)
        return 0;
    DWORD nRead = 0;
    if (!ReadFile(hFile, pBytes, nSize, &nRead, nullptr))
        nRead = 0;
    CLogEntryList all;
    DWORD at = 0;
    while (at < nRead) {
        BYTE nType = static_cast<BYTE>(pBytes[at]);
        DWORD end = at + 1;
        while (end < nRead && pBytes[end] != '\0')
            ++end;
        if (end >= nRead || nType < logUninstallKey)
            break;
        if (end > at + 1) {
            LogEntry entry;
            entry.nType = nType;
            entry.strText = CString(pBytes + at + 1, static_cast<int>(end - at - 1));
            entry.strKey = entry.strText;
            FoldCase(entry.strKey.GetBuffer(), entry.strKey.GetLength());
            entry.nAt = at;
            // A text that memory could not be had for is passed over, as an empty one is.
            if (!entry.strText.IsEmpty() && entry.strKey.GetLength() == entry.strText.GetLength() &&
                !all.Add(std::move(entry)))
                break;
        }
        at = end + 1;
    }
    delete[] pBytes;

    // The first of equal records stays; where memory runs out, the records end there.
    int* pOrder = SortedOrder(all);
    if (!pOrder)
        return all.GetSize() ? all[0].nAt : at;
    bool* pRepeated = new (std::nothrow) bool[all.GetSize() ? all.GetSize() : 1];
    if (!pRepeated) {
        delete[] pOrder;
        return all.GetSize() ? all[0].nAt : at;
    }
    for (int k = 0; k < all.GetSize(); ++k) {
        const int i = pOrder[k];
        pRepeated[i] = k > 0 && CompareKeys(all[pOrder[k - 1]].nType, all[pOrder[k - 1]].strKey, all[i].nType,
                                            all[i].strKey) == 0;
    }
    delete[] pOrder;
    for (int i = 0; i < all.GetSize(); ++i) {
        if (pRepeated[i])
            continue;
        const DWORD nAt = all[i].nAt;
        if (!g_log.earlier.Add(std::move(all[i]))) {
            at = nAt;
            break;
        }
    }
    delete[] pRepeated;
    g_log.pOrder = SortedOrder(g_log.earlier);
    return at;
}

void Append(InstallLogRecordType nType, LPCSTR pszText, BOOL bAhead)
{
    if (!g_installLog.IsOpen())
        return;
    Bind();
    g_log.nLast = lastNone;
    for (int i = 0; i < g_log.run.GetSize(); ++i) {
        LogEntry& entry = g_log.run[i];
        if (entry.bFlag && SameRecord(entry, nType, pszText)) {
            entry.bFlag = bAhead;
            g_log.run.MoveToEnd(i);
            g_log.nLast = lastMoved;
            return;
        }
    }
    LogEntry entry;
    entry.nType = nType;
    entry.strText = pszText;
    entry.bFlag = bAhead;
    const int i = FindEarlier(nType, pszText);
    if (i >= 0 && !g_log.earlier[i].bFlag) {
        // On disk already: it only takes its place among this run's records.
        entry.nEarlier = i;
        if (g_log.run.Add(std::move(entry))) {
            g_log.earlier[i].bFlag = TRUE;
            g_log.nLast = lastCarried;
            g_log.nLastEarlier = i;
        }
        return;
    }
    g_log.nSizeBefore = FileSize(g_installLog.m_hFile);
    if (WriteRecord(nType, pszText) && g_log.run.Add(std::move(entry)))
        g_log.nLast = lastWritten;
}
}  // namespace

BOOL CreateInstallLog(LPCSTR pszPath)
{
    g_installLog.Close();
    HANDLE hFile = CreateFileA(pszPath, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    g_installLog.m_hFile = hFile;
    g_log.hBound = hFile;
    g_log.nBase = 0;
    ClearEarlier();
    g_log.run.RemoveAll();
    g_log.nLast = lastNone;
    // What follows the earlier log's last whole record is no record: it goes.
    DWORD nEnd = ReadEarlierRecords(hFile);
    SetFilePointer(hFile, static_cast<LONG>(nEnd), nullptr, FILE_BEGIN);
    SetEndOfFile(hFile);
    g_log.nDiskSize = FileSize(hFile);
    return TRUE;
}

void AppendLogRecord(InstallLogRecordType nType, LPCSTR pszText) { Append(nType, pszText, FALSE); }

void AppendLogRecordAhead(InstallLogRecordType nType, LPCSTR pszText) { Append(nType, pszText, TRUE); }

void WithdrawLogRecord()
{
    if (!g_installLog.IsOpen())
        return;
    Bind();
    if (g_log.nLast == lastWritten) {
        SetFilePointer(g_installLog.m_hFile, static_cast<LONG>(g_log.nSizeBefore), nullptr, FILE_BEGIN);
        SetEndOfFile(g_installLog.m_hFile);
        g_log.nDiskSize = FileSize(g_installLog.m_hFile);
        g_log.run.RemoveAt(g_log.run.GetSize() - 1);
    } else if (g_log.nLast == lastCarried) {
        g_log.earlier[g_log.nLastEarlier].bFlag = FALSE;
        g_log.run.RemoveAt(g_log.run.GetSize() - 1);
    }
    g_log.nLast = lastNone;
}

void ForgetLogRecord(InstallLogRecordType nType, LPCSTR pszText)
{
    if (!g_installLog.IsOpen())
        return;
    Bind();
    for (int i = g_log.run.GetSize() - 1; i >= 0; --i) {
        LogEntry& entry = g_log.run[i];
        if (SameRecord(entry, nType, pszText)) {
            if (entry.nEarlier >= 0)
                g_log.earlier[entry.nEarlier].bFlag = FALSE;
            g_log.run.RemoveAt(i);
            break;
        }
    }
    g_log.nLast = lastNone;
}

BOOL EarlierLogNames(InstallLogRecordType nType, LPCSTR pszText)
{
    if (!g_installLog.IsOpen())
        return FALSE;
    Bind();
    return FindEarlier(nType, pszText) >= 0;
}

int LoggedFileCount()
{
    if (!g_installLog.IsOpen())
        return 0;
    Bind();
    int n = 0;
    for (int i = 0; i < g_log.run.GetSize(); ++i)
        n += g_log.run[i].nType == logFile;
    for (int i = 0; i < g_log.earlier.GetSize(); ++i)
        n += !g_log.earlier[i].bFlag && g_log.earlier[i].nType == logFile;
    return n;
}

CString LoggedFile(int nIndex)
{
    for (int i = 0; i < g_log.run.GetSize(); ++i) {
        if (g_log.run[i].nType == logFile && nIndex-- == 0)
            return g_log.run[i].strText;
    }
    for (int i = 0; i < g_log.earlier.GetSize(); ++i) {
        if (!g_log.earlier[i].bFlag && g_log.earlier[i].nType == logFile && nIndex-- == 0)
            return g_log.earlier[i].strText;
    }
    return CString();
}

BOOL GetLoggedFiles(CStringArray& files)
{
    files.RemoveAll();
    if (!g_installLog.IsOpen())
        return TRUE;
    Bind();
    for (int i = 0; i < g_log.run.GetSize(); ++i)
        if (g_log.run[i].nType == logFile && !files.Add(g_log.run[i].strText))
            return FALSE;
    for (int i = 0; i < g_log.earlier.GetSize(); ++i)
        if (!g_log.earlier[i].bFlag && g_log.earlier[i].nType == logFile && !files.Add(g_log.earlier[i].strText))
            return FALSE;
    return TRUE;
}

// Bytes of the final order: this run's records, then the earlier log's not written again.
DWORD FinalLength()
{
    DWORD nLength = 0;
    for (int i = 0; i < g_log.run.GetSize(); ++i)
        nLength += static_cast<DWORD>(g_log.run[i].strText.GetLength()) + 2;
    for (int i = 0; i < g_log.earlier.GetSize(); ++i)
        if (!g_log.earlier[i].bFlag)
            nLength += static_cast<DWORD>(g_log.earlier[i].strText.GetLength()) + 2;
    return nLength;
}

DWORD InstallLogFinalSize()
{
    if (!g_installLog.IsOpen())
        return 0;
    Bind();
    return g_log.nBase + FinalLength();
}

void CloseInstallLog()
{
    if (!g_installLog.IsOpen())
        return;
    Bind();
    {
        // Every record of the final order is on disk already, so it is no longer than what
        // is there: one write in place, then the rest goes.
        DWORD nLength = FinalLength();
        char* pBytes = new (std::nothrow) char[nLength ? nLength : 1];
        if (pBytes) {
            DWORD at = 0;
            for (int pass = 0; pass < 2; ++pass) {
                CLogEntryList& list = pass == 0 ? g_log.run : g_log.earlier;
                for (int i = 0; i < list.GetSize(); ++i) {
                    if (pass == 1 && list[i].bFlag)
                        continue;
                    pBytes[at] = static_cast<char>(list[i].nType);
                    std::memcpy(pBytes + at + 1, list[i].strText.GetString(), list[i].strText.GetLength());
                    at += static_cast<DWORD>(list[i].strText.GetLength()) + 1;
                    pBytes[at++] = '\0';
                }
            }
            if (g_log.nBase + nLength <= FileSize(g_installLog.m_hFile)) {
                SetFilePointer(g_installLog.m_hFile, static_cast<LONG>(g_log.nBase), nullptr, FILE_BEGIN);
                if (g_installLog.Write(pBytes, nLength))
                    SetEndOfFile(g_installLog.m_hFile);
            }
            delete[] pBytes;
        }
    }
    g_installLog.Close();
    g_log.hBound = INVALID_HANDLE_VALUE;
    ClearEarlier();
    g_log.run.RemoveAll();
    g_log.nLast = lastNone;
}
