#pragma once
#include <string>
#include <vector>
#include <windows.h>

// A dialog template as the dialog manager reads it from a module's resources.
struct DialogControl {
    DWORD dwId;
    DWORD dwStyle;
    short x, y, cx, cy;
    std::wstring className;  // "Button", "Static", ... also for the predefined class atoms
};

struct DialogTemplate {
    DWORD dwStyle = 0;
    DWORD dwExStyle = 0;
    short cx = 0, cy = 0;
    WORD wPointSize = 0;
    WORD wWeight = 0;
    BYTE bItalic = 0;
    BYTE bCharSet = DEFAULT_CHARSET;
    std::wstring faceName;
    std::vector<DialogControl> controls;

    const DialogControl* Control(DWORD dwId) const;
};

// Reads dialog resource wId (DLGTEMPLATE or DLGTEMPLATEEX); false when it is missing or malformed.
bool LoadDialogTemplate(HMODULE hModule, WORD wId, DialogTemplate& dialog);
