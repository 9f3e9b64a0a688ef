// Times every parser of a file from outside on the largest input it accepts (1 MiB for the
// initialization files, the uninstall log and the uninstall texts, 256 shortcuts, an export
// table of 65,535 sections and 1,000,000 names), in the shapes that cost it most (many keys,
// many sections, one long line, many tiny lines or records, double-byte texts whose second
// byte is 0x5C), each of which must take under a second. The uninstaller's removal walk is
// not among them: it acts on the system as it goes.
//   scripts/wine-run.sh build/bench/bench_parsers.exe <package folder>
// Run it under a double-byte system code page too (WIZ_LANG=ja_JP.UTF-8).
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "RemoveLog.h"
#include "core/CProfileReader.h"
#include "core/PackageText.h"
#include "core/ProductDescription.h"
#include "core/SetupAnswers.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/CSetupFolders.h"
#include "engine/InstallLog.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"
#include "pkgcheck/ExportTable.h"
#include "pkgcheck/Finding.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/ProfileFile.h"

namespace {
const size_t kMiB = 1 << 20;
// The scratch folder under the temporary path; Put and Copy take names relative to it. Set once in
// main, before the first row.
std::string g_folder;

bool Put(const std::string& name, const std::string& bytes)
{
    // CREATE_ALWAYS empties an existing file, so nothing of a longer earlier input stays behind
    // the new one.
    HANDLE hFile = CreateFileA((g_folder + "\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return false;
    DWORD dwWritten = 0;
    // A short write counts as a failure too, as on a full disk.
    const bool ok = WriteFile(hFile, bytes.data(), static_cast<DWORD>(bytes.size()), &dwWritten, nullptr) &&
                    dwWritten == bytes.size();
    CloseHandle(hFile);
    return ok;
}

bool Copy(const std::string& from, const std::string& name)
{
    // FALSE lets the copy replace an existing file, which restores an input that a row has
    // overwritten.
    return CopyFileA(from.c_str(), (g_folder + "\\" + name).c_str(), FALSE) != FALSE;
}

// Lines "<make(i)>\r\n" up to size bytes.
std::string Lines(size_t nSize, const std::function<std::string(size_t)>& make, std::string text = std::string())
{
    // The text passed in counts towards the size, and a line that would cross it is dropped whole.
    // With "[MSG]\r\n" (7 bytes) and empty lines of 2 bytes, 524,284 lines fit and the result is
    // 1,048,575 bytes long.
    for (size_t i = 0;; ++i) {
        const std::string line = make(i) + "\r\n";
        if (text.size() + line.size() > nSize)
            return text;
        text += line;
    }
}

// Log records of the type until the log holds size bytes.
std::string Records(size_t nSize, BYTE nType, const std::function<std::string(size_t)>& make)
{
    std::string log;
    for (size_t i = 0;; ++i) {
        const std::string text = make(i);
        // The 2 are the type byte in front and the zero behind. "C:\f\000000" has 11 characters,
        // so a record takes 13 bytes and 80,659 of them fit in 1 MiB.
        if (log.size() + text.size() + 2 > nSize)
            return log;
        log += static_cast<char>(nType);
        log += text;
        log += '\0';
    }
}

std::string Hex(size_t n)
{
    char sz[24];
    // Padded to six digits, so 255 gives 0000ff and the records of one row keep the same length.
    std::snprintf(sz, sizeof sz, "%06zx", n);
    return sz;
}

template <class T>
void PutAt(std::string& image, size_t at, const T& value)
{
    // Copied bytewise, because the offsets need not be aligned for T. The caller keeps at + sizeof
    // value within the image.
    std::memcpy(&image[at], &value, sizeof value);
}

// A 32-bit library with nSections sections, the last of which holds an export table of
// nNames names.
std::string LargeExportTable(WORD nSections, DWORD nNames)
{
    // The NT headers follow the DOS header directly, with no stub program between them.
    const size_t nt = sizeof(IMAGE_DOS_HEADER);
    const size_t optional = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
    const size_t table = optional + sizeof(IMAGE_OPTIONAL_HEADER32);
    // Rounded up to a multiple of 0x1000. For 65,535 sections the table ends at 312 + 65,535 * 40
    // = 2,621,712, so the export section's data starts at 2,625,536.
    const size_t nHeaders = (table + nSections * sizeof(IMAGE_SECTION_HEADER) + 0xFFF) & ~size_t(0xFFF);
    // Above every other section: with 65,535 sections the highest of the others ends at 0xFFFF000,
    // so no two address ranges overlap.
    const DWORD dwAddress = 0x10000000;
    const DWORD dwDirectory = sizeof(IMAGE_EXPORT_DIRECTORY);
    const DWORD dwNames = dwDirectory;
    // Offset of the next name's text within the section. It starts behind the directory and the
    // pointers, at 40 + 4,000,000 = 4,000,040 for a million names, and moves on with each name.
    DWORD dwText = dwNames + 4 * nNames;
    // Zero-filled up to the first name's text, so directory and pointers can be put in place while
    // the names are appended behind them.
    std::string image(nHeaders + dwText, '\0');
    IMAGE_DOS_HEADER dos = {};
    dos.e_magic = IMAGE_DOS_SIGNATURE;
    dos.e_lfanew = static_cast<LONG>(nt);
    PutAt(image, 0, dos);
    PutAt(image, nt, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    IMAGE_FILE_HEADER header = {};
    header.Machine = IMAGE_FILE_MACHINE_I386;
    header.NumberOfSections = nSections;
    header.SizeOfOptionalHeader = sizeof(IMAGE_OPTIONAL_HEADER32);
    PutAt(image, nt + offsetof(IMAGE_NT_HEADERS32, FileHeader), header);
    IMAGE_OPTIONAL_HEADER32 opt = {};
    opt.Magic = IMAGE_NT_OPTIONAL_HDR32_MAGIC;
    opt.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
    opt.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress = dwAddress;
    PutAt(image, optional, opt);
    IMAGE_EXPORT_DIRECTORY directory = {};
    directory.NumberOfNames = nNames;
    directory.AddressOfNames = dwAddress + dwNames;
    PutAt(image, nHeaders, directory);
    for (DWORD i = 0; i < nNames; ++i) {
        // Written before dwText moves on, so the pointer gives the address of the name appended
        // next.
        PutAt(image, nHeaders + dwNames + 4 * i, dwAddress + dwText);
        const std::string name = "Function" + Hex(i);
        // The extra byte takes the string's terminating zero along. "Function000000" needs 15
        // bytes, so a million names take 15,000,000.
        image.append(name.c_str(), name.size() + 1);
        dwText += static_cast<DWORD>(name.size()) + 1;
    }
    // Sections before the export one, each of a page somewhere below it.
    for (WORD s = 0; s + 1 < nSections; ++s) {
        IMAGE_SECTION_HEADER sh = {};
        sh.VirtualAddress = 0x1000 + 0x1000u * s;
        sh.Misc.VirtualSize = sh.SizeOfRawData = 0x1000;
        // The raw data points at the start of the file, so these sections add headers to walk
        // through but no bytes to the image.
        sh.PointerToRawData = 0;
        PutAt(image, table + s * sizeof sh, sh);
    }
    IMAGE_SECTION_HEADER sh = {};
    sh.VirtualAddress = dwAddress;
    // Set after the names are appended, when dwText has become the section's full size: 19,000,040
    // bytes for a million names.
    sh.Misc.VirtualSize = sh.SizeOfRawData = dwText;
    sh.PointerToRawData = static_cast<DWORD>(nHeaders);
    // The export section goes last, so a search from the front of the table passes all the others
    // first. nSections must be at least 1.
    PutAt(image, table + (nSections - 1) * sizeof sh, sh);
    return image;
}

double Seconds(const std::function<void()>& run)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    // The best of three passes is kept, which leaves out delays caused by other work on the
    // machine. run is called three times without a new preparation, so a run that changes its
    // input has to restore it itself.
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        QueryPerformanceCounter(&start);
        run();
        QueryPerformanceCounter(&end);
        const double d = static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart;
        best = d < best ? d : best;
    }
    return best;
}

int g_nOver = 0;
size_t g_nPrepared = 0;  // the input's size, for a row whose input its preparation makes

void Row(const char* pszWhat, size_t nBytes, const std::function<void()>& prepare, const std::function<void()>& run)
{
    g_nPrepared = 0;
    // The preparation comes first and outside the measured time.
    prepare();
    // A row passes 0 when its input does not exist before the preparation; the size is then read
    // from g_nPrepared, which the preparation sets.
    nBytes = nBytes ? nBytes : g_nPrepared;
    const double d = Seconds(run);
    // Adds 1 for a time of one second or more; main turns the count into the exit code.
    g_nOver += d >= 1.0;
    std::printf("%-58s %9zu bytes %8.3f s  %s\n", pszWhat, nBytes, d, d < 1.0 ? "under 1 s" : "OVER 1 s");
    // Flushed at once, so finished rows can be seen while a slow one is still running.
    std::fflush(stdout);
}
}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_parsers <package folder>\n");
        // 2 tells a wrong call apart from 1, a row over the limit.
        return 2;
    }
    const std::string package = argv[1];
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof szTemp, szTemp);
    // GetTempPathA returns the path with a final backslash, so none is added.
    g_folder = std::string(szTemp) + "bench-parsers";
    // CreateDirectoryA makes one level at a time, so the parent comes first. Folders left by an
    // earlier run are simply used again.
    CreateDirectoryA(g_folder.c_str(), nullptr);
    CreateDirectoryA((g_folder + "\\txt-0001").c_str(), nullptr);
    // The rows work on copies, since several of them overwrite the language file and setupm.ini.
    for (const LanguageRow& row : LanguageTable)
        Copy(package + "\\txt-0001\\wizardtx." + row.pszCode, std::string("txt-0001\\wizardtx.") + row.pszCode);
    Copy(package + "\\setupm.ini", "setupm.ini");
    // The globals a real session fills before it loads its texts; they have to be set before the
    // first row.
    lstrcpynA(g_szSourceFolder, g_folder.c_str(), kPathBufferSize);
    lstrcpynA(g_szTargetFolder, g_folder.c_str(), kPathBufferSize);
    g_pszLanguageCode = "enu";
    std::printf("code page %u\n", GetACP());

    const std::string log = g_folder + "\\remove00.log";
    std::string bytes;
    // Makes a preparation that places content in bytes. The content is copied into the returned
    // function, so it does not depend on the argument's lifetime, while bytes is shared with the
    // runs by reference.
    auto earlier = [&](const std::string& content) {
        return [&, content]() {
            bytes = content;
        };
    };
    // The earlier log is written again in every pass, because CreateInstallLog makes a log under
    // the same name. The time of that write is therefore part of the result.
    auto reinstall = [&]() {
        Put("remove00.log", bytes);
        CreateInstallLog(log.c_str());
        AppendLogRecord(logFile, (g_folder + "\\ptrtray.exe").c_str());
        CloseInstallLog();
    };
    const std::string distinct = Records(kMiB, logFolder, [](size_t i) { return "C:\\f\\" + Hex(i); });
    Row("earlier log: distinct records", distinct.size(), earlier(distinct), reinstall);
    // Neighbours form a pair: i = 0 gives c:\f\000000 and i = 1 gives C:\F\000000, equal except
    // for case.
    const std::string cased = Records(kMiB, logFolder, [](size_t i) { return (i % 2 ? "C:\\F\\" : "c:\\f\\") + Hex(i / 2); });
    Row("earlier log: every record twice, in another case", cased.size(), earlier(cased), reinstall);
    // 74,898 records of 14 bytes fit, so those from 40,000 on repeat earlier texts. The final 0x81
    // is a lead byte in code pages such as 932; stepping two bytes from there would jump over the
    // terminating zero.
    const std::string lead = Records(kMiB, logFolder, [](size_t i) { return "C:\\\x83\x5C" + Hex(i % 40000) + "\x81"; });
    Row("earlier log: double-byte texts ending in a lead byte", lead.size(), earlier(lead), reinstall);
    // 3 bytes a record give 349,525 records with just 26 different texts, so nearly all are
    // duplicates.
    const std::string tiny = Records(kMiB, logFolder, [](size_t i) { return std::string(1, static_cast<char>('a' + i % 26)); });
    Row("earlier log: tiny records", tiny.size(), earlier(tiny), reinstall);
    // One question is asked after the read, about the path of the second record.
    Row("earlier log's folders (reinstall's own-folder check)", distinct.size(), earlier(distinct), [&]() {
        Put("remove00.log", bytes);
        CSetupFolders folders;
        folders.ReadEarlierLog(log.c_str());
        folders.IsOwn(CString("C:\\f\\000001"));
    });

    // The installed size as the uninstall entry measures it, on earlier logs of file records.
    auto measure = [&]() {
        // As in reinstall, the log is put back before each pass. The size is asked for between
        // creating and closing the log, while it is open.
        Put("remove00.log", bytes);
        CreateInstallLog(log.c_str());
        InstalledSizeKB();
        CloseInstallLog();
    };
    const std::string files = Records(kMiB, logFile, [](size_t i) { return "C:\\f\\" + Hex(i); });
    Row("installed size: files in one missing folder", files.size(), earlier(files), measure);
    const std::string here = g_folder + "\\";
    // The scratch folder exists but holds no files of these names, so the folder is found and the
    // files are not.
    const std::string oneFolder = Records(kMiB, logFile, [&](size_t i) { return here + Hex(i); });
    Row("installed size: files in one existing folder", oneFolder.size(), earlier(oneFolder), measure);

    // Worst cases of the measure: no two files in one folder, each folder missing.
    const std::string scattered = Records(kMiB, logFile, [](size_t i) { return "C:\\f" + Hex(i) + "\\x"; });
    Row("installed size: each file in a missing folder of its own", scattered.size(), earlier(scattered), measure);
    const std::string nested = Records(kMiB, logFile, [](size_t i) { return "C:\\f" + Hex(i) + "\\a\\x"; });
    Row("installed size: each in a missing folder and parent of its own", nested.size(), earlier(nested), measure);
    // A path is 252 characters long, still below MAX_PATH, and 4,128 such records of 254 bytes
    // fit.
    const std::string deep = Records(kMiB, logFile, [](size_t i) {
        std::string path = "C:\\f" + Hex(i);
        for (int d = 0; d < 120; ++d)
            path += "\\a";
        return path + "\\x";
    });
    Row("installed size: each 120 folders deep in a missing folder of its own", deep.size(), earlier(deep), measure);
    std::string deepest = "C:";
    // Ends at 1 MiB minus 4 bytes, that is 524,285 times "\a" behind the drive.
    while (deepest.size() + 4 < kMiB)
        deepest += "\\a";
    // With its type byte and zero the path takes 1 MiB minus 2 bytes, so exactly one record fits.
    deepest = Records(kMiB, logFile, [&](size_t) { return deepest; });
    Row("installed size: one file 524,000 folders deep", deepest.size(), earlier(deepest), measure);
    const std::string below = Records(kMiB, logFile, [&](size_t i) { return here + "m" + Hex(i) + "\\x"; });
    Row("installed size: each in a missing folder in an existing one", below.size(), earlier(below), measure);
    // The byte 0x5C is the code of a backslash, but behind 0x83 it is half of a character in a
    // code page such as 932. Taking it for a separator would split the path at the wrong place.
    const std::string wide = Records(kMiB, logFile, [](size_t i) { return "C:\\\x83\x5C" + Hex(i) + "\\\x83\x5C"; });
    Row("installed size: double-byte names, each in a folder of its own", wide.size(), earlier(wide), measure);

    // Files that are there: 1,000 folders of 10 files, the log naming 20 files in each.
    std::string many;
    // The size is passed as 0, since many is filled in the preparation, after the arguments have
    // been evaluated.
    Row("installed size: files in 1,000 existing folders", 0, [&]() {
        for (int d = 0; d < 1000; ++d) {
            const std::string folder = "d" + Hex(d);
            CreateDirectoryA((here + folder).c_str(), nullptr);
            for (int f = 0; f < 10; ++f)
                Put(folder + "\\" + Hex(f), std::string(100 + f, 'x'));
        }
        // The folder changes with every record and the file after each 1,000: i = 12,345 names
        // file 12 in folder 345. The files made are 0 to 9, so this one is missing.
        many = Records(kMiB, logFile, [&](size_t i) { return here + "d" + Hex(i % 1000) + "\\" + Hex(i / 1000); });
        bytes = many;
        g_nPrepared = many.size();
    }, measure);
    // Every file named by its long name and by its short one.
    std::string names;
    Row("installed size: long and short names of 6,000 files", 0, [&]() {
        CreateDirectoryA((here + "names").c_str(), nullptr);
        std::vector<std::string> texts;
        for (int f = 0; f < 6000; ++f) {
            const std::string name = "names\\long file name " + Hex(f) + ".data";
            // Sizes run from 0 to 499 bytes, so empty files are among them.
            Put(name, std::string(f % 500, 'x'));
            char szShort[MAX_PATH] = "";
            GetShortPathNameA((here + name).c_str(), szShort, sizeof szShort);
            texts.push_back(here + name);
            texts.push_back(szShort);
        }
        // The long and the short name of a file stand side by side, and the list starts over until
        // the log is full. A file is thus named many times under two spellings.
        names = Records(kMiB, logFile, [&](size_t i) { return texts[i % texts.size()]; });
        bytes = names;
        g_nPrepared = names.size();
    }, measure);

    // The uninstaller's reader of the log: every record checked before anything is removed.
    auto removeLog = [&]() {
        RemoveLog parsed;
        ParseRemoveLog(bytes.data(), bytes.size(), parsed);
        // The volatile read uses the result, so the compiler cannot drop the parsing as dead code.
        volatile size_t n = parsed.Count();
        (void)n;
    };
    Row("uninstaller's log: file records", files.size(), earlier(files), removeLog);
    const std::string tinyPaths = Records(kMiB, logFile, [](size_t i) { return std::string("C:\\") + static_cast<char>('a' + i % 26); });
    Row("uninstaller's log: tiny path records", tinyPaths.size(), earlier(tinyPaths), removeLog);
    const std::string tinyValues = Records(kMiB, logRunValue, [](size_t i) { return std::string(1, static_cast<char>('a' + i % 26)); });
    Row("uninstaller's log: one-character records", tinyValues.size(), earlier(tinyValues), removeLog);
    // The text is 1 MiB minus 3 bytes and its record 1 MiB minus 1, so a second one does not fit.
    const std::string longPath = Records(kMiB, logFile, [](size_t) { return "C:\\" + std::string(kMiB - 6, 'a'); });
    Row("uninstaller's log: one record of 1 MiB", longPath.size(), earlier(longPath), removeLog);
    Row("uninstaller's log: double-byte paths", wide.size(), earlier(wide), removeLog);

    auto icons = [](size_t nEntries) {
        std::string ini = "[Target]\r\nFolder=Nimbrel Wheel Mouse\r\n[Icons]\r\n";
        // The keys count from 1, without gaps.
        for (size_t i = 1; i <= nEntries; ++i)
            ini += std::to_string(i) + "=ptrtray.exe,Nimbrel Tool " + std::to_string(i) + "\r\n";
        return ini;
    };
    const std::string icons256 = icons(256), icons16000 = icons(16000);
    // The file is written once in the preparation; the three passes only read it.
    Row("Icons: 256 entries (all the setup reads)", icons256.size(), [&]() { Put("setupm.ini", icons256); },
        []() { LongestShortcutName(); });
    Row("Icons: 16,000 entries", icons16000.size(), [&]() { Put("setupm.ini", icons16000); },
        []() { LongestShortcutName(); });
    Row("checker on Icons: 16,000 entries", icons16000.size(), [&]() { Put("setupm.ini", icons16000); }, [&]() {
        CFindings findings;
        CheckProductDescription(g_folder, findings);
        CheckShortcutPaths(g_folder, findings);
    });
    // The program's name and the comma are 12 characters, which brings the value to exactly 1 MiB.
    const std::string iconValue = "ptrtray.exe," + std::string(kMiB - 12, 'n');
    // Nothing to prepare: the value is parsed from memory and no file is involved.
    Row("Icons: one value of 1 MiB", iconValue.size(), []() {}, [&]() {
        IconEntry entry;
        if (ParseIconEntry(CString(iconValue.c_str()), entry))
            FormatPackageText(entry.strName, "Settings");
    });

    // About 21.6 million bytes: 2,625,536 of headers and 19,000,040 of export data.
    const std::string image = LargeExportTable(65535, 1000000);
    Row("exports: 65,535 sections, 1,000,000 names", image.size(), [&]() { Put("large.dll", image); }, [&]() {
        std::vector<std::string> names;
        ReadExportNames(g_folder + "\\large.dll", names);
        // A reader that gave up early would look fast, so a differing count is printed beneath the
        // measurement. It does not affect the exit code.
        if (names.size() != 1000000)
            std::printf("  (read %zu names)\n", names.size());
    });

    // The initialization files, each in every shape of 1 MiB, with the section its reader reads.
    struct Shape {
        const char* pszName;
        // Takes the section's name, so that the content lands in the section the reader looks for.
        std::function<std::string(const std::string& section)> make;
    };
    const Shape shapes[] = {
        {"keys", [](const std::string& section) {
             // A line is 50 bytes long; behind "[MSG]" 20,971 of them fit.
             return Lines(kMiB, [](size_t i) { return "K" + Hex(i) + "=" + std::string(40, 'x'); }, "[" + section + "]\r\n");
         }},
        {"sections", [](const std::string& section) {
             // Even numbers give a new section with one key, odd ones the wanted section again
             // without keys, so the wanted name keeps coming back to the end of the file.
             return Lines(kMiB, [&](size_t i) { return i % 2 ? "[" + section + "]" : "[S" + Hex(i) + "]\r\nK=v"; });
         }},
        {"one line", [](const std::string& section) {
             // The characters around the value and the key are 6 besides the section's name, so
             // the text is exactly 1 MiB. It ends without a line break.
             return "[" + section + "]\r\nK=" + std::string(kMiB - section.size() - 6, 'x');
         }},
        {"empty lines", [](const std::string& section) {
             return Lines(kMiB, [](size_t) { return std::string(); }, "[" + section + "]\r\n");
         }},
        {"tiny keys", [](const std::string& section) {
             // Single letters without an equals sign, 3 bytes a line with the line break.
             return Lines(kMiB, [](size_t i) { return std::string(1, static_cast<char>('a' + i % 26)); }, "[" + section + "]\r\n");
         }},
        {"double-byte keys", [](const std::string& section) {
             return Lines(kMiB, [](size_t i) { return "\x83\x5C" + Hex(i) + "=\x83\x5C\x83\x5C\x83\x5C"; },
                          "[" + section + "]\r\n");
         }},
    };
    struct Reader {
        const char* pszName;
        const char* pszFile;
        const char* pszSection;
        std::function<void()> run;
    };
    // The base reader with the least work of its own, so the time is mainly that of the reading.
    class TouchingReader : public CProfileReader {
    public:
        size_t nTouched = 0;

    protected:
        // The number follows from the name's length: "MSG" gives 3 and "S000000" gives 0, so the
        // sections shape mixes both.
        int OnSection(const TextRange& name) override { return static_cast<int>(name.Length() % 7); }
        void OnKey(int, const TextRange& name, const TextRange& value, BOOL) override
        {
            // Every value is also cut to the limit under the system's code page, so the cost of
            // finding character boundaries is measured too.
            nTouched += name.Length() + LimitedValue(value, 259, GetACP()).Length();
        }
    };
    const Reader readers[] = {
        {"the setup's reader of initialization files", "plain.ini", "MSG", [&]() {
             TouchingReader reader;
             reader.Read(bytes.data(), static_cast<DWORD>(bytes.size()));
         }},
        {"language file", "txt-0001\\wizardtx.enu", "MSG", [&]() {
             // Loaded and freed within one pass, so each of the three starts without a catalogue.
             // Between the two every entry is fetched in both forms.
             LoadTextCatalogue();
             for (int i = 0; i < kCatalogueEntryCount; ++i) {
                 CatalogueTextW(static_cast<CatalogueEntry>(i));
                 CatalogueSystemText(static_cast<CatalogueEntry>(i));
             }
             for (int i = 0; i < kSetupMessageCount; ++i)
                 SetupMessageText(static_cast<SetupMessageId>(i), g_folder.c_str(), "enu");
             FreeTextCatalogue();
         }},
        {"setupm.ini", "setupm.ini", "Product", [&]() {
             ReadProductDescription();
             IsSetupPackage(g_folder.c_str());
             LongestShortcutName();
             FreeProductDescription();
         }},
        {"setupm.ini's Icons", "setupm.ini", "Icons", []() { LongestShortcutName(); }},
        {"unattend.ini", "unattend.ini", "Setup", [&]() {
             // A new object for each pass, so no answers are carried over from the pass before.
             SetupAnswers result;
             if (ReadSetupAnswers(g_folder.c_str(), result))
                 RunLogPathOf(result.strLog);
         }},
        {"checker on setupm.ini", "setupm.ini", "Product", [&]() {
             CFindings findings;
             CheckProductDescription(g_folder, findings);
             CheckShortcutPaths(g_folder, findings);
         }},
        {"checker's reader (code page 932)", "checked.ini", "DLG", [&]() {
             CProfileFile file;
             // The code page is fixed here, so this row reads double-byte text whatever the
             // system's own code page is.
             if (file.Load(g_folder + "\\checked.ini", 932))
                 file.Value("DLG", "P31", 16);
         }},
        {"uninstall texts", "uninst.un2", "Uninstall", [&]() {
             UninstallTexts texts;
             if (ParseUninstallTexts(bytes.data(), bytes.size(), texts))
                 for (const char* key : {"CodePage", "Confirm", "Done", "missing"})
                     texts.Get(key);
         }},
    };
    const std::string setupIni = g_folder + "\\setupm.ini.bench";
    CopyFileA((g_folder + "\\setupm.ini").c_str(), setupIni.c_str(), FALSE);
    for (const Reader& reader : readers) {
        for (const Shape& shape : shapes) {
            const std::string content = shape.make(reader.pszSection);
            const std::string what = std::string(reader.pszName) + ": " + shape.pszName;
            // The content goes both into bytes and into the file, because some readers parse
            // memory and others open the file by its name.
            Row(what.c_str(), content.size(), [&]() {
                bytes = content;
                Put(reader.pszFile, content);
            }, reader.run);
        }
        // The next reader finds the package's own files again.
        CopyFileA(setupIni.c_str(), (g_folder + "\\setupm.ini").c_str(), FALSE);
        Copy(package + "\\txt-0001\\wizardtx.enu", "txt-0001\\wizardtx.enu");
    }
    std::printf("%d over a second\n", g_nOver);
    // One row at or over a second is enough for exit code 1, so a script can tell without reading
    // the table.
    return g_nOver ? 1 : 0;
}
