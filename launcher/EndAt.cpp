/*
 * Ends the process abruptly at a chosen point of the installation by swapping one function pointer
 * in the library's import table. SetEndAt turns the name into a moment and redirects the import
 * that tells it; the replacement then sees the calls the library makes through that slot and calls
 * EndProcessNow at the awaited one. Other calls go on to the original through the pointer Redirect
 * saved. SetEndAt must therefore come after the library is loaded and before it runs.
 */
#include "EndAt.h"

#include <cstdio>
#include <cstring>

namespace {
const UINT kEndedCode = 99;

enum Moment { momentNone, momentLegacy, momentFiles, momentDriver, momentRegistry, momentShortcuts, momentFinish };
Moment g_moment = momentNone;
volatile LONG g_nShortcutRecords = 0;

decltype(&::FreeLibrary) g_pfnFreeLibrary = nullptr;
decltype(&::CopyFileA) g_pfnCopyFileA = nullptr;
decltype(&::RegSetValueExA) g_pfnRegSetValueExA = nullptr;
decltype(&::WriteFile) g_pfnWriteFile = nullptr;

bool EndsWithNoCase(const char* pszText, const char* pszEnd)
{
    size_t n = std::strlen(pszText), m = std::strlen(pszEnd);
    // The length test comes first so that the pointer stays inside the text. "C:\X\ptrtray.exe"
    // has 16 characters and "\ptrtray.exe" 12, so the comparison starts at 4, the last backslash,
    // which makes it match a whole file name.
    return n >= m && lstrcmpiA(pszText + n - m, pszEnd) == 0;
}

BOOL WINAPI EndingFreeLibrary(HMODULE hModule)
{
    char szName[MAX_PATH] = "";
    // The name has to be asked for before the module is freed, as the handle may name nothing
    // afterwards.
    bool bLegacy = GetModuleFileNameA(hModule, szName, sizeof szName) && EndsWithNoCase(szName, "\\SETUP32.DLL");
    BOOL bDone = g_pfnFreeLibrary(hModule);
    if (bLegacy)
        EndProcessNow();
    return bDone;
}

BOOL WINAPI EndingCopyFileA(LPCSTR pszFrom, LPCSTR pszTo, BOOL bFailIfExists)
{
    // Ends before the copy, so this call writes no file. Two moments share this replacement, and
    // g_moment tells which name counts.
    if ((g_moment == momentFiles && EndsWithNoCase(pszTo, "\\ptrtray.exe")) ||
        (g_moment == momentDriver && EndsWithNoCase(pszTo, "\\PTRFILT.SYS")))
        EndProcessNow();
    return g_pfnCopyFileA(pszFrom, pszTo, bFailIfExists);
}

LONG WINAPI EndingRegSetValueExA(HKEY hKey, LPCSTR pszName, DWORD dwReserved, DWORD dwType, const BYTE* pData,
                                 DWORD cbData)
{
    LONG nResult = g_pfnRegSetValueExA(hKey, pszName, dwReserved, dwType, pData, cbData);
    // A null name means the key's default value and must not reach the comparison.
    if (pszName && lstrcmpiA(pszName, "InstallName") == 0)
        EndProcessNow();
    return nResult;
}

BOOL WINAPI EndingWriteFile(HANDLE hFile, LPCVOID pBuffer, DWORD nCount, LPDWORD pnWritten, LPOVERLAPPED pOverlapped)
{
    BOOL bDone = g_pfnWriteFile(hFile, pBuffer, nCount, pnWritten, pOverlapped);
    // The count is raised last in the condition below, so only buffers shaped like such a record
    // add to it; each record has to arrive in one call.
    const BYTE* pBytes = static_cast<const BYTE*>(pBuffer);
    // A record of the uninstall log naming a shortcut: 251, the path, a zero byte.
    if (nCount > 2 && pBytes[0] == 251 && pBytes[nCount - 1] == 0 && InterlockedIncrement(&g_nShortcutRecords) == 2)
        EndProcessNow();
    return bDone;
}

// The import table slot of pszDll!pszFunction in hModule; null when it imports no such function.
void** ImportSlot(HMODULE hModule, const char* pszDll, const char* pszFunction)
{
    BYTE* pBase = reinterpret_cast<BYTE*>(hModule);
    auto* pDos = reinterpret_cast<IMAGE_DOS_HEADER*>(pBase);
    auto* pNt = reinterpret_cast<IMAGE_NT_HEADERS*>(pBase + pDos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!dir.VirtualAddress)
        return nullptr;
    for (auto* pImport = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(pBase + dir.VirtualAddress); pImport->Name;
         ++pImport) {
        // Without OriginalFirstThunk the names are lost, since the loader overwrites the other
        // array with addresses. The search goes on, as a library can be listed more than once.
        if (lstrcmpiA(reinterpret_cast<const char*>(pBase + pImport->Name), pszDll) != 0 || !pImport->OriginalFirstThunk)
            continue;
        // Two arrays in step: entry i of one names the function whose address is in entry i of the
        // other.
        auto* pNames = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pImport->OriginalFirstThunk);
        auto* pSlots = reinterpret_cast<IMAGE_THUNK_DATA*>(pBase + pImport->FirstThunk);
        for (; pNames->u1.AddressOfData; ++pNames, ++pSlots) {
            if (IMAGE_SNAP_BY_ORDINAL(pNames->u1.Ordinal))
                continue;
            auto* pName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(pBase + pNames->u1.AddressOfData);
            if (std::strcmp(reinterpret_cast<const char*>(pName->Name), pszFunction) == 0)
                return reinterpret_cast<void**>(&pSlots->u1.Function);
        }
    }
    return nullptr;
}

