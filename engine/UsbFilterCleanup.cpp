#include "engine/UsbFilterCleanup.h"

#include <cstdio>
#include <cstring>
#include <setupapi.h>
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "framework/LibraryLoader.h"

namespace {
// GUID_DEVINTERFACE_USB_DEVICE
const GUID kUsbDeviceInterface = {0xA5DCBF10, 0x6530, 0x11D2, {0x90, 0x1F, 0x00, 0xC0, 0x4F, 0xB9, 0x51, 0xED}};
// Upper bound of the walk: indexes 0 to 127 are tried.
const int kMaxInterfaces = 128;
const DWORD kDetailBufferSize = 256;
// Must stay in lower case, because the name read from the registry is lower-cased before the
// comparison.
const char kDriverName[] = "ptrfilt.sys";
const char kDevicePathPrefix[] = "\\\\.\\";

struct DeviceFunctions {
    decltype(::SetupDiDestroyDeviceInfoList)* pfnDestroyList = nullptr;
    decltype(::SetupDiGetDeviceInterfaceDetailA)* pfnGetDetail = nullptr;
    decltype(::SetupDiEnumDeviceInterfaces)* pfnEnum = nullptr;
    decltype(::SetupDiGetClassDevsA)* pfnGetClassDevs = nullptr;
};

// Resolved in this order, stopping at the first name the library lacks.
BOOL FindDeviceFunctions(HMODULE hLibrary, DeviceFunctions& fn)
{
    return (fn.pfnDestroyList = LibraryFunction<decltype(::SetupDiDestroyDeviceInfoList)>(
                hLibrary, "SetupDiDestroyDeviceInfoList")) &&
           (fn.pfnGetDetail = LibraryFunction<decltype(::SetupDiGetDeviceInterfaceDetailA)>(
                hLibrary, "SetupDiGetDeviceInterfaceDetailA")) &&
           (fn.pfnEnum = LibraryFunction<decltype(::SetupDiEnumDeviceInterfaces)>(hLibrary,
                                                                                 "SetupDiEnumDeviceInterfaces")) &&
           (fn.pfnGetClassDevs = LibraryFunction<decltype(::SetupDiGetClassDevsA)>(hLibrary, "SetupDiGetClassDevsA"));
}

// Gives the registry spelling with braces; kUsbDeviceInterface becomes
// {A5DCBF10-6530-11D2-901F-00C04FB951ED}.
CString GuidText(const GUID& guid)
{
    CString text;
    text.Format("{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
                guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
                guid.Data4[6], guid.Data4[7]);
    return text;
}

// Takes this driver out of the current key's "LowerFilters" when it is the first name
// of the list; other drivers of the list are kept.
void RemoveDriverFromFilters(CRegistryAccess& reg)
{
    // The list is a run of zero-terminated names; the zeroed buffer also ends a value shorter than
    // the buffer that was stored without its terminator.
    BYTE data[260] = {};
    DWORD cbData = reg.GetBinary("LowerFilters", data);
    if (cbData == 0)
        return;
    CString first(reinterpret_cast<LPCSTR>(data));
    first.MakeLower();
    if (first != kDriverName)
        return;

    // The names that follow, each with its zero byte, up to an empty name or the data's end.
    BYTE rest[260] = {};
    DWORD cbRest = 0;
    // With "ptrfilt.sys", "abc.sys" and the closing zero, pos starts at 12, the 7 characters of
    // "abc.sys" make cbRest 8, and the loop stops at the zero at 20.
    DWORD pos = static_cast<DWORD>(std::strlen(reinterpret_cast<LPCSTR>(data))) + 1;
    while (pos < cbData && data[pos] != 0) {
        // The length is bounded by the data left, since the last name may lack its zero byte.
        DWORD len = static_cast<DWORD>(strnlen(reinterpret_cast<LPCSTR>(data + pos), cbData - pos));
        std::memcpy(rest + cbRest, data + pos, len);
        cbRest += len + 1;
        pos += len + 1;
    }
    // An empty list is not written back; the value itself goes.
    if (cbRest == 0) {
        reg.DeleteValue("LowerFilters");
        return;
    }
    // The value keeps the registry type it had. The extra byte in cbRest + 1 is the empty name
    // that closes the list.
    DWORD dwType = reg.GetValueType("LowerFilters");
    reg.SetBinary("LowerFilters", rest, cbRest + 1, dwType);
}

void CleanInterface(const char* pszDevicePath, const CString& strGuid)
{
    if (std::strncmp(pszDevicePath, kDevicePathPrefix, 4) != 0)
        return;
    CString strKeyName = CString("##.#") + (pszDevicePath + 4);
    CString strClassKey;
    strClassKey.Format("%s%s\\%s", "System\\CurrentControlSet\\Control\\DeviceClasses\\",
                       strGuid.GetString(), strKeyName.GetString());

    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    if (!reg.OpenKey(strClassKey, FALSE))
        return;
    CString strInstance = reg.GetString("DeviceInstance", "");
    if (strInstance.IsEmpty())
        return;
    // Without its instance key the device is skipped: the class key's values are not its filters.
    if (!reg.OpenKey("Enum\\" + strInstance, FALSE))
        return;
    RemoveDriverFromFilters(reg);
}

void WalkUsbInterfaces(const DeviceFunctions& fn)
{
    CString strGuid = GuidText(kUsbDeviceInterface);
    HDEVINFO hDevices =
        fn.pfnGetClassDevs(&kUsbDeviceInterface, nullptr, nullptr, DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
    for (int i = 0; i < kMaxInterfaces; ++i) {
        SP_DEVICE_INTERFACE_DATA interfaceData = {};
        interfaceData.cbSize = sizeof interfaceData;
        // A failed index is passed over rather than ending the walk.
        if (!fn.pfnEnum(hDevices, nullptr, &kUsbDeviceInterface, static_cast<DWORD>(i), &interfaceData))
            continue;
        // The record's fixed part is followed by room for the path and its terminator.
        alignas(SP_DEVICE_INTERFACE_DETAIL_DATA_A) BYTE detailBuffer[kDetailBufferSize] = {};
        auto* pDetail = reinterpret_cast<PSP_DEVICE_INTERFACE_DETAIL_DATA_A>(detailBuffer);
        // The function expects the size of the fixed structure here; the size of the whole buffer
        // goes in as a separate argument.
        pDetail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_A);
        DWORD cbRequired = 0;
        if (!fn.pfnGetDetail(hDevices, &interfaceData, pDetail, kDetailBufferSize, &cbRequired, nullptr))
            continue;
        detailBuffer[kDetailBufferSize - 1] = 0;
        CleanInterface(pDetail->DevicePath, strGuid);
    }
    fn.pfnDestroyList(hDevices);
}
}  // namespace

void RemoveUsbLowerFilters()
{
    if (!g_platform.IsWin9x())
        return;
    char szLibrary[MAX_PATH];
    if (!SystemLibraryPath(szLibrary, sizeof szLibrary, "SETUPAPI.DLL"))
        return;
    RemoveUsbLowerFiltersWith(szLibrary);
}

void RemoveUsbLowerFiltersWith(LPCSTR pszLibrary)
{
    DeviceFunctions fn;
    CScopedLibrary library;
    // The libraries it imports are looked for beside it, not in the launcher's folder.
    if (LoadLibraryAt(library, pszLibrary) && FindDeviceFunctions(library, fn))
        WalkUsbInterfaces(fn);
}
