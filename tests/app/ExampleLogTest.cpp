/*
 * Takes two fenced blocks from a documentation page, installs with the first as unattend.ini and
 * compares the log that results with the second. The fixture copies the sample package and launch
 * folder to fixed paths and clears the product's traces before and after the test. Both logs pass
 * through Lines and Comparable, so that only differences that matter remain, and these are
 * gathered into one failure text. The test puts the log's path in m_logPath, which lets the
 * clean-up afterwards delete that file too.
 */
#include <gtest/gtest.h>
#include <objbase.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "app/DoInstall.h"
#include "core/SetupState.h"
#include "engine/TargetCheck.h"
#include "support/ProductTraces.h"
#include "support/TestEnv.h"

// The administrators' page shows an answer file and the log of a run of it: the same
// answers, run here on the sample package laid out as the page says, must log the same
// lines, time stamps and the measured size aside.
namespace {
const char kPage[] = "docs/administrators.md";
const char kProductName[] = "Nimbrel Wheel Mouse";
const char kPackage[] = "C:\\package";
const char kLaunch[] = "C:\\launch";
// The profile folder of the user the page's run was made as.
const char kPageProfile[] = "C:\\users\\root";

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // An empty search text matches at every position, so the loop below would never end.
    // UserProfile can return one.
    if (from.empty())
        return text;
    // The search resumes behind the inserted text: when "\n" becomes "\r\n", the new "\n" is not
    // found again.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// Blank lines inside the text are kept, but a final line end adds none: "a\r\n\r\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        at = end + 1;
    }
    return lines;
}

// The fenced block that follows the marker line (an HTML comment) on the page.
std::string BlockAfter(const std::string& page, const std::string& marker)
{
    size_t at = page.find(marker);
    if (at == std::string::npos)
        return std::string();
    size_t open = page.find("```", at);
    // A failed search passes npos on to the next step, so the single test of close covers a
    // missing opening fence, line end or closing fence.
    size_t start = open == std::string::npos ? open : page.find('\n', open);
    size_t close = start == std::string::npos ? start : page.find("\n```", start);
    if (close == std::string::npos)
        return std::string();
    // The length takes in the line end before the closing fence: with start 10 and close 15,
    // characters 11 to 15 are returned. In an empty block close equals start, which gives an empty
    // string.
    return page.substr(start + 1, close - start);
}

// A log line without its "yyyy-mm-dd hh:mm:ss.mmm " and with the measured size as "N".
std::string Comparable(const std::string& line)
{
    // The stamp with its final space is 24 characters, at offsets 0 to 23. A line without
    // separators at 4, 10 and 23 stays whole.
    std::string text = line.size() > 24 && line[4] == '-' && line[10] == ' ' && line[23] == ' ' ? line.substr(24) : line;
    size_t at = text.find("\\EstimatedSize = ");
    if (at != std::string::npos)
        text = text.substr(0, at) + "\\EstimatedSize = N";
    return text;
}

std::string UserProfile()
{
    char szProfile[MAX_PATH] = "";
    GetEnvironmentVariableA("USERPROFILE", szProfile, sizeof szProfile);
    return szProfile;
}

std::string TempPath()
{
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof szTemp, szTemp);
    // GetTempPathA ends the path with a backslash, so a file name can be appended directly.
    return szTemp;
}