template <typename Proc>
bool Redirect(HMODULE hModule, const char* pszDll, const char* pszFunction, Proc pfnReplacement, Proc& pfnOriginal)
{
    void** ppSlot = ImportSlot(hModule, pszDll, pszFunction);
    DWORD dwOld = 0;
    if (!ppSlot || !VirtualProtect(ppSlot, sizeof *ppSlot, PAGE_READWRITE, &dwOld))
        return false;
    // Saved before the slot is changed, so a call from another thread does not meet a null
    // original.
    pfnOriginal = reinterpret_cast<Proc>(*ppSlot);
    *ppSlot = reinterpret_cast<void*>(pfnReplacement);
    VirtualProtect(ppSlot, sizeof *ppSlot, dwOld, &dwOld);
    return true;
}

struct MomentName {
    const char* pszName;
    Moment moment;
};
const MomentName kMoments[] = {{"legacy", momentLegacy},       {"files", momentFiles},
                               {"driver", momentDriver},       {"registry", momentRegistry},
                               {"shortcuts", momentShortcuts}, {"finish", momentFinish}};
}  // namespace

bool SetEndAt(const char* pszMoment, HMODULE hLibrary)
{
    // An unknown name leaves g_moment at momentNone, which the switch answers with false.
    for (const MomentName& m : kMoments)
        if (std::strcmp(m.pszName, pszMoment) == 0)
            g_moment = m.moment;
    switch (g_moment) {
    case momentLegacy:
        return Redirect(hLibrary, "KERNEL32.dll", "FreeLibrary", &EndingFreeLibrary, g_pfnFreeLibrary);
    case momentFiles:
    case momentDriver:
        return Redirect(hLibrary, "KERNEL32.dll", "CopyFileA", &EndingCopyFileA, g_pfnCopyFileA);
    case momentRegistry:
        return Redirect(hLibrary, "ADVAPI32.dll", "RegSetValueExA", &EndingRegSetValueExA, g_pfnRegSetValueExA);
    case momentShortcuts:
        return Redirect(hLibrary, "KERNEL32.dll", "WriteFile", &EndingWriteFile, g_pfnWriteFile);
    case momentFinish:
        return true;
    default:
        return false;
    }
}

const char* EndAtMoments() { return "legacy, files, driver, registry, shortcuts, finish"; }

bool EndsAtFinishPage() { return g_moment == momentFinish; }

void EndProcessNow()
{
    std::printf("ended the process at the moment asked for\n");
    std::fflush(stdout);
    TerminateProcess(GetCurrentProcess(), kEndedCode);
    // Keeps the function from returning, as [[noreturn]] promises.
    for (;;)
        Sleep(INFINITE);
}
