#include "MemoryFiles.h"

#include <windows.h>
#include <cstring>
#include <vector>

namespace {
struct Served {
    std::string path;             // full path as served
    std::string name;             // its last part, for a quick look
    std::vector<unsigned char> bytes;
    bool bOnDisk = false;         // the file exists on disk
    bool bDiskNewer = false;      // a real call may have changed it: served from disk again
    bool bDirty = false;          // the disk holds other bytes
};

struct Open {
    HANDLE h = nullptr;
    Served* pFile = nullptr;
    DWORD dwAccess = 0, dwShare = 0;
    unsigned long long nPos = 0;
};

// Handles of served files: far above the small numbers Wine gives out.
const ULONG_PTR kFirstHandle = 0x7F000000;
const int kMaxOpen = 32;

std::vector<Served*> g_files;
Open g_open[kMaxOpen];
ULONG_PTR g_nNextHandle = kFirstHandle;
memfiles::Counts g_counts;

decltype(&CreateFileA) Real_CreateFileA;
decltype(&ReadFile) Real_ReadFile;
decltype(&WriteFile) Real_WriteFile;
decltype(&GetFileSize) Real_GetFileSize;
decltype(&SetFilePointer) Real_SetFilePointer;
decltype(&SetEndOfFile) Real_SetEndOfFile;
decltype(&FlushFileBuffers) Real_FlushFileBuffers;
decltype(&CloseHandle) Real_CloseHandle;
decltype(&GetHandleInformation) Real_GetHandleInformation;
decltype(&GetPrivateProfileStringA) Real_GetPrivateProfileStringA;
decltype(&WritePrivateProfileStringA) Real_WritePrivateProfileStringA;
decltype(&GetFileAttributesA) Real_GetFileAttributesA;
decltype(&SetFileAttributesA) Real_SetFileAttributesA;
decltype(&DeleteFileA) Real_DeleteFileA;
decltype(&CopyFileA) Real_CopyFileA;
decltype(&FindFirstFileA) Real_FindFirstFileA;
decltype(&GetShortPathNameA) Real_GetShortPathNameA;

const char* LastPart(const char* pszPath)
{
    const char* pLast = pszPath;
    for (const char* p = pszPath; *p; ++p)
        if (*p == '\\' || *p == '/')
            pLast = p + 1;
    return pLast;
}

std::string FullPath(const char* pszPath)
{
    char szFull[MAX_PATH * 2];
    char* pszFile = nullptr;
    const DWORD n = GetFullPathNameA(pszPath, sizeof szFull, szFull, &pszFile);
    return n && n < sizeof szFull ? std::string(szFull) : std::string(pszPath);
}

// The served file a path names, or null (served files named by another form of their
// path, a short name for one, are not found and go to the disk).
Served* FileOf(const char* pszPath)
{
    if (!pszPath || g_files.empty())
        return nullptr;
    const char* pszName = LastPart(pszPath);
    for (Served* pFile : g_files) {
        if (!pFile->bDiskNewer && lstrcmpiA(pFile->name.c_str(), pszName) == 0 &&
            lstrcmpiA(pFile->path.c_str(), FullPath(pszPath).c_str()) == 0)
            return pFile;
    }
    return nullptr;
}

bool WriteOut(Served& file)
{
    HANDLE h = Real_CreateFileA(file.path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    const bool ok = file.bytes.empty() ||
                    (Real_WriteFile(h, file.bytes.data(), static_cast<DWORD>(file.bytes.size()), &dwWritten, nullptr) &&
                     dwWritten == file.bytes.size());
    Real_CloseHandle(h);
    file.bOnDisk = file.bOnDisk || ok;
    file.bDirty = !ok;
    ++g_counts.nWrittenOut;
    return ok;
}

// Before a real call that reads the file by its name (or lists its folder).
void ToDisk(Served* pFile)
{
    if (pFile && pFile->bDirty) {
        DWORD dwError = GetLastError();
        WriteOut(*pFile);
        SetLastError(dwError);
    }
}

// Before a real call that may change or remove the file: the disk is its truth from then on.
void HandOver(Served* pFile)
{
    if (!pFile)
        return;
    ToDisk(pFile);
    pFile->bDiskNewer = true;
}

// Every served file of the folder a pattern lists.
void FolderToDisk(const char* pszPattern)
{
    const std::string full = FullPath(pszPattern);
    const size_t nSlash = full.find_last_of('\\');
    for (Served* pFile : g_files) {
        const size_t nOwn = pFile->path.find_last_of('\\');
        if (nSlash != std::string::npos && nOwn == nSlash &&
            CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, full.c_str(), static_cast<int>(nSlash), pFile->path.c_str(),
                           static_cast<int>(nOwn)) == CSTR_EQUAL)
            ToDisk(pFile);
    }
}

Open* OpenOf(HANDLE h)
{
    const ULONG_PTR n = reinterpret_cast<ULONG_PTR>(h);
    if (n < kFirstHandle)
        return nullptr;
    for (Open& open : g_open)
        if (open.pFile && open.h == h)
            return &open;
    return nullptr;
}

bool Reads(DWORD dwAccess) { return (dwAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA)) != 0; }
bool Writes(DWORD dwAccess)
{
    return (dwAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
}

HANDLE WINAPI My_CreateFileA(LPCSTR pszPath, DWORD dwAccess, DWORD dwShare, LPSECURITY_ATTRIBUTES pSecurity,
                             DWORD dwDisposition, DWORD dwFlags, HANDLE hTemplate)
{
    Served* pFile = FileOf(pszPath);
    if (!pFile)
        return Real_CreateFileA(pszPath, dwAccess, dwShare, pSecurity, dwDisposition, dwFlags, hTemplate);
    // Opens that share the file as the real ones do, or a sharing violation.
    for (const Open& open : g_open) {
        if (open.pFile != pFile)
            continue;
        if ((Reads(dwAccess) && !(open.dwShare & FILE_SHARE_READ)) ||
            (Writes(dwAccess) && !(open.dwShare & FILE_SHARE_WRITE)) ||
            (Reads(open.dwAccess) && !(dwShare & FILE_SHARE_READ)) ||
            (Writes(open.dwAccess) && !(dwShare & FILE_SHARE_WRITE))) {
            SetLastError(ERROR_SHARING_VIOLATION);
            return INVALID_HANDLE_VALUE;
        }
    }
    Open* pOpen = nullptr;
    for (Open& open : g_open)
        if (!open.pFile && !pOpen)
            pOpen = &open;
    if (!pOpen) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    DWORD dwError = ERROR_SUCCESS;
    switch (dwDisposition) {
    case CREATE_NEW:
        SetLastError(ERROR_FILE_EXISTS);
        return INVALID_HANDLE_VALUE;
    case CREATE_ALWAYS:
        dwError = ERROR_ALREADY_EXISTS;
        pFile->bytes.clear();
        pFile->bDirty = true;
        break;
    case OPEN_ALWAYS:
        dwError = ERROR_ALREADY_EXISTS;
        break;
    case TRUNCATE_EXISTING:
        pFile->bytes.clear();
        pFile->bDirty = true;
        break;
    case OPEN_EXISTING:
        break;
    default:
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    pOpen->pFile = pFile;
    pOpen->dwAccess = dwAccess;
    pOpen->dwShare = dwShare;
    pOpen->nPos = 0;
    pOpen->h = reinterpret_cast<HANDLE>(g_nNextHandle);
    g_nNextHandle = g_nNextHandle + 4 < kFirstHandle + 0x1000000 ? g_nNextHandle + 4 : kFirstHandle;
    ++g_counts.nOpens;
    SetLastError(dwError);
    return pOpen->h;
}

BOOL WINAPI My_ReadFile(HANDLE h, LPVOID pBuffer, DWORD nWanted, LPDWORD pnRead, LPOVERLAPPED pOverlapped)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_ReadFile(h, pBuffer, nWanted, pnRead, pOverlapped);
    if (pnRead)
        *pnRead = 0;
    if (!Reads(pOpen->dwAccess)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    const std::vector<unsigned char>& bytes = pOpen->pFile->bytes;
    const unsigned long long nLeft = pOpen->nPos < bytes.size() ? bytes.size() - pOpen->nPos : 0;
    const DWORD n = nLeft < nWanted ? static_cast<DWORD>(nLeft) : nWanted;
    if (n)
        std::memcpy(pBuffer, bytes.data() + pOpen->nPos, n);
    pOpen->nPos += n;
    if (pnRead)
        *pnRead = n;
    return TRUE;
}

BOOL WINAPI My_WriteFile(HANDLE h, LPCVOID pBuffer, DWORD n, LPDWORD pnWritten, LPOVERLAPPED pOverlapped)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_WriteFile(h, pBuffer, n, pnWritten, pOverlapped);
    if (pnWritten)
        *pnWritten = 0;
    if (!Writes(pOpen->dwAccess)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    std::vector<unsigned char>& bytes = pOpen->pFile->bytes;
    if (pOpen->nPos + n > bytes.size())
        bytes.resize(static_cast<size_t>(pOpen->nPos + n));
    if (n)
        std::memcpy(bytes.data() + pOpen->nPos, pBuffer, n);
    pOpen->nPos += n;
    pOpen->pFile->bDirty = true;
    if (pnWritten)
        *pnWritten = n;
    return TRUE;
}

DWORD WINAPI My_GetFileSize(HANDLE h, LPDWORD pdwHigh)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_GetFileSize(h, pdwHigh);
    if (pdwHigh)
        *pdwHigh = 0;
    const DWORD n = static_cast<DWORD>(pOpen->pFile->bytes.size());
    if (n == INVALID_FILE_SIZE)
        SetLastError(ERROR_SUCCESS);
    return n;
}

DWORD WINAPI My_SetFilePointer(HANDLE h, LONG nDistance, PLONG pnHigh, DWORD dwMethod)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_SetFilePointer(h, nDistance, pnHigh, dwMethod);
    long long nMove = pnHigh ? static_cast<long long>((static_cast<unsigned long long>(static_cast<ULONG>(*pnHigh)) << 32) |
                                                      static_cast<ULONG>(nDistance))
                             : static_cast<long long>(nDistance);
    long long nFrom = 0;
    switch (dwMethod) {
    case FILE_BEGIN: break;
    case FILE_CURRENT: nFrom = static_cast<long long>(pOpen->nPos); break;
    case FILE_END: nFrom = static_cast<long long>(pOpen->pFile->bytes.size()); break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_SET_FILE_POINTER;
    }
    const long long nNew = nFrom + nMove;
    if (nNew < 0) {
        SetLastError(ERROR_NEGATIVE_SEEK);
        return INVALID_SET_FILE_POINTER;
    }
    pOpen->nPos = static_cast<unsigned long long>(nNew);
    if (pnHigh)
        *pnHigh = static_cast<LONG>(pOpen->nPos >> 32);
    const DWORD dwLow = static_cast<DWORD>(pOpen->nPos);
    if (dwLow == INVALID_SET_FILE_POINTER)
        SetLastError(ERROR_SUCCESS);
    return dwLow;
}

