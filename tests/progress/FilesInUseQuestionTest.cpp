#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "app/DoInstall.h"
#include "core/ProductDescription.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/FilesInUse.h"
#include "engine/InstallFailures.h"
#include "wizard/CProgressDlg.h"
#include "support/MessageBoxWatch.h"
#include "support/TestEnv.h"

// The progress window asks, in the language in use, what to do with the running tray
// program whose file the installation replaces; the answer decides, and the result code of a
// file left for the restart asks for one.
namespace {
const char kUninstallEntry[] = "Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\Nimbrel Wheel Mouse";

std::string ProfileValue(const std::string& file, const char* section, const char* key)
{
    char value[2048] = "";
    GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
    return value;
}

class FilesInUseQuestion : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SamplePackageDir().empty());
        m_source = FreshFolder("in use src");
        ASSERT_TRUE(CopyTree(SamplePackageDir(), m_source));
        m_target = FreshFolder("in use target") + "\\Nimbrel Mouse";
        m_program = m_target + "\\ptrtray.exe";
        lstrcpynA(g_szSourceFolder, m_source.c_str(), sizeof g_szSourceFolder);
        ReadProductDescription();
        lstrcpynA(g_szCurrentDir, SampleLaunchDir().c_str(), sizeof g_szCurrentDir);
        lstrcpynA(g_szTargetFolder, m_target.c_str(), sizeof g_szTargetFolder);
        LanguageIndex = LanguageRowOfCode("deu");
        ASSERT_GE(LanguageIndex, 0);
        g_pszLanguageCode = LanguageTable[LanguageIndex].pszCode;
        LoadTextCatalogue();
        g_platform = PlatformFlags{};
        g_platform.bWinXp = TRUE;
        g_nSetupType = 1;
        g_nInUseAnswer = -1;
        {
            MessageBoxWatch quiet("Setup");
            RunProgressDialog();
        }
        ASSERT_EQ(InstallFailureCount(), 0);
        m_first = ReadFileBytes(m_program);
        ASSERT_TRUE(WriteFileBytes(m_source + "\\ptrtray.exe", m_first + "second package"));
    }

    void TearDown() override
    {
        if (m_tray) {
            TerminateProcess(m_tray, 1);
            WaitForSingleObject(m_tray, 5000);
            CloseHandle(m_tray);
        }
        FreeTextCatalogue();
        FreeProductDescription();
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\Corvane");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUELVINSETUP");
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallEntry);
    }

    void StartTray()
    {
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION info = {};
        std::string command = "\"" + m_program + "\"";
        ASSERT_TRUE(CreateProcessA(m_program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                   m_target.c_str(), &startup, &info));
        CloseHandle(info.hThread);
        m_tray = info.hProcess;
        for (int i = 0; i < 200 && !FindWindowA("ptrtray.exe", m_program.c_str()); ++i)
            Sleep(50);
        ASSERT_NE(FindWindowA("ptrtray.exe", m_program.c_str()), nullptr);
    }

    // The German question with the program's path in its place.
    std::string ExpectedQuestion() const
    {
        std::string text = ProfileValue(m_source + "\\txt-0001\\wizardtx.deu", "ERR", "INUSE");
        size_t at = text.find("%s");
        EXPECT_NE(at, std::string::npos);
        return text.replace(at, 2, "\r\n\r\n" + m_program + "\r\n\r\n");
    }

    std::string m_source, m_target, m_program, m_first;
    HANDLE m_tray = nullptr;
};

TEST_F(FilesInUseQuestion, YesClosesTheProgramNoReplacesAtRestart)
{
    struct Case {
        int answer;
        bool closed;
        int laterCode;  // what the finish page's "restart later" becomes
    };
    for (const Case& c : {Case{IDYES, true, 12}, Case{IDNO, false, 65542}}) {
        SCOPED_TRACE(c.answer == IDYES ? "Yes" : "No");
        StartTray();
        std::vector<std::string> told;
        {
            MessageBoxWatch watch("Setup", GetCurrentProcessId(), c.answer);
            RunProgressDialog();
            told = watch.Texts();
        }
        EXPECT_EQ(told, std::vector<std::string>{ExpectedQuestion()});
        EXPECT_EQ(WaitForSingleObject(m_tray, 0) == WAIT_OBJECT_0, c.closed);
        EXPECT_EQ(ReadFileBytes(m_program) == m_first, !c.closed);
        EXPECT_EQ(InstallFailureCount(), 0);
        EXPECT_EQ(MapWizardResult(12), c.laterCode);
        EXPECT_EQ(MapWizardResult(6), 65542);
        TerminateProcess(m_tray, 1);
        WaitForSingleObject(m_tray, 5000);
        CloseHandle(m_tray);
        m_tray = nullptr;
        ASSERT_TRUE(WriteFileBytes(m_program, m_first));
    }
}
}  // namespace
