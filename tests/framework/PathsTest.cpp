#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include "framework/LibraryLoader.h"
#include "framework/Paths.h"
#include "support/TestEnv.h"

namespace {
TEST(QuotePath, AddsAndRemovesQuotesInPlace)
{
    // The prefix has 6 characters, so this path has 257. Two quotes make 259 and the terminator
    // 260, which just fits; one more character, as in p258, needs 261.
    const std::string p257 = "C:\\a b" + std::string(251, 'c');
    const std::string p258 = p257 + "d";
    struct Case {
        std::string in;
        BOOL add;
        std::string out;
        BOOL result;
    } cases[] = {
        {"C:\\Program Files\\x.exe", TRUE, "\"C:\\Program Files\\x.exe\"", TRUE},
        {"C:\\Tools\\x.exe", TRUE, "C:\\Tools\\x.exe", TRUE},
        {"\"C:\\Program Files\\x.exe\"", TRUE, "\"C:\\Program Files\\x.exe\"", TRUE},
        {p257, TRUE, "\"" + p257 + "\"", TRUE},
        {p258, TRUE, p258, FALSE},  // the quotes would not fit in 260 bytes
        {"\"C:\\Program Files\\x.exe\"", FALSE, "C:\\Program Files\\x.exe", TRUE},
        {"\"C:\\Program Files", FALSE, "C:\\Program Files", TRUE},
        {"C:\\Program Files\"", FALSE, "C:\\Program Files\"", TRUE},
        {"\"", FALSE, "", TRUE},
        {"\"\"", FALSE, "", TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        char buffer[kPathBufferSize];
        std::strcpy(buffer, c.in.c_str());
        // The buffer is edited in place, and a refused path must come back unchanged. Removal is
        // driven by the opening quote: without one, a closing quote stays.
        EXPECT_EQ(QuotePath(buffer, c.add), c.result);
        EXPECT_EQ(std::string(buffer), c.out);
    }
}

// How folders are kept: typed targets, program files folders and source folders.
TEST(TidyFolderPath, MakesBackslashesSingleAndDropsTheFinalOne)
{
    // The two functions differ on purpose. TidyFolderPath collapses repeated backslashes, but
    // keeps the leading pair of a network path and the backslash of a drive's root.
    // SourceFolderPath takes off one final backslash and touches nothing else, so "C:\" becomes
    // "C:" and "C:\Mouse\\" keeps one of its two.
    const struct {
        const char* in;
        const char* tidy;    // TidyFolderPath
        const char* source;  // SourceFolderPath
    } cases[] = {
        {"C:\\Mouse\\", "C:\\Mouse", "C:\\Mouse"},
        {"C:\\Mouse\\\\", "C:\\Mouse", "C:\\Mouse\\"},
        {"C:\\Program Files\\\\Mouse", "C:\\Program Files\\Mouse", "C:\\Program Files\\\\Mouse"},
        {"C:\\\\a\\\\\\b\\", "C:\\a\\b", "C:\\\\a\\\\\\b"},
        {"C:\\", "C:\\", "C:"},
        {"C:\\\\", "C:\\", "C:\\"},
        {"D:", "D:", "D:"},
        {"\\\\server\\share\\", "\\\\server\\share", "\\\\server\\share"},
        {"\\\\server\\\\share\\\\x", "\\\\server\\share\\x", "\\\\server\\\\share\\\\x"},
        {"\\\\", "\\\\", "\\"},
        {"\\", "\\", ""},
        {"Nimbrel\\Mouse\\", "Nimbrel\\Mouse", "Nimbrel\\Mouse"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(TidyFolderPath(c.in), c.tidy) << c.in;
        EXPECT_STREQ(SourceFolderPath(c.in), c.source) << c.in;
    }
    // A null pointer is treated like an empty path.
    EXPECT_STREQ(TidyFolderPath(nullptr), "");
    EXPECT_STREQ(SourceFolderPath(nullptr), "");
}

// In code page 932 "\x95\x5c" is one character whose second byte is that of a backslash.
TEST(TidyFolderPath, TrailBytesAreNoBackslashes)
{
    // The check asks the system code page whether 0x95 starts a two-byte character. Where it does
    // not, the 0x5C after it would be a real backslash and the expectations below would not hold.
    if (!IsDBCSLeadByte(0x95))
        GTEST_SKIP() << "needs a double-byte system code page (code page " << GetACP() << ")";
    // Stripping by bytes would take the 0x5C off and leave half a character. In the next case a
    // real backslash follows the character, and that one alone must go.
    EXPECT_STREQ(TidyFolderPath("C:\\\x95\x5c"), "C:\\\x95\x5c");
    EXPECT_STREQ(TidyFolderPath("C:\\\x95\x5c\\"), "C:\\\x95\x5c");
    EXPECT_STREQ(TidyFolderPath("C:\\\x95\x5c\\\\a"), "C:\\\x95\x5c\\a");
    EXPECT_STREQ(SourceFolderPath("C:\\\x95\x5c"), "C:\\\x95\x5c");
    EXPECT_STREQ(SourceFolderPath("C:\\\x95\x5c\\"), "C:\\\x95\x5c");
}

TEST(IsDriveOnly, LetterAndColonAlone)
{
    for (const char* path : {"C:", "d:", "Z:"})
        EXPECT_TRUE(IsDriveOnly(path)) << path;
    // "C:dir" is refused because text follows the colon, "C:\" because it already names the root,
    // and "1:" because a drive needs a letter.
    for (const char* path : {"", "C", "C:\\", "C:dir", "1:", "::", "\\\\"})
        EXPECT_FALSE(IsDriveOnly(path)) << path;
    EXPECT_FALSE(IsDriveOnly(nullptr));
}

TEST(FormatBounded, RefusesWhatDoesNotFit)
{
    char buffer[kPathBufferSize];
    // 255 characters, a backslash and "abc" make 259, which with the terminator fill the 260 bytes
    // exactly. With "abcd" the result is refused and the buffer emptied, not cut.
    const std::string fits(255, 'f');
    EXPECT_TRUE(FormatBounded(buffer, sizeof buffer, "%s\\%s", fits.c_str(), "abc"));
    EXPECT_EQ(std::strlen(buffer), 259u);
    // Cleared first, so that the code checked below must come from the failing call.
    SetLastError(0);
    EXPECT_FALSE(FormatBounded(buffer, sizeof buffer, "%s\\%s", fits.c_str(), "abcd"));
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE)) << "what a failure note names";
}

TEST(JoinPath, OneBackslashBetweenAndNothingCut)
{
    const std::string f255(255, 'f');
    const struct {
        std::string folder;
        std::string name;
        BOOL fits;
        std::string out;
    } cases[] = {
        {"C:\\pkg", "a.dll", TRUE, "C:\\pkg\\a.dll"},
        {"C:", "a.dll", TRUE, "C:\\a.dll"},                  // a drive's root, named without its backslash
        {"C:\\pkg\\", "a.dll", TRUE, "C:\\pkg\\\\a.dll"},    // a final backslash is not taken off
        {"C:\\pkg", "", TRUE, "C:\\pkg\\"},
        {f255, "abc", TRUE, f255 + "\\abc"},                 // 259 characters: the most that fit
        {f255, "abcd", FALSE, ""},                           // 260: refused whole, never cut
        {f255 + f255, "a", FALSE, ""},
    };
    for (const auto& c : cases) {
        char buffer[kPathBufferSize];
        // Filling the buffer with a visible byte shows that the empty string after a refusal was
        // written by JoinPath and was not there before.
        std::memset(buffer, 'x', sizeof buffer);
        SetLastError(0);
        EXPECT_EQ(JoinPath(buffer, c.folder.c_str(), c.name.c_str()), c.fits) << c.folder << " + " << c.name;
        EXPECT_EQ(std::string(buffer), c.out) << c.folder << " + " << c.name;
        if (!c.fits) {
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE)) << c.folder;
        }
    }
    // A buffer given by its size: the size bounds the result, not the buffer's own length.
    char small[16];
    std::memset(small, 'x', sizeof small);
    // "C:\dir" has 6 characters, the backslash and "ab" add 3, and the terminator makes 10. One
    // more letter is refused although the array itself has room for it.
    EXPECT_TRUE(JoinPath(small, 10, "C:\\dir", "ab"));  // 9 characters and the terminator
    EXPECT_STREQ(small, "C:\\dir\\ab");
    EXPECT_FALSE(JoinPath(small, 10, "C:\\dir", "abc"));
    EXPECT_STREQ(small, "");
    EXPECT_EQ(small[10], 'x') << "nothing written past the size given";
}

