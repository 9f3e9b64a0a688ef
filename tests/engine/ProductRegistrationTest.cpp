#include <gtest/gtest.h>
#include "EngineFixture.h"
#include "engine/InstallLog.h"
#include "core/SetupState.h"
#include "framework/CRegistryAccess.h"
#include "engine/ProductRegistration.h"

namespace {
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kProductKey[] = "Software\\Corvane";
// Ends in the product name the fixture sets, so it names the right key only while a test leaves
// that name unchanged. Registry key names ignore case, so "windows" finds the usual key.
const std::string kUninstallKey =
    std::string("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\") + "Test Mouse Suite";

class ProductRegistrationTest : public EngineTest {
protected:
    DWORD Count(const std::string& title)
    {
        DWORD n = 0;
        return ReadRegDword(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUELVINSETUP\\" + title, "INSTALLCOUNT", n) ? n : 0;
    }
    std::string Value(const std::string& key, const char* name)
    {
        std::string v;
        return ReadRegString(HKEY_LOCAL_MACHINE, key, name, v) ? v : "<missing>";
    }
    // The path with its last name in its short form ("" when the system gives none).
    static std::string ShortLeafOf(const std::string& path)
    {
        char szShort[MAX_PATH] = "";
        if (!GetShortPathNameA(path.c_str(), szShort, sizeof szShort))
            return "";
        const std::string shortPath(szShort);
        return path.substr(0, path.rfind('\\')) + shortPath.substr(shortPath.rfind('\\'));
    }
};

TEST_F(ProductRegistrationTest, WritesEveryValueAndQuotesPathsWithSpaces)
{
    struct Case {
        std::string target;
        std::string run, uninstall;
    } cases[] = {
        {"C:\\Mouse Tools", "\"C:\\Mouse Tools\\ptrtray.exe\"", "\"C:\\Mouse Tools\\remove00.exe\""},
        {"C:\\MouseTools", "C:\\MouseTools\\ptrtray.exe", "C:\\MouseTools\\remove00.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // The folder need not exist: these calls only build strings from its path.
        lstrcpynA(g_szTargetFolder, c.target.c_str(), kPathBufferSize);
        RegisterProduct();
        WriteUninstallEntry();
        EXPECT_EQ(Value(kRunKey, "CORVANEAUTO"), c.run);
        EXPECT_EQ(Value(kUninstallKey, "UninstallString"), c.uninstall);
        EXPECT_EQ(Value(kUninstallKey, "DisplayName"), "Test Mouse Suite");
        EXPECT_EQ(Value(kProductKey, "InstallName"), "Test Mouse Setup");
        EXPECT_EQ(Value(kProductKey, "SubInstallName"), "Wheel Mouse");
        // AppPath is a plain folder and stays unquoted even with a space; only the values that are
        // run as commands get quotes.
        EXPECT_EQ(Value(kProductKey, "AppPath"), c.target);
        EXPECT_EQ(Value(kProductKey, "ProductName"), "Test Mouse Suite");
        EXPECT_EQ(Value(kProductKey, "ProductKey"), "ptrtray.exe");
    }
}

// Bytes of every file below a folder.
unsigned long long FolderBytes(const std::string& folder)
{
    unsigned long long n = 0;
    WIN32_FIND_DATAA data;
    HANDLE hFind = FindFirstFileA((folder + "\\*").c_str(), &data);
    // A folder that is missing or cannot be listed adds nothing.
    if (hFind == INVALID_HANDLE_VALUE)
        return 0;
    do {
        // Following "." or ".." would recurse without end.
        std::string name = data.cFileName;
        if (name == "." || name == "..")
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            n += FolderBytes(folder + "\\" + name);
        else
            n += (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    } while (FindNextFileA(hFind, &data));
    FindClose(hFind);
    return n;
}

// The values Add/Remove Programs shows, over reinstalls into one target: the package's
// texts or their fall-backs, the installed size as measured on disk without the user's
// own file, and no value left from an earlier package that no longer gives it.
TEST_F(ProductRegistrationTest, UninstallEntryHoldsWhatAddRemoveProgramsShows)
{
    MakePackage();
    WriteFileBytes(m_source + "\\prefs.dat", std::string(150000, 'p'));
    // The settings file is logged under its package name and written as PREFS.INI: one file.
    WriteFileBytes(m_source + "\\enu\\prefs.ini", "[Main]\r\nLANG=enu\r\n; " + std::string(6000, 's') + "\r\n");
    const std::string t = m_target;
    // The cases build on each other in one target, so their order matters: the second must remove
    // the first's Publisher and URLInfoAbout, and the third must remove the icon and version the
    // second wrote.
    struct Case {
        const char* what;
        std::string entrySection;  // of setupm.ini
        std::string driver;         // the driver beside the launcher; "" keeps the fixture's
        std::string icon, version, publisher, url;
    } cases[] = {
        {"every value given",
         "[Uninstall]\r\nDisplayVersion=5.20.1 beta\r\nPublisher=Test Devices Ltd.\r\n"
         "URLInfoAbout=https://example.com/mouse\r\nDisplayIcon=res\\notify.ico\r\n",
         "", t + "\\res\\notify.ico", "5.20.1 beta", "Test Devices Ltd.", "https://example.com/mouse"},
        {"none given: the driver's version and the program's icon", "",
         WindowsPathOf(NEWER_VERSIONED_FILE), t + "\\ptrtray.exe", "9.1.0.0", "<missing>", "<missing>"},
        {"icon file not installed, driver without a version", "[Uninstall]\r\nDisplayIcon=res\\mouse.ico\r\n",
         "", "<missing>", "<missing>", "<missing>", "<missing>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteSetupIni("1=ptrtray.exe,Mouse Settings\r\n" + c.entrySection);
        // The driver is written anew for each case, because the second one puts a versioned file
        // there and the third needs one without a version.
        if (c.driver.empty())
            WriteFileBytes(m_launch + "\\PTRFILT.SYS", "driver");
        else
            ASSERT_TRUE(CopyFileA(c.driver.c_str(), (m_launch + "\\PTRFILT.SYS").c_str(), FALSE));
        RunInstall();
        EXPECT_EQ(Value(kUninstallKey, "DisplayName"), "Test Mouse Suite");
        // The program's icon stands in only if setupm.ini names none. A named icon that was not
        // installed, as res\mouse.ico in the third case, leaves the value out.
        EXPECT_EQ(Value(kUninstallKey, "DisplayIcon"), c.icon);
        EXPECT_EQ(Value(kUninstallKey, "DisplayVersion"), c.version);
        EXPECT_EQ(Value(kUninstallKey, "Publisher"), c.publisher);
        EXPECT_EQ(Value(kUninstallKey, "URLInfoAbout"), c.url);
        EXPECT_EQ(Value(kUninstallKey, "InstallLocation"), t);
        DWORD dwModify = 0, dwRepair = 0, dwSize = 0;
        EXPECT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, kUninstallKey, "NoModify", dwModify) && dwModify == 1);
        EXPECT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, kUninstallKey, "NoRepair", dwRepair) && dwRepair == 1);
        ASSERT_TRUE(ReadRegDword(HKEY_LOCAL_MACHINE, kUninstallKey, "EstimatedSize", dwSize));
        // The driver lies outside the target and is added by itself. In the first case the notes
        // file does not exist yet and subtracts 0.
        unsigned long long nBytes = FolderBytes(t) - ReadFileBytes(t + "\\my notes.txt").size() +
                                    ReadFileBytes(DriverPath()).size();
        // The value is in kilobytes, rounded up: 1024 bytes give 1 and 1025 give 2. The 6000 bytes
        // of padding in prefs.ini make counting that file twice visible after rounding.
        EXPECT_EQ(dwSize, (nBytes + 1023) / 1024);
        // The user's own file in the target is no part of the installation.
        WriteFileBytes(t + "\\my notes.txt", std::string(40000, 'n'));
    }
}

TEST_F(ProductRegistrationTest, CounterCountsInstallationsPerTitle)
{
    RegisterProduct();
    EXPECT_EQ(Count("Test Mouse Setup"), 1u);
    RegisterProduct();
    EXPECT_EQ(Count("Test Mouse Setup"), 2u);

    // A new title starts its own counter and must leave the first title's count alone.
    SetProduct("Other Title");
    RegisterProduct();
    EXPECT_EQ(Count("Other Title"), 1u);
    EXPECT_EQ(Count("Test Mouse Setup"), 2u);

    // A counter key without the value starts again at 1.
    HKEY hKey;
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUELVINSETUP\\Other Title", 0, KEY_SET_VALUE, &hKey),
              ERROR_SUCCESS);
    // Only the value goes, the key stays, so the next registration opens an existing key that has
    // no count to read. Had the old count of 1 survived, the result would be 2.
    RegDeleteValueA(hKey, "INSTALLCOUNT");
    RegCloseKey(hKey);
    RegisterProduct();
    EXPECT_EQ(Count("Other Title"), 1u);
}

TEST_F(ProductRegistrationTest, CounterKeyThatCannotBeMadeIsSkipped)
{
    // A title that is no valid key name (over 255 characters) opens and creates nothing.
    SetProduct(std::string(300, 'T'));
    RegisterProduct();
    DWORD n = 0;
    // With no counter key to write to, the count must not end up in one of the other keys the
    // registration uses.
    EXPECT_FALSE(ReadRegDword(HKEY_LOCAL_MACHINE, kProductKey, "INSTALLCOUNT", n));
    EXPECT_FALSE(ReadRegDword(HKEY_LOCAL_MACHINE, kRunKey, "INSTALLCOUNT", n));
}

TEST_F(ProductRegistrationTest, EmptyProductNameWritesNoUninstallEntry)
{
    const std::string parent = "Software\\Microsoft\\windows\\CurrentVersion\\Uninstall";
    char empty[] = "";
    // The pointer refers to a local array, so it is reset to nullptr at the end of the test,
    // before the array goes away.
    g_product.pszProductName = empty;
    lstrcpynA(g_szTargetFolder, m_target.c_str(), kPathBufferSize);
    CreateDirectoryA(m_target.c_str(), nullptr);
    // The log is opened by hand so that a 250 record, if one were written, would be found below.
    ASSERT_TRUE(g_installLog.Open((m_target + "\\remove00.log").c_str(), CFile::modeCreate | CFile::modeWrite));
    WriteUninstallEntry();
    CloseInstallLog();
    // With an empty name the path of the entry is the Uninstall key itself, so stray values would
    // land there, among the entries of all products.
    EXPECT_EQ(Value(parent, "DisplayName"), "<missing>");
    EXPECT_EQ(Value(parent, "UninstallString"), "<missing>");
    for (const LogRecord& record : ParseLog(ReadFileBytes(m_target + "\\remove00.log")))
        EXPECT_NE(record.type, 250) << record.text;
    // RegisterProduct is not called here, so AppPath comes from WriteUninstallEntry, which stores
    // it even when it makes no entry.
    EXPECT_EQ(Value(kProductKey, "AppPath"), m_target);
    g_product.pszProductName = nullptr;
}

TEST_F(ProductRegistrationTest, UninstallCommandOver254CharactersIsNotWritten)
{
    // "C:\", spaces, then the folder; the command adds "\remove00.exe" and two quotes.
    for (size_t targetLength : {239u, 240u}) {
        SCOPED_TRACE(targetLength);
        std::string target = "C:\\a b" + std::string(targetLength - 6, 'c');
        lstrcpynA(g_szTargetFolder, target.c_str(), kPathBufferSize);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
        WriteUninstallEntry();
        std::string expected = "\"" + target + "\\remove00.exe\"";
        EXPECT_EQ(Value(kUninstallKey, "UninstallString"), expected.size() <= 254 ? expected : "<missing>");
        EXPECT_EQ(Value(kUninstallKey, "DisplayName"), "Test Mouse Suite");
    }
}
// The measured size counts each file the log names once, whatever the case of its
// records, and the folders' listings give the sizes: files in the target and below it,
// named by their long or their short name; a record of a file or folder that is not
// there adds nothing, and a record that is a search pattern counts what it finds.
TEST_F(ProductRegistrationTest, InstalledSizeCountsEachLoggedFileOnce)
{
    const std::string t = m_target;
    CreateDirectoryA(t.c_str(), nullptr);
    CreateDirectoryA((t + "\\Sub Folder").c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(t + "\\a.bin", std::string(3000, 'a')));
    ASSERT_TRUE(WriteFileBytes(t + "\\Sub Folder\\b.bin", std::string(5000, 'b')));
    ASSERT_TRUE(WriteFileBytes(t + "\\long file name.data", std::string(70000, 'c')));
    ASSERT_TRUE(WriteFileBytes(t + "\\pattern.xyz", std::string(9000, 'p')));
    const std::string shortName = ShortLeafOf(t + "\\long file name.data");
    ASSERT_NE(shortName, "");
    ASSERT_NE(shortName, t + "\\long file name.data");
    lstrcpynA(g_szTargetFolder, t.c_str(), kPathBufferSize);
    ASSERT_TRUE(CreateInstallLog((m_root + "\\size.log").c_str()));
    std::string upper = t + "\\A.BIN";
    for (const std::string& file : {t + "\\a.bin", upper, t + "\\Sub Folder\\b.bin", t + "\\sub folder\\B.bin",
                                    t + "\\long file name.data", shortName, t + "\\missing.bin",
                                    t + "\\No Folder\\x.bin", t + "\\pattern.x?z"})
        AppendLogRecord(logFile, file.c_str());
    // The short name and the long one are two records of one file: counted once.
    const unsigned long long nBytes = 3000 + 5000 + 70000 + 9000;
    EXPECT_EQ(InstalledSizeKB(), (nBytes + 1023) / 1024) << shortName;
    CloseInstallLog();
}

// A folder is found through the listing of the folder above it: named by its short name or
// in another case it counts; below a folder that is not there, or not in the listing of
// the one above, nothing does.
TEST_F(ProductRegistrationTest, InstalledSizeFindsFoldersInTheListingAbove)
{
    const std::string t = m_target;
    for (const std::string& folder : {t, t + "\\Long Folder Name", t + "\\Long Folder Name\\Inner", t + "\\Other"})
        CreateDirectoryA(folder.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(t + "\\Long Folder Name\\a.bin", std::string(2000, 'a')));
    ASSERT_TRUE(WriteFileBytes(t + "\\Long Folder Name\\Inner\\b.bin", std::string(3000, 'b')));
    ASSERT_TRUE(WriteFileBytes(t + "\\Other\\c.bin", std::string(4000, 'c')));
    const std::string shortFolder = ShortLeafOf(t + "\\Long Folder Name");
    ASSERT_NE(shortFolder, "");
    ASSERT_NE(shortFolder, t + "\\Long Folder Name");
    lstrcpynA(g_szTargetFolder, t.c_str(), kPathBufferSize);
    ASSERT_TRUE(CreateInstallLog((m_root + "\\size.log").c_str()));
    for (const std::string& file : {shortFolder + "\\a.bin", t + "\\LONG FOLDER NAME\\INNER\\B.BIN", t + "\\Other\\c.bin",
                                    t + "\\Other\\Missing\\x.bin", t + "\\Missing\\x.bin", t + "\\Missing\\Below\\x.bin"})
        AppendLogRecord(logFile, file.c_str());
    EXPECT_EQ(InstalledSizeKB(), (2000u + 3000 + 4000 + 1023) / 1024) << shortFolder;
    CloseInstallLog();
}
}  // namespace
