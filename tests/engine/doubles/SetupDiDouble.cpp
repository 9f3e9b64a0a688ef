// Test double of the four device functions of the system's device installation library:
// lists the device interfaces a test lays out and records every call it receives.
#define _SETUPAPI_  // this library defines the functions the header declares as imports
#include <windows.h>
#include <setupapi.h>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {
// The records as the caller's build lays them out (their sizes differ between 32 and 64 bits).
typedef SP_DEVICE_INTERFACE_DATA InterfaceData;
typedef SP_DEVICE_INTERFACE_DETAIL_DATA_A InterfaceDetail;

struct Device {
    bool enumOk;
    bool detailOk;
    std::string path;
};

std::vector<Device> g_devices;
std::string g_calls;
HANDLE const kDeviceSet = reinterpret_cast<HANDLE>(0x5E70);

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Record(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    g_calls += line;
    g_calls += '\n';
}
}  // namespace

// Devices of the list: entry i is interface i; a null path makes enumeration fail there,
// a path starting with '!' makes the detail call fail.
extern "C" __declspec(dllexport) void DoubleSetDevices(const char* const* paths, int count)
{
    g_devices.clear();
    g_calls.clear();
    for (int i = 0; i < count; ++i) {
        const char* p = paths[i];
        g_devices.push_back({p != nullptr, p && p[0] != '!', p ? (p[0] == '!' ? p + 1 : p) : ""});
    }
}

extern "C" __declspec(dllexport) const char* DoubleCalls() { return g_calls.c_str(); }

extern "C" __declspec(dllexport) HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* guid, PCSTR enumerator, HWND hwnd,
                                                                       DWORD flags)
{
    Record("classdevs {%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X} enumerator=%s window=%s flags=0x%lX",
           guid->Data1, guid->Data2, guid->Data3, guid->Data4[0], guid->Data4[1], guid->Data4[2], guid->Data4[3],
           guid->Data4[4], guid->Data4[5], guid->Data4[6], guid->Data4[7], enumerator ? enumerator : "null",
           hwnd ? "set" : "null", flags);
    return kDeviceSet;
}

extern "C" __declspec(dllexport) BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO set, PSP_DEVINFO_DATA,
                                                                         const GUID* guid, DWORD index,
                                                                         InterfaceData* data)
{
    Record("enum %lu set=%s size=%lu", index, set == kDeviceSet ? "ok" : "other", data ? data->cbSize : 0);
    if (index >= g_devices.size() || !g_devices[index].enumOk || !data || data->cbSize != sizeof(InterfaceData)) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return FALSE;
    }
    data->InterfaceClassGuid = *guid;
    data->Reserved = index;
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, InterfaceData* data,
                                                                              InterfaceDetail* detail, DWORD size,
                                                                              DWORD* required, PSP_DEVINFO_DATA)
{
    DWORD index = static_cast<DWORD>(data->Reserved);
    Record("detail %lu size=%lu record=%lu", index, size, detail ? detail->cbSize : 0);
    const Device& device = g_devices[index];
    DWORD needed = static_cast<DWORD>(offsetof(InterfaceDetail, DevicePath) + device.path.size() + 1);
    if (required)
        *required = needed;
    if (!device.detailOk || !detail || detail->cbSize != sizeof(InterfaceDetail) || size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    std::memcpy(detail->DevicePath, device.path.c_str(), device.path.size() + 1);
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO set)
{
    Record("destroy set=%s", set == kDeviceSet ? "ok" : "other");
    return TRUE;
}
