#include <gtest/gtest.h>
#include <memory>
#include "EngineFixture.h"
#include "engine/InstallLog.h"
#include "core/SetupState.h"
#include "engine/InstallWorker.h"
#include "framework/CWinApp.h"
#include "support/RawRegistry.h"

namespace {
// Runs under one Windows release per test run (WIZ_WINVER) and checks the legacy branch it takes.
class LegacySetupTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        DetectPlatform();
        // The key exists before the first run, so finding it gone afterwards shows that the run
        // deleted it.
        HKEY hKey;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\RebootFlags", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &hKey, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
        // An application object that already exists is reused. One made here outlives TearDown,
        // which still needs it, because the members go with the fixture object.
        if (!AfxGetApp())
            m_app = std::make_unique<CWinApp>();
        m_savedMainWnd = AfxGetApp()->m_pMainWnd;
        // The address of an int serves purely as a non-null window pointer. There is no CWnd
        // behind it, so nothing may call through it.
        AfxGetApp()->m_pMainWnd = reinterpret_cast<CWnd*>(&m_mainWindow);
    }
    void TearDown() override
    {
        // An application that outlives this fixture must not keep a pointer to m_mainWindow.
        AfxGetApp()->m_pMainWnd = m_savedMainWnd;
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\RebootFlags");
        g_platform = PlatformFlags{};
        EngineTest::TearDown();
    }
    // The package's recording doubles of the legacy programs, in the source folder.
    void CopyLegacyPrograms()
    {
        const std::string package = SamplePackageDir();
        for (const char* name : {"SETUP16.EXE", "SETUP32.DLL"})
            ASSERT_TRUE(CopyFileA((package + "\\" + name).c_str(), (m_source + "\\" + name).c_str(), FALSE))
                << "the sample package's " << name << " (" << package << ")";
    }
    static bool RebootFlagsExist() { return RawKeyExists(HKEY_LOCAL_MACHINE, "SOFTWARE\\RebootFlags"); }

    std::unique_ptr<CWinApp> m_app;
    CWnd* m_savedMainWnd = nullptr;
    int m_mainWindow = 0;
};

TEST_F(LegacySetupTest, RunsTheProgramOfTheRelease)
{
    const std::string release = RequestedWinVer();
    // A release that is neither 9x nor nt40 runs neither program: both logs are then empty and the
    // key stays.
    const bool is9x = release == "win95" || release == "win98" || release == "winme";
    const bool isNtOther = release == "nt40";
    EXPECT_EQ(g_platform.IsWin9x(), is9x) << release;
    EXPECT_EQ(g_platform.bWinMe, release == "winme");
    EXPECT_EQ(g_platform.bWinNtOther, isNtOther);

    // A source folder with and without a space; the launcher folder has one.
    for (const char* sourceName : {"src dir", "srcdir"}) {
        SCOPED_TRACE(sourceName);
        UseFolders(m_root + "\\" + sourceName, m_root + "\\launch dir", m_root + "\\Test Mouse");
        MakePackage();
        CopyLegacyPrograms();
        InstallWorker(nullptr);
        CloseInstallLog();

        // Each pass has its own source folder, so a log from the first cannot satisfy the second.
        const std::string setup16 = ReadFileBytes(m_source + "\\SETUP16.LOG");
        const std::string setup32 = ReadFileBytes(m_source + "\\SETUP32.LOG");
        if (is9x) {
            char shortForm[MAX_PATH];
            ASSERT_GT(GetShortPathNameA(m_launch.c_str(), shortForm, sizeof shortForm), 0u);
            ASSERT_EQ(std::string(shortForm).find(' '), std::string::npos) << shortForm;
            std::string program = m_source + "\\SETUP16.EXE";
            // Only a path with a space is quoted: "src dir" gives "...\src dir\SETUP16.EXE" in
            // quotes, while the short launcher path follows bare, with \winme added on Windows Me.
            if (program.find(' ') != std::string::npos)
                program = "\"" + program + "\"";
            std::string argument = std::string(shortForm) + (g_platform.bWinMe ? "\\winme" : "");
            EXPECT_EQ(setup16, program + " " + argument + "\r\n");
        } else {
            EXPECT_EQ(setup16, "");
        }
        // The path stays unquoted even with a space in it.
        EXPECT_EQ(setup32, isNtOther ? "window=non-null path=" + m_source + "\\winnt restart=1\r\n" : "");
        EXPECT_EQ(RebootFlagsExist(), !is9x);

        // The package is installed on every release.
        EXPECT_EQ(ReadFileBytes(m_target + "\\ptrtray.exe"), "ptrtray.exe");
        EXPECT_EQ(ReadFileBytes(DriverPath()), "driver");
    }
}

TEST_F(LegacySetupTest, TheLegacyLibraryFindsWhatItImportsBesideItself)
{
    if (!g_platform.bWinNtOther)
        GTEST_SKIP() << "SETUP32.DLL runs on the NT family other than 2000 and XP only";
    // Neither the test program's folder nor the current folder holds neighbour.dll.
    ASSERT_EQ(nullptr, GetModuleHandleA("neighbour.dll"));
    UseFolders(m_root + "\\src dir", m_root + "\\launch dir", m_root + "\\Test Mouse");
    MakePackage();
    ASSERT_TRUE(CopyFileA(WindowsPathOf(SETUP32_NEIGHBOUR).c_str(), (m_source + "\\SETUP32.DLL").c_str(), FALSE));
    // The import resolves only if the library's own folder is searched.
    ASSERT_TRUE(CopyFileA(WindowsPathOf(NEIGHBOUR_LIBRARY).c_str(), (m_source + "\\neighbour.dll").c_str(), FALSE));
    InstallWorker(nullptr);
    CloseInstallLog();
    EXPECT_EQ("neighbour=4711\r\n", ReadFileBytes(m_source + "\\SETUP32.LOG"));
    // Freed after the call, with what it imported.
    EXPECT_EQ(nullptr, GetModuleHandleA("neighbour.dll"));
}

TEST_F(LegacySetupTest, LauncherFolderWithoutShortFormIsPassedLongAndQuoted)
{
    if (!g_platform.IsWin9x())
        GTEST_SKIP() << "SETUP16.EXE runs on Windows 9x only";
    // A folder that does not exist has no short form.
    UseFolders(m_root + "\\src", m_root + "\\launch dir", m_root + "\\Test Mouse");
    RemoveDirectoryA(m_launch.c_str());
    CopyLegacyPrograms();
    InstallWorker(nullptr);
    CloseInstallLog();
    // The quotes close after \winme, so the whole path remains one argument.
    const std::string argument = "\"" + m_launch + (g_platform.bWinMe ? "\\winme" : "") + "\"";
    EXPECT_EQ(ReadFileBytes(m_source + "\\SETUP16.LOG"), m_source + "\\SETUP16.EXE " + argument + "\r\n");
}
}  // namespace
