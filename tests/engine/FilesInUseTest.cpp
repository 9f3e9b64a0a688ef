#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "EngineFixture.h"
#include "core/SetupState.h"
#include "engine/FilesInUse.h"
#include "engine/InstallFailures.h"
#include "support/Uninstaller.h"

// The sample package's real tray program, running from the installed target while the setup
// installs again or the uninstaller removes it.
namespace {
const char kSessionManager[] = "System\\CurrentControlSet\\Control\\Session Manager";

// The questions the setup asked, and the answer it is given.
std::vector<std::string> g_questions;
InUseChoice g_answer = inUseCloseProgram;
InUseChoice RecordQuestion(const CString& strPrograms)
{
    g_questions.push_back(strPrograms.GetString());
    return g_answer;
}

std::string Lower(std::string text)
{
    CharLowerBuffA(&text[0], static_cast<DWORD>(text.size()));
    return text;
}

// The replacements and deletions the system carries out at the next restart, lower case.
std::string PendingAtRestart()
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kSessionManager, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return std::string();
    std::string data(65536, '\0');
    DWORD size = static_cast<DWORD>(data.size()), type = 0;
    LONG result = RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, &type,
                                   reinterpret_cast<BYTE*>(&data[0]), &size);
    RegCloseKey(key);
    data.resize(result == ERROR_SUCCESS ? size : 0);
    std::replace(data.begin(), data.end(), '\0', '|');
    return Lower(data);
}

class FilesInUseTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const std::string package = SamplePackageDir();
        ASSERT_FALSE(package.empty());
        ASSERT_TRUE(CopyTree(package, m_root + "\\package"));
        UseFolders(m_root + "\\package", SampleLaunchDir(), m_root + "\\Nimbrel Mouse");
        m_program = m_target + "\\ptrtray.exe";
        m_oldProgram = ReadFileBytes(m_root + "\\package\\ptrtray.exe");
        ASSERT_GT(m_oldProgram.size(), 1000u);  // the real program, not a placeholder
        RunInstall();
        ASSERT_EQ(Which(m_program), "the first package's");
        // The next package's program: the same one with bytes after its image, so it still runs.
        m_newProgram = m_oldProgram + "second package";
        ASSERT_TRUE(WriteFileBytes(m_root + "\\package\\ptrtray.exe", m_newProgram));
        g_questions.clear();
        g_nInUseAnswer = -1;
    }

    void TearDown() override
    {
        SetInUseQuestion(nullptr);
        g_nInUseAnswer = -1;
        for (HANDLE process : m_processes) {
            if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT)
                TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        if (m_held != INVALID_HANDLE_VALUE)
            CloseHandle(m_held);
        EngineTest::TearDown();
    }

    // Starts the program from the target and waits until its window is there.
    HANDLE StartTray()
    {
        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION info = {};
        std::string command = "\"" + m_program + "\"";
        if (!CreateProcessA(m_program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, m_target.c_str(),
                            &startup, &info)) {
            ADD_FAILURE() << "the tray program did not start: " << GetLastError();
            return nullptr;
        }
        CloseHandle(info.hThread);
        m_processes.push_back(info.hProcess);
        for (int i = 0; i < 200 && !FindWindowA("ptrtray.exe", m_program.c_str()); ++i)
            Sleep(50);
        EXPECT_NE(FindWindowA("ptrtray.exe", m_program.c_str()), nullptr) << "no window of the tray program";
        EXPECT_EQ(WaitForSingleObject(info.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
        // The system keeps a running program's file in use, as the setup will meet it.
        EXPECT_TRUE(IsFileInUse(m_program.c_str()));
        EXPECT_FALSE(DeleteFileA(m_program.c_str()));
        return info.hProcess;
    }

    // Holds a file of the target as a program without the tray program's window would.
    void HoldFile(const std::string& path)
    {
        m_held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(m_held, INVALID_HANDLE_VALUE);
    }

    // The files of the target that the setup made besides the package's.
    std::vector<std::string> StagedFiles()
    {
        std::vector<std::string> staged;
        for (const std::string& name : NamesInFolder(m_target))
            if (Lower(name).compare(0, 3, "new") == 0)
                staged.push_back(m_target + "\\" + name);
        return staged;
    }

    // Which package's program a file holds.
    std::string Which(const std::string& path)
    {
        const std::string bytes = ReadFileBytes(path);
        return bytes == m_oldProgram ? "the first package's" : bytes == m_newProgram ? "the second package's" : "another";
    }

    std::string m_program, m_oldProgram, m_newProgram;
    std::vector<HANDLE> m_processes;
    HANDLE m_held = INVALID_HANDLE_VALUE;
};

// Closing the program, by the answer file's choice, its default, or the question's Yes: the
// program ends, its file is replaced now, and nothing waits for a restart.
TEST_F(FilesInUseTest, ClosingTheProgramReplacesItsFileNow)
{
    struct Case {
        const char* what;
        int answer;
        bool asked;
    };
    const Case cases[] = {{"answer close", 0, false}, {"no answer", -1, false}, {"asked, Yes", 1, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_questions.clear();
        g_nInUseAnswer = c.answer;
        g_answer = inUseCloseProgram;
        SetInUseQuestion(c.asked ? RecordQuestion : nullptr);
        HANDLE tray = StartTray();
        ASSERT_NE(tray, nullptr);

        RunInstall();
        EXPECT_EQ(WaitForSingleObject(tray, 0), WAIT_OBJECT_0) << "the tray program still runs";
        EXPECT_EQ(Which(m_program), "the second package's");
        EXPECT_FALSE(FilesWaitForRestart());
        EXPECT_EQ(InstallFailureCount(), 0);
        EXPECT_EQ(StagedFiles(), std::vector<std::string>{});
        EXPECT_EQ(g_questions, c.asked ? std::vector<std::string>{m_program} : std::vector<std::string>{});
        // For the next case: the old program in place again, free.
        ASSERT_TRUE(WriteFileBytes(m_program, m_oldProgram));
    }
}

// Replacing at restart, by the answer file or the question's No, and for a file that a
// program without a window holds whatever the answer: the program runs on, the file in
// place stays whole, the package's copy waits beside it, named in the log, for the system
// to put it in place at the next restart; nothing counts as failed.
TEST_F(FilesInUseTest, WhatStaysInUseIsReplacedAtRestart)
{
    struct Case {
        const char* what;
        int answer;
        bool asked;
        bool trayRunning;
    };
    const Case cases[] = {
        {"answer restart", 1, false, true}, {"asked, No", -1, true, true}, {"held without a window", 0, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(WriteFileBytes(m_program, m_oldProgram));
        const std::string pendingBefore = PendingAtRestart();
        g_questions.clear();
        g_nInUseAnswer = c.answer;
        g_answer = inUseReplaceAtRestart;
        SetInUseQuestion(c.asked ? RecordQuestion : nullptr);
        HANDLE tray = nullptr;
        if (c.trayRunning) {
            tray = StartTray();
            ASSERT_NE(tray, nullptr);
        } else {
            HoldFile(m_program);
        }

        std::vector<LogRecord> records = ParseLog(RunInstall());
        if (tray) {
            EXPECT_EQ(WaitForSingleObject(tray, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the tray program was closed";
        }
        EXPECT_EQ(Which(m_program), "the first package's");
        EXPECT_TRUE(FilesWaitForRestart());
        EXPECT_EQ(InstallFailureCount(), 0);
        EXPECT_EQ(g_questions, c.asked ? std::vector<std::string>{m_program} : std::vector<std::string>{});
        std::vector<std::string> staged = StagedFiles();
        ASSERT_EQ(staged.size(), 1u);
        EXPECT_EQ(Which(staged[0]), "the second package's");
        EXPECT_NE(std::find(records.begin(), records.end(), LogRecord{255, staged[0]}), records.end());
        EXPECT_NE(std::find(records.begin(), records.end(), LogRecord{255, m_program}), records.end());
        // This run's entries follow those already there: the package's copy, then its place.
        std::string pending = PendingAtRestart();
        ASSERT_GT(pending.size(), pendingBefore.size()) << pending;
        pending = pending.substr(pendingBefore.empty() ? 0 : pendingBefore.size() - 1);
        size_t at = pending.find(Lower(staged[0]) + "|");
        EXPECT_NE(at, std::string::npos) << pending;
        EXPECT_NE(pending.find(Lower(m_program) + "|", at), std::string::npos) << pending;

        // Whatever holds it lets go; the next case starts from a free file.
        for (HANDLE process : m_processes) {
            TerminateProcess(process, 1);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        m_processes.clear();
        if (m_held != INVALID_HANDLE_VALUE)
            CloseHandle(m_held);
        m_held = INVALID_HANDLE_VALUE;
        for (int i = 0; i < 100 && IsFileInUse(m_program.c_str()); ++i)
            Sleep(50);
        ASSERT_TRUE(MoveFileExA(staged[0].c_str(), m_program.c_str(), MOVEFILE_REPLACE_EXISTING));
    }
}

// Windows 95, 98 and Me have no call that replaces a file at restart: the replacement goes
// into section [rename] of WININIT.INI, by short paths, beside what is there already.
TEST_F(FilesInUseTest, OnWindows98TheReplacementGoesIntoWininit)
{
    char windows[MAX_PATH];
    ASSERT_GT(GetWindowsDirectoryA(windows, sizeof windows), 0u);
    const std::string wininit = std::string(windows) + "\\WININIT.INI";
    const std::string before = ReadFileBytes(wininit);
    ASSERT_TRUE(WritePrivateProfileStringA("rename", "NUL", "C:\\OTHER.TMP", wininit.c_str()));
    g_platform = PlatformFlags{};
    g_platform.bWin98 = TRUE;
    g_nInUseAnswer = 1;
    ASSERT_NE(StartTray(), nullptr);

    RunInstall();
    std::vector<std::string> staged = StagedFiles();
    ASSERT_EQ(staged.size(), 1u);
    char shortProgram[MAX_PATH], shortStaged[MAX_PATH], value[MAX_PATH];
    ASSERT_GT(GetShortPathNameA(m_program.c_str(), shortProgram, sizeof shortProgram), 0u);
    ASSERT_GT(GetShortPathNameA(staged[0].c_str(), shortStaged, sizeof shortStaged), 0u);
    GetPrivateProfileStringA("rename", shortProgram, "", value, sizeof value, wininit.c_str());
    EXPECT_EQ(std::string(value), shortStaged);
    GetPrivateProfileStringA("rename", "NUL", "", value, sizeof value, wininit.c_str());
    EXPECT_EQ(std::string(value), "C:\\OTHER.TMP");
    EXPECT_TRUE(FilesWaitForRestart());
    EXPECT_EQ(Which(m_program), "the first package's");
    if (before.empty())
        DeleteFileA(wininit.c_str());
    else
        WriteFileBytes(wininit, before);
}

// The uninstaller closes the running tray program and removes everything; a file that a
// program without a window holds goes at the next restart with the folders that hold it,
// which the exit code says; the uninstall entry goes once everything is removed or
// scheduled, and stays while a removal failed.
TEST_F(FilesInUseTest, UninstallerClosesTheTrayProgramOrRemovesAtRestart)
{
    const std::string entryKey = std::string("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\") + kProductName;
    const std::string command = "\"" + m_target + "\\remove00.exe\" /S";
    std::string value, report;
    {
        SCOPED_TRACE("tray program running");
        HANDLE tray = StartTray();
        ASSERT_NE(tray, nullptr);
        EXPECT_EQ(RunUninstaller(command, report), 0) << report;
        EXPECT_EQ(WaitForSingleObject(tray, 0), WAIT_OBJECT_0);
        EXPECT_FALSE(FolderExists(m_target)) << report;
        EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, entryKey, "DisplayName", value));
    }
    {
        SCOPED_TRACE("a file held without a window");
        ASSERT_TRUE(WriteFileBytes(m_root + "\\package\\ptrtray.exe", m_oldProgram));
        RunInstall();
        const std::string held = m_target + "\\hookcore.dll";
        HoldFile(held);
        EXPECT_EQ(RunUninstaller(command, report), 6) << report;
        EXPECT_NE(report.find("255 at-restart " + held + "\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("254 at-restart " + m_target + "\r\n"), std::string::npos) << report;
        EXPECT_EQ(report.find(" failed "), std::string::npos) << report;
        EXPECT_EQ(NamesInFolder(m_target), std::vector<std::string>{"hookcore.dll"});
        EXPECT_FALSE(ReadRegString(HKEY_LOCAL_MACHINE, entryKey, "DisplayName", value));
        std::string pending = PendingAtRestart();
        EXPECT_NE(pending.find(Lower(held) + "||"), std::string::npos) << pending;
        EXPECT_NE(pending.find(Lower(m_target) + "||"), std::string::npos) << pending;
        CloseHandle(m_held);
        m_held = INVALID_HANDLE_VALUE;
        DeleteFileA(held.c_str());
        RemoveDirectoryA(m_target.c_str());
    }
    {
        SCOPED_TRACE("a removal that fails");
        RunInstall();
        const std::string kept = m_target + "\\prefs.dat";
        ASSERT_TRUE(SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_READONLY));
        EXPECT_EQ(RunUninstaller(command, report), 2) << report;
        EXPECT_NE(report.find("255 failed " + kept + "\r\n"), std::string::npos) << report;
        EXPECT_NE(report.find("250 kept " + entryKey + "\r\n"), std::string::npos) << report;
        EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE, entryKey, "DisplayName", value));
        SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}
}  // namespace
