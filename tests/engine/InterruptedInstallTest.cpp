#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "EngineFixture.h"
#include "core/SetupState.h"
#include "support/ImportHook.h"

namespace {
// What each call that makes something found in the log on disk at that moment.
struct Watch {
    std::vector<std::string> made;      // "what: name" of every watched call
    std::vector<std::string> unnamed;   // those the log on disk did not name yet
    ImportHook* pCopy = nullptr;
    ImportHook* pFolder = nullptr;
    ImportHook* pKey = nullptr;
    ImportHook* pValue = nullptr;
    std::string target;
};
Watch* g_pWatch = nullptr;

// The records on disk, read through the setup's own handle (the log is open without sharing).
std::vector<LogRecord> RecordsOnDisk()
{
    if (!g_installLog.IsOpen())
        return {};
    HANDLE hFile = g_installLog.m_hFile;
    DWORD nSize = GetFileSize(hFile, nullptr);
    std::string bytes(nSize, '\0');
    DWORD nRead = 0;
    LONG nHigh = 0;
    DWORD nAt = SetFilePointer(hFile, 0, &nHigh, FILE_CURRENT);
    SetFilePointer(hFile, 0, nullptr, FILE_BEGIN);
    if (nSize)
        ReadFile(hFile, &bytes[0], nSize, &nRead, nullptr);
    SetFilePointer(hFile, static_cast<LONG>(nAt), nullptr, FILE_BEGIN);
    bytes.resize(nRead);
    return ParseLog(bytes);
}

bool Named(int type, const std::string& text)
{
    for (const LogRecord& r : RecordsOnDisk())
        if (r.type == type && lstrcmpiA(r.text.c_str(), text.c_str()) == 0)
            return true;
    return false;
}

void Check(const std::string& what, int type, const std::string& text)
{
    g_pWatch->made.push_back(what + ": " + text);
    if (!Named(type, text))
        g_pWatch->unnamed.push_back(what + ": " + text);
}

BOOL WINAPI WatchedCopyFileA(LPCSTR pszFrom, LPCSTR pszTo, BOOL bFailIfExists)
{
    std::string to = pszTo;
    std::string name = to.substr(to.rfind('\\') + 1);
    // The uninstaller and its two support files are removed without records.
    if (g_installLog.IsOpen() && name != "remove00.exe" && name != "remove32.dll" && name != "remove16.exe")
        Check("file", 255, to);
    using Proc = decltype(&CopyFileA);
    return reinterpret_cast<Proc>(g_pWatch->pCopy->Original())(pszFrom, pszTo, bFailIfExists);
}

BOOL WINAPI WatchedCreateDirectoryA(LPCSTR pszPath, LPSECURITY_ATTRIBUTES pSecurity)
{
    using Proc = decltype(&CreateDirectoryA);
    BOOL bMade = reinterpret_cast<Proc>(g_pWatch->pFolder->Original())(pszPath, pSecurity);
    // Before the log exists only the target's own folders are made; the log names them
    // as soon as it exists (checked by the caller).
    if (bMade && g_installLog.IsOpen()) {
        std::string path = pszPath;
        g_pWatch->made.push_back("folder: " + path);
        if (!Named(254, path) && !Named(252, path))
            g_pWatch->unnamed.push_back("folder: " + path);
    }
    return bMade;
}

LONG WINAPI WatchedRegCreateKeyExA(HKEY hKey, LPCSTR pszSubKey, DWORD dwReserved, LPSTR pszClass, DWORD dwOptions,
                                   REGSAM samDesired, LPSECURITY_ATTRIBUTES pSecurity, PHKEY phResult,
                                   LPDWORD pdwDisposition)
{
    std::string key = pszSubKey ? pszSubKey : "";
    if (hKey == HKEY_LOCAL_MACHINE && key.find("\\Uninstall\\") != std::string::npos)
        Check("key", 250, key);
    using Proc = decltype(&RegCreateKeyExA);
    return reinterpret_cast<Proc>(g_pWatch->pKey->Original())(hKey, pszSubKey, dwReserved, pszClass, dwOptions,
                                                               samDesired, pSecurity, phResult, pdwDisposition);
}

LONG WINAPI WatchedRegSetValueExA(HKEY hKey, LPCSTR pszName, DWORD dwReserved, DWORD dwType, const BYTE* pData,
                                  DWORD cbData)
{
    if (pszName && std::string(pszName) == "CORVANEAUTO")
        Check("value", 253, pszName);
    using Proc = decltype(&RegSetValueExA);
    return reinterpret_cast<Proc>(g_pWatch->pValue->Original())(hKey, pszName, dwReserved, dwType, pData, cbData);
}

class InterruptedInstallTest : public EngineTest {};

// Whatever moment the setup ends at, the log on disk names what was made so far: every
// file copy, folder, the uninstall key and the Run value find their record there before
// the call that makes them (a folder as it is made), and the folders made before the log
// existed are named once it does. Ahead records take their usual place when it is closed.
TEST_F(InterruptedInstallTest, LogOnDiskNamesEverythingBeforeItIsMade)
{
    MakePackage();
    const std::string parent = m_root + "\\Vendor";
    UseFolders(m_source, m_launch, parent + "\\Test Mouse");
    const std::string folder = ProgramsFolder() + "\\Vendor Tools\\" + kProgramFolder;
    RemoveTree(ProgramsFolder() + "\\Vendor Tools");
    std::string programFolder = "Vendor Tools\\" + std::string(kProgramFolder);
    g_product.pszProgramFolder = &programFolder[0];

    Watch watch;
    watch.target = m_target;
    ImportHook copy("kernel32.dll", "CopyFileA", reinterpret_cast<void*>(&WatchedCopyFileA));
    ImportHook folders("kernel32.dll", "CreateDirectoryA", reinterpret_cast<void*>(&WatchedCreateDirectoryA));
    ImportHook key("advapi32.dll", "RegCreateKeyExA", reinterpret_cast<void*>(&WatchedRegCreateKeyExA));
    ImportHook value("advapi32.dll", "RegSetValueExA", reinterpret_cast<void*>(&WatchedRegSetValueExA));
    ASSERT_TRUE(copy.IsActive() && folders.IsActive() && key.IsActive() && value.IsActive());
    watch.pCopy = &copy;
    watch.pFolder = &folders;
    watch.pKey = &key;
    watch.pValue = &value;
    g_pWatch = &watch;
    std::vector<LogRecord> records = ParseLog(RunInstall());
    g_pWatch = nullptr;

    EXPECT_EQ(watch.unnamed, std::vector<std::string>{}) << testing::PrintToString(records);
    // Every kind of thing was seen made: the watch cannot pass by seeing nothing.
    for (const char* what : {"file: ", "folder: ", "key: ", "value: "})
        EXPECT_TRUE(std::any_of(watch.made.begin(), watch.made.end(),
                                [&](const std::string& m) { return m.rfind(what, 0) == 0; }))
            << what << testing::PrintToString(watch.made);
    for (const std::string& made : {parent, m_target, folder.substr(0, folder.rfind('\\')), folder})
        EXPECT_TRUE(std::count(records.begin(), records.end(), LogRecord{254, made}) +
                        std::count(records.begin(), records.end(), LogRecord{252, made}) == 1)
            << made;
    // The complete log keeps the usual order: the target's folders after its files, the
    // program folder after its links, the uninstall key last.
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.back().type, 250);
    EXPECT_EQ(records[records.size() - 2], (LogRecord{252, folder}));
}
}  // namespace
