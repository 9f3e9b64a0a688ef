#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>
#include <string>
#include <vector>
#include "support/WizardTestKit.h"

namespace {

const char kCaption[] = "Left open";

void CloseTheBox()
{
    if (HWND hBox = FindDialog(kCaption))
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
}

// A script whose last step leaves its loop running (a message box nobody answers).
void RunBoxLeftOpen(std::function<void()> onTimeout)
{
    TimedScript script(60000, std::move(onTimeout));
    script.WaitFor([] { return FindDialog(kCaption) != nullptr; });
    script.Start();
    MessageBoxA(nullptr, "The script does not answer this.", kCaption, MB_OK);
    EXPECT_TRUE(script.Finished());
}

// The loop a script drives must end soon after its last step: if it does not, the test
// fails naming what is open, and the script's way out ends the loop.
TEST(TimedScript, ALoopLeftRunningAfterTheLastStepFailsNamingItsWindows)
{
    EXPECT_NONFATAL_FAILURE(RunBoxLeftOpen(CloseTheBox), "open: \"Left open\" (#32770)");
    EXPECT_EQ(nullptr, FindDialog(kCaption));
}

// Run by the next test in a program of its own: a loop that not even the way out ends.
TEST(TimedScript, DISABLED_LoopThatDoesNotEndWhenTold)
{
    RunBoxLeftOpen([] {});
}

// That program stops with exit code 3 and says what was still open, instead of hanging
// until the run's timeout.
TEST(TimedScript, ALoopThatDoesNotEndWhenToldStopsTheProgram)
{
    char szSelf[MAX_PATH] = "";
    ASSERT_TRUE(GetModuleFileNameA(nullptr, szSelf, MAX_PATH));
    std::string command = std::string("\"") + szSelf +
                          "\" --gtest_also_run_disabled_tests --gtest_filter=TimedScript.DISABLED_LoopThatDoesNotEndWhenTold";
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    ASSERT_TRUE(CreatePipe(&hRead, &hWrite, &sa, 0));
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    si.hStdError = hWrite;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    BOOL bStarted = CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(hWrite);
    if (!bStarted) {
        CloseHandle(hRead);
        FAIL() << "cannot start " << command;
    }
    std::string output;
    char buffer[4096];
    DWORD nRead = 0;
    while (ReadFile(hRead, buffer, sizeof buffer, &nRead, nullptr) && nRead)
        output.append(buffer, nRead);
    CloseHandle(hRead);
    // It ends on its own; the run's timeout covers a program that would not.
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD dwCode = 0;
    GetExitCodeProcess(pi.hProcess, &dwCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    EXPECT_EQ(3u, dwCode) << output;
    EXPECT_NE(std::string::npos, output.find("did not end within 5000 ms of the script's last step; open: \"Left open\" (#32770)"))
        << output;
    EXPECT_NE(std::string::npos, output.find("still open: \"Left open\" (#32770); the test program stops here")) << output;
}

}  // namespace