BOOL WINAPI My_SetEndOfFile(HANDLE h)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_SetEndOfFile(h);
    if (!Writes(pOpen->dwAccess)) {
        SetLastError(ERROR_INVALID_HANDLE);  // what the system says for a handle not open to write
        return FALSE;
    }
    pOpen->pFile->bytes.resize(static_cast<size_t>(pOpen->nPos));
    pOpen->pFile->bDirty = true;
    return TRUE;
}

BOOL WINAPI My_FlushFileBuffers(HANDLE h)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_FlushFileBuffers(h);
    if (!Writes(pOpen->dwAccess)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    return TRUE;
}

BOOL WINAPI My_CloseHandle(HANDLE h)
{
    Open* pOpen = OpenOf(h);
    if (!pOpen)
        return Real_CloseHandle(h);
    pOpen->pFile = nullptr;
    pOpen->h = nullptr;
    return TRUE;
}

BOOL WINAPI My_GetHandleInformation(HANDLE h, LPDWORD pdwFlags)
{
    if (!OpenOf(h))
        return Real_GetHandleInformation(h, pdwFlags);
    if (pdwFlags)
        *pdwFlags = 0;
    return TRUE;
}

DWORD WINAPI My_GetPrivateProfileStringA(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszDefault, LPSTR pszOut, DWORD nSize,
                                         LPCSTR pszFile)
{
    ToDisk(FileOf(pszFile));
    return Real_GetPrivateProfileStringA(pszSection, pszKey, pszDefault, pszOut, nSize, pszFile);
}

