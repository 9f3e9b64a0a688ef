#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "app/DoInstall.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "support/ImportHook.h"
#include "support/MessageBoxWatch.h"
#include "support/PrefixSnapshot.h"
#include "support/TestEnv.h"
#include "support/UnixShell.h"

#define BYTES(s) std::string(s, sizeof s - 1)

namespace {
// What the wizard would have seen of the setup state, and the result it hands back.
struct WizardRecord {
    int nCalls = 0;
    std::string source, productName, targetFolder, languageCode, back;
    bool bProductComplete = false;
};
WizardRecord g_record;
int g_nWizardResult = 0;

int RecordingWizard()
{
    ++g_record.nCalls;
    g_record.source = g_szSourceFolder;
    g_record.productName = g_product.pszProductName ? g_product.pszProductName : "<null>";
    g_record.targetFolder = g_szTargetFolder;
    g_record.languageCode = g_pszLanguageCode ? g_pszLanguageCode : "<null>";
    g_record.back = CatalogueText(textBackButton);
    g_record.bProductComplete = g_product.pszProductName && g_product.pszProductKey &&
                                g_product.pszTargetDir && g_product.pszProgramFolder &&
                                g_product.pszDisplayName && g_product.pszCaptionBar &&
                                g_product.pszMainTitle;
    return g_nWizardResult;
}

// A folder with the smallest package the setup accepts: a product name, a target folder
// and one text in English.
std::string MinimalPackage(const std::string& folder)
{
    WriteFileBytes(folder + "\\setupm.ini", "[Product]\r\nProduct=Mouse\r\n[Target]\r\nDir=Mouse\r\n");
    CreateDirectoryA((folder + "\\txt-0001").c_str(), nullptr);
    WriteFileBytes(folder + "\\txt-0001\\wizardtx.enu", "[MSG]\r\n1=< Back\r\n");
    return folder;
}

bool NothingHeld()
{
    for (char* entry : g_catalogue.entries)
        if (entry)
            return false;
    return !g_product.pszProductName && !g_product.pszProductKey && !g_product.pszTargetDir &&
           !g_product.pszProgramFolder && !g_product.pszDisplayName && !g_product.pszCaptionBar &&
           !g_product.pszMainTitle;
}

class DoInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_record = WizardRecord();
        g_nWizardResult = 0;
        m_nLanguage = LanguageIndex;
        LanguageIndex = 0;
    }
    void TearDown() override { LanguageIndex = m_nLanguage; }
    int m_nLanguage = 0;
};
}  // namespace

TEST(MapWizardResult, ByResultAndPlatform)
{
    const PlatformFlags platforms[] = {{}, {TRUE}, {0, TRUE}, {0, 0, TRUE},
                                       {0, 0, 0, TRUE}, {0, 0, 0, 0, TRUE}, {0, 0, 0, 0, 0, TRUE}};
    PlatformFlags saved = g_platform;
    for (const PlatformFlags& platform : platforms) {
        g_platform = platform;
        bool bNt = platform.bWinXp || platform.bWin2000 || platform.bWinNtOther;
        EXPECT_EQ(MapWizardResult(2), 2);
        EXPECT_EQ(MapWizardResult(6), bNt ? 65542 : 6);
        EXPECT_EQ(MapWizardResult(12), 12);
        for (int other : {0, -1, 1, 7, 65542, 0x10002})
            EXPECT_EQ(MapWizardResult(other), 0) << other;
    }
    g_platform = saved;
}

TEST_F(DoInstallTest, SourcePathThatDoesNotFitTouchesNothing)
{
    lstrcpyA(g_szSourceFolder, "C:\\before");
    lstrcpyA(g_szTargetFolder, "C:\\target before");
    g_platform = {0, 0, 0, 0, TRUE, TRUE};
    LanguageIndex = 7;
    std::vector<std::string> expected, told;
    {
        MessageBoxWatch watch("Setup");
        for (size_t nLength : {238u, 250u, 259u, 260u, 261u, 1000u}) {
            std::string path = "C:\\" + std::string(nLength - 3, 'a');
            EXPECT_EQ(DOINSTALL(path.c_str()), 0);
            EXPECT_EQ(RunSetupSession(path.c_str(), RecordingWizard), 0);
            std::string text = "The path of the setup package's folder is too long: it has " + std::to_string(nLength) +
                               " characters, and Setup can read its files from a folder of at most 237. Please "
                               "copy the package to a folder with a shorter path and start Setup from there.";
            expected.insert(expected.end(), {text, text});
        }
        EXPECT_EQ(DOINSTALL(nullptr), 0);
        told = watch.Texts();
    }
    EXPECT_EQ(told, expected);
    EXPECT_EQ(g_record.nCalls, 0);
    EXPECT_STREQ(g_szSourceFolder, "C:\\before");
    EXPECT_STREQ(g_szTargetFolder, "C:\\target before");
    EXPECT_TRUE(g_platform.bWin2000 && g_platform.bWinNtOther);
    EXPECT_EQ(LanguageIndex, 7);
    EXPECT_TRUE(NothingHeld());
}

