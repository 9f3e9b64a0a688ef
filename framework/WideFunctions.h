#pragma once
#include "framework/Afx.h"

// The UTF-16 window functions of USER32 that the library calls on the NT family only.
// Windows 95, 98 and Me do not implement them (some are missing from their USER32
// altogether, which would keep a library that imports them from loading), so they are
// never imported: they are looked up once per process, on the NT family only.
struct WideFunctions {
    decltype(&::CallWindowProcW) pfnCallWindowProc;
    decltype(&::CreateDialogIndirectParamW) pfnCreateDialogIndirectParam;
    decltype(&::DefWindowProcW) pfnDefWindowProc;
    decltype(&::DispatchMessageW) pfnDispatchMessage;
    decltype(&::DrawTextW) pfnDrawText;
    decltype(&::GetMessageW) pfnGetMessage;
    decltype(&::GetWindowLongPtrW) pfnGetWindowLongPtr;
    decltype(&::GetWindowTextLengthW) pfnGetWindowTextLength;
    decltype(&::GetWindowTextW) pfnGetWindowText;
    decltype(&::IsDialogMessageW) pfnIsDialogMessage;
    decltype(&::SetWindowLongPtrW) pfnSetWindowLongPtr;
    decltype(&::SetWindowTextW) pfnSetWindowText;
};

// Whether windows take UTF-16 texts: the NT family, with every function of the table found.
// Windows 9x has only the ANSI calls (GetVersion's high bit), through which a text then goes
// in its own code page. Decided once per process, whatever a test puts into the table.
BOOL AfxHasWideWindows();

// The table, or null on Windows 9x and when any of its functions is missing (the library
// then uses the ANSI functions, as on 9x). Callers ask AfxHasWideWindows() first.
const WideFunctions* AfxWideFunctions();

// The names looked up for the table, in the order of its members, null-terminated
// (GetWindowLongPtrW and SetWindowLongPtrW are GetWindowLongW and SetWindowLongW in 32 bits).
const char* const* AfxWideFunctionNames();

// Makes pTable the one AfxWideFunctions() gives from now on (null: none), leaving
// AfxHasWideWindows() as it was; returns the one before. For tests that check which functions a run calls.
const WideFunctions* AfxReplaceWideFunctions(const WideFunctions* pTable);
