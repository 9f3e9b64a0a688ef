#include <gtest/gtest.h>
#include <sstream>
#include "EngineFixture.h"
#include "core/SetupState.h"

namespace {
class UninstallRoundTripTest : public EngineTest {};

// The package's own uninstaller reads the log this setup wrote and takes everything away.
TEST_F(UninstallRoundTripTest, PackageUninstallerRemovesEveryLoggedItem)
{
    const std::string package = SamplePackageDir();
    ASSERT_FALSE(package.empty());
    const std::string source = m_root + "\\package";
    ASSERT_TRUE(CopyTree(package, source));
    UseFolders(source, SampleLaunchDir(), m_root + "\\Nimbrel Mouse");
    std::vector<LogRecord> records = ParseLog(RunInstall());
    ASSERT_EQ(records.size(), 22u) << testing::PrintToString(records);

    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    std::string command = "\"" + m_target + "\\remove00.exe\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    ASSERT_EQ(WaitForSingleObject(pi.hProcess, 30000), WAIT_OBJECT_0);
    DWORD code = 99;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    // Every record removed; the target folder stays, holding the uninstaller and its report.
    std::ostringstream expected;
    for (const LogRecord& r : records)
        expected << r.type << (r.type == 254 && r.text == m_target ? " kept " : " removed ") << r.text << "\r\n";
    EXPECT_EQ(ReadFileBytes(m_target + "\\remove00.out"), expected.str());
    EXPECT_EQ(code, 0u);
    EXPECT_FALSE(FileExists(DriverPath()));
    EXPECT_FALSE(FolderExists(ProgramsFolder() + "\\" + kProgramFolder));
}
}  // namespace