TEST(CreateDirectoryPath, CreatesEveryMissingFolder)
{
    const std::string root = FreshFolder("CreateDirectoryPath");
    // This folder exists beforehand so that the list of created folders can be shown to leave it
    // out.
    CreateDirectoryA((root + "\\a b").c_str(), nullptr);
    CStringArray created;
    EXPECT_TRUE(CreateDirectoryPath((root + "\\a b\\c\\d").c_str(), FALSE, &created));
    EXPECT_TRUE(FolderExists(root + "\\a b\\c\\d"));
    // Only the folders this call made, parents first; the one that was there is not among them.
    ASSERT_EQ(created.GetSize(), 2);
    EXPECT_EQ(std::string(created[0]), root + "\\a b\\c");
    EXPECT_EQ(std::string(created[1]), root + "\\a b\\c\\d");

    // A file path creates its folders, not the file's name.
    EXPECT_TRUE(CreateDirectoryPath((root + "\\e\\f\\name.txt").c_str(), TRUE));
    EXPECT_TRUE(FolderExists(root + "\\e\\f"));
    EXPECT_FALSE(FolderExists(root + "\\e\\f\\name.txt"));

    // Existing folders are fine; a file in the way is reported.
    EXPECT_TRUE(CreateDirectoryPath((root + "\\a b").c_str(), FALSE));
    WriteFileBytes(root + "\\file", "x");
    // "file" is a file, so no folder can be made below it, whether the path given names a folder
    // or a file.
    EXPECT_FALSE(CreateDirectoryPath((root + "\\file\\g").c_str(), FALSE));
    EXPECT_FALSE(CreateDirectoryPath((root + "\\file\\g\\h.txt").c_str(), TRUE));
}

