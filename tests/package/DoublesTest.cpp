/*
 * Runs the programs of the sample package in fresh folders and compares the logs, reports, files
 * and registry keys they leave with the exact expected ones. For the uninstaller a test builds a
 * binary log with Record, puts it beside a copy of remove00.exe, runs that and reads its report.
 * The exit codes expected are 0 for a complete removal, 1 without a log, 2 for an incomplete one,
 * 3 for a damaged log, 4 when cancelled and 5 without rights. The tests share machine-wide
 * registry keys and one report path, so they must not run at the same time.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>
#include "framework/LibraryLoader.h"
#include "support/RawRegistry.h"
#include "support/KeySecurity.h"
#include "support/PrefixSnapshot.h"
#include "support/TestEnv.h"
#include "support/Uninstaller.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
// TearDown deletes this key with whatever is below it, so its last part must stay a name that no
// installed product uses.
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel Double Test";

// Runs a command line, waits for it and returns its exit code (or -1 when it did not start).
int RunAndWait(const std::string& commandLine)
{
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    // CreateProcessA takes the command line as a writable buffer, so it gets a copy of its own.
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return -1;
    // There is no time limit here: a program that waits for an answer would hold up the whole run.
    // Tests that expect a message box start the process themselves.
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    // Both handles belong to the caller, the thread's too, although only the process is waited
    // for.
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// A copy of one program of the sample package in a fresh folder whose name has a space.
std::string CopyOfPackageFile(const std::string& folderName, const std::string& file)
{
    std::string folder = FreshFolder(folderName);
    // A failed copy marks the test as failed but does not end it; the folder is returned all the
    // same.
    EXPECT_TRUE(CopyFileA((SamplePackageDir() + "\\" + file).c_str(), (folder + "\\" + file).c_str(), FALSE));
    return folder;
}

// The expected lines include the quoted program path, so the program has to log its raw command
// line and not the parsed arguments. Two runs with different arguments show that the second is
// added below the first, each ended by CR LF.
TEST(Setup16Double, AppendsItsWholeCommandLinePerRun)
{
    std::string folder = CopyOfPackageFile("legacy 16", "SETUP16.EXE");
    std::string first = "\"" + folder + "\\SETUP16.EXE\" C:\\LAUNCH~1\\winme";
    std::string second = "\"" + folder + "\\SETUP16.EXE\" C:\\launch";
    ASSERT_EQ(0, RunAndWait(first));
    ASSERT_EQ(0, RunAndWait(second));
    EXPECT_EQ(first + "\r\n" + second + "\r\n", ReadFileBytes(folder + "\\SETUP16.LOG"));
}

TEST(Setup32Double, ExportSetupRecordsItsThreeArguments)
{
    std::string folder = CopyOfPackageFile("legacy 32", "SETUP32.DLL");
    CScopedLibrary library;
    ASSERT_TRUE(LoadLibraryAt(library, (folder + "\\SETUP32.DLL").c_str()));
    // The type has to match the export exactly: with WINAPI on 32-bit x86 the called function
    // takes its arguments off the stack, so a wrong count or convention would upset the caller.
    auto setup = LibraryFunction<BOOL WINAPI(void*, const char*, int*)>(library, "Setup");
    ASSERT_NE(nullptr, setup) << "no undecorated export \"Setup\"";
    // Two different values, one of them negative, show that the log holds the number behind the
    // pointer and not a fixed text. The three calls below also tell a null path from an empty one.
    int restart = 1, other = -7;
    int object = 0;
    EXPECT_TRUE(setup(&object, "C:\\pkg dir\\winnt", &restart));
    EXPECT_TRUE(setup(nullptr, nullptr, &other));
    EXPECT_TRUE(setup(&object, "", nullptr));
    // Unloaded before the log is read, so that what the library may still write or close while
    // unloading is in the file too.
    library.Free();
    // Setup reads the number but leaves it as it was.
    EXPECT_EQ(1, restart);
    EXPECT_EQ("window=non-null path=C:\\pkg dir\\winnt restart=1\r\n"
              "window=null path=null restart=-7\r\n"
              "window=non-null path= restart=null\r\n",
              ReadFileBytes(folder + "\\SETUP32.LOG"));
}

// Appends one log record: a type byte, the text and a NUL. A 253 record for CORVANEAUTO takes 1 +
// 11 + 1 = 13 bytes. The NUL is the sole separator, so the text must not hold one itself. The
// types used below are 255 for a file, 254 for a folder, 253 for a Run value, 252 for a program
// folder, 251 for a shortcut and 250 for a registry key.
void Record(std::string& log, unsigned char type, const std::string& text)
{
    log += static_cast<char>(type);
    log += text;
    log += '\0';
}

bool KeyExists(HKEY root, const char* path) { return RawKeyExists(root, path); }

bool RunValueExists(const char* name) { return ReadRawValue(HKEY_LOCAL_MACHINE, kRunKey, name).bFound; }

// A 253 record holds this name alone; the key it belongs to is implied.
const char kRunValue[] = "CORVANEAUTO";  // the product's own value name

// Gives each uninstaller test a folder and cleans up after it. m_folder and m_programFolder start
// out equal; a test that wants the uninstaller in a subfolder sets m_programFolder first, because
// Prepare, Uninstall, Program and Report all work from it.
class Remove00Double : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = m_programFolder = FreshFolder("remove test");
        m_menu = ShellProgramsFolder() + "\\Nimbrel Double Test";
        // Without a Programs folder m_menu would be "\Nimbrel Double Test", so a leading backslash
        // shows that none was found. The fatal failure also keeps the test body from running.
        ASSERT_NE(m_menu[0], '\\') << "no Programs folder";
        // Something left in the menu folder by an earlier run would make the uninstaller keep it
        // instead of removing it.
        RemoveTree(m_menu);
    }
    // Runs even when an ASSERT has ended the test body. It covers just the uninstall key and the
    // menu folder; a test that writes other keys, or files elsewhere, has to take them back
    // itself.
    void TearDown() override
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey);
        RemoveTree(m_menu);
    }
    // Copies the uninstaller into the folder and runs it silently with this log.
    int Uninstall(const std::string& log, const char* options = " /S /R")
    {
        // /S keeps message boxes away, on which RunAndWait would wait without end, and /R asks for
        // the report that the tests compare.
        Prepare(log);
        return RunAndWait("\"" + Program() + "\"" + options);
    }
    // Puts program and log side by side, which is where the program looks for its log. Both are
    // written anew each time, since a run that succeeds deletes them.
    void Prepare(const std::string& log)
    {
        EXPECT_TRUE(CopyFileA((SamplePackageDir() + "\\remove00.exe").c_str(), Program().c_str(), FALSE));
        WriteFileBytes(m_programFolder + "\\remove00.log", log);
    }
    std::string Program() const { return m_programFolder + "\\remove00.exe"; }
    // The report without its last lines: the program's removal and the end. Read the moment
    // the program has ended: it is complete by then.
    std::string Report(int exitCode)
    {
        std::string report = UninstallReport();
        // For exit code 0 this is "self removed", the program's path, and then "end 0". It suits
        // only runs in which nothing comes between those two lines; where recorded folders are
        // removed after the program, the test compares the whole report instead.
        std::string tail = "self removed " + Program() + "\r\nend " + std::to_string(exitCode) + "\r\n";
        EXPECT_GE(report.size(), tail.size());
        // The minimum keeps the start position from wrapping below zero when the report is shorter
        // than the tail. Then the whole report is compared and an empty string is returned.
        EXPECT_EQ(report.substr(report.size() - std::min(report.size(), tail.size())), tail);
        return report.substr(0, report.size() - std::min(report.size(), tail.size()));
    }
    std::string m_folder;
    std::string m_programFolder;  // where the uninstaller runs from
    std::string m_menu;           // a program folder below the user's Programs
};

// Has one record of each type, and each harmless outcome: removed, absent for a file that was
// never there, and kept for a folder that still holds something. Absent and kept do not count as
// failures, so the exit code is 0.
TEST_F(Remove00Double, RemovesWhatAnInstallLogsInLogOrder)
{
    const std::string& f = m_folder;
    CreateDirectoryA((f + "\\RES").c_str(), nullptr);
    CreateDirectoryA((f + "\\kept").c_str(), nullptr);
    CreateDirectoryA(m_menu.c_str(), nullptr);
    WriteFileBytes(f + "\\prefs.lrd", "x");
    WriteFileBytes(f + "\\RES\\notify.ico", "x");
    WriteFileBytes(f + "\\kept\\MouInfo.ini", "x");
    WriteFileBytes(m_menu + "\\Nimbrel Mouse Settings.lnk", "x");
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &key, nullptr));
    // The size of a REG_SZ value includes its terminator, so "x" takes 2 bytes.
    RegSetValueExA(key, kRunValue, 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE,
                                             nullptr, &key, nullptr));
    RegCloseKey(key);

    std::string log;
    Record(log, 255, f + "\\prefs.lrd");
    Record(log, 255, f + "\\RES\\notify.ico");
    // No such file is created above, which gives the "absent" line.
    Record(log, 255, f + "\\never copied.dll");
    Record(log, 254, f + "\\RES");
    // The log records itself, and the records behind it are still carried out after it has been
    // deleted.
    Record(log, 255, f + "\\remove00.log");
    // The folder holds a MouInfo.ini that no record names, so it is not empty and stays.
    Record(log, 254, f + "\\kept");
    Record(log, 253, kRunValue);
    Record(log, 251, m_menu + "\\Nimbrel Mouse Settings.lnk");
    Record(log, 252, m_menu);
    Record(log, 250, kUninstallKey);
    EXPECT_EQ(0, Uninstall(log));

    EXPECT_EQ("255 removed " + f + "\\prefs.lrd\r\n"
              "255 removed " + f + "\\RES\\notify.ico\r\n"
              "255 absent " + f + "\\never copied.dll\r\n"
              "254 removed " + f + "\\RES\r\n"
              "255 removed " + f + "\\remove00.log\r\n"
              "254 kept " + f + "\\kept\r\n"
              "253 removed CORVANEAUTO\r\n"
              "251 removed " + m_menu + "\\Nimbrel Mouse Settings.lnk\r\n"
              "252 removed " + m_menu + "\r\n"
              "250 removed " + kUninstallKey + "\r\n",
              Report(0));
    EXPECT_FALSE(FileExists(Program()));
    EXPECT_FALSE(FileExists(f + "\\prefs.lrd"));
    EXPECT_FALSE(FolderExists(f + "\\RES"));
    EXPECT_FALSE(FileExists(f + "\\remove00.log"));
    EXPECT_TRUE(FileExists(f + "\\kept\\MouInfo.ini"));
    EXPECT_FALSE(FolderExists(m_menu));
    EXPECT_FALSE(RunValueExists(kRunValue));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

// Declared ahead because MakeSmallInstallation needs it before its definition further down.
void SetRegString(const char* path, const char* name, const std::string& value);

// What a small installation in the program's folder made, for the tests that damage or
// edit its log: a file, a folder with a file, the Run value, the uninstall key and the
// product key naming the folder. Returns its sound log.
std::string MakeSmallInstallation(const std::string& f)
{
    CreateDirectoryA((f + "\\RES").c_str(), nullptr);
    WriteFileBytes(f + "\\prefs.lrd", "x");
    WriteFileBytes(f + "\\RES\\notify.ico", "x");
    // Gets no record on purpose: the uninstaller has to remove it by its own knowledge of what the
    // setup writes. The same holds for the product key below.
    WriteFileBytes(f + "\\MouInfo.ini", "x");
    SetRegString(kRunKey, kRunValue, "x");
    SetRegString(kUninstallKey, "DisplayName", "Nimbrel Double Test");
    // The uninstaller removes the product key only when AppPath names the folder it runs from.
    SetRegString("Software\\Corvane", "AppPath", f);
    std::string log;
    Record(log, 255, f + "\\prefs.lrd");
    Record(log, 255, f + "\\RES\\notify.ico");
    // Comes after the file inside it, as a folder can be removed only once it is empty.
    Record(log, 254, f + "\\RES");
    Record(log, 255, f + "\\remove00.log");
    Record(log, 253, kRunValue);
    Record(log, 250, kUninstallKey);
    return log;
}

// One remaining part makes this false, and that includes what no record names: MouInfo.ini, the
// product key and the program itself.
bool SmallInstallationGone(const std::string& f)
{
    return !FileExists(f + "\\prefs.lrd") && !FolderExists(f + "\\RES") && !FileExists(f + "\\MouInfo.ini") &&
           !RunValueExists(kRunValue) && !KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey) &&
           !KeyExists(HKEY_LOCAL_MACHINE, "Software\\Corvane") && !FileExists(f + "\\remove00.exe");
}

// A damaged log (or uninstall texts file) is checked whole before anything is touched:
// nothing at all changes, the program and the entry stay, and once the log is whole again
// the same program removes the product.
TEST_F(Remove00Double, ADamagedLogChangesNothingAndTheRestoredOneRemovesTheProduct)
{
    const std::string& f = m_folder;
    const std::string sound = MakeSmallInstallation(f);
    // With 200 bytes or fewer, the case cut at 200 would hold the complete log and really remove
    // the product.
    ASSERT_GT(sound.size(), 200u);
    std::string badType = sound;
    // The first NUL ends the first record, so the byte after it is the type of the second. The
    // record before it is sound and must not be carried out either.
    badType[sound.find('\0') + 1] = '\x10';  // the second record's type byte
    std::string random(300, '\0');
    // A fixed seed gives the same 300 bytes on each run; the first comes out as 0x24. The row for
    // it leaves the reason open, so whatever check refuses the log will do.
    unsigned seed = 26;
    for (char& ch : random)
        ch = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
    // Appended to the sound log, so that one bad record at the very end has to stop all those
    // before it.
    std::string relative;
    Record(relative, 255, "prefs.lrd");
    std::string oversized = sound;
    // Adds well-formed records until the log is longer than 1048576 bytes, so that its size is the
    // one thing wrong with it.
    while (oversized.size() <= (1u << 20))
        Record(oversized, 255, f + "\\never copied.dll");
    // The reason is compared as the beginning of the report's text. Those ending in "at byte "
    // leave the position open, because it depends on the length of the test folder's path.
    struct Case {
        const char* what;
        std::string log;
        std::string texts;  // uninst.un2 beside the program ("" none)
        const char* file;   // the file refused
        const char* why;
    } cases[] = {
        {"cut at 1 byte", sound.substr(0, 1), "", "remove00.log", "record without its end at byte 0"},
        {"cut at 40 bytes", sound.substr(0, 40), "", "remove00.log", "record without its end at byte "},
        {"cut at 200 bytes", sound.substr(0, 200), "", "remove00.log", "record without its end at byte "},
        {"unknown type", badType, "", "remove00.log", "unknown record type at byte "},
        {"random bytes", random, "", "remove00.log", ""},
        {"a relative path", sound + relative, "", "remove00.log", "not a path at byte "},
        {"a log over the limit", oversized, "", "remove00.log", "too large"},
        {"texts over the limit", sound, "[Uninstall]\r\n" + std::string(1u << 20, 'x'), "uninst.un2", "too large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Prepare(c.log);
        if (!c.texts.empty())
            WriteFileBytes(f + "\\uninst.un2", c.texts);
        // The old report goes before the snapshot, so that the new one shows up as an added file.
        // The snapshot in turn follows Prepare, so the log and program just written do not count
        // as changes.
        DeleteFileA(UninstallReportPath().c_str());
        PrefixSnapshot before = TakePrefixSnapshot();
        EXPECT_EQ(RunAndWait("\"" + Program() + "\" /S /R"), 3);
        std::string report = UninstallReport();
        std::string first = "damaged " + f + "\\" + c.file + ": " + c.why;
        EXPECT_EQ(report.compare(0, first.size(), first), 0) << report;
        EXPECT_EQ(report.substr(report.find("\r\n") + 2), "end 3\r\n") << report;
        // Only its report is new.
        std::vector<std::string> diff = DiffSnapshots(before, TakePrefixSnapshot());
        ASSERT_EQ(diff.size(), 1u) << testing::PrintToString(diff);
        // The 3 added characters are the "+ " before the path and the space after it; what follows
        // in the entry is left open.
        EXPECT_EQ(diff[0].substr(0, UninstallReportPath().size() + 3), "+ " + UninstallReportPath() + " ");
        // The oversized texts would otherwise make the final run refuse as well.
        DeleteFileA((f + "\\uninst.un2").c_str());
    }
    // The entry still works: with its log restored the product goes.
    WriteFileBytes(f + "\\remove00.log", sound);
    // The installation was made once, before the eight refused runs, so its complete removal here
    // also shows that they left it usable.
    EXPECT_EQ(RunAndWait("\"" + Program() + "\" /S /R"), 0) << UninstallReport();
    EXPECT_TRUE(SmallInstallationGone(f));
}

// Each record is acted on only where the setup writes its kind of thing, judged after "."
// and ".." are resolved: a file, a folder, a shortcut, a value and a key of others named in
// the log stay, the product goes, and the exit code says the removal was incomplete.
TEST_F(Remove00Double, ActsOnARecordOnlyWhereTheSetupWritesItsKind)
{
    // The product is installed one level down, in "target", so that the rest of m_folder can play
    // the part of other people's ground.
    const std::string outside = m_folder;
    m_programFolder = outside + "\\target";
    const std::string& t = m_programFolder;
    CreateDirectoryA(t.c_str(), nullptr);
    std::string log = MakeSmallInstallation(t);
    Record(log, 254, t);
    const std::string programs = ShellProgramsFolder();
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string winIni = std::string(windows) + "\\win.ini";
    const std::string otherEntry = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Other Double Test";
    WriteFileBytes(outside + "\\keep2.txt", "theirs");
    // Its name begins like that of the program's folder. A plain comparison of beginnings would
    // take "targetx\theirs.txt" for a file inside "target".
    CreateDirectoryA((outside + "\\targetx").c_str(), nullptr);
    WriteFileBytes(outside + "\\targetx\\theirs.txt", "theirs");
    CreateDirectoryA((outside + "\\others").c_str(), nullptr);
    CreateDirectoryA((outside + "\\menu").c_str(), nullptr);
    WriteFileBytes(outside + "\\menu\\theirs.lnk", "theirs");
    // The folder above Programs, which a recorded shortcut path reaches through "..".
    const std::string startMenu = programs.substr(0, programs.rfind('\\'));
    WriteFileBytes(startMenu + "\\theirs.lnk", "theirs");
    const bool hadWinIni = FileExists(winIni);
    if (!hadWinIni)
        WriteFileBytes(winIni, "[windows]\r\n");
    SetRegString(kRunKey, "OTHERDOUBLE", "theirs");
    // Creating Sub creates the entry above it too. So the table can try a key below another
    // product's entry, and the Uninstall key that holds the entries.
    SetRegString((otherEntry + "\\Sub").c_str(), "DisplayName", "theirs");
    // Each row has a record to refuse and a check, called after the run, that its target is still
    // there. The checks capture the test's variables by reference and must not outlive it.
    struct Case {
        int type;
        std::string text;
        std::function<bool()> stays;
    } cases[] = {
        {255, winIni, [&] { return FileExists(winIni); }},
        {255, t + "\\..\\keep2.txt", [&] { return FileExists(outside + "\\keep2.txt"); }},
        {255, t + "x\\theirs.txt", [&] { return FileExists(outside + "\\targetx\\theirs.txt"); }},
        {254, outside + "\\others", [&] { return FolderExists(outside + "\\others"); }},
        {254, t + "\\..\\others", [&] { return FolderExists(outside + "\\others"); }},
        {251, outside + "\\menu\\theirs.lnk", [&] { return FileExists(outside + "\\menu\\theirs.lnk"); }},
        {251, programs + "\\..\\theirs.lnk", [&] { return FileExists(startMenu + "\\theirs.lnk"); }},
        {252, outside + "\\menu", [&] { return FolderExists(outside + "\\menu"); }},
        {253, "OTHERDOUBLE", [&] { return RunValueExists("OTHERDOUBLE"); }},
        {250, kRunKey, [&] { return RunValueExists("OTHERDOUBLE"); }},
        {250, otherEntry + "\\Sub", [&] { return KeyExists(HKEY_LOCAL_MACHINE, (otherEntry + "\\Sub").c_str()); }},
        {250, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall",
         [&] { return KeyExists(HKEY_LOCAL_MACHINE, otherEntry.c_str()); }},
    };
    std::string expected;
    for (const Case& c : cases) {
        Record(log, static_cast<unsigned char>(c.type), c.text);
        // The report repeats the path as it was recorded, with any ".." still in it. The lines are
        // searched for as one block, so they have to follow each other in log order.
        expected += std::to_string(c.type) + " outside " + c.text + "\r\n";
    }
    // The product itself goes completely, yet the refused records make the result 2.
    EXPECT_EQ(Uninstall(log), 2);
    std::string report = UninstallReport();
    EXPECT_NE(report.find(expected), std::string::npos) << report;
    for (const Case& c : cases)
        EXPECT_TRUE(c.stays()) << c.type << " " << c.text;
    // The product's own uninstall key is gone as well: a refused record does not hold it back,
    // whereas a deletion that failed does, as ReportsFailuresAndAMissingLog shows.
    EXPECT_TRUE(SmallInstallationGone(t));
    EXPECT_FALSE(FolderExists(t));

    // These lie outside the test's folder, where TearDown does not reach. win.ini is deleted only
    // if this test made it.
    DeleteFileA((startMenu + "\\theirs.lnk").c_str());
    if (!hadWinIni)
        DeleteFileA(winIni.c_str());
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, otherEntry);
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        // Just the value is taken out, because the Run key is shared with other programs.
        RegDeleteValueA(key, "OTHERDOUBLE");
        RegCloseKey(key);
    }
}

// The process that was started ends once the removal is complete: its folder is gone the
// moment it returns, and of its own it leaves in the temporary folder only the program it
// could not delete while running, moved into a new folder of its own and marked, with that
// folder, for deletion at the next restart. Without /R it writes no report.
TEST_F(Remove00Double, ReturnsOnlyWhenItsFolderIsGoneAndLeavesNothingElseInTemp)
{
    m_programFolder = m_folder + "\\target";
    const std::string& t = m_programFolder;
    CreateDirectoryA(t.c_str(), nullptr);
    std::string log = MakeSmallInstallation(t);
    // The folder holding the program is recorded too, so it can go only after the program has left
    // it.
    Record(log, 254, t);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    // An old report left in place could hide a new one, which must not appear without /R.
    DeleteFileA(UninstallReportPath().c_str());
    const std::vector<std::string> before = NamesInFolder(temp);
    EXPECT_EQ(Uninstall(log, " /S"), 0);
    EXPECT_FALSE(FolderExists(t));
    EXPECT_TRUE(SmallInstallationGone(t));
    std::vector<std::string> added;
    // Everything new in the temporary folder counts, whoever made it, so nothing else may put
    // files there during the run.
    for (const std::string& name : NamesInFolder(temp)) {
        if (std::find(before.begin(), before.end(), name) == before.end())
            added.push_back(name);
    }
    ASSERT_EQ(added.size(), 1u) << testing::PrintToString(added);
    EXPECT_EQ(added[0].size(), 18u);
    EXPECT_EQ(added[0].compare(0, 2, "rm"), 0) << added[0];
    const std::string own = std::string(temp) + added[0];
    EXPECT_EQ(NamesInFolder(own), std::vector<std::string>{"remove00.exe"});
    RawValue pending = ReadRawValue(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager",
                                    "PendingFileRenameOperations");
    std::string lower = pending.data;
    // The value is a list of strings separated by NULs. The call with a length converts past them,
    // where one that works on a terminated string would stop at the first. Lower case on both
    // sides makes the search ignore case.
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    std::string ownLower = own;
    CharLowerBuffA(&ownLower[0], static_cast<DWORD>(ownLower.size()));
    EXPECT_NE(lower.find(ownLower + "\\remove00.exe"), std::string::npos) << testing::PrintToString(pending.data);
    // The NUL after the folder's path makes this match an entry for the folder itself; without it
    // the program's entry, which begins with the same path, would do.
    EXPECT_NE(lower.find(ownLower + std::string(1, '\0')), std::string::npos) << testing::PrintToString(pending.data);
    RemoveTree(own);
}

TEST_F(Remove00Double, ReportsFailuresAndAMissingLog)
{
    // Copied without Prepare, since Prepare would write a log as well.
    ASSERT_TRUE(CopyFileA((SamplePackageDir() + "\\remove00.exe").c_str(), Program().c_str(), FALSE));
    EXPECT_EQ(1, RunAndWait("\"" + Program() + "\" /S /R"));
    EXPECT_EQ("no log " + m_folder + "\\remove00.log\r\nend 1\r\n", UninstallReport());
    EXPECT_TRUE(FileExists(Program()));  // without its log it knows nothing, itself included

    // A key with sub-keys is never deleted; an empty name is not the product's value.
    HKEY key;
    // Creating the sub-key also creates the uninstall key above it, which then cannot be deleted
    // as a plain key.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + "\\Sub").c_str(), 0,
                                             nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegCloseKey(key);
    std::string log;
    Record(log, 250, kUninstallKey);
    Record(log, 253, "");
    EXPECT_EQ(2, Uninstall(log));
    // The empty name is reported as outside, so that line ends in a space with nothing after it.
    EXPECT_EQ(std::string("250 failed ") + kUninstallKey + "\r\n253 outside \r\n", Report(2));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // While anything else failed (a read-only file), the uninstall entry stays, so the
    // removal can be run again.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, std::string(kUninstallKey) + "\\Sub");
    const std::string readOnly = m_folder + "\\locked.txt";
    ASSERT_TRUE(WriteFileBytes(readOnly, "x"));
    // Windows does not delete a file marked read-only, which gives a failure that can be repeated
    // at will.
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    std::string failing;
    // The key is recorded before the file, and still a failure further down the log keeps it. The
    // report lists both in log order all the same.
    Record(failing, 250, kUninstallKey);
    Record(failing, 255, readOnly);
    EXPECT_EQ(2, Uninstall(failing));
    EXPECT_EQ(std::string("250 kept ") + kUninstallKey + "\r\n255 failed " + readOnly + "\r\n", Report(2));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
    // With the mark left on, a later clean-up of the folder would fail on this file.
    SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_NORMAL);
}

// MakeSmallInstallation and SmallInstallationGone spell out the same path above this line, so a
// change has to be made there too.
const char kProductKey[] = "Software\\Corvane";
const char kCounterKey[] = "SOFTWARE\\QUELVINSETUP\\Nimbrel Double Test";

// Sets one string value below HKEY_LOCAL_MACHINE, creating the key and missing parents and
// replacing an older value. A failed ASSERT leaves just this function, and the calling test goes
// on.
void SetRegString(const char* path, const char* name, const std::string& value)
{
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                                             nullptr));
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

// After the log: the files the setup writes without records and the product key of this
// installation go, then the program itself, and the recorded folders that held it when
// nothing else is left in them. A file of the user's stays, and so do its folders.
TEST_F(Remove00Double, RemovesWhatTheSetupWritesWithoutRecordsAndKeepsTheRest)
{
    // Each row changes one circumstance of the first, so that a difference in the report can be
    // put down to it.
    struct Case {
        const char* what;
        bool userFile;
        bool productKeyNamesThisFolder;
        bool vendorValue;  // a value in the product key that the setup did not write
    } cases[] = {
        {"setup's files only", false, true, false},
        {"a file of the user's", true, true, false},
        {"product key of another installation", false, false, false},
        {"a value of the vendor's in the product key", false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string parent = FreshFolder("remove test") + "\\new parent";
        const std::string target = parent + "\\target";
        m_programFolder = target;
        CreateDirectoryA(parent.c_str(), nullptr);
        CreateDirectoryA(target.c_str(), nullptr);
        // No record names these. The expected report is built from this array, so its order has to
        // be the one in which the uninstaller deletes them.
        const char* const unlogged[] = {"remove32.dll", "remove16.exe", "MouInfo.ini", "PREFS.INI"};
        for (const char* name : unlogged)
            WriteFileBytes(target + "\\" + name, name);
        WriteFileBytes(target + "\\prefs.lrd", "x");
        if (c.userFile)
            WriteFileBytes(target + "\\notes.txt", "mine");
        // Two of the cases leave the product key behind, and its old values must not reach the
        // next one.
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
        // Any other folder stands for another installation here. The uninstaller then leaves the
        // key alone and writes no line about it.
        SetRegString(kProductKey, "AppPath", c.productKeyNamesThisFolder ? target : m_folder);
        for (const char* name : {"InstallName", "SubInstallName", "ProductName", "ProductKey"})
            SetRegString(kProductKey, name, "Nimbrel Double Test");
        if (c.vendorValue)
            SetRegString(kProductKey, "OtherProduct", "C:\\Halvorsk\\Other");
        SetRegString(kCounterKey, "INSTALLCOUNT", "3");

        std::string log;
        Record(log, 255, target + "\\prefs.lrd");
        Record(log, 255, target + "\\remove00.log");
        // The parent is recorded before the folder inside it, but the report has the inner one
        // first. Both hold the program, so they wait until it is gone and are then taken from the
        // inside out, since a folder must be empty to be removed.
        Record(log, 254, parent);
        Record(log, 254, target);
        // A folder kept because of a user's file, or a key kept because of a vendor's value, still
        // counts as a complete removal.
        EXPECT_EQ(0, Uninstall(log));

        std::string expected = "255 removed " + target + "\\prefs.lrd\r\n";
        expected += "255 removed " + target + "\\remove00.log\r\n";
        for (const char* name : unlogged)
            expected += "file removed " + target + "\\" + name + "\r\n";
        if (c.productKeyNamesThisFolder)
            expected += std::string(c.vendorValue ? "key kept HKLM\\" : "key removed HKLM\\") + kProductKey + "\r\n";
        // With notes.txt left in the inner folder neither folder becomes empty, so both are
        // reported as kept.
        const char* folderOutcome = c.userFile ? " kept " : " removed ";
        expected += "self removed " + Program() + "\r\n";
        expected += std::string("254") + folderOutcome + target + "\r\n";
        expected += std::string("254") + folderOutcome + parent + "\r\nend 0\r\n";
        // Compared whole, not through Report, because the folder lines come between "self removed"
        // and "end".
        EXPECT_EQ(UninstallReport(), expected);

        EXPECT_FALSE(FileExists(Program()));
        EXPECT_EQ(FolderExists(target), c.userFile);
        EXPECT_EQ(FileExists(target + "\\notes.txt"), c.userFile);
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kProductKey), !c.productKeyNamesThisFolder || c.vendorValue);
        if (c.vendorValue) {
            // Only the vendor's value is left.
            HKEY key;
            ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key), ERROR_SUCCESS);
            char name[64] = "";
            DWORD size = sizeof name, values = 0;
            RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr,
                             nullptr, nullptr);
            // One value in total and OtherProduct as the first together show that AppPath and the
            // four names written above are gone.
            RegEnumValueA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr);
            RegCloseKey(key);
            EXPECT_EQ(values, 1u);
            EXPECT_STREQ(name, "OtherProduct");
        }
        EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kCounterKey));  // it counts installations across removals
        EXPECT_TRUE(FolderExists(m_folder));                       // never recorded
    }
    // The uninstaller leaves the counter key on purpose and the product key in some cases, so the
    // test removes them.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\QUELVINSETUP");
}

// Handed through EnumWindows by address: processId is what to look for, hBox the window found, or
// null as long as there is none.
struct MessageBoxSearch {
    DWORD processId;
    HWND hBox;
};

// Takes the first visible window of the process whose class is #32770, the class of Windows
// dialogs and message boxes alike, and ends the enumeration by returning FALSE. Another open
// dialog of that process would match just as well.
BOOL CALLBACK FindMessageBoxProc(HWND hWnd, LPARAM lParam)
{
    auto* s = reinterpret_cast<MessageBoxSearch*>(lParam);
    DWORD processId = 0;
    GetWindowThreadProcessId(hWnd, &processId);
    char cls[16] = "";
    GetClassNameA(hWnd, cls, sizeof cls);
    if (processId == s->processId && IsWindowVisible(hWnd) && lstrcmpA(cls, "#32770") == 0) {
        s->hBox = hWnd;
        return FALSE;
    }
    return TRUE;
}

// Waits for a message box of the process; returns its caption and text ("" when none came).
HWND WaitForMessageBox(DWORD processId, std::wstring& caption, std::wstring& text)
{
    MessageBoxSearch s = {processId, nullptr};
    // Looks up to 200 times at intervals of 50 ms, so it gives up after about 10 seconds and
    // returns null with both strings empty.
    for (int i = 0; i < 200 && !s.hBox; ++i) {
        Sleep(50);
        EnumWindows(FindMessageBoxProc, reinterpret_cast<LPARAM>(&s));
    }
    caption.clear();
    text.clear();
    if (s.hBox) {
        WCHAR buffer[512] = L"";
        // The wide calls read the text without passing it through the system's ANSI code page, so
        // letters outside that page arrive intact.
        GetWindowTextW(s.hBox, buffer, 512);
        caption = buffer;
        buffer[0] = L'\0';
        GetDlgItemTextW(s.hBox, 0xFFFF, buffer, 512);  // the message box's text
        text = buffer;
    }
    return s.hBox;
}

// Without /S it asks, naming the product, in the texts of the installed language file
// (in that file's code page), and shows how it ended; No leaves everything as it was.
TEST_F(Remove00Double, AsksNamingTheProductAndShowsTheOutcome)
{
    // No comes first and must leave things as they were; Yes then goes through with the removal.
    for (int answer : {IDNO, IDYES}) {
        SCOPED_TRACE(answer == IDYES ? "yes" : "no");
        // The literal is split after \xF6 because a hex escape takes in each hex digit that
        // follows, and the c of "chten" is one. In code page 1252 that byte is the letter expected
        // below as U+00F6, and %s is where the product name goes.
        const std::string un2 =
            "[Uninstall]\r\nCodePage=1252\r\nTitle=Entfernen\r\nConfirm=M\xF6" "chten Sie %s entfernen?\r\n"
            "Done=Alles entfernt.\r\nFailed=Nicht alles entfernt.\r\n";
        WriteFileBytes(m_folder + "\\uninst.un2", un2);
        WriteFileBytes(m_folder + "\\prefs.lrd", "x");
        SetRegString(kProductKey, "AppPath", m_folder);
        SetRegString(kProductKey, "ProductName", "Nimbrel Double Test");
        std::string log;
        Record(log, 255, m_folder + "\\prefs.lrd");
        // The texts file is itself removed, yet the closing message still comes from it, so its
        // texts must have been read before.
        Record(log, 255, m_folder + "\\uninst.un2");
        ASSERT_TRUE(CopyFileA((SamplePackageDir() + "\\remove00.exe").c_str(), Program().c_str(), FALSE));
        WriteFileBytes(m_folder + "\\remove00.log", log);

        STARTUPINFOA startup = {sizeof startup};
        PROCESS_INFORMATION process;
        std::string line = "\"" + Program() + "\" /R";
        // Not started through RunAndWait, which would wait for the process before its question
        // could be answered.
        ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                   &process));
        std::wstring caption, text;
        HWND hBox = WaitForMessageBox(process.dwProcessId, caption, text);
        ASSERT_NE(hBox, nullptr);
        EXPECT_EQ(caption, L"Entfernen");
        EXPECT_EQ(text, L"M\u00F6chten Sie Nimbrel Double Test entfernen?");
        // Acts like a click on the button with that id. Posting does not wait for the other
        // process to handle the message.
        PostMessageA(hBox, WM_COMMAND, answer, 0);
        if (answer == IDYES) {
            // Until the question is gone, the search below could find the same window again and
            // take it for the closing message.
            while (IsWindow(hBox))
                Sleep(20);
            hBox = WaitForMessageBox(process.dwProcessId, caption, text);
            ASSERT_NE(hBox, nullptr);
            EXPECT_EQ(text, L"Alles entfernt.");
            PostMessageA(hBox, WM_COMMAND, IDOK, 0);
        }
        ASSERT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
        // Preset to a code the uninstaller is not expected to give, so that a failed query cannot
        // pass for 0 or 4.
        DWORD code = 99;
        GetExitCodeProcess(process.hProcess, &code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
        UninstallReport();
        EXPECT_EQ(code, answer == IDYES ? 0u : 4u);
        EXPECT_EQ(FileExists(m_folder + "\\prefs.lrd"), answer == IDNO);
        EXPECT_EQ(KeyExists(HKEY_LOCAL_MACHINE, kProductKey), answer == IDNO);
        if (answer == IDNO) {
            EXPECT_EQ(ReadFileBytes(UninstallReportPath()), "cancelled\r\nend 4\r\n");
        }
    }
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
}

// Without its log it knows nothing to remove: it says so unless silent, and touches nothing.
TEST_F(Remove00Double, WithoutALogTellsTheUserUnlessSilent)
{
    ASSERT_TRUE(CopyFileA((SamplePackageDir() + "\\remove00.exe").c_str(), Program().c_str(), FALSE));
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    std::string line = "\"" + Program() + "\" /R";
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    std::wstring caption, text;
    HWND hBox = WaitForMessageBox(process.dwProcessId, caption, text);
    // The checks from here on do not end the test, so the process is always waited for and its
    // handles are closed, even when no box came or its text is wrong.
    if (hBox)
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_NE(hBox, nullptr);
    // No uninst.un2 lies beside the program here, so its built-in English texts are shown.
    EXPECT_EQ(caption, L"Uninstall");
    std::wstring log;
    // Widens byte by byte, which is right as long as the path is plain ASCII. The step through
    // unsigned char keeps a byte above 0x7F from turning into a negative value.
    for (char ch : m_folder + "\\remove00.log")
        log += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    EXPECT_EQ(text, L"The record of what Setup installed, " + log +
                        L", is missing or cannot be read, so nothing can be removed. Please run Setup again, then "
                        L"remove the product.");
    // After 30 seconds the process is ended with code 99, so a hang turns into a failed check of
    // the exit code.
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 1u);
    EXPECT_EQ("no log " + m_folder + "\\remove00.log\r\nend 1\r\n", UninstallReport());
    EXPECT_TRUE(FileExists(Program()));
}

// A damaged log is told to the user unless silent, naming the file; nothing is touched.
TEST_F(Remove00Double, ADamagedLogIsToldToTheUserUnlessSilent)
{
    WriteFileBytes(m_folder + "\\prefs.lrd", "x");
    std::string log;
    Record(log, 255, m_folder + "\\prefs.lrd");
    // The length of 3 takes in the literal's own terminator, which makes a complete record: type
    // 0x10, the text x and its NUL. So it is the unknown type that is refused, not a missing end.
    Prepare(log + std::string("\x10x", 3));
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    // Neither /S nor /R: the box is the only way the user learns of the damage.
    std::string line = "\"" + Program() + "\"";
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process));
    std::wstring caption, text;
    HWND hBox = WaitForMessageBox(process.dwProcessId, caption, text);
    if (hBox)
        PostMessageA(hBox, WM_COMMAND, IDOK, 0);
    EXPECT_NE(hBox, nullptr);
    std::wstring path;
    for (char ch : m_folder + "\\remove00.log")
        path += static_cast<wchar_t>(static_cast<unsigned char>(ch));
    EXPECT_EQ(text, L"The record of what Setup installed, " + path +
                        L", is damaged, so nothing has been removed. Please run Setup again, then remove the product.");
    if (WaitForSingleObject(process.hProcess, 30000) != WAIT_OBJECT_0)
        TerminateProcess(process.hProcess, 99);
    DWORD code = 99;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(code, 3u);
    // Its record is sound and stands before the damaged one, but was not carried out.
    EXPECT_TRUE(FileExists(m_folder + "\\prefs.lrd"));
    EXPECT_TRUE(FileExists(Program()));
}

// Without the rights to change the machine's keys (a user who is no administrator) it
// removes nothing at all, rather than the files without the registry entries.
TEST_F(Remove00Double, WithoutAdministratorRightsRemovesNothing)
{
    WriteFileBytes(m_folder + "\\prefs.lrd", "x");
    SetRegString(kProductKey, "AppPath", m_folder);
    SetRegString(kRunKey, kRunValue, "x");
    std::string log;
    Record(log, 255, m_folder + "\\prefs.lrd");
    Record(log, 253, kRunValue);
    Record(log, 254, m_folder);
    ASSERT_TRUE(CopyFileA((SamplePackageDir() + "\\remove00.exe").c_str(), Program().c_str(), FALSE));
    WriteFileBytes(m_folder + "\\remove00.log", log);
    DeleteFileA(UninstallReportPath().c_str());
    PrefixSnapshot before = TakePrefixSnapshot();
    // Only the Run key is closed to writing. The file, the folder and the product key could still
    // be removed, and the test shows that they are not.
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_READ));
    int code = RunAndWait("\"" + Program() + "\" /S /R");
    // Opened again at once, before the results are checked, because the clean-up below and other
    // tests write to this key.
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_ALL_ACCESS));
    EXPECT_EQ(code, 5);
    EXPECT_EQ(UninstallReport(), "no rights\r\nend 5\r\n");
    // Only its report is new.
    std::vector<std::string> diff = DiffSnapshots(before, TakePrefixSnapshot());
    ASSERT_EQ(diff.size(), 1u) << testing::PrintToString(diff);
    EXPECT_EQ(diff[0].substr(0, UninstallReportPath().size() + 3), "+ " + UninstallReportPath() + " ");
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        // As the uninstaller removed nothing, the test has to take its value out of the shared key
        // itself.
        RegDeleteValueA(key, kRunValue);
        RegCloseKey(key);
    }
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, kProductKey);
}

// The uninstaller asks to run with administrator rights.
TEST(Remove00Manifest, AsksForAdministratorRights)
{
    // Mapped as data, so none of the program's code runs and its rights are not asked for.
    HMODULE hProgram = LoadLibraryExA((SamplePackageDir() + "\\remove00.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(hProgram, nullptr);
    // Type 24 is RT_MANIFEST, and 1 is the id under which a program carries its own manifest.
    HRSRC hManifest = FindResourceA(hProgram, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    std::string text;
    if (hManifest) {
        const char* p = static_cast<const char*>(LockResource(LoadResource(hProgram, hManifest)));
        // Copied before FreeLibrary, since the pointer leads into the mapped file. The size has to
        // be asked for because the resource has no terminator.
        text.assign(p, SizeofResource(hProgram, hManifest));
    }
    FreeLibrary(hProgram);
    EXPECT_NE(text.find("<requestedExecutionLevel level=\"requireAdministrator\""), std::string::npos) << text;
}

// On Windows 95, 98 and Me the copy that removes the program marks itself for deletion at
// the next restart in WININIT.INI, keeping what other programs put there.
TEST_F(Remove00Double, OnWindows9xDeletesAtRestartThroughWininit)
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    const std::string ini = std::string(windows) + "\\WININIT.INI";
    const bool bHadIni = FileExists(ini);
    // The real file's content is kept in memory and written back at the end.
    const std::string before = ReadFileBytes(ini);
    // There is a NUL entry in both sections, so that a line added to or changed in the wrong one
    // is noticed.
    WriteFileBytes(ini, "[rename]\r\nNUL=C:\\OTHER.TMP\r\nC:\\NEW.DLL=C:\\NEW.TMP\r\n\r\n[Other]\r\nNUL=kept\r\n");
    // A name of its own, so that the release setting reaches no other test's uninstaller.
    const std::string program = m_folder + "\\remove9x.exe";
    ASSERT_TRUE(CopyFileA((SamplePackageDir() + "\\remove00.exe").c_str(), program.c_str(), FALSE));
    WriteFileBytes(m_folder + "\\prefs.lrd", "x");
    std::string log;
    Record(log, 255, m_folder + "\\prefs.lrd");
    WriteFileBytes(m_folder + "\\remove00.log", log);
    const std::string appDefaults = "Software\\Wine\\AppDefaults\\";
    // Sets the Windows version that Wine reports to one program, chosen by its file name. The 6
    // bytes are "win98" and its terminator.
    auto setWin98 = [&](const std::string& name) {
        HKEY key;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, (appDefaults + name).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) == ERROR_SUCCESS) {
            RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>("win98"), 6);
            RegCloseKey(key);
        }
    };
    setWin98("remove9x.exe");
    DeleteFileA(UninstallReportPath().c_str());
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    std::string line = "\"" + program + "\" /S /R";
    // Started suspended, so that the setting for the copy's name is in place before the program
    // can start that copy.
    ASSERT_TRUE(CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr,
                               nullptr, &startup, &process));
    // The copy runs as remove00.exe from a folder of its own in the temporary folder.
    const std::string copyName = "remove00.exe";
    setWin98(copyName);
    ResumeThread(process.hThread);
    WaitForSingleObject(process.hProcess, 60000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::string report = FinishedUninstallReport();
    // The copy marks itself and then its folder once it has written its report: two lines at
    // the end of the [rename] section, after those already there.
    const std::string kept = "[rename]\r\nNUL=C:\\OTHER.TMP\r\nC:\\NEW.DLL=C:\\NEW.TMP\r\n\r\n";
    const std::string other = "[Other]\r\nNUL=kept\r\n";
    std::string after;
    for (int i = 0; i < 100; ++i) {
        after = ReadFileBytes(ini);
        size_t at = after.find(other);
        // Four line ends stand before [Other] at first: the section's name, two entries and a
        // blank line. With the two added lines there are six. The loop waits for them for up to 10
        // seconds, because the copy writes them after its report.
        if (at != std::string::npos && std::count(after.begin(), after.begin() + at, '\n') >= 6)
            break;
        Sleep(100);
    }
    ASSERT_EQ(after.compare(0, kept.size(), kept), 0) << after;
    ASSERT_GE(after.size(), other.size());
    EXPECT_EQ(after.substr(after.size() - other.size()), other) << after;
    // What lies between the old beginning and the old [Other] section, so both new lines with
    // their line ends.
    std::string added = after.substr(kept.size(), after.size() - kept.size() - other.size());
    size_t split = added.find("\r\n");
    ASSERT_NE(split, std::string::npos) << after;
    // The first line is taken without its CR LF while the second keeps it, which is why the
    // comparison of folderLine adds one.
    std::string copyLine = added.substr(0, split), folderLine = added.substr(split + 2);
    char temp[MAX_PATH];
    GetTempPathA(sizeof temp, temp);
    char shortTemp[MAX_PATH] = "";
    // WININIT.INI is worked through before Windows has long file names at hand, so the entries use
    // the short form of the path.
    GetShortPathNameA(temp, shortTemp, sizeof shortTemp);
    EXPECT_EQ(copyLine.compare(0, 4 + lstrlenA(shortTemp), "NUL=" + std::string(shortTemp)), 0) << after;
    EXPECT_GE(copyLine.size(), 17u) << after;
    // 17 characters are the 4 of "NUL=" and the 13 of "\remove00.exe". The check above does not
    // end the test, so this one keeps the pointer from going before the start of the string.
    if (copyLine.size() >= 17) {
        EXPECT_EQ(lstrcmpiA(copyLine.c_str() + copyLine.size() - 13, "\\remove00.exe"), 0) << after;
    }
    // The folder's line is the program's without those last 13 characters, and it has to come
    // second, because the folder must be empty when its turn comes.
    EXPECT_EQ(folderLine, copyLine.substr(0, copyLine.size() - 13) + "\r\n") << after;
    EXPECT_NE(report.find("self removed " + program), std::string::npos) << report;
    EXPECT_FALSE(FileExists(m_folder + "\\prefs.lrd"));

    // If the entry for remove00.exe stayed, the uninstallers of later tests would run as if on
    // Windows 98.
    for (const std::string& name : {std::string("remove9x.exe"), copyName})
        RegDeleteKeyA(HKEY_CURRENT_USER, (appDefaults + name).c_str());
    if (bHadIni)
        WriteFileBytes(ini, before);
    else
        DeleteFileA(ini.c_str());
}

}  // namespace
