// The functions the planted library exports under the names of the system libraries' own
// functions (so without the system's headers, which declare those names). Each one tells
// PlantedDll.cpp who called it; the functions of VERSION.DLL and COM that the programs call
// then go on to the libraries that implement them under Wine, so that an old program that
// takes them from a planted library still runs to its end, and the rest fail.
#include <cstdint>

void PlantedCalled(const char* pszFunction, void* pReturn);
// The function pszFunction of the system library pszLibrary (null when missing).
void* PlantedSystemFunction(const char* pszLibrary, const char* pszFunction);

namespace {
const intptr_t kFailed = static_cast<int32_t>(0x80004005);  // E_FAIL

template <typename Proc>
Proc Real(const char* pszLibrary, const char* pszFunction)
{
    return reinterpret_cast<Proc>(PlantedSystemFunction(pszLibrary, pszFunction));
}
}  // namespace

#define PLANTED(name, result, ...)                                        \
    extern "C" __declspec(dllexport) intptr_t __stdcall name(__VA_ARGS__) \
    {                                                                     \
        PlantedCalled(#name, __builtin_return_address(0));                \
        return result;                                                    \
    }

#define RECORDED(name) PlantedCalled(#name, __builtin_return_address(0))

// VERSION.DLL (its wide functions are forwarded in Planted.def)
typedef intptr_t(__stdcall* SizeProc)(const char*, void*);
typedef intptr_t(__stdcall* InfoProc)(const char*, unsigned, unsigned, void*);
typedef intptr_t(__stdcall* QueryProc)(const void*, const char*, void*, void*);
extern "C" __declspec(dllexport) intptr_t __stdcall GetFileVersionInfoSizeA(const char* a, void* b)
{
    RECORDED(GetFileVersionInfoSizeA);
    auto pfn = Real<SizeProc>("kernelbase.dll", "GetFileVersionInfoSizeA");
    return pfn ? pfn(a, b) : 0;
}
extern "C" __declspec(dllexport) intptr_t __stdcall GetFileVersionInfoA(const char* a, unsigned b, unsigned c, void* d)
{
    RECORDED(GetFileVersionInfoA);
    auto pfn = Real<InfoProc>("kernelbase.dll", "GetFileVersionInfoA");
    return pfn ? pfn(a, b, c, d) : 0;
}
extern "C" __declspec(dllexport) intptr_t __stdcall VerQueryValueA(const void* a, const char* b, void* c, void* d)
{
    RECORDED(VerQueryValueA);
    auto pfn = Real<QueryProc>("kernelbase.dll", "VerQueryValueA");
    return pfn ? pfn(a, b, c, d) : 0;
}
// OLE32.DLL (the rest of COM is forwarded in Planted.def)
typedef intptr_t(__stdcall* InitProc)(void*, unsigned);
typedef void(__stdcall* UninitProc)();
typedef intptr_t(__stdcall* CreateProc)(const void*, void*, unsigned, const void*, void*);
extern "C" __declspec(dllexport) intptr_t __stdcall CoInitialize(void* a)
{
    RECORDED(CoInitialize);
    auto pfn = Real<InitProc>("combase.dll", "CoInitializeEx");
    return pfn ? pfn(a, 2) : kFailed;  // COINIT_APARTMENTTHREADED
}
extern "C" __declspec(dllexport) void __stdcall CoUninitialize()
{
    RECORDED(CoUninitialize);
    if (auto pfn = Real<UninitProc>("combase.dll", "CoUninitialize"))
        pfn();
}
extern "C" __declspec(dllexport) intptr_t __stdcall CoCreateInstance(const void* a, void* b, unsigned c, const void* d,
                                                                     void* e)
{
    RECORDED(CoCreateInstance);
    auto pfn = Real<CreateProc>("combase.dll", "CoCreateInstance");
    return pfn ? pfn(a, b, c, d, e) : kFailed;
}
// What Wine's COMBASE imports from OLE32.
PLANTED(DestroyRunningObjectTable, 0)
PLANTED(GetClassFile, kFailed, const wchar_t*, void*)
PLANTED(Ole32DllGetClassObject, kFailed, const void*, const void*, void*)
// COMCTL32.DLL
PLANTED(InitCommonControlsEx, 0, const void*)
// SHELL32.DLL
PLANTED(ShellExecuteA, 0, void*, const char*, const char*, const char*, const char*, int)
PLANTED(SHBrowseForFolderA, 0, void*)
PLANTED(SHGetPathFromIDListA, 0, const void*, char*)
PLANTED(SHGetMalloc, kFailed, void*)
// SETUPAPI.DLL
PLANTED(SetupDiGetClassDevsA, -1, const void*, const char*, void*, unsigned)
PLANTED(SetupDiEnumDeviceInterfaces, 0, void*, void*, const void*, unsigned, void*)
PLANTED(SetupDiGetDeviceInterfaceDetailA, 0, void*, void*, void*, unsigned, void*, void*)
PLANTED(SetupDiDestroyDeviceInfoList, 0, void*)
