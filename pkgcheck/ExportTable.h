#pragma once
#include <string>
#include <vector>

// What reading a library's export table from its file gave.
enum class ExportRead {
    read,         // the names are those of its export table (none when it has no table)
    unreadable,   // the file cannot be opened or read
    notAnImage,   // not a Windows program file of 32 or 64 bits, or its tables lie outside it
};

// The names a Windows library exports, read from the file itself rather than by loading
// it, so that a checker of either bitness reads the libraries of both (PE32 and PE32+).
ExportRead ReadExportNames(const std::string& path, std::vector<std::string>& names);