// The longest source folder whose language files still have a path of 259 characters.
TEST_F(DoInstallTest, LongestSourcePathIsUsedWhole)
{
    std::string path = FreshFolder("longest");
    while (path.size() < 237) {
        path += "\\" + std::string(std::min<size_t>(100, 237 - path.size() - 1), 'a');
        CreateDirectoryA(path.c_str(), nullptr);
    }
    ASSERT_EQ(path.size(), 237u);
    MinimalPackage(path);
    RunSetupSession(path.c_str(), RecordingWizard);
    EXPECT_EQ(g_record.nCalls, 1);
    EXPECT_EQ(g_record.source, path);
    EXPECT_EQ(g_record.productName, "Mouse");
    EXPECT_EQ(g_record.back, "< Back") << "the language file was not read";
}

// Without a package the wizard would show empty texts and install into the program files
// folder itself: the call returns 0 at once and touches nothing.
TEST_F(DoInstallTest, SourceThatHoldsNoPackageIsRefused)
{
    std::string root = FreshFolder("no package");
    std::string empty = root + "\\empty";
    CreateDirectoryA(empty.c_str(), nullptr);
    std::string noName = root + "\\no name", noDir = root + "\\no dir", iniFolder = root + "\\ini folder";
    for (const std::string& folder : {noName, noDir, iniFolder})
        CreateDirectoryA(folder.c_str(), nullptr);
    WriteFileBytes(noName + "\\setupm.ini", "[Product]\r\nKey=ptrtray.exe\r\n[Target]\r\nDir=Mouse\r\n");
    WriteFileBytes(noDir + "\\setupm.ini", "[Product]\r\nProduct=Mouse\r\n[Target]\r\nFolder=Mouse\r\n");
    CreateDirectoryA((iniFolder + "\\setupm.ini").c_str(), nullptr);
    std::string good = MinimalPackage(FreshFolder("a package"));
    // "C" is what a launcher that passes a wide string delivers.
    // "Q:" is the root of a drive that does not exist; "C:wiztest" is relative to the drive's
    // current folder.
    const std::string sources[] = {"", "C", "Q:", "Q:\\", "C:wiztest\\a package", "wiztest\\a package",
                                   "\\wiztest\\a package", "\\\\", "\\\\server", "\\\\server\\",
                                   root + "\\missing", good + "\\setupm.ini", empty, noName, noDir, iniFolder};
    lstrcpyA(g_szSourceFolder, "C:\\before");
    lstrcpyA(g_szTargetFolder, "C:\\target before");
    LanguageIndex = 7;
    for (const std::string& source : sources) {
        SCOPED_TRACE(source);
        g_nWizardResult = 12;
        EXPECT_EQ(RunSetupSession(source.c_str(), RecordingWizard), 0);
    }
    EXPECT_EQ(g_record.nCalls, 0);
    EXPECT_STREQ(g_szSourceFolder, "C:\\before");
    EXPECT_STREQ(g_szTargetFolder, "C:\\target before");
    EXPECT_EQ(LanguageIndex, 7);
    EXPECT_TRUE(NothingHeld());

    // The same package given whole runs, and with a final backslash, which is dropped.
    EXPECT_EQ(RunSetupSession(good.c_str(), RecordingWizard), 12);
    EXPECT_EQ(g_record.nCalls, 1);
    EXPECT_EQ(RunSetupSession((good + "\\").c_str(), RecordingWizard), 12);
    EXPECT_EQ(g_record.nCalls, 2);
    EXPECT_EQ(g_record.source, good);
}