BOOL WINAPI My_WritePrivateProfileStringA(LPCSTR pszSection, LPCSTR pszKey, LPCSTR pszValue, LPCSTR pszFile)
{
    HandOver(FileOf(pszFile));
    return Real_WritePrivateProfileStringA(pszSection, pszKey, pszValue, pszFile);
}

// A served file exists on disk with the attributes it was written with; its bytes do not count.
DWORD WINAPI My_GetFileAttributesA(LPCSTR pszPath) { return Real_GetFileAttributesA(pszPath); }

BOOL WINAPI My_SetFileAttributesA(LPCSTR pszPath, DWORD dwAttributes)
{
    HandOver(FileOf(pszPath));
    return Real_SetFileAttributesA(pszPath, dwAttributes);
}

BOOL WINAPI My_DeleteFileA(LPCSTR pszPath)
{
    HandOver(FileOf(pszPath));
    return Real_DeleteFileA(pszPath);
}

BOOL WINAPI My_CopyFileA(LPCSTR pszFrom, LPCSTR pszTo, BOOL bFailIfExists)
{
    ToDisk(FileOf(pszFrom));
    HandOver(FileOf(pszTo));
    return Real_CopyFileA(pszFrom, pszTo, bFailIfExists);
}

HANDLE WINAPI My_FindFirstFileA(LPCSTR pszPattern, LPWIN32_FIND_DATAA pData)
{
    if (pszPattern && !g_files.empty())
        FolderToDisk(pszPattern);
    return Real_FindFirstFileA(pszPattern, pData);
}

