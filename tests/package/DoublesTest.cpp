#include <gtest/gtest.h>
#include <string>
#include "support/TestEnv.h"

namespace {

const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kUninstallKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Nimbrel Double Test";

// Runs a command line, waits for it and returns its exit code (or -1 when it did not start).
int RunAndWait(const std::string& commandLine)
{
    STARTUPINFOA startup = {sizeof startup};
    PROCESS_INFORMATION process;
    std::string line = commandLine;
    if (!CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                        &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// A copy of one program of the sample package in a fresh folder whose name has a space.
std::string CopyOfPackageFile(const std::string& folderName, const std::string& file)
{
    std::string folder = FreshFolder(folderName);
    EXPECT_TRUE(CopyFileA((SamplePackageDir() + "\\" + file).c_str(), (folder + "\\" + file).c_str(), FALSE));
    return folder;
}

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
    HMODULE library = LoadLibraryA((folder + "\\SETUP32.DLL").c_str());
    ASSERT_NE(nullptr, library);
    using SetupProc = BOOL(WINAPI*)(void*, const char*, int*);
    auto setup = reinterpret_cast<SetupProc>(GetProcAddress(library, "Setup"));
    ASSERT_NE(nullptr, setup) << "no undecorated export \"Setup\"";
    int restart = 1, other = -7;
    int object = 0;
    EXPECT_TRUE(setup(&object, "C:\\pkg dir\\winnt", &restart));
    EXPECT_TRUE(setup(nullptr, nullptr, &other));
    EXPECT_TRUE(setup(&object, "", nullptr));
    FreeLibrary(library);
    EXPECT_EQ(1, restart);
    EXPECT_EQ("window=non-null path=C:\\pkg dir\\winnt restart=1\r\n"
              "window=null path=null restart=-7\r\n"
              "window=non-null path= restart=null\r\n",
              ReadFileBytes(folder + "\\SETUP32.LOG"));
}

void Record(std::string& log, unsigned char type, const std::string& text)
{
    log += static_cast<char>(type);
    log += text;
    log += '\0';
}

bool KeyExists(HKEY root, const char* path)
{
    HKEY key;
    if (RegOpenKeyExA(root, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    RegCloseKey(key);
    return true;
}

bool RunValueExists(const char* name)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    bool found = RegQueryValueExA(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

class Remove00Double : public testing::Test {
protected:
    void SetUp() override { m_folder = CopyOfPackageFile("remove test", "remove00.exe"); }
    void TearDown() override { DeleteRegistryTree(HKEY_LOCAL_MACHINE, kUninstallKey); }
    int Uninstall(const std::string& log)
    {
        WriteFileBytes(m_folder + "\\remove00.log", log);
        return RunAndWait("\"" + m_folder + "\\remove00.exe\"");
    }
    std::string Report() { return ReadFileBytes(m_folder + "\\remove00.out"); }
    std::string m_folder;
};

TEST_F(Remove00Double, RemovesWhatAnInstallLogsInLogOrder)
{
    const std::string& f = m_folder;
    CreateDirectoryA((f + "\\RES").c_str(), nullptr);
    CreateDirectoryA((f + "\\kept").c_str(), nullptr);
    CreateDirectoryA((f + "\\menu").c_str(), nullptr);
    WriteFileBytes(f + "\\prefs.lrd", "x");
    WriteFileBytes(f + "\\RES\\notify.ico", "x");
    WriteFileBytes(f + "\\kept\\MouInfo.ini", "x");
    WriteFileBytes(f + "\\menu\\Nimbrel Mouse Settings.lnk", "x");
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &key, nullptr));
    RegSetValueExA(key, "NIMBRELDOUBLE", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kUninstallKey, 0, nullptr, 0, KEY_SET_VALUE,
                                             nullptr, &key, nullptr));
    RegCloseKey(key);

    std::string log;
    Record(log, 255, f + "\\prefs.lrd");
    Record(log, 255, f + "\\RES\\notify.ico");
    Record(log, 255, f + "\\never copied.dll");
    Record(log, 254, f + "\\RES");
    Record(log, 255, f + "\\remove00.log");
    Record(log, 254, f + "\\kept");
    Record(log, 253, "NIMBRELDOUBLE");
    Record(log, 251, f + "\\menu\\Nimbrel Mouse Settings.lnk");
    Record(log, 252, f + "\\menu");
    Record(log, 250, kUninstallKey);
    EXPECT_EQ(0, Uninstall(log));

    EXPECT_EQ("255 removed " + f + "\\prefs.lrd\r\n"
              "255 removed " + f + "\\RES\\notify.ico\r\n"
              "255 absent " + f + "\\never copied.dll\r\n"
              "254 removed " + f + "\\RES\r\n"
              "255 removed " + f + "\\remove00.log\r\n"
              "254 kept " + f + "\\kept\r\n"
              "253 removed NIMBRELDOUBLE\r\n"
              "251 removed " + f + "\\menu\\Nimbrel Mouse Settings.lnk\r\n"
              "252 removed " + f + "\\menu\r\n"
              "250 removed " + kUninstallKey + "\r\n",
              Report());
    EXPECT_FALSE(FileExists(f + "\\prefs.lrd"));
    EXPECT_FALSE(FolderExists(f + "\\RES"));
    EXPECT_FALSE(FileExists(f + "\\remove00.log"));
    EXPECT_TRUE(FileExists(f + "\\kept\\MouInfo.ini"));
    EXPECT_FALSE(FolderExists(f + "\\menu"));
    EXPECT_FALSE(RunValueExists("NIMBRELDOUBLE"));
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

TEST_F(Remove00Double, StopsAtABadRecordAndActsOnNothingUnsure)
{
    WriteFileBytes(m_folder + "\\a.txt", "x");
    WriteFileBytes(m_folder + "\\b.txt", "x");
    struct Case { const char* what; std::string tail; };
    const Case cases[] = {
        {"unknown type", std::string("\x10", 1) + m_folder + "\\b.txt" + std::string(1, '\0')},
        {"truncated record", std::string("\xff", 1) + m_folder + "\\b.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFileBytes(m_folder + "\\a.txt", "x");
        std::string log;
        Record(log, 255, m_folder + "\\a.txt");
        EXPECT_EQ(3, Uninstall(log + c.tail));
        EXPECT_EQ("255 removed " + m_folder + "\\a.txt\r\nbad record at byte " + std::to_string(log.size())
                      + "\r\n",
                  Report());
        EXPECT_TRUE(FileExists(m_folder + "\\b.txt"));
    }
}

TEST_F(Remove00Double, ReportsFailuresAndAMissingLog)
{
    EXPECT_EQ(1, RunAndWait("\"" + m_folder + "\\remove00.exe\""));
    EXPECT_EQ("no log " + m_folder + "\\remove00.log\r\n", Report());

    // A key with sub-keys and an empty name are never deleted.
    HKEY key;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(kUninstallKey) + "\\Sub").c_str(), 0,
                                             nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr));
    RegCloseKey(key);
    std::string log;
    Record(log, 250, kUninstallKey);
    Record(log, 253, "");
    EXPECT_EQ(2, Uninstall(log));
    EXPECT_EQ(std::string("250 failed ") + kUninstallKey + "\r\n253 failed \r\n", Report());
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, kUninstallKey));
}

}  // namespace
