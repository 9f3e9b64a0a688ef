#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <functional>
#include <set>
#include <string>
#include <vector>
#include "EngineFixture.h"
#include "core/SetupState.h"
#include "support/PrefixSnapshot.h"
#include "support/Uninstaller.h"

namespace {
std::string OlderVersioned() { return WindowsPathOf(OLDER_VERSIONED_FILE); }
std::string NewerVersioned() { return WindowsPathOf(NEWER_VERSIONED_FILE); }

class ReinstallTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const std::string package = SamplePackageDir();
        ASSERT_FALSE(package.empty());
        ASSERT_TRUE(CopyTree(package, m_root + "\\package"));
        UseFolders(m_root + "\\package", package.substr(0, package.rfind('\\')) + "\\launchdir",
                   m_root + "\\Nimbrel Mouse");
    }

    void UseProgramFolder(const std::string& name)
    {
        m_programFolder = name;
        g_product.pszProgramFolder = &m_programFolder[0];
    }

    // The uninstaller's report, and its copy in a folder of its own (Temp\rm<16 hex digits>),
    // which go at the next restart.
    static bool IsUninstallerCopy(const std::string& line)
    {
        size_t at = line.find("\\Temp\\");
        if (at == std::string::npos)
            return false;
        const std::string rest = line.substr(at + 6);
        if (rest.compare(0, 8, "remove00") == 0)
            return true;
        if (rest.size() < 18 || rest.compare(0, 2, "rm") != 0)
            return false;
        for (size_t i = 2; i < 18; ++i)
            if (!std::isxdigit(static_cast<unsigned char>(rest[i])))
                return false;
        return rest.size() == 18 || rest[18] == ' ' || rest[18] == '\\';
    }

    // What the prefix gained or lost beside the install counter, the uninstaller's report
    // and temporary copy, and the packages the test itself changed between the runs.
    std::vector<std::string> Changes(const PrefixSnapshot& before, const PrefixSnapshot& after) const
    {
        std::vector<std::string> diff = DiffSnapshots(before, after);
        const std::string package = m_source + "\\";
        diff.erase(std::remove_if(diff.begin(), diff.end(),
                                  [&](const std::string& line) {
                                      return line.find("\\QUELVINSETUP") != std::string::npos ||
                                             IsUninstallerCopy(line) ||
                                             line.compare(2, package.size(), package) == 0;
                                  }),
                   diff.end());
        return diff;
    }

    std::string m_programFolder;
};

std::vector<std::string> Duplicates(const std::vector<LogRecord>& records)
{
    std::set<std::string> seen;
    std::vector<std::string> twice;
    for (const LogRecord& r : records) {
        std::string key = std::to_string(r.type) + " " + r.text;
        std::transform(key.begin(), key.end(), key.begin(), [](char c) { return static_cast<char>(::tolower(c)); });
        if (!seen.insert(key).second)
            twice.push_back(key);
    }
    return twice;
}

