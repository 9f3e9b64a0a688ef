#pragma once
#include <windows.h>
#include <cstring>
#include "framework/PathText.h"

// Path of a file named `name` in the folder of `module` (null: the program); false when it does not fit.
inline bool PathBesideModule(HMODULE module, const char* name, char* path, DWORD size)
{
    DWORD length = GetModuleFileNameA(module, path, size);
    if (length == 0 || length >= size)
        return false;
    int slash = FindLastChar(path, '\\');
    char* folderEnd = slash >= 0 ? path + slash + 1 : path;
    if (static_cast<size_t>(folderEnd - path) + std::strlen(name) + 1 > size)
        return false;
    std::strcpy(folderEnd, name);
    return true;
}

// Appends `text` to the file at `path`, creating it when missing.
inline bool AppendToFile(const char* path, const char* text, DWORD length)
{
    HANDLE file = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, text, length, &written, nullptr) && written == length;
    CloseHandle(file);
    return ok != FALSE;
}