// A setup CD whose launcher sits at its root passes "D:": the root of that drive, whose
// files are "D:\setupm.ini" and so on.
TEST_F(DoInstallTest, PackageAtTheRootOfADriveRuns)
{
    std::string folder = MinimalPackage(FreshFolder("drive root"));
    CreateDirectoryA((folder + "\\txt-0001").c_str(), nullptr);
    WriteFileBytes(folder + "\\txt-0001\\wizardtx.enu", "[MSG]\r\n1=Back from the root\r\n");
    MappedDrive drive('P', folder);
    ASSERT_TRUE(drive.Ready());
    LanguageIndex = 0;
    const struct {
        const char* pszGiven;
        const char* pszKept;
    } cases[] = {{"P:", "P:"}, {"p:", "p:"}, {"P:\\", "P:"}};
    int nCalls = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszGiven);
        g_nWizardResult = 12;
        EXPECT_EQ(RunSetupSession(c.pszGiven, RecordingWizard), 12);
        EXPECT_EQ(g_record.nCalls, ++nCalls);
        EXPECT_EQ(g_record.source, c.pszKept);
        EXPECT_EQ(g_record.productName, "Mouse");
        if (g_record.languageCode == "enu") {
            EXPECT_EQ(g_record.back, "Back from the root");
        }
        EXPECT_TRUE(NothingHeld());
    }
    // The drive's current folder is not its root: "P:sub" stays refused.
    CreateDirectoryA((folder + "\\sub").c_str(), nullptr);
    MinimalPackage(folder + "\\sub");
    EXPECT_EQ(RunSetupSession("P:sub", RecordingWizard), 0);
    EXPECT_EQ(g_record.nCalls, nCalls);
}

// The names asked for, and the answer of a name that another user's setup holds with rights
// this process lacks. Wine lets an administrator open any name, whatever its access list,
// so the refusal is the double's.
namespace {
std::vector<std::string> g_mutexNames;
HANDLE WINAPI DeniedMutex(LPSECURITY_ATTRIBUTES, BOOL, LPCSTR pszName)
{
    g_mutexNames.push_back(pszName ? pszName : "<null>");
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
}
}  // namespace

// One setup at a time on the whole machine: on NT 5 and later the name is the global one,
// which a setup of another session holds too; where the system knows no such prefix (9x,
// NT 4) the bare name.
TEST_F(DoInstallTest, NameOfTheRunningSetupFollowsTheRelease)
{
    std::string winver = RequestedWinVer();
    bool bGlobal = !(winver == "win95" || winver == "win98" || winver == "winme" || winver == "nt40");
    const std::string used = bGlobal ? "Global\\wizsetup.DOINSTALL" : "wizsetup.DOINSTALL";
    const std::string other = bGlobal ? "wizsetup.DOINSTALL" : "Global\\wizsetup.DOINSTALL";
    const std::string told = "Another setup is already running. Finish it first, then start this setup again.";
    std::string source = MinimalPackage(FreshFolder("one at a time"));
    auto run = [&source](std::vector<std::string>& texts) {
        g_record = WizardRecord();
        g_nWizardResult = 12;
        MessageBoxWatch watch;
        int nCode = RunSetupSession(source.c_str(), RecordingWizard);
        texts = watch.Texts();
        return nCode;
    };
    for (const std::string& held : {used, other}) {
        SCOPED_TRACE(held);
        HANDLE hHeld = CreateMutexA(nullptr, FALSE, held.c_str());
        ASSERT_NE(hHeld, nullptr);
        std::vector<std::string> texts;
        int nCode = run(texts);
        CloseHandle(hHeld);
        bool bRuns = held == other;
        EXPECT_EQ(nCode, bRuns ? 12 : 0);
        EXPECT_EQ(g_record.nCalls, bRuns ? 1 : 0);
        EXPECT_EQ(texts, bRuns ? std::vector<std::string>{} : std::vector<std::string>{told});
    }

    // Access denied on the name: another setup runs.
    std::vector<std::string> texts;
    int nCode;
    g_mutexNames.clear();
    {
        ImportHook hook("kernel32.dll", "CreateMutexA", reinterpret_cast<void*>(DeniedMutex));
        ASSERT_TRUE(hook.IsActive());
        nCode = run(texts);
    }
    EXPECT_EQ(g_mutexNames, std::vector<std::string>{used});
    EXPECT_EQ(nCode, 0);
    EXPECT_EQ(g_record.nCalls, 0);
    EXPECT_EQ(texts, std::vector<std::string>{told});
    EXPECT_TRUE(NothingHeld());

    // Free again: the setup runs.
    EXPECT_EQ(run(texts), 12);
    EXPECT_EQ(g_record.nCalls, 1);
}