// Installs into one target, each run with its own package or program folder, then one
// uninstall: the prefix is as it was, and each log names each record once.
TEST_F(ReinstallTest, OneUninstallAfterAnyNumberOfInstallsLeavesThePrefixAsItWas)
{
    struct Run {
        std::string programFolder;
        std::function<void()> prepare;  // the package of this run
    };
    auto nothing = [] {};
    auto program = [this](const std::string& file) {
        return [this, file] { ASSERT_TRUE(CopyFileA(file.c_str(), (m_source + "\\ptrtray.exe").c_str(), FALSE)); };
    };
    auto shrunk = [this] {
        for (const char* name : {"ptrui32.dll", "DEVICE.BMP", "3D\\res\\notify.ico"})
            ASSERT_TRUE(DeleteFileA((m_source + "\\" + name).c_str())) << name;
    };
    struct Case {
        const char* what;
        std::vector<Run> runs;
    } cases[] = {
        {"two installs, nested program folder", {{"Halvorsk\\Nimbrel", nothing}, {"Halvorsk\\Nimbrel", nothing}}},
        {"program folder renamed", {{"Halvorsk\\Nimbrel", nothing}, {"Nimbrel Tools", nothing}}},
        {"older package over a newer one", {{"Nimbrel", program(NewerVersioned())}, {"Nimbrel", program(OlderVersioned())}}},
        {"file list shrank", {{"Nimbrel", nothing}, {"Nimbrel", shrunk}}},
        {"three installs", {{"Halvorsk\\Nimbrel", nothing}, {"Halvorsk\\Nimbrel", nothing}, {"Halvorsk\\Nimbrel", nothing}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(CopyTree(SamplePackageDir(), m_source));
        RemoveTree(m_target);
        for (const char* name : {"Halvorsk", "Nimbrel", "Nimbrel Tools"})
            RemoveTree(ProgramsFolder() + "\\" + name);
        PrefixSnapshot before = TakePrefixSnapshot();
        std::vector<LogRecord> records;
        for (const Run& run : c.runs) {
            UseProgramFolder(run.programFolder);
            run.prepare();
            records = ParseLog(RunInstall());
            EXPECT_EQ(Duplicates(records), std::vector<std::string>{});
        }
        std::string report;
        EXPECT_EQ(RunUninstaller("\"" + m_target + "\\remove00.exe\" /S", report), 0) << report;
        EXPECT_EQ(Changes(before, TakePrefixSnapshot()), std::vector<std::string>{})
            << testing::PrintToString(records) << "\n" << report;
    }
}

// A file the earlier installation logged and this one keeps because it is newer stays
// named; a newer file that was there before any installation is not the setup's.
TEST_F(ReinstallTest, NewerFileKeptStaysNamedOnlyWhenTheEarlierLogNamedIt)
{
    const std::string program = m_target + "\\ptrtray.exe";
    auto names = [&](const std::vector<LogRecord>& records) {
        return std::count(records.begin(), records.end(), LogRecord{255, program});
    };
    ASSERT_TRUE(CopyFileA(OlderVersioned().c_str(), (m_source + "\\ptrtray.exe").c_str(), FALSE));

    CreateDirectoryA(m_target.c_str(), nullptr);
    ASSERT_TRUE(CopyFileA(NewerVersioned().c_str(), program.c_str(), FALSE));
    EXPECT_EQ(names(ParseLog(RunInstall())), 0) << "a newer file of its own was named";

    RemoveTree(m_target);
    ASSERT_TRUE(CopyFileA(NewerVersioned().c_str(), (m_source + "\\ptrtray.exe").c_str(), FALSE));
    EXPECT_EQ(names(ParseLog(RunInstall())), 1);
    ASSERT_TRUE(CopyFileA(OlderVersioned().c_str(), (m_source + "\\ptrtray.exe").c_str(), FALSE));
    EXPECT_EQ(names(ParseLog(RunInstall())), 1) << "the earlier installation's file lost its record";
    EXPECT_EQ(ReadFileBytes(program), ReadFileBytes(NewerVersioned()));
}

// The user's settings file: kept as PREFS.BAK when a reinstall replaces it with a
// different one, and only then; a later reinstall does not lose the backup.
TEST_F(ReinstallTest, SettingsTheUserChangedAreKeptAsPrefsBak)
{
    const std::string prefs = m_target + "\\PREFS.INI", backup = m_target + "\\PREFS.BAK";
    RunInstall();
    const std::string fresh = ReadFileBytes(prefs);
    ASSERT_FALSE(fresh.empty());

    RunInstall();
    EXPECT_FALSE(FileExists(backup)) << "a backup of a file the user never changed";

    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Wheel", "5 lines", prefs.c_str()));
    const std::string changed = ReadFileBytes(prefs);
    std::vector<LogRecord> records = ParseLog(RunInstall());
    EXPECT_EQ(ReadFileBytes(backup), changed);
    EXPECT_EQ(ReadFileBytes(prefs), fresh);
    EXPECT_EQ(std::count(records.begin(), records.end(), LogRecord{255, backup}), 1);

    records = ParseLog(RunInstall());  // nothing changed since: the backup stays as it was
    EXPECT_EQ(ReadFileBytes(backup), changed);
    EXPECT_EQ(std::count(records.begin(), records.end(), LogRecord{255, backup}), 1);

    // A PREFS.BAK of the user's own, in a target no installation's log names it in.
    RemoveTree(m_target);
    RunInstall();
    ASSERT_TRUE(WriteFileBytes(backup, "the user's own backup"));
    ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Wheel", "5 lines", prefs.c_str()));
    records = ParseLog(RunInstall());
    EXPECT_EQ(ReadFileBytes(backup), "the user's own backup");
    EXPECT_EQ(std::count(records.begin(), records.end(), LogRecord{255, backup}), 0);
}

// An earlier log that ends in the middle of a record (the setup ended while writing it)
// or holds bytes that are no record: its whole records are carried over and the rest
// goes, so the uninstaller reads the new log to its end.
TEST_F(ReinstallTest, EarlierLogWithADamagedEndKeepsItsWholeRecords)
{
    const std::string log = m_target + "\\remove00.log";
    const std::string old = m_target + "\\old.dll";
    CreateDirectoryA(m_target.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(old, "an earlier package's file"));
    const std::string whole = LogBytes({{255, old}});
    for (const std::string& tail : {std::string("\xFF") + m_target + "\\half", std::string("\x07junk", 5) + '\0'}) {
        SCOPED_TRACE(testing::PrintToString(tail));
        ASSERT_TRUE(WriteFileBytes(log, whole + tail));
        std::vector<LogRecord> records = ParseLog(RunInstall());
        EXPECT_EQ(std::count(records.begin(), records.end(), LogRecord{255, old}), 1);
        EXPECT_EQ(LogBytes(records), ReadFileBytes(log)) << "bytes that are no record stayed";
    }
}
// Records of an earlier log equal but for case are carried over once, the first of them,
// also where their texts end in a lead byte with nothing after it (under a double-byte
// code page the comparison must stop at the text's end, not take the terminator as half
// a character); records that differ stay, each once.
TEST_F(ReinstallTest, EarlierRecordsEqualButForCaseAreCarriedOnce)
{
    const std::string log = m_target + "\\remove00.log";
    const std::string old = m_target + "\\Old.dll";
    CreateDirectoryA(m_target.c_str(), nullptr);
    ASSERT_TRUE(WriteFileBytes(old, "an earlier package's file"));
    std::string upper = old;
    std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) { return static_cast<char>(::toupper(c)); });
    const std::string lone = m_target + "\\AA\x81";
    const std::string loneLower = m_target + "\\aa\x81";
    const std::string loneOther = m_target + "\\AA\x82";
    ASSERT_TRUE(WriteFileBytes(log, LogBytes({{255, old}, {254, lone}, {255, upper}, {254, lone}, {254, loneOther},
                                              {254, loneLower}})));
    std::vector<LogRecord> records = ParseLog(RunInstall());
    auto count = [&records](int type, const std::string& text) {
        return std::count(records.begin(), records.end(), LogRecord{type, text});
    };
    EXPECT_EQ(count(255, old), 1);
    EXPECT_EQ(count(255, upper), 0);
    EXPECT_EQ(count(254, lone), 1);
    EXPECT_EQ(count(254, loneLower), 0);
    EXPECT_EQ(count(254, loneOther), 1);
    EXPECT_EQ(Duplicates(records), std::vector<std::string>());
}
}  // namespace
