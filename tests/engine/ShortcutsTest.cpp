#include <gtest/gtest.h>
#include <objbase.h>
#include "EngineFixture.h"
#include "support/ShellLink.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/InstallWorker.h"
#include "engine/Shortcuts.h"

namespace {
class ShortcutsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CoInitialize(nullptr);
        MakePackage();
        CreateDirectoryA((m_source + "\\txt-0001").c_str(), nullptr);
        WriteFileBytes(m_source + "\\txt-0001\\wizardtx.enu", "[MSG]\r\n12=Wheel Mouse\r\n");
        LoadTextCatalogue();
        m_folder = ProgramsFolder() + "\\" + kProgramFolder;
    }
    void TearDown() override
    {
        FreeTextCatalogue();
        CoUninitialize();
        EngineTest::TearDown();
    }
    // CreateShortcuts with a fresh log; returns its records.
    std::vector<LogRecord> Run()
    {
        CreateDirectoryA(m_target.c_str(), nullptr);
        EXPECT_TRUE(g_installLog.Open((m_target + "\\remove00.log").c_str(), CFile::modeCreate | CFile::modeWrite));
        CreateShortcuts();
        g_installLog.Close();
        return ParseLog(ReadFileBytes(m_target + "\\remove00.log"));
    }
    std::string m_folder;
};

TEST_F(ShortcutsTest, LinksCarryTargetFolderIconAndDescription)
{
    WriteSetupIni(
        "1=ptrtray.exe,Mouse Settings\r\n"
        "2=help\\guide.hlp,Guide for %s,res\\notify.ico,2\r\n"
        "3=no comma here\r\n"
        "4=readme.txt,Read Me,DEVICE.BMP\r\n"
        "6=after.gap,After Gap\r\n");
    std::vector<LogRecord> records = Run();

    const std::string t = m_target;
    struct Expected {
        std::string file;
        LinkContent link;
    } expected[] = {
        {"Mouse Settings.lnk", {t + "\\ptrtray.exe", t, t + "\\ptrtray.exe", "Mouse Settings", 0}},
        {"Guide for Wheel Mouse.lnk",
         {t + "\\help\\guide.hlp", t, t + "\\res\\notify.ico,2", "Guide for Wheel Mouse", 0}},
        {"Read Me.lnk", {t + "\\readme.txt", t, t + "\\DEVICE.BMP", "Read Me", 0}},
    };
    std::vector<LogRecord> expectedLog;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        const std::string path = m_folder + "\\" + e.file;
        expectedLog.push_back({251, path});
        LinkContent link;
        ASSERT_TRUE(ReadLink(path, link));
        EXPECT_EQ(link.target, e.link.target);
        EXPECT_EQ(link.workingFolder, e.link.workingFolder);
        EXPECT_EQ(link.icon, e.link.icon);
        EXPECT_EQ(link.iconIndex, e.link.iconIndex);
        EXPECT_EQ(link.description, e.link.description);
    }
    expectedLog.push_back({252, m_folder});
    EXPECT_EQ(records, expectedLog);
    EXPECT_FALSE(FileExists(m_folder + "\\After Gap.lnk"));
}

// A language whose file lacks MSG/12, or has no file at all, names the shortcut with the
// English text.
TEST_F(ShortcutsTest, NameTakesTheEnglishTextWhereTheLanguageGivesNone)
{
    WriteSetupIni("1=ptrtray.exe,Guide for %s\r\n");
    for (bool bFile : {true, false}) {
        SCOPED_TRACE(bFile ? "without the key" : "without the file");
        DeleteFileA((m_source + "\\txt-0001\\wizardtx.deu").c_str());
        if (bFile)
            WriteFileBytes(m_source + "\\txt-0001\\wizardtx.deu", "[MSG]\r\n1=Zur\xFC" "ck\r\n");
        g_pszLanguageCode = "deu";
        LoadTextCatalogue();
        std::vector<LogRecord> records = Run();
        EXPECT_EQ(records, (std::vector<LogRecord>{{251, m_folder + "\\Guide for Wheel Mouse.lnk"}, {252, m_folder}}));
        DeleteFileA((m_folder + "\\Guide for Wheel Mouse.lnk").c_str());
    }
    g_pszLanguageCode = nullptr;
}

TEST_F(ShortcutsTest, NoFirstEntryGivesFolderAndItsRecordOnly)
{
    WriteSetupIni("2=ptrtray.exe,Mouse Settings\r\n");
    std::vector<LogRecord> records = Run();
    EXPECT_EQ(records, (std::vector<LogRecord>{{252, m_folder}}));
    EXPECT_TRUE(FolderExists(m_folder));
}

TEST_F(ShortcutsTest, NameThatMakesTooLongALinkPathIsSkipped)
{
    // The folder path and ".lnk" leave fewer than 250 characters for a name.
    WriteSetupIni("1=ptrtray.exe," + std::string(250, 'n') + "\r\n2=ptrtray.exe,Mouse Settings\r\n");
    std::vector<LogRecord> records = Run();
    EXPECT_EQ(records, (std::vector<LogRecord>{{251, m_folder + "\\Mouse Settings.lnk"}, {252, m_folder}}));
}
}  // namespace

namespace {
// CreateShortcuts on a thread that is already in the multithreaded apartment.
DWORD WINAPI ShortcutsInMultithreadedApartment(void* pResult)
{
    auto* pStillInitialised = static_cast<bool*>(pResult);
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 1;
    CreateShortcuts();
    // S_FALSE: COM of this thread was left as it was; S_OK: the step had torn it down.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    *pStillInitialised = hr == S_FALSE;
    if (SUCCEEDED(hr))
        CoUninitialize();
    CoUninitialize();
    return 0;
}

TEST_F(ShortcutsTest, ThreadInAnotherApartmentKeepsItsCom)
{
    CreateDirectoryA(m_target.c_str(), nullptr);
    ASSERT_TRUE(g_installLog.Open((m_target + "\\remove00.log").c_str(), CFile::modeCreate | CFile::modeWrite));
    bool bStillInitialised = false;
    HANDLE hThread = CreateThread(nullptr, 0, ShortcutsInMultithreadedApartment, &bStillInitialised, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hThread, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(hThread, &code);
    CloseHandle(hThread);
    g_installLog.Close();
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(bStillInitialised);
    EXPECT_EQ(ParseLog(ReadFileBytes(m_target + "\\remove00.log")),
              (std::vector<LogRecord>{{251, m_folder + "\\Mouse Settings.lnk"}, {252, m_folder}}));
}
}  // namespace
