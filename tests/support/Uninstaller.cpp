/*
 * Runs an uninstaller and reads back the report file it leaves in the temporary folder.
 * RunUninstaller takes the report once, right after the process ends; FinishedUninstallReport
 * polls for its last line instead.
 */
#include "support/Uninstaller.h"

#include "support/TestEnv.h"

std::string UninstallReportPath()
{
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    return std::string(temp) + "remove00.out";
}

namespace {
// The line break put in front lets an end line match at the very start of the report, while "end "
// inside a line does not count.
bool HasEndLine(const std::string& report) { return ("\r\n" + report).find("\r\nend ") != std::string::npos; }
}  // namespace

std::string UninstallReport()
{
    std::string report = ReadFileBytes(UninstallReportPath());
    return HasEndLine(report) ? report : report + "<no end line>";
}

std::string FinishedUninstallReport()
{
    // 300 tries 100 ms apart, about 30 seconds in all.
    for (int i = 0; i < 300; ++i) {
        std::string report = ReadFileBytes(UninstallReportPath());
        if (HasEndLine(report))
            return report;
        Sleep(100);
    }
    return ReadFileBytes(UninstallReportPath()) + "<no end line>";
}

int RunUninstaller(const std::string& commandLine, std::string& report)
{
    // A report left by an earlier run must not pass for this one's.
    DeleteFileA(UninstallReportPath().c_str());
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    std::string line = commandLine + " /R";
    report.clear();
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return -1;
    // Stays -1 after a timeout, the same as when the process did not start, but then the report is
    // still filled in.
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, 60000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 99);  // an uninstaller that waits for an answer
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    report = UninstallReport();
    return static_cast<int>(code);
}