DWORD WINAPI My_GetShortPathNameA(LPCSTR pszLong, LPSTR pszShort, DWORD nSize)
{
    ToDisk(FileOf(pszLong));
    return Real_GetShortPathNameA(pszLong, pszShort, nSize);
}

struct Hook {
    const char* pszName;
    void* pMine;
    void** ppReal;
};

template <typename F>
Hook HookOf(const char* pszName, F pMine, F* ppReal)
{
    return Hook{pszName, reinterpret_cast<void*>(pMine), reinterpret_cast<void**>(ppReal)};
}
}  // namespace

namespace memfiles {
bool Install()
{
    const Hook hooks[] = {
        HookOf("CreateFileA", &My_CreateFileA, &Real_CreateFileA),
        HookOf("ReadFile", &My_ReadFile, &Real_ReadFile),
        HookOf("WriteFile", &My_WriteFile, &Real_WriteFile),
        HookOf("GetFileSize", &My_GetFileSize, &Real_GetFileSize),
        HookOf("SetFilePointer", &My_SetFilePointer, &Real_SetFilePointer),
        HookOf("SetEndOfFile", &My_SetEndOfFile, &Real_SetEndOfFile),
        HookOf("FlushFileBuffers", &My_FlushFileBuffers, &Real_FlushFileBuffers),
        HookOf("CloseHandle", &My_CloseHandle, &Real_CloseHandle),
        HookOf("GetHandleInformation", &My_GetHandleInformation, &Real_GetHandleInformation),
        HookOf("GetPrivateProfileStringA", &My_GetPrivateProfileStringA, &Real_GetPrivateProfileStringA),
        HookOf("WritePrivateProfileStringA", &My_WritePrivateProfileStringA, &Real_WritePrivateProfileStringA),
        HookOf("GetFileAttributesA", &My_GetFileAttributesA, &Real_GetFileAttributesA),
        HookOf("SetFileAttributesA", &My_SetFileAttributesA, &Real_SetFileAttributesA),
        HookOf("DeleteFileA", &My_DeleteFileA, &Real_DeleteFileA),
        HookOf("CopyFileA", &My_CopyFileA, &Real_CopyFileA),
        HookOf("FindFirstFileA", &My_FindFirstFileA, &Real_FindFirstFileA),
        HookOf("GetShortPathNameA", &My_GetShortPathNameA, &Real_GetShortPathNameA),
    };
    const int nHooks = sizeof hooks / sizeof hooks[0];
    int nDone = 0;
    char* pBase = reinterpret_cast<char*>(GetModuleHandleA(nullptr));
    const IMAGE_NT_HEADERS* pNt =
        reinterpret_cast<const IMAGE_NT_HEADERS*>(pBase + reinterpret_cast<const IMAGE_DOS_HEADER*>(pBase)->e_lfanew);
    const IMAGE_DATA_DIRECTORY& imports = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    for (const IMAGE_IMPORT_DESCRIPTOR* pDll = reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(pBase + imports.VirtualAddress);
         imports.VirtualAddress && pDll->Name; ++pDll) {
        if (lstrcmpiA(pBase + pDll->Name, "KERNEL32.dll") != 0 || !pDll->OriginalFirstThunk)
            continue;
        const IMAGE_THUNK_DATA* pName = reinterpret_cast<const IMAGE_THUNK_DATA*>(pBase + pDll->OriginalFirstThunk);
        IMAGE_THUNK_DATA* pSlot = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pDll->FirstThunk);
        for (; pName->u1.AddressOfData; ++pName, ++pSlot) {
            if (IMAGE_SNAP_BY_ORDINAL(pName->u1.Ordinal))
                continue;
            const char* pszName =
                reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(pBase + pName->u1.AddressOfData)->Name;
            for (const Hook& hook : hooks) {
                if (lstrcmpA(hook.pszName, pszName) != 0)
                    continue;
                DWORD dwOld;
                if (!VirtualProtect(&pSlot->u1.Function, sizeof pSlot->u1.Function, PAGE_READWRITE, &dwOld))
                    return false;
                *hook.ppReal = reinterpret_cast<void*>(pSlot->u1.Function);
                pSlot->u1.Function = reinterpret_cast<ULONG_PTR>(hook.pMine);
                VirtualProtect(&pSlot->u1.Function, sizeof pSlot->u1.Function, dwOld, &dwOld);
                ++nDone;
            }
        }
    }
    return nDone == nHooks;
}

bool Serve(const std::string& path, const unsigned char* p, size_t n)
{
    const std::string full = FullPath(path.c_str());
    Served* pFile = nullptr;
    for (Served* pKnown : g_files)
        if (lstrcmpiA(pKnown->path.c_str(), full.c_str()) == 0)
            pFile = pKnown;
    if (!pFile) {
        pFile = new Served;
        pFile->path = full;
        pFile->name = LastPart(full.c_str());
        g_files.push_back(pFile);
    }
    for (const Open& open : g_open)
        if (open.pFile == pFile)
            return false;  // still open from the last input
    pFile->bytes.assign(p, p + n);
    pFile->bDiskNewer = false;
    pFile->bDirty = true;
    return pFile->bOnDisk || WriteOut(*pFile);
}

Counts Answered() { return g_counts; }
}  // namespace memfiles
