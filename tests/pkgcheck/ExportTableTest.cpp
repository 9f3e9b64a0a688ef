/*
 * Builds small DLL files byte by byte, writes them to fresh folders and checks which export names
 * ReadExportNames takes from them. LibraryImage lays out a file from a bitness and a list of
 * names; the tests read it as it is, patch it at offsets worked out from the same header
 * structures, or put it into a copied package as SETUP32.DLL. Where a file has this program's own
 * bitness, NamesTheLoaderFinds asks the Windows loader as well, so that the made files and the
 * reader are both measured against the system. LibraryImage and the tests that patch its output
 * share the k constants and must agree on them.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include "pkgcheck/ExportTable.h"
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/Report.h"
#include "support/PrefixSnapshot.h"
#include "support/TestEnv.h"

namespace {

// The loader maps a library for execution only into a process of the same bitness, so this decides
// which made libraries can be checked against it.
const bool k64Bit = sizeof(void*) == 8;

// Where the pieces of a made library lie: its one section holds the export tables, then
// the code its functions point at (outside the export directory, so none is a forwarder).
const DWORD kSectionAddress = 0x1000;
// The headers must end below this offset: DOS header 64 bytes, signature and file header 24,
// optional header 224 or 240, section header 40, together at most 368 of 512. The second section
// header that a later test adds still fits, at 408.
const DWORD kSectionFileOffset = 0x200;
const DWORD kSectionSize = 0x200;
// Counted from the start of the section: the code has the address 0x1000 + 0x1C0 = 0x11C0 and lies
// at 0x3C0 in the file. The directory, its tables and the names must end before it, which
// LibraryImage checks.
const DWORD kCodeOffset = 0x1C0;

// Copies the bytes of value into the image at a file offset. The argument's type decides how many
// bytes are written, hence the casts to WORD, DWORD or LONG at the calls; the image must already
// reach that far.
template <class T>
void Put(std::string& image, size_t offset, const T& value)
{
    std::memcpy(&image[offset], &value, sizeof value);
}

// One body serves both header structures because the fields set here have the same names in each.
// ImageBase is 32 bits wide in one and 64 in the other, hence the cast to its own type. An export
// size of 0 leaves the export entry zero, the form of a library without exports.
template <class OptionalHeader>
void PutOptionalHeader(std::string& image, size_t offset, WORD wMagic, ULONGLONG nImageBase, DWORD dwExportSize)
{
    OptionalHeader optional = {};
    optional.Magic = wMagic;
    optional.ImageBase = static_cast<decltype(optional.ImageBase)>(nImageBase);
    optional.SectionAlignment = 0x1000;
    optional.FileAlignment = 0x200;
    optional.MajorOperatingSystemVersion = 4;
    optional.MajorSubsystemVersion = 4;
    // The section takes one page from 0x1000 on, so the image spans 0x2000 bytes, a multiple of
    // SectionAlignment as the loader requires.
    optional.SizeOfImage = kSectionAddress + 0x1000;
    optional.SizeOfHeaders = kSectionFileOffset;
    optional.Subsystem = IMAGE_SUBSYSTEM_WINDOWS_GUI;
    optional.SizeOfStackReserve = 0x100000;
    optional.SizeOfStackCommit = 0x1000;
    optional.SizeOfHeapReserve = 0x100000;
    optional.SizeOfHeapCommit = 0x1000;
    optional.NumberOfRvaAndSizes = IMAGE_NUMBEROF_DIRECTORY_ENTRIES;
    if (dwExportSize) {
        optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].VirtualAddress = kSectionAddress;
        optional.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT].Size = dwExportSize;
    }
    Put(image, offset, optional);
}

// A library file of 32 bits (PE32, i386) or 64 (PE32+, x86-64) that exports the names given
// (none: it has no export directory), whatever the bitness of this program.
std::string LibraryImage(bool b64, std::vector<std::string> exports)
{
    std::sort(exports.begin(), exports.end());  // the loader looks names up by halving
    // Made at its full 0x400 bytes and zero-filled, so the pieces can be put in place in whatever
    // order and the gaps between them read as zero.
    std::string image(kSectionFileOffset + kSectionSize, '\0');
    IMAGE_DOS_HEADER dos = {};
    dos.e_magic = IMAGE_DOS_SIGNATURE;
    dos.e_lfanew = sizeof dos;
    Put(image, 0, dos);
    const size_t nt = sizeof dos;
    Put(image, nt, static_cast<DWORD>(IMAGE_NT_SIGNATURE));
    IMAGE_FILE_HEADER header = {};
    header.Machine = b64 ? IMAGE_FILE_MACHINE_AMD64 : IMAGE_FILE_MACHINE_I386;
    header.NumberOfSections = 1;
    header.SizeOfOptionalHeader = b64 ? sizeof(IMAGE_OPTIONAL_HEADER64) : sizeof(IMAGE_OPTIONAL_HEADER32);
    header.Characteristics = IMAGE_FILE_EXECUTABLE_IMAGE | IMAGE_FILE_DLL | (b64 ? IMAGE_FILE_LARGE_ADDRESS_AWARE : IMAGE_FILE_32BIT_MACHINE);
    Put(image, nt + offsetof(IMAGE_NT_HEADERS32, FileHeader), header);
    // The signature and the file header have the same size in both bitnesses, so the offsets of
    // IMAGE_NT_HEADERS32 hold for a 64-bit file too. The differences begin inside the optional
    // header.
    const size_t optional = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);

    // The export directory, then its three tables and the names.
    const DWORD n = static_cast<DWORD>(exports.size());
    // Offsets within the section. With the one name "Setup", the functions lie at 40, the names at
    // 44, the ordinals at 48 and the text from 50; "made.dll" takes 9 bytes, so "Setup" starts at
    // 59 and the directory ends at 65. Adding 0x1000 gives an address, adding 0x200 a place in the
    // file.
    const DWORD dwFunctions = sizeof(IMAGE_EXPORT_DIRECTORY);
    const DWORD dwNames = dwFunctions + 4 * n;
    const DWORD dwOrdinals = dwNames + 4 * n;
    DWORD dwText = dwOrdinals + 2 * n;
    IMAGE_EXPORT_DIRECTORY directory = {};
    directory.Base = 1;
    directory.NumberOfFunctions = n;
    directory.NumberOfNames = n;
    directory.AddressOfFunctions = kSectionAddress + dwFunctions;
    directory.AddressOfNames = kSectionAddress + dwNames;
    directory.AddressOfNameOrdinals = kSectionAddress + dwOrdinals;
    directory.Name = kSectionAddress + dwText;
    std::string libraryName = "made.dll";
    std::memcpy(&image[kSectionFileOffset + dwText], libraryName.c_str(), libraryName.size() + 1);
    dwText += static_cast<DWORD>(libraryName.size()) + 1;
    Put(image, kSectionFileOffset, directory);
    for (DWORD i = 0; i < n; ++i) {
        // The functions share one address: the tests look at names, and nothing calls the code.
        Put(image, kSectionFileOffset + dwFunctions + 4 * i, kSectionAddress + kCodeOffset);
        Put(image, kSectionFileOffset + dwNames + 4 * i, kSectionAddress + dwText);
        // This table holds indexes into the functions table, without Base added, so entry i is
        // simply i.
        Put(image, kSectionFileOffset + dwOrdinals + 2 * i, static_cast<WORD>(i));
        std::memcpy(&image[kSectionFileOffset + dwText], exports[i].c_str(), exports[i].size() + 1);
        dwText += static_cast<DWORD>(exports[i].size()) + 1;
    }
    EXPECT_LT(dwText, kCodeOffset) << "the names do not fit the made library";
    image[kSectionFileOffset + kCodeOffset] = '\xC3';  // ret

    // Without names the directory is still written into the section, but a size of 0 keeps the
    // header from pointing at it.
    const DWORD dwExportSize = n ? dwText : 0;
    if (b64)
        PutOptionalHeader<IMAGE_OPTIONAL_HEADER64>(image, optional, IMAGE_NT_OPTIONAL_HDR64_MAGIC, 0x7FF640000000ull, dwExportSize);
    else
        PutOptionalHeader<IMAGE_OPTIONAL_HEADER32>(image, optional, IMAGE_NT_OPTIONAL_HDR32_MAGIC, 0x50000000, dwExportSize);

    IMAGE_SECTION_HEADER section = {};
    std::memcpy(section.Name, ".edata", 6);
    section.Misc.VirtualSize = kSectionSize;
    section.VirtualAddress = kSectionAddress;
    section.SizeOfRawData = kSectionSize;
    section.PointerToRawData = kSectionFileOffset;
    section.Characteristics = IMAGE_SCN_CNT_CODE | IMAGE_SCN_MEM_EXECUTE | IMAGE_SCN_MEM_READ;
    // The section table follows the optional header at its stated size: 88 + 224 = 312 in a 32-bit
    // file, 88 + 240 = 328 in a 64-bit one.
    Put(image, optional + header.SizeOfOptionalHeader, section);
    return image;
}

// The folder is named after the case, so that the files of several cases can lie side by side
// although they are all called lib.dll.
std::string WrittenFile(const std::string& name, const std::string& bytes)
{
    std::string path = FreshFolder("exports_" + name) + "\\lib.dll";
    EXPECT_TRUE(WriteFileBytes(path, bytes)) << path;
    return path;
}

std::vector<std::string> Names(std::initializer_list<const char*> list)
{
    return std::vector<std::string>(list.begin(), list.end());
}

// Every name the system's loader finds in a library of this program's own bitness.
std::vector<std::string> NamesTheLoaderFinds(const std::string& path, const std::vector<std::string>& candidates)
{
    std::vector<std::string> found;
    // This flag maps the file as an image without calling its entry point or loading what it
    // imports, and GetProcAddress still works on it. The handle must be released below, or the
    // file stays in use.
    HMODULE hModule = LoadLibraryExA(path.c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    // An EXPECT, since gtest's ASSERT macros need a function that returns void; hence the second
    // test of the handle.
    EXPECT_NE(nullptr, hModule) << path << ": error " << GetLastError();
    if (!hModule)
        return found;
    for (const std::string& name : candidates) {
        if (GetProcAddress(hModule, name.c_str()))
            found.push_back(name);
    }
    FreeLibrary(hModule);
    return found;
}

// Libraries of either bitness, read in a program of either: the names of their export
// tables, and for those of this program's own bitness, the names the loader finds too.
TEST(ExportTable, LibrariesOfBothBitnessesAreReadFromTheirFiles)
{
    struct Case {
        const char* pszName;
        bool b64;
        std::vector<std::string> exports;
    };
    const Case cases[] = {
        {"pe32_setup", false, Names({"Setup"})},
        {"pe32_several", false, Names({"Setup", "Other", "_Setup@16"})},
        {"pe32_none", false, {}},
        {"pe64_setup", true, Names({"Setup"})},
        {"pe64_several", true, Names({"Zeta", "Setup", "Alpha"})},
        {"pe64_none", true, {}},
    };
    // More names than a case exports, so that the loader also shows which are absent. No case
    // exports "setup" in small letters: export names are matched by exact case.
    const std::vector<std::string> candidates = Names({"Setup", "Other", "_Setup@16", "Zeta", "Alpha", "setup"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string path = WrittenFile(c.pszName, LibraryImage(c.b64, c.exports));
        // The name already in the vector shows that ReadExportNames replaces the content and does
        // not add to it.
        std::vector<std::string> names = {"left over"};
        ASSERT_EQ(ExportRead::read, ReadExportNames(path, names));
        // Order is no part of the comparison, so the lists are sorted first. By byte value
        // "Setup", "Other", "_Setup@16" becomes Other, Setup, _Setup@16, as the underscore (0x5F)
        // comes after the capitals.
        std::vector<std::string> expected = c.exports;
        std::sort(expected.begin(), expected.end());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(expected, names);
        if (c.b64 == k64Bit) {
            std::vector<std::string> loaded = NamesTheLoaderFinds(path, candidates);
            std::sort(loaded.begin(), loaded.end());
            EXPECT_EQ(expected, loaded) << "the made library is not the kind the loader reads";
        }
    }
}

// The libraries this build makes, read from their files, against the loader.
TEST(ExportTable, BuiltLibrariesGiveTheNamesTheLoaderFinds)
{
    std::string package = SamplePackageDir();
    ASSERT_FALSE(package.empty()) << "WIZ_PACKAGE is not set";
    const struct {
        std::string path;
        std::vector<std::string> exports;
    } libraries[] = {
        {package + "\\SETUP32.DLL", Names({"Setup"})},
        {package.substr(0, package.find_last_of('\\')) + "\\wizsetup.dll", Names({"DOINSTALL"})},
    };
    for (const auto& library : libraries) {
        SCOPED_TRACE(library.path);
        std::vector<std::string> names;
        ASSERT_EQ(ExportRead::read, ReadExportNames(library.path, names));
        EXPECT_EQ(library.exports, names);
        // The loader is asked for the expected names alone, so this line catches a missing one; a
        // surplus one shows in the line above.
        EXPECT_EQ(library.exports, NamesTheLoaderFinds(library.path, library.exports));
    }
}

// Files that are no library, or whose tables point outside them, are said to be so; a file
// that cannot be opened is another answer. No names come from either.
// Where sections overlap, an address belongs to the first of the table that covers it,
// whatever the order of their addresses.
TEST(ExportTable, AnAddressBelongsToTheFirstSectionThatCoversIt)
{
    const std::string good = LibraryImage(k64Bit, Names({"Setup"}));
    const size_t sectionTable = sizeof(IMAGE_DOS_HEADER) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                                (k64Bit ? sizeof(IMAGE_OPTIONAL_HEADER64) : sizeof(IMAGE_OPTIONAL_HEADER32));
    // The count has to be patched together with the table, as it tells a reader how many section
    // headers to take.
    const size_t count = sizeof(IMAGE_DOS_HEADER) + offsetof(IMAGE_NT_HEADERS32, FileHeader) +
                         offsetof(IMAGE_FILE_HEADER, NumberOfSections);
    IMAGE_SECTION_HEADER real;
    std::memcpy(&real, good.data() + sectionTable, sizeof real);
    // A section over the name's text (past the tables) whose bytes are the file's first
    // ones, where a zero byte lies at the name's place.
    const DWORD dwName = static_cast<DWORD>(good.find("Setup") - kSectionFileOffset);
    IMAGE_SECTION_HEADER over = real;
    // The name's text lies at 59, so this section starts at 0x1000 + 55 = 0x1037, past the tables,
    // which end at 50. The name is then at offset 4 of this section, which maps to byte 0x10 + 4 =
    // 0x14 of the file, inside the DOS header.
    over.VirtualAddress = kSectionAddress + dwName - 4;
    over.Misc.VirtualSize = over.SizeOfRawData = 0x40;
    over.PointerToRawData = 0x10;
    ASSERT_EQ('\0', good[over.PointerToRawData + 4]);
    struct Case {
        const char* pszName;
        std::vector<IMAGE_SECTION_HEADER> sections;
        std::vector<std::string> names;
    };
    // The same two sections in either order give different names for one address, so the result
    // tells which was used. A section listed twice must neither fail the read nor give the name
    // twice.
    const Case cases[] = {
        {"real_first", {real, over}, {"Setup"}},
        {"over_first", {over, real}, {""}},
        {"real_twice", {real, real}, {"Setup"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string bytes = good;
        Put(bytes, count, static_cast<WORD>(c.sections.size()));
        for (size_t i = 0; i < c.sections.size(); ++i)
            Put(bytes, sectionTable + i * sizeof(IMAGE_SECTION_HEADER), c.sections[i]);
        std::vector<std::string> names;
        EXPECT_EQ(ExportRead::read, ReadExportNames(WrittenFile(c.pszName, bytes), names));
        EXPECT_EQ(c.names, names);
    }
}

// Spoils a good library in one way per case. The files are written first and read only after a
// snapshot, so the comparison at the end shows what reading changed and not what the test itself
// wrote.
TEST(ExportTable, DamagedFilesAreNoImage)
{
    const std::string good = LibraryImage(k64Bit, Names({"Setup"}));
    const size_t nt = sizeof(IMAGE_DOS_HEADER);
    const size_t optional = nt + offsetof(IMAGE_NT_HEADERS32, OptionalHeader);
    const size_t directories = k64Bit ? offsetof(IMAGE_OPTIONAL_HEADER64, DataDirectory)
                                      : offsetof(IMAGE_OPTIONAL_HEADER32, DataDirectory);
    const size_t sectionTable = optional + (k64Bit ? sizeof(IMAGE_OPTIONAL_HEADER64) : sizeof(IMAGE_OPTIONAL_HEADER32));
    const size_t exportDirectory = kSectionFileOffset;
    struct Case {
        const char* pszName;
        std::function<void(std::string&)> damage;
    };
    // The two e_lfanew cases aim at the arithmetic: 0x7FFFFFF0 plus the 24 bytes up to the
    // optional header passes the largest LONG, and -8 becomes a huge offset when taken as
    // unsigned.
    const Case cases[] = {
        {"empty", [](std::string& f) { f.clear(); }},
        {"text", [](std::string& f) { f = "not a library\r\n"; }},
        {"dos_header_only", [](std::string& f) { f.resize(sizeof(IMAGE_DOS_HEADER)); }},
        {"nt_headers_past_the_end", [](std::string& f) { Put(f, offsetof(IMAGE_DOS_HEADER, e_lfanew), LONG(0x7FFFFFF0)); }},
        {"nt_headers_before_the_start", [](std::string& f) { Put(f, offsetof(IMAGE_DOS_HEADER, e_lfanew), LONG(-8)); }},
        {"no_pe_signature", [nt](std::string& f) { f[nt] = 'X'; }},
        {"unknown_optional_header", [optional](std::string& f) { Put(f, optional, WORD(0x107)); }},
        {"optional_header_too_short", [nt](std::string& f) {
             // The data directories start 96 or 112 bytes into the optional header, so a stated
             // size of 8 leaves them out, although their bytes are still in the file.
             Put(f, nt + offsetof(IMAGE_NT_HEADERS32, FileHeader) + offsetof(IMAGE_FILE_HEADER, SizeOfOptionalHeader), WORD(8));
         }},
        {"section_table_cut", [sectionTable](std::string& f) { f.resize(sectionTable + 10); }},
        {"export_directory_outside_the_sections", [optional, directories](std::string& f) {
             // The export entry is the first of the data directories and begins with its address.
             // The one section covers 0x1000 to 0x11FF, so 0x9000 lies in none.
             Put(f, optional + directories, DWORD(0x9000));
         }},
        {"export_directory_cut", [](std::string& f) { f.resize(kSectionFileOffset + 8); }},
        {"names_outside_the_sections", [exportDirectory](std::string& f) {
             Put(f, exportDirectory + offsetof(IMAGE_EXPORT_DIRECTORY, AddressOfNames), DWORD(0x00FFFF00));
         }},
        {"more_names_than_the_file_holds", [exportDirectory](std::string& f) {
             // At 4 bytes an entry, 0x40000001 entries take 0x100000004 bytes, which wraps to 4 in
             // 32 bits and would then seem to fit.
             Put(f, exportDirectory + offsetof(IMAGE_EXPORT_DIRECTORY, NumberOfNames), DWORD(0x40000001));
         }},
        // Every entry of the names table names the same long text: together far longer
        // than the file, which a library's own names never are.
        {"names_that_repeat_one_text", [exportDirectory](std::string& f) {
             // The 90 entries of 4 bytes run from 40 to 400, which is 0x190, so the table ends
             // just where the text starts. The text is 111 letters and a zero: read 90 times it
             // gives 9990 letters from a file of 1024 bytes. The other tables and the code are
             // overwritten, which is no matter in a file that is not loaded.
             const DWORD dwTable = sizeof(IMAGE_EXPORT_DIRECTORY), dwText = 0x190, nNames = 90;
             Put(f, exportDirectory + offsetof(IMAGE_EXPORT_DIRECTORY, NumberOfNames), nNames);
             Put(f, exportDirectory + offsetof(IMAGE_EXPORT_DIRECTORY, AddressOfNames), kSectionAddress + dwTable);
             for (DWORD i = 0; i < nNames; ++i)
                 Put(f, kSectionFileOffset + dwTable + 4 * i, kSectionAddress + dwText);
             std::fill(f.begin() + kSectionFileOffset + dwText, f.begin() + kSectionFileOffset + kSectionSize - 1, 'A');
             f[kSectionFileOffset + kSectionSize - 1] = '\0';
         }},
        {"name_without_its_end", [](std::string& f) {
             // Leaves "Set" as the last bytes of the file while the section header still claims
             // 0x200 bytes, so the search for the closing zero must stop at the end of the file,
             // not of the section.
             size_t name = f.find("Setup");
             f.resize(name + 3);
         }},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        std::string bytes = good;
        c.damage(bytes);
        // Damage that changed nothing would leave the case testing a good file.
        ASSERT_NE(good, bytes);
        paths.push_back(WrittenFile(c.pszName, bytes));
    }
    PrefixSnapshot written = TakePrefixSnapshot();
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].pszName);
        // A file the snapshot does not hold could change unnoticed in the last comparison.
        ASSERT_EQ(1u, written.entries.count(paths[i])) << "the snapshot does not see the file";
        std::vector<std::string> names = {"left over"};
        EXPECT_EQ(ExportRead::notAnImage, ReadExportNames(paths[i], names));
        EXPECT_TRUE(names.empty());
    }
    std::vector<std::string> names = {"left over"};
    EXPECT_EQ(ExportRead::unreadable, ReadExportNames("C:\\wiztest\\exports_none\\missing.dll", names));
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(ExportRead::unreadable, ReadExportNames("C:\\windows", names));
    // Reading changed nothing, neither the files read nor anything else.
    EXPECT_EQ(std::vector<std::string>(), DiffSnapshots(written, TakePrefixSnapshot()));
}

std::string Describe(const CFindings& findings)
{
    return TextReport("", findings);
}

// The package's legacy setup library as the real package has it, 32-bit, and as a 64-bit
// one: either is read, whatever the checker's bitness; without the entry point it is named.
TEST(ExportTable, PackageCheckReadsTheLegacyLibraryOfEitherBitness)
{
    std::string package = SamplePackageDir();
    ASSERT_FALSE(package.empty()) << "WIZ_PACKAGE is not set";
    struct Case {
        const char* pszName;
        bool b64;
        std::vector<std::string> exports;
        const char* pszMessage;  // of the one finding, or null for none
    };
    // The case that exports "setup" in small letters still counts as having no entry point: the
    // name is looked up by exact case.
    const Case cases[] = {
        {"pe32", false, Names({"Setup"}), nullptr},
        {"pe64", true, Names({"Setup"}), nullptr},
        {"pe32_without_setup", false, Names({"Install", "setup"}), "exports no \"Setup\""},
        {"pe64_without_exports", true, {}, "exports no \"Setup\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        PackageCheckOptions options;
        std::string root = FreshFolder("exports_package_" + std::string(c.pszName));
        ASSERT_TRUE(CopyTree(package, root + "\\package"));
        ASSERT_TRUE(CopyTree(SampleLaunchDir(), root + "\\launch"));
        options.packageFolder = root + "\\package";
        options.launcherFolder = root + "\\launch";
        // Takes the place of the sample's own library in the copy, and is the one difference from
        // the sample package.
        ASSERT_TRUE(WriteFileBytes(options.packageFolder + "\\SETUP32.DLL", LibraryImage(c.b64, c.exports)));
        CFindings findings;
        CheckPackageFiles(options, findings);
        if (!c.pszMessage) {
            EXPECT_TRUE(findings.List().empty()) << Describe(findings);
        } else {
            // An ASSERT, because the code below needs a first element. On failure it leaves before
            // RemoveTree, so the copy stays on disk to be looked at.
            ASSERT_EQ(1u, findings.List().size()) << Describe(findings);
            const Finding& finding = findings.List()[0];
            EXPECT_EQ(Severity::warning, finding.severity);
            EXPECT_EQ("SETUP32.DLL", finding.file);
            EXPECT_EQ(0u, finding.message.find(c.pszMessage)) << finding.message;
        }
        RemoveTree(root);
    }
}

}  // namespace