class ExampleLog : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SamplePackageDir().empty());
        // This must come before the copies, because it also removes kPackage and kLaunch.
        CleanProduct();
        ASSERT_TRUE(CopyTree(SamplePackageDir(), kPackage));
        ASSERT_TRUE(CopyTree(SampleLaunchDir(), kLaunch));
        GetCurrentDirectoryA(MAX_PATH, m_szOldDir);
        SetCurrentDirectoryA(kLaunch);
        CoInitialize(nullptr);
    }
    void TearDown() override
    {
        // Leaves kLaunch before it is removed, since Windows does not delete a process's current
        // folder.
        SetCurrentDirectoryA(m_szOldDir);
        CleanProduct();
        CoUninitialize();
    }

    // What the run makes, so that it starts from a prefix without the product.
    void CleanProduct()
    {
        RemoveProductRegistration(kProductName);
        RemoveTree(ShellProgramsFolder() + "\\" + kProductName);
        RemoveTree(std::string(DriversFolder()) + "\\PTRFILT.SYS");
        RemoveTree(DefaultTargetFolder());
        RemoveTree(kPackage);
        RemoveTree(kLaunch);
        if (!m_logPath.empty())
            DeleteFileA(m_logPath.c_str());
    }

    static std::string DefaultTargetFolder()
    {
        char szFolder[MAX_PATH] = "";
        DWORD cb = sizeof szFolder;
        HKEY hKey;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_QUERY_VALUE,
                          &hKey) == ERROR_SUCCESS) {
            RegQueryValueExA(hKey, "ProgramFilesDir", nullptr, nullptr, reinterpret_cast<BYTE*>(szFolder), &cb);
            RegCloseKey(hKey);
        }
        // Without the registry value the result is empty, not a path starting at the current
        // drive's root.
        return szFolder[0] ? std::string(szFolder) + "\\Nimbrel Mouse" : std::string();
    }

    char m_szOldDir[MAX_PATH] = "";
    std::string m_logPath;
};

TEST_F(ExampleLog, TheAdministratorsPageShowsTheLogOfItsOwnAnswers)
{
    const char* pszSource = getenv("WIZ_SOURCE_DIR");
    ASSERT_TRUE(pszSource && *pszSource) << "WIZ_SOURCE_DIR is not set";
    const std::string page = ReadFileBytes(WindowsPathOf(std::string(pszSource) + "/" + kPage));
    ASSERT_FALSE(page.empty()) << kPage;
    const std::string answers = BlockAfter(page, "<!-- example answers -->");
    const std::string shown = BlockAfter(page, "<!-- example log -->");
    ASSERT_FALSE(answers.empty()) << "no answer file after <!-- example answers --> in " << kPage;
    ASSERT_FALSE(shown.empty()) << "no log after <!-- example log --> in " << kPage;

    // The answers name a relative log: it is written in the temporary folder.
    std::string logName;
    for (const std::string& line : Lines(answers)) {
        // The key is matched in any case, and the last such line wins.
        if (_strnicmp(line.c_str(), "Log=", 4) == 0)
            logName = line.substr(4);
    }
    ASSERT_FALSE(logName.empty()) << answers;
    m_logPath = TempPath() + logName;
    // A log left by an earlier run must not be read as this run's.
    DeleteFileA(m_logPath.c_str());
    ASSERT_TRUE(WriteFileBytes(std::string(kPackage) + "\\unattend.ini", Replaced(answers, "\n", "\r\n")));

    DOINSTALL(kPackage);

    std::string run = ReadFileBytes(m_logPath);
    ASSERT_FALSE(run.empty()) << m_logPath;
    run = Replaced(run, UserProfile(), kPageProfile);
    std::vector<std::string> expected, actual;
    for (const std::string& line : Lines(shown))
        expected.push_back(Comparable(line));
    // Blank lines are dropped from the run's log only; one within the page's block counts as a
    // line.
    for (const std::string& line : Lines(run)) {
        if (!line.empty())
            actual.push_back(Comparable(line));
    }
    std::string diff;
    for (size_t i = 0; i < expected.size() || i < actual.size(); ++i) {
        const std::string* pExpected = i < expected.size() ? &expected[i] : nullptr;
        const std::string* pActual = i < actual.size() ? &actual[i] : nullptr;
        if (!pExpected || !pActual || *pExpected != *pActual) {
            diff += "line " + std::to_string(i + 1) + ":\n  page: " + (pExpected ? *pExpected : "(none)") +
                    "\n  run:  " + (pActual ? *pActual : "(none)") + "\n";
        }
    }
    EXPECT_TRUE(diff.empty()) << "the page's example log is not what a run of its answers logs:\n"
                              << diff << "the run's log:\n"
                              << run;
}

}  // namespace