std::string ModulePath(HMODULE hModule)
{
    char path[MAX_PATH] = "";
    DWORD n = hModule ? GetModuleFileNameA(hModule, path, MAX_PATH) : 0;
    return std::string(path, n);
}

std::string SystemFolder()
{
    char system[MAX_PATH] = "";
    GetSystemDirectoryA(system, sizeof system);
    return system;
}

TEST(LibraryFunction, GivesTheTypedExportOrNull)
{
    HMODULE hKernel = GetModuleHandleA("kernel32.dll");
    auto pfnTicks = LibraryFunction<decltype(::GetTickCount)>(hKernel, "GetTickCount");
    ASSERT_NE(nullptr, pfnTicks);
    EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(hKernel, "GetTickCount")), reinterpret_cast<void*>(pfnTicks));
    // Called through its own type: the arguments and the result go through as declared.
    auto pfnLength = LibraryFunction<decltype(::lstrlenA)>(hKernel, "lstrlenA");
    ASSERT_NE(nullptr, pfnLength);
    EXPECT_EQ(5, pfnLength("abcde"));
    EXPECT_EQ(nullptr, LibraryFunction<decltype(::GetTickCount)>(hKernel, "NoSuchExport"));
    EXPECT_EQ(nullptr, LibraryFunction<decltype(::GetTickCount)>(nullptr, "GetTickCount"));

    // A system library by its path in the system folder, loaded when first asked for.
    const char kLibrary[] = "cabinet.dll";
    ASSERT_EQ(nullptr, GetModuleHandleA(kLibrary)) << "nothing else in this program loads it";
    auto pfnVersion = SystemFunction<HRESULT WINAPI(void*)>(kLibrary, "DllGetVersion");
    ASSERT_NE(nullptr, pfnVersion);
    EXPECT_EQ(SystemFolder() + "\\" + kLibrary, ModulePath(GetModuleHandleA(kLibrary)));
    EXPECT_EQ(SystemLibrary(kLibrary), GetModuleHandleA(kLibrary));
    EXPECT_EQ(nullptr, SystemFunction<HRESULT WINAPI(void*)>("no such library.dll", "DllGetVersion"));
}

