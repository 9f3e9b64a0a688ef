/*
 * Fetches USER32 functions by name at run time and hands them out as one table, whole or not at
 * all. LookUpOnce fills two globals on first use, the table pointer and the yes-or-no answer;
 * AfxReplaceWideFunctions later changes only the pointer.
 */
#include "framework/WideFunctions.h"

#include "framework/LibraryLoader.h"

namespace {
#ifdef _WIN64
#define WIDE_WINDOW_LONG(name) #name "PtrW"
#else
#define WIDE_WINDOW_LONG(name) #name "W"
#endif
// LookUp uses these positions as indices, so a reordered name would put the wrong function behind
// a member.
const char* const g_names[] = {
    "CallWindowProcW",      "CreateDialogIndirectParamW",  "DefWindowProcW", "DispatchMessageW",
    "DrawTextW",            "GetMessageW",                 WIDE_WINDOW_LONG(GetWindowLong),
    "GetWindowTextLengthW", "GetWindowTextW",              "IsDialogMessageW",
    WIDE_WINDOW_LONG(SetWindowLong), "SetWindowTextW",     nullptr};
#undef WIDE_WINDOW_LONG
constexpr size_t kCount = sizeof g_names / sizeof g_names[0] - 1;
// Compares counts only; a swapped order still compiles.
static_assert(sizeof(WideFunctions) == kCount * sizeof(FARPROC), "one name per member of WideFunctions");

bool g_bLookedUp = false;
WideFunctions g_table;
const WideFunctions* g_pTable = nullptr;
BOOL g_bWide = FALSE;

template <typename Function>
bool Find(HMODULE hModule, size_t nIndex, Function*& pfn)
{
    pfn = LibraryFunction<Function>(hModule, g_names[nIndex]);
    return pfn != nullptr;
}

const WideFunctions* LookUp()
{
    if ((::GetVersion() & 0x80000000u) != 0)
        return nullptr;
    HMODULE hUser = ::GetModuleHandleA("user32.dll");
    WideFunctions& t = g_table;
    // The chain stops at the first missing name and can leave the table part-filled; null is then
    // returned, so that state is not handed out.
    bool bFound = hUser && Find(hUser, 0, t.pfnCallWindowProc) && Find(hUser, 1, t.pfnCreateDialogIndirectParam) &&
                  Find(hUser, 2, t.pfnDefWindowProc) && Find(hUser, 3, t.pfnDispatchMessage) &&
                  Find(hUser, 4, t.pfnDrawText) && Find(hUser, 5, t.pfnGetMessage) &&
                  Find(hUser, 6, t.pfnGetWindowLongPtr) && Find(hUser, 7, t.pfnGetWindowTextLength) &&
                  Find(hUser, 8, t.pfnGetWindowText) && Find(hUser, 9, t.pfnIsDialogMessage) &&
                  Find(hUser, 10, t.pfnSetWindowLongPtr) && Find(hUser, 11, t.pfnSetWindowText);
    return bFound ? &g_table : nullptr;
}
}  // namespace

namespace {
void LookUpOnce()
{
    // A flag of its own, since a null table is also a finished result.
    if (g_bLookedUp)
        return;
    g_pTable = LookUp();
    g_bWide = g_pTable != nullptr;
    g_bLookedUp = true;
}
}  // namespace

BOOL AfxHasWideWindows()
{
    LookUpOnce();
    return g_bWide;
}

const WideFunctions* AfxWideFunctions()
{
    LookUpOnce();
    return g_pTable;
}

const char* const* AfxWideFunctionNames() { return g_names; }

const WideFunctions* AfxReplaceWideFunctions(const WideFunctions* pTable)
{
    // Without this, a first lookup made later would overwrite pTable.
    LookUpOnce();
    const WideFunctions* pBefore = g_pTable;
    g_pTable = pTable;
    return pBefore;
}
