/*
 * Gives each engine test the same starting point: a new folder tree, setup globals that point into
 * it, and no registry entries or files from earlier runs. SetUp cleans up first and then fills
 * g_product and the global path buffers through SetProduct and UseFolders. MakePackage writes into
 * the folders chosen there, so it has to come after UseFolders. RunInstall then takes that state
 * through the installation steps and hands back the log text, which tests compare with what the
 * read helpers find in the registry and in ini files.
 */
#include "EngineFixture.h"

#include <process.h>
#include <cstring>
#include "core/SetupState.h"
#include "core/InstallFileTable.h"
#include "engine/InstallLog.h"
#include "engine/InstallWorker.h"
#include "engine/ProductRegistration.h"
#include "engine/Shortcuts.h"
#include "support/ProductTraces.h"
#include "support/RawRegistry.h"

const char EngineTest::kProductName[] = "Test Mouse Suite";
const char EngineTest::kProgramFolder[] = "Test Mouse Tools";

// The result is cleared first, so a missing value or one of another type leaves an empty string
// together with false.
bool ReadRegString(HKEY root, const std::string& key, const std::string& name, std::string& value)
{
    value.clear();
    RawValue raw = ReadRawValue(root, key, name);
    if (!raw.bFound || raw.dwType != REG_SZ)
        return false;
    value = raw.data;
    // Registry data usually counts its closing NUL: the four bytes of "abc" plus NUL become "abc".
    // Data stored without one is kept whole.
    if (!value.empty() && value.back() == '\0')
        value.pop_back();
    return true;
}

bool ReadRegDword(HKEY root, const std::string& key, const std::string& name, DWORD& value)
{
    RawValue raw = ReadRawValue(root, key, name);
    // The size test keeps the copy below within the four bytes of the caller's DWORD. A missing
    // value leaves that DWORD untouched.
    if (!raw.bFound || raw.data.size() > sizeof value)
        return false;
    raw.data.copy(reinterpret_cast<char*>(&value), raw.data.size());
    return raw.dwType == REG_DWORD;
}

// A missing file, section or key all give "<missing>", so a test can tell them from a key with an
// empty value. Values are cut at 511 bytes.
std::string ProfileString(const std::string& file, const char* section, const char* key)
{
    char value[512];
    GetPrivateProfileStringA(section, key, "<missing>", value, sizeof value, file.c_str());
    return value;
}

// What the installation steps write to the registry, so that each test starts without it
// and the programs that run after this one find the prefix without it too.
void EngineTest::RemoveRegistration()
{
    RemoveProductRegistration(kProductName);
}

void EngineTest::SetUp()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "." + info->name();
    // Names of parameterized tests hold slashes, which Windows takes as folder separators:
    // "Sizes/Suite.Case/0" becomes "Sizes_Suite.Case_0".
    for (char& c : name)
        if (c == '/')
            c = '_';
    m_root = FreshFolder(name);

    // These three places lie outside m_root, so a fresh root does not clear them. They are cleared
    // before the test as well as after it because an aborted run never reaches TearDown.
    RemoveRegistration();
    RemoveTree(DriverPath());
    RemoveTree(ProgramsFolder() + "\\" + kProgramFolder);

    g_installLog.Close();
    g_platform = PlatformFlags{};
    g_nSetupType = 1;
    g_pszLanguageCode = "enu";
    g_bWorkerBusy.store(0);
    SetProduct("Test Mouse Setup");
    UseFolders(m_root + "\\src", m_root + "\\launch", m_root + "\\Test Mouse");
}

void EngineTest::TearDown()
{
    g_installLog.Close();
    RemoveRegistration();
    // The pointers in g_product lead into m_texts, which is destroyed with the fixture right after
    // this, so they are dropped here.
    g_product = ProductDescription{};
}

// Returns a writable pointer that stays valid until the fixture is destroyed. The list matters:
// adding to it never moves earlier strings, while a growing vector would move them and leave
// g_product with stale pointers.
char* EngineTest::Keep(const std::string& text)
{
    m_texts.push_back(text);
    return &m_texts.back()[0];
}

void EngineTest::SetProduct(const std::string& mainTitle)
{
    g_product.pszProductName = Keep(kProductName);
    g_product.pszProductKey = Keep("ptrtray.exe");
    g_product.pszProgramFolder = Keep(kProgramFolder);
    g_product.pszCaptionBar = Keep("Wheel Mouse");
    g_product.pszMainTitle = Keep(mainTitle);
    g_product.pszTargetDir = Keep("Test Mouse");
    g_product.pszDisplayName = Keep("Test Mouse");
}