TEST(LoadLibraryAt, LooksForImportsBesideTheLibraryAndTakesFullPathsOnly)
{
    const std::string path = WindowsPathOf(NEEDS_NEIGHBOUR);
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    // The library's own folder is not where a plain load looks for what it imports.
    HMODULE hPlain = LoadLibraryA(path.c_str());
    if (hPlain)
        FreeLibrary(hPlain);
    ASSERT_EQ(nullptr, hPlain) << "the fixture shows nothing: its import is found without looking beside it";
    {
        CScopedLibrary library;
        ASSERT_TRUE(LoadLibraryAt(library, path.c_str())) << GetLastError();
        auto pfnMark = LibraryFunction<int()>(library, "NeighbourMarkThrough");
        ASSERT_NE(nullptr, pfnMark);
        EXPECT_EQ(4711, pfnMark());
        EXPECT_EQ(folder + "\\neighbour.dll", ModulePath(GetModuleHandleA("neighbour.dll")));

        // A name alone, or a path relative to the current folder, is refused even where it
        // names the same file; what the owner held before is freed.
        char before[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, before);
        ASSERT_TRUE(SetCurrentDirectoryA(folder.c_str()));
        for (const char* pszRelative : {"needs_neighbour.dll", ".\\needs_neighbour.dll", "\\needs_neighbour.dll"}) {
            SetLastError(0);
            EXPECT_FALSE(LoadLibraryAt(library, pszRelative)) << pszRelative;
            EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_NAME), GetLastError()) << pszRelative;
            EXPECT_EQ(nullptr, library.GetSafeHandle()) << pszRelative;
        }
        SetCurrentDirectoryA(before);
        EXPECT_EQ(nullptr, GetModuleHandleA("needs_neighbour.dll"));

        EXPECT_FALSE(LoadLibraryAt(library, (folder + "\\no such library.dll").c_str()));
        EXPECT_EQ(nullptr, library.GetSafeHandle());

        ASSERT_TRUE(LoadLibraryAt(library, path.c_str()));
        CScopedLibrary moved(std::move(library));
        EXPECT_EQ(nullptr, library.GetSafeHandle());
        EXPECT_EQ(GetModuleHandleA("needs_neighbour.dll"), moved.GetSafeHandle());
    }
    // The owner freed it, and with it what it imported.
    EXPECT_EQ(nullptr, GetModuleHandleA("needs_neighbour.dll"));
    EXPECT_EQ(nullptr, GetModuleHandleA("neighbour.dll"));
}

TEST(SystemLibraryPath, NamesTheFileInTheSystemFolder)
{
    char system[MAX_PATH], path[MAX_PATH];
    GetSystemDirectoryA(system, sizeof system);
    ASSERT_TRUE(SystemLibraryPath(path, sizeof path, "SETUPAPI.DLL"));
    EXPECT_EQ(std::string(path), std::string(system) + "\\SETUPAPI.DLL");
    // The file name has 12 characters, so a backslash, the name and the terminator need 14 bytes
    // beyond the folder. Five are offered, and the call must refuse.
    EXPECT_FALSE(SystemLibraryPath(path, std::strlen(system) + 5, "SETUPAPI.DLL"));
}
}  // namespace