TEST_F(DoInstallTest, TwoCallsInARowLoadAgainAndFreeOnce)
{
    std::string source = FreshFolder("two calls");
    CreateDirectoryA((source + "\\txt-0001").c_str(), nullptr);
    for (const LanguageRow& row : LanguageTable)
        WriteFileBytes(source + "\\txt-0001\\wizardtx." + row.pszCode,
                       std::string("[MSG]\r\n1=Back ") + row.pszCode + "\r\n");
    WriteFileBytes(source + "\\setupm.ini", "[Product]\r\nProduct=First\r\n[Target]\r\nDir=Mouse\r\n");
    g_nWizardResult = 6;
    int nFirst = RunSetupSession(source.c_str(), RecordingWizard);
    EXPECT_EQ(nFirst, g_platform.IsNtFamily() ? 65542 : 6);
    EXPECT_EQ(g_record.productName, "First");
    std::string code = LanguageTable[LanguageIndex].pszCode;
    EXPECT_EQ(g_record.back, "Back " + code);
    EXPECT_TRUE(NothingHeld());

    WriteFileBytes(source + "\\setupm.ini", "[Product]\r\nProduct=Second\r\n[Target]\r\nDir=Mouse\r\n");
    g_nWizardResult = 2;
    EXPECT_EQ(RunSetupSession(source.c_str(), RecordingWizard), 2);
    EXPECT_EQ(g_record.nCalls, 2);
    EXPECT_EQ(g_record.productName, "Second");
    EXPECT_EQ(g_record.back, "Back " + code);
    EXPECT_EQ(g_record.targetFolder.substr(g_record.targetFolder.size() - 6), "\\Mouse");
    EXPECT_TRUE(NothingHeld());
}

TEST_F(DoInstallTest, RestartNowCodeFollowsTheRunningRelease)
{
    std::string winver = RequestedWinVer();
    bool b9x = winver == "win95" || winver == "win98" || winver == "winme";
    g_nWizardResult = 6;
    EXPECT_EQ(RunSetupSession(MinimalPackage(FreshFolder("restart")).c_str(), RecordingWizard), b9x ? 6 : 65542);
}

// Without any text the wizard would be blank and the shortcut nameless: the package is
// damaged, the user is told which file is needed, and nothing is written.
TEST_F(DoInstallTest, PackageWithoutUsableTextsIsRefusedNamingTheFile)
{
    const struct {
        const char* name;
        bool bFile;
        std::string englishFile;
    } cases[] = {
        {"no language file", false, ""},
        {"empty file", true, ""},
        {"binary bytes", true, BYTES("\x00\x01\xFF\xFE\x80\x81\x00\x9F")},
        {"UTF-16", true, BYTES("\xFF\xFE[\0M\0S\0G\0]\0\r\0\n\0" "1\0=\0B\0\r\0\n\0")},
        {"other sections only", true, "[Strings]\r\n1=Back\r\nMSG=1\r\n"},
        {"keys without values", true, "[MSG]\r\n1=\r\n2\r\n[DLG]\r\nP1T=\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string source = FreshFolder("no texts");
        WriteFileBytes(source + "\\setupm.ini", "[Product]\r\nProduct=Mouse\r\n[Target]\r\nDir=Mouse\r\n");
        CreateDirectoryA((source + "\\txt-0001").c_str(), nullptr);
        std::string file = source + "\\txt-0001\\wizardtx.enu";
        if (c.bFile) {
            ASSERT_TRUE(WriteFileBytes(file, c.englishFile));
        }
        // The system's language gives nothing either.
        int nRow = LanguageRowOf(GetSystemDefaultLangID());
        if (nRow > 0) {
            ASSERT_TRUE(WriteFileBytes(source + "\\txt-0001\\wizardtx." + LanguageTable[nRow].pszCode, ""));
        }
        g_record = WizardRecord();
        PrefixSnapshot before = TakePrefixSnapshot();
        std::vector<std::string> told;
        {
            MessageBoxWatch watch("Setup");
            EXPECT_EQ(RunSetupSession(source.c_str(), RecordingWizard), 0);
            told = watch.Texts();
        }
        EXPECT_EQ(DiffSnapshots(before, TakePrefixSnapshot()), std::vector<std::string>{});
        EXPECT_EQ(g_record.nCalls, 0);
        EXPECT_TRUE(NothingHeld());
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "The setup package is damaged: the texts of its language files cannot be read. "
                           "Setup needs the file " + file + ". Please get a complete copy of the package and "
                           "start Setup again.");
    }
    // One text of its own is enough to run.
    std::string source = MinimalPackage(FreshFolder("one text"));
    EXPECT_EQ(RunSetupSession(source.c_str(), RecordingWizard), 0);
    EXPECT_EQ(g_record.nCalls, 1);
}
