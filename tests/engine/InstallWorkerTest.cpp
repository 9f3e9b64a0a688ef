/*
 * Runs the install worker on a sample package and checks what it leaves behind: the uninstall log
 * record by record, the copied files, the ini values and the registry. A test first sets the
 * folders and globals the worker reads, then starts it through RunInstall or by calling
 * InstallWorker directly. After a direct call the log has to be closed with CloseInstallLog before
 * its file is read, because it is held open without sharing. The two ways give different logs: a
 * direct call yields no records for the Run value, the shortcut and the program folder.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineFixture.h"
#include "engine/InstallLog.h"
#include "core/SetupState.h"
#include "engine/InstallWorker.h"

namespace {
class InstallWorkerTest : public EngineTest {};

TEST_F(InstallWorkerTest, FullRunWritesEveryRecordInOrder)
{
    MakePackage();
    RunWorkerThread();
    // The log is still open when the worker is done, so that later steps can add their records;
    // closing it is a separate step.
    EXPECT_TRUE(g_installLog.IsOpen());
    std::string log = RunInstall();

    const std::string t = m_target;
    const std::string folder = ProgramsFolder() + "\\" + kProgramFolder;
    // The order is part of the check: a folder record (254, 252) comes after the records of the
    // files or links inside it, and the uninstall key (250) comes last.
    std::vector<LogRecord> expected = {
        {255, t + "\\prefs.lrd"},      {255, t + "\\hookcore.dll"},  {255, t + "\\ptrtray.exe"},
        {255, t + "\\DEVICE.BMP"},     {255, t + "\\prefs.dat"},     {255, t + "\\ptrui32.dll"},
        {255, DriverPath()},           {255, t + "\\banner.bmp"},    {255, t + "\\ptrdata.dat"},
        {255, t + "\\res\\notify.ico"}, {255, t + "\\ptrres.dll"},   {255, t + "\\langsel.dll"},
        {255, t + "\\prefs.ini"},      {254, t + "\\RES"},           {255, t + "\\uninst.un2"},
        {255, t + "\\remove00.log"},   {254, t},                     {253, "CORVANEAUTO"},
        {251, folder + "\\Mouse Settings.lnk"},                      {252, folder},
        {250, std::string("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\") + kProductName},
    };
    EXPECT_EQ(ParseLog(log), expected);
    // The parsed comparison above gives a readable difference; this one also pins the exact bytes,
    // so a change of the record format fails even if ParseLog still accepts it.
    EXPECT_EQ(log, LogBytes(expected));

    EXPECT_EQ(ReadFileBytes(t + "\\res\\notify.ico"), "3D res\\notify.ico");
    // The uninstaller and its support file are installed although the expected list has no record
    // for them.
    EXPECT_EQ(ReadFileBytes(t + "\\remove00.exe"), "remove00.exe");
    EXPECT_EQ(ReadFileBytes(t + "\\remove32.dll"), "remove32.dll");
    EXPECT_EQ(ReadFileBytes(t + "\\uninst.un2"), "uninstall texts");
    EXPECT_EQ(ReadFileBytes(DriverPath()), "driver");
}

TEST_F(InstallWorkerTest, RunInWhichEveryCopyFailsStillLogsBothFolders)
{
    // MakePackage is not called, so there is nothing to copy: no 255 or 251 record may appear,
    // while folders, Run value and uninstall key are still logged.
    std::string log = RunInstall();
    const std::string folder = ProgramsFolder() + "\\" + kProgramFolder;
    std::vector<LogRecord> expected = {
        {254, m_target + "\\RES"}, {254, m_target}, {253, "CORVANEAUTO"}, {252, folder},
        {250, std::string("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\") + kProductName},
    };
    EXPECT_EQ(log, LogBytes(expected)) << testing::PrintToString(ParseLog(log));
    EXPECT_TRUE(FolderExists(m_target + "\\RES"));

    // Without setupm.ini the information files get empty values.
    const std::string info = m_target + "\\MouInfo.ini";
    EXPECT_EQ(ProfileString(info, "Manufacture", "Manufacture"), "");
    // The Strings entries hold their own key names, which is also what they hold when setupm.ini
    // exists, so only the values taken from that file turn empty.
    EXPECT_EQ(ProfileString(info, "Strings", "Driver_Remove_Text"), "Driver_Remove_Text");
    EXPECT_EQ(ProfileString(m_target + "\\PREFS.INI", "Main", "VER"), "");
}

TEST_F(InstallWorkerTest, VariantFollowsSetupTypeOnEveryRun)
{
    MakePackage();
    // Going back to 0 after 1 shows that the variant is chosen anew on each run and that files of
    // the other variant already in the target are overwritten.
    for (int setupType : {0, 1, 0}) {
        g_nSetupType = setupType;
        InstallWorker(nullptr);
        CloseInstallLog();
        const char* variant = setupType ? "3D" : "4D";
        EXPECT_STREQ(g_szVariant, variant);
        for (const char* name : {"banner.bmp", "ptrdata.dat", "res\\notify.ico"})
            EXPECT_EQ(ReadFileBytes(m_target + "\\" + name), std::string(variant) + " " + name);
    }
}

TEST_F(InstallWorkerTest, MissingLanguageFolderLeavesOutOnlyItsFiles)
{
    MakePackage();
    g_pszLanguageCode = "deu";
    // The uninstaller's texts come from txt-0001 and not from the language folder, so they must
    // still arrive although the package has no deu folder.
    WriteFileBytes(m_source + "\\txt-0001\\uninst.deu", "Deinstallation");
    InstallWorker(nullptr);
    CloseInstallLog();

    std::vector<LogRecord> records = ParseLog(ReadFileBytes(m_target + "\\remove00.log"));
    // The worker writes the uninstall entry as soon as the uninstaller is in place.
    ASSERT_EQ(records.size(), 15u) << testing::PrintToString(records);
    EXPECT_EQ(records[0].type, 250);
    for (const LogRecord& r : records)
        for (const char* name : {"ptrres.dll", "langsel.dll", "prefs.ini"})
            EXPECT_EQ(r.text.find(name), std::string::npos) << r;
    // Index 0 is the uninstall key and 1 to 10 are the ten files from prefs.lrd to notify.ico.
    // With the three language files left out, RES follows directly at 11, then uninst.un2, the log
    // itself and the target, 15 records in all.
    EXPECT_EQ(records[11], (LogRecord{254, m_target + "\\RES"}));
    EXPECT_EQ(records[12], (LogRecord{255, m_target + "\\uninst.un2"}));
    EXPECT_EQ(ReadFileBytes(m_target + "\\uninst.un2"), "Deinstallation");
}

// The folder records name exactly the folders this installation made: new parents of the
// target right before it, nothing that was there before, and on a second installation
// into the same target the folders the first one made (its log is merged into the new one).
TEST_F(InstallWorkerTest, FolderRecordsNameTheFoldersTheInstallationMade)
{
    MakePackage();
    const std::string a = m_root + "\\Vendor", b = a + "\\Devices", target = b + "\\Mouse";
    struct Case {
        const char* what;
        const char* existing;  // folders made before the installation, in order
        std::vector<LogRecord> folders;
    } cases[] = {
        {"new parents", "", {{254, target + "\\RES"}, {254, a}, {254, b}, {254, target}}},
        {"parent there before", "A", {{254, target + "\\RES"}, {254, b}, {254, target}}},
        {"target and RES there before", "ABTR", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveTree(a);
        // Each letter of "ABTR" picks the folder at the same position here, so 'T' is index 2, the
        // target. Parents must come before children in Case::existing, since CreateDirectoryA
        // makes one level only.
        const std::string made[] = {a, b, target, target + "\\RES"};
        for (const char* p = c.existing; *p; ++p)
            CreateDirectoryA(made[std::string("ABTR").find(*p)].c_str(), nullptr);
        UseFolders(m_source, m_launch, target);
        // The second run finds every folder already there and would log none of them by itself;
        // the same expected list holds only because the first log is carried over.
        for (int run = 1; run <= 2; ++run) {
            SCOPED_TRACE(run);
            InstallWorker(nullptr);
            CloseInstallLog();
            std::vector<LogRecord> folders;
            for (const LogRecord& r : ParseLog(ReadFileBytes(target + "\\remove00.log")))
                if (r.type == 254)
                    folders.push_back(r);
            EXPECT_EQ(folders, c.folders);
        }
    }
}

TEST_F(InstallWorkerTest, InformationFilesTakeTheirValuesFromSetupIni)
{
    MakePackage();
    InstallWorker(nullptr);
    CloseInstallLog();

    const std::string info = m_target + "\\MouInfo.ini";
    EXPECT_EQ(ProfileString(info, "Manufacture", "Manufacture"), "Test Devices Ltd.");
    EXPECT_EQ(ProfileString(info, "Applications", "Main"), "ptrtray.exe");
    EXPECT_EQ(ProfileString(info, "Applications", "IniFile"), "prefs.ini");
    EXPECT_EQ(ProfileString(info, "Applications", "DllFile"), "hookcore.dll");
    for (const char* key : {"Driver_Remove_Title", "Driver_Remove_Text", "Driver_Removing_Text"})
        EXPECT_EQ(ProfileString(info, "Strings", key), key);
    // The version goes into the copied language file, whose own values stay.
    EXPECT_EQ(ProfileString(m_target + "\\PREFS.INI", "Main", "VER"), "5.20.1");
    // PREFS.INI and prefs.ini are one file on Windows, so this shows that adding VER did not
    // replace the copied contents.
    EXPECT_EQ(ProfileString(m_target + "\\prefs.ini", "Main", "LANG"), "enu");
}

TEST_F(InstallWorkerTest, LogThatCannotBeCreatedStopsNothing)
{
    MakePackage();
    // A folder in the log's place: the file cannot be created.
    CreateDirectoryA(m_target.c_str(), nullptr);
    // The target has to exist first, because CreateDirectoryA does not make missing parents.
    CreateDirectoryA((m_target + "\\remove00.log").c_str(), nullptr);
    RunWorkerThread();
    EXPECT_FALSE(g_installLog.IsOpen());
    std::string log = RunInstall();

    EXPECT_EQ(log, "");
    EXPECT_EQ(ReadFileBytes(m_target + "\\ptrtray.exe"), "ptrtray.exe");
    EXPECT_EQ(ReadFileBytes(DriverPath()), "driver");
    EXPECT_EQ(ProfileString(m_target + "\\PREFS.INI", "Main", "VER"), "5.20.1");
    std::string value;
    // The registry entry and the shortcut are made even though no record of them can be kept.
    EXPECT_TRUE(ReadRegString(HKEY_LOCAL_MACHINE,
                              std::string("Software\\Microsoft\\windows\\CurrentVersion\\Uninstall\\") + kProductName,
                              "DisplayName", value));
    EXPECT_TRUE(FileExists(ProgramsFolder() + "\\" + kProgramFolder + "\\Mouse Settings.lnk"));
}

TEST_F(InstallWorkerTest, PathsThatDoNotFitAreSkippedNotCut)
{
    MakePackage();
    // The target folder takes 250 characters: "\remove00.log" no longer fits in 259, and a cut
    // path would name a file "remove00.l" or the like.
    std::string target = m_root + "\\" + std::string(250 - m_root.size() - 1, 'x');
    // The limit is chosen so that only the RES folder fits: 250 + 4 for "\RES" is 254, while the
    // shortest file name, "\prefs.lrd", already gives 260, one more than the 259 allowed.
    ASSERT_EQ(target.size(), 250u);
    UseFolders(m_source, m_launch, target);
    InstallWorker(nullptr);
    EXPECT_FALSE(g_installLog.IsOpen());
    // The worker must clear its busy flag on this path too, although it had no log and copied
    // nothing.
    EXPECT_EQ(g_bWorkerBusy.load(), 0);

    ASSERT_TRUE(FolderExists(target));
    // Comparing the whole listing catches a file under a shortened name, which a check for the
    // expected names would miss.
    EXPECT_EQ(NamesInFolder(target), std::vector<std::string>{"RES"});
}
}  // namespace
