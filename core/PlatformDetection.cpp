/*
 * Works out which Windows release is running and leaves the answer in g_platform. DetectPlatform
 * has GetWindowsVersion fill a record with two identifications and passes it to ClassifyPlatform,
 * which takes its branch from the kind in reported and the release from the numbers in classified.
 * On NT systems the ProductOptions registry key refines the kind, through ProductSuiteContains and
 * ReadProductType. If the version cannot be read, no flag is set, and neither IsWin9x nor
 * IsNtFamily holds.
 */
#include "core/PlatformDetection.h"

#include <mbstring.h>
#include <cstdlib>
#include <cstring>
#include "core/SetupState.h"
#include "framework/CScopedKey.h"
#include "framework/LibraryLoader.h"
#include "framework/PathText.h"

namespace {
const char kProductOptionsKey[] = "System\\CurrentControlSet\\Control\\ProductOptions";

BOOL IsWin95(const WindowsIdentification& c)
{
    if (c.dwKind != kindWin9x || c.dwMajor != 4)
        return FALSE;
    // Build 950 counts only with minor 0, builds 951 to 1080 with any minor, and later builds only
    // below minor 10: 4.3.1212 passes, 4.10.1998 does not.
    return (c.dwMinor == 0 && c.dwBuild == 950) || (c.dwBuild > 950 && c.dwBuild <= 1080) ||
           (c.dwMinor < 10 && c.dwBuild > 1080);
}

BOOL IsWin98(const WindowsIdentification& c)
{
    if (c.dwKind != kindWin9x || c.dwMajor != 4 || c.dwMinor != 10)
        return FALSE;
    return c.dwBuild == 1998 || (c.dwBuild > 1998 && c.dwBuild < 2183);
}

BOOL IsWin98SecondEditionOrLater(const WindowsIdentification& c)
{
    // The second half does not test the kind, so the caller must already know that the system is
    // of the 9x line, as ClassifyPlatform does.
    return (c.dwKind == kindWin9x && c.dwMajor > 4) || (c.dwMajor == 4 && c.dwBuild >= 2183);
}

BOOL IsNtVersion5(const WindowsIdentification& c)
{
    BOOL bNtKind = c.dwKind == kindWinNt || c.dwKind == kindServerNt ||
                   c.dwKind == kindLanmanNt || c.dwKind == kindLansecNt;
    return bNtKind && c.dwMajor == 5;
}
}  // namespace