void EngineTest::UseFolders(const std::string& source, const std::string& launch, const std::string& target)
{
    m_source = source;
    m_launch = launch;
    m_target = target;
    // CreateDirectoryA makes just the last level, so the parents must exist. The target is not
    // created here; that is left to the code under test.
    CreateDirectoryA(source.c_str(), nullptr);
    CreateDirectoryA(launch.c_str(), nullptr);
    lstrcpynA(g_szSourceFolder, source.c_str(), kPathBufferSize);
    lstrcpynA(g_szCurrentDir, launch.c_str(), kPathBufferSize);
    lstrcpynA(g_szTargetFolder, target.c_str(), kPathBufferSize);
}

void EngineTest::MakePackage()
{
    auto put = [](const std::string& folder, const std::string& name, const std::string& text) {
        CreateDirectoryA(folder.c_str(), nullptr);
        size_t slash = name.rfind('\\');
        if (slash != std::string::npos)
            CreateDirectoryA((folder + "\\" + name.substr(0, slash)).c_str(), nullptr);
        // ASSERT_TRUE returns from the lambda alone. A failed write marks the test as failed, but
        // MakePackage goes on with the next file.
        ASSERT_TRUE(WriteFileBytes(folder + "\\" + name, text)) << folder << "\\" << name;
    };
    for (int row : {0, 1, 2, 3, 4, 5, 9, 10, 14})
        put(m_source, InstallFileTable[row], InstallFileTable[row]);
    // The variant's name is put before the file name in the content, so a test can read an
    // installed file and see which folder it came from.
    for (const char* variant : {"3D", "4D"})
        for (int row = rowFirstVariantFile; row <= rowLastVariantFile; ++row)
            put(m_source + "\\" + variant, InstallFileTable[row], std::string(variant) + " " + InstallFileTable[row]);
    for (int row = rowFirstLanguageFile; row <= rowLastLanguageFile; ++row)
        put(m_source + "\\enu", InstallFileTable[row], std::string("enu ") + InstallFileTable[row]);
    put(m_source + "\\enu", "prefs.ini", "[Main]\r\nLANG=enu\r\n");
    put(m_source + "\\txt-0001", "uninst.enu", "uninstall texts");
    put(m_launch, InstallFileTable[rowDriver], "driver");
    WriteSetupIni("1=ptrtray.exe,Mouse Settings\r\n");
}

// The caller's text ends the file under [Icons], so it must bring its own line breaks and may go
// on with further sections.
void EngineTest::WriteSetupIni(const std::string& iconsSection)
{
    std::string ini =
        "[Product]\r\nProduct=Test Mouse Suite\r\nKey=ptrtray.exe\r\nVER=5.20.1\r\n"
        "[Manufacture]\r\nManufacture=Test Devices Ltd.\r\n"
        "[Applications]\r\nMain=ptrtray.exe\r\nIniFile=prefs.ini\r\nDllFile=hookcore.dll\r\n"
        "[Icons]\r\n" + iconsSection;
    ASSERT_TRUE(WriteFileBytes(m_source + "\\setupm.ini", ini));
}

// Runs the worker as a plain call, so it has finished before the registration steps start. The log
// is read after CloseInstallLog. The check is an EXPECT because ASSERT macros cannot be used in a
// function that returns a value.
std::string EngineTest::RunInstall()
{
    InstallWorker(nullptr);
    EXPECT_EQ(g_bWorkerBusy.load(), 0);
    RegisterProduct();
    CreateShortcuts();
    WriteUninstallEntry();
    CloseInstallLog();
    return ReadFileBytes(m_target + "\\remove00.log");
}

void EngineTest::RunWorkerThread()
{
    // Raised before the thread starts, so the check at the end proves that the worker itself
    // cleared the flag.
    g_bWorkerBusy.store(1);
    unsigned id = 0;
    HANDLE hThread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 65536, InstallWorker, nullptr, 0, &id));
    ASSERT_NE(hThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hThread, 30000), WAIT_OBJECT_0);
    // Starts at a failing value, so a GetExitCodeThread that fails cannot pass for an exit code of
    // 0.
    DWORD code = 1;
    GetExitCodeThread(hThread, &code);
    CloseHandle(hThread);
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(g_bWorkerBusy.load(std::memory_order_acquire), 0);
}

std::string EngineTest::ProgramsFolder() const
{
    std::string value;
    ReadRegString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
                  "Programs", value);
    return value;
}

std::string EngineTest::DriverPath() const
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, sizeof windows);
    return std::string(windows) + "\\system32\\Drivers\\PTRFILT.SYS";
}