// kind is written only when the name is a known one; callers set their fallback beforehand.
BOOL ReadProductType(DWORD& kind)
{
    CScopedKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kProductOptionsKey, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return FALSE;
    // 100 bytes are read; the spare byte after them keeps the text terminated.
    unsigned char szType[101] = {};
    DWORD cbData = 100;
    LONG lResult = RegQueryValueExA(key, "ProductType", nullptr, nullptr, szType, &cbData);
    if (lResult != ERROR_SUCCESS)
        return FALSE;

    static const struct {
        const char* pszName;
        DWORD dwKind;
    } kTypes[] = {{"WINNT", kindWinNt},
                  {"SERVERNT", kindServerNt},
                  {"LANMANNT", kindLanmanNt},
                  {"LANSECNT", kindLansecNt}};
    for (const auto& type : kTypes) {
        if (_mbsicmp(szType, reinterpret_cast<const unsigned char*>(type.pszName)) == 0) {
            kind = type.dwKind;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL ProductSuiteContains(const char* name)
{
    if (GetVersion() & 0x80000000)
        return FALSE;
    CScopedKey key;
    if (key.Open(HKEY_LOCAL_MACHINE, kProductOptionsKey, KEY_QUERY_VALUE) != ERROR_SUCCESS)
        return FALSE;
    DWORD cbData = 0;
    if (RegQueryValueExA(key, "ProductSuite", nullptr, nullptr, nullptr, &cbData) != ERROR_SUCCESS ||
        cbData == 0)
        return FALSE;
    // Two spare zero bytes end the list even when the stored data lacks its terminators;
    // the name, in capitals, follows them.
    size_t nName = std::strlen(name) + 1;
    // With 24 bytes of data and "Enterprise" (11 with its terminator) this is 37 bytes, the name
    // at offset 26.
    auto* list = static_cast<char*>(std::calloc(cbData + 2 + nName, 1));
    if (!list)
        return FALSE;
    DWORD dwType = 0;
    // cbData still holds the size first reported, so data that has grown since gives
    // ERROR_MORE_DATA and not an overrun.
    LONG lResult = RegQueryValueExA(key, "ProductSuite", nullptr, &dwType, reinterpret_cast<BYTE*>(list), &cbData);
    BOOL bFound = FALSE;
    if (lResult == ERROR_SUCCESS && dwType == REG_MULTI_SZ) {
        char* wanted = list + cbData + 2;
        std::memcpy(wanted, name, nName);
        _mbsupr(reinterpret_cast<unsigned char*>(wanted));
        // Steps from string to string until the empty one that ends the list; both sides are in
        // capitals, so case does not matter.
        for (char* p = list; *p && !bFound; p += std::strlen(p) + 1) {
            _mbsupr(reinterpret_cast<unsigned char*>(p));
            bFound = FindText(p, wanted) >= 0;
        }
    }
    std::free(list);
    return bFound;
}

BOOL GetWindowsVersion(WindowsVersionInfo& info)
{
    HMODULE hKernel = GetModuleHandleA("KERNEL32.DLL");
    if (!hKernel)
        return FALSE;
    auto pGetVersionEx = LibraryFunction<decltype(::GetVersionExA)>(hKernel, "GetVersionExA");
    if (!pGetVersionEx) {
        // Without GetVersionExA the build stays 0 and the kind must come from the registry, or the
        // whole call fails. The low byte is the major number: 0x0A03 is 3.10.
        DWORD dwVersion = GetVersion();
        info.reported.dwMajor = LOBYTE(LOWORD(dwVersion));
        info.reported.dwMinor = HIBYTE(LOWORD(dwVersion));
        info.reported.dwBuild = 0;
        info.reported.dwKind = kindWinNt;
        info.classified = info.reported;
        DWORD kind = kindWinNt;
        if (!ReadProductType(kind))
            return FALSE;
        info.reported.dwKind = info.classified.dwKind = kind;
        return TRUE;
    }

    OSVERSIONINFOA version;
    std::memset(&version, 0, sizeof version);
    version.dwOSVersionInfoSize = sizeof version;
    if (!pGetVersionEx(&version))
        return FALSE;
    info.reported.dwMajor = version.dwMajorVersion;
    info.reported.dwMinor = version.dwMinorVersion;
    // On the 9x line the high word repeats the version number; only the low word is the build.
    info.reported.dwBuild = LOWORD(version.dwBuildNumber);
    switch (version.dwPlatformId) {
    case VER_PLATFORM_WIN32s:
        info.reported.dwKind = kindWin32s;
        break;
    case VER_PLATFORM_WIN32_WINDOWS:
        info.reported.dwKind = kindWin9x;
        break;
    case VER_PLATFORM_WIN32_NT:
        info.reported.dwKind = kindWinNt;
        break;
    case 3:
        info.reported.dwKind = kindWinCe;
        break;
    default:
        return FALSE;
    }

    if (info.reported.dwKind == kindWin32s) {
        info.classified = {3, 10, 0, kindWin31};
        return TRUE;
    }
    info.classified = info.reported;
    if (version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        // The first match wins. Terminal Server changes only classified, so ClassifyPlatform still
        // takes the NT branch by the reported kind, where IsNtVersion5 fails and bWinNtOther is
        // set. When nothing matches, kindWinNt stays and the call still succeeds.
        DWORD kind = kindWinNt;
        if (ProductSuiteContains("Terminal Server"))
            info.classified.dwKind = kindTerminalServer;
        else if (ProductSuiteContains("Enterprise"))
            info.reported.dwKind = info.classified.dwKind = kindEnterprise;
        else if (ReadProductType(kind))
            info.reported.dwKind = info.classified.dwKind = kind;
    }
    return TRUE;
}

void ClassifyPlatform(const WindowsVersionInfo& info, PlatformFlags& flags)
{
    flags = PlatformFlags{};
    const WindowsIdentification& c = info.classified;
    switch (info.reported.dwKind) {
    case kindWin9x:
        if (IsWin95(c))
            flags.bWin95 = TRUE;
        else if (IsWin98(c))
            flags.bWin98 = TRUE;
        else if (IsWin98SecondEditionOrLater(c)) {
            // 4.10.2222 and 4.90.3000 set a flag here; other builds that get this far leave the
            // flags clear.
            if (c.dwBuild == 2222)
                flags.bWin98 = TRUE;
            else if (c.dwBuild == 3000)
                flags.bWinMe = TRUE;
        }
        break;
    case kindWinNt:
    case kindServerNt:
    case kindLanmanNt:
    case kindLansecNt:
        if (IsNtVersion5(c)) {
            if (c.dwBuild == 2600)
                flags.bWinXp = TRUE;
            else
                flags.bWin2000 = TRUE;
        } else {
            flags.bWinNtOther = TRUE;
        }
        break;
    case kindTerminalServer:
    case kindEnterprise:
        flags.bWinNtOther = TRUE;
        break;
    default:
        break;
    }
}

void DetectPlatform()
{
    // Cleared here as well, because the early return below skips the clearing in ClassifyPlatform.
    g_platform = PlatformFlags{};
    WindowsVersionInfo info;
    if (!GetWindowsVersion(info))
        return;
    ClassifyPlatform(info, g_platform);
}
