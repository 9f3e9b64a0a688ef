#include <gtest/gtest.h>
#include <algorithm>
#include <objbase.h>
#include "EngineFixture.h"
#include "engine/InstallLog.h"
#include "support/ShellLink.h"
#include "core/SetupState.h"
#include "core/TextCatalogue.h"
#include "engine/InstallWorker.h"
#include "engine/Shortcuts.h"

namespace {
class ShortcutsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        CoInitialize(nullptr);
        MakePackage();
        CreateDirectoryA((m_source + "\\txt-0001").c_str(), nullptr);
        WriteFileBytes(m_source + "\\txt-0001\\wizardtx.enu", "[MSG]\r\n12=Wheel Mouse\r\n");
        LoadTextCatalogue();
        m_folder = ProgramsFolder() + "\\" + kProgramFolder;
    }
    void TearDown() override
    {
        FreeTextCatalogue();
        CoUninitialize();
        EngineTest::TearDown();
    }
    // CreateShortcuts with a fresh log; returns its records.
    std::vector<LogRecord> Run()
    {
        CreateDirectoryA(m_target.c_str(), nullptr);
        EXPECT_TRUE(g_installLog.Open((m_target + "\\remove00.log").c_str(), CFile::modeCreate | CFile::modeWrite));
        CreateShortcuts();
        CloseInstallLog();
        return ParseLog(ReadFileBytes(m_target + "\\remove00.log"));
    }
    // CreateShortcuts for the one entry "Guide for %s" with language code picked, its file
    // giving MSG/12 as bytes and the English file english. Checks that the one link is
    // logged, in valid bytes of the system code page, ends in ".lnk" and exists; returns
    // its name as UTF-16 without the extension.
    std::wstring LinkNameFor(const char* code, const std::string& bytes, const std::string& english)
    {
        WriteFileBytes(m_source + "\\txt-0001\\wizardtx.enu", "[MSG]\r\n12=" + english + "\r\n");
        WriteFileBytes(m_source + "\\txt-0001\\wizardtx." + code, "[MSG]\r\n12=" + bytes + "\r\n");
        WriteSetupIni("1=ptrtray.exe,Guide for %s\r\n");
        g_pszLanguageCode = code;
        LoadTextCatalogue();
        RemoveTree(m_folder);
        std::vector<LogRecord> records = Run();
        g_pszLanguageCode = nullptr;
        if (records.size() != 2 || records[0].type != 251) {
            ADD_FAILURE() << "no link logged";
            return L"";
        }
        EXPECT_EQ(records[1], (LogRecord{252, m_folder}));
        const std::string& link = records[0].text;
        EXPECT_EQ(link.rfind(m_folder + "\\", 0), 0u) << link;
        EXPECT_GE(link.size(), m_folder.size() + 5);
        wchar_t wide[MAX_PATH] = L"";
        if (!MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, link.c_str(), -1, wide, MAX_PATH)) {
            ADD_FAILURE() << "not valid in code page " << GetACP() << ": " << link;
            return L"";
        }
        std::wstring path = wide;
        EXPECT_EQ(path.substr(path.size() - 4), L".lnk");
        EXPECT_NE(GetFileAttributesW(wide), INVALID_FILE_ATTRIBUTES);
        return path.substr(m_folder.size() + 1, path.size() - m_folder.size() - 5);
    }
    std::string m_folder;
};

TEST_F(ShortcutsTest, LinksCarryTargetFolderIconAndDescription)
{
    WriteSetupIni(
        "1=ptrtray.exe,Mouse Settings\r\n"
        "2=help\\guide.hlp,Guide for %s,res\\notify.ico,2\r\n"
        "3=no comma here\r\n"
        "4=readme.txt,Read Me,DEVICE.BMP\r\n"
        "6=after.gap,After Gap\r\n");
    std::vector<LogRecord> records = Run();

    const std::string t = m_target;
    struct Expected {
        std::string file;
        LinkContent link;
    } expected[] = {
        {"Mouse Settings.lnk", {t + "\\ptrtray.exe", t, t + "\\ptrtray.exe", "Mouse Settings", 0}},
        {"Guide for Wheel Mouse.lnk",
         {t + "\\help\\guide.hlp", t, t + "\\res\\notify.ico,2", "Guide for Wheel Mouse", 0}},
        {"Read Me.lnk", {t + "\\readme.txt", t, t + "\\DEVICE.BMP", "Read Me", 0}},
    };
    std::vector<LogRecord> expectedLog;
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.file);
        const std::string path = m_folder + "\\" + e.file;
        expectedLog.push_back({251, path});
        LinkContent link;
        ASSERT_TRUE(ReadLink(path, link));
        EXPECT_EQ(link.target, e.link.target);
        EXPECT_EQ(link.workingFolder, e.link.workingFolder);
        EXPECT_EQ(link.icon, e.link.icon);
        EXPECT_EQ(link.iconIndex, e.link.iconIndex);
        EXPECT_EQ(link.description, e.link.description);
    }
    expectedLog.push_back({252, m_folder});
    EXPECT_EQ(records, expectedLog);
    EXPECT_FALSE(FileExists(m_folder + "\\After Gap.lnk"));
}

// A language whose file lacks MSG/12, or has no file at all, names the shortcut with the
// English text.
TEST_F(ShortcutsTest, NameTakesTheEnglishTextWhereTheLanguageGivesNone)
{
    WriteSetupIni("1=ptrtray.exe,Guide for %s\r\n");
    for (bool bFile : {true, false}) {
        SCOPED_TRACE(bFile ? "without the key" : "without the file");
        DeleteFileA((m_source + "\\txt-0001\\wizardtx.deu").c_str());
        if (bFile)
            WriteFileBytes(m_source + "\\txt-0001\\wizardtx.deu", "[MSG]\r\n1=Zur\xFC" "ck\r\n");
        g_pszLanguageCode = "deu";
        LoadTextCatalogue();
        std::vector<LogRecord> records = Run();
        EXPECT_EQ(records, (std::vector<LogRecord>{{251, m_folder + "\\Guide for Wheel Mouse.lnk"}, {252, m_folder}}));
        RemoveTree(m_folder);
    }
    g_pszLanguageCode = nullptr;
}

// A program folder that was there before (the user picked one the page lists) is not the
// installation's: its links are named, the folder is not, so that the removal leaves it.
TEST_F(ShortcutsTest, AFolderThatWasThereIsNotNamed)
{
    WriteSetupIni("1=ptrtray.exe,Guide for %s\r\n");
    RemoveTree(m_folder);
    ASSERT_TRUE(CreateDirectoryA(m_folder.c_str(), nullptr));
    EXPECT_EQ(Run(), (std::vector<LogRecord>{{251, m_folder + "\\Guide for Wheel Mouse.lnk"}}));
    EXPECT_TRUE(FileExists(m_folder + "\\Guide for Wheel Mouse.lnk"));
}

// A language of another code page than the system's gives its text where every character
// has an equivalent in the system's code page, else the English text; whatever the pair,
// the name is valid there (a trailing lead byte keeps no dot, no "?" fails the save).
TEST_F(ShortcutsTest, NameOfAnotherCodePageIsItsTextWhereTheSystemHasIt)
{
    const struct {
        const char* code;
        const char* bytes;
        const wchar_t* text;
        // The system code pages that have every character of the text.
        std::vector<UINT> keptOn;
    } cases[] = {
        {"enu", "Wheel Mouse", L"Wheel Mouse", {1252, 932, 950, 936, 949}},
        {"fra", "Param\xE8tres", L"Param\x00E8tres", {1252, 936}},
        {"ita", "Propriet\xE0", L"Propriet\x00E0", {1252, 936}},
        {"deu", "\xDC" "bersicht", L"\x00DC" L"bersicht", {1252}},
        {"jpn", "\x83\x7D\x83\x45\x83\x58\x90\xDD\x92\xE8", L"\x30DE\x30A6\x30B9\x8A2D\x5B9A", {932, 936, 949}},  // no kana in 950
        {"cht", "\xB3\x5D\xA9\x77", L"\x8A2D\x5B9A", {932, 950, 936, 949}},
        {"kor", "\xC8\xD9 \xB8\xB6\xBF\xEC\xBD\xBA", L"\xD720 \xB9C8\xC6B0\xC2A4", {949}},
        {"chs", "\xCA\xF3\xB1\xEA\xC9\xE8\xD6\xC3", L"\x9F20\x6807\x8BBE\x7F6E", {936}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " on code page " + std::to_string(GetACP()));
        bool bKept = std::find(c.keptOn.begin(), c.keptOn.end(), GetACP()) != c.keptOn.end();
        EXPECT_EQ(LinkNameFor(c.code, c.bytes, "Wheel Mouse"), std::wstring(L"Guide for ") + (bKept ? c.text : L"Wheel Mouse"));
    }
}

// Where the English text has no equivalent either, the name has no text.
TEST_F(ShortcutsTest, NameWithoutEquivalentInEitherLanguageHasNoText)
{
    std::wstring expected = L"Guide for ";
    if (GetACP() == 1252)
        expected += L"\x00DC" L"bersicht";
    else if (GetACP() == 936)
        expected += L"Caf\x00E9";
    EXPECT_EQ(LinkNameFor("deu", "\xDC" "bersicht", "Caf\xE9"), expected) << GetACP();
}

TEST_F(ShortcutsTest, NoFirstEntryGivesFolderAndItsRecordOnly)
{
    WriteSetupIni("2=ptrtray.exe,Mouse Settings\r\n");
    std::vector<LogRecord> records = Run();
    EXPECT_EQ(records, (std::vector<LogRecord>{{252, m_folder}}));
    EXPECT_TRUE(FolderExists(m_folder));
}

// A program folder below new folders: those are named too, before the program folder.
TEST_F(ShortcutsTest, NewParentsOfTheProgramFolderAreLogged)
{
    const std::string parent = ProgramsFolder() + "\\" + kProgramFolder;
    g_product.pszProgramFolder = const_cast<char*>("Test Mouse Tools\\Vendor\\Mouse");
    WriteSetupIni("");
    std::vector<LogRecord> records = Run();
    EXPECT_EQ(records, (std::vector<LogRecord>{
                           {254, parent}, {254, parent + "\\Vendor"}, {252, parent + "\\Vendor\\Mouse"}}));
}

TEST_F(ShortcutsTest, NameThatMakesTooLongALinkPathIsSkipped)
{
    // The folder path and ".lnk" leave fewer than 250 characters for a name.
    WriteSetupIni("1=ptrtray.exe," + std::string(250, 'n') + "\r\n2=ptrtray.exe,Mouse Settings\r\n");
    std::vector<LogRecord> records = Run();
    EXPECT_EQ(records, (std::vector<LogRecord>{{251, m_folder + "\\Mouse Settings.lnk"}, {252, m_folder}}));
}
}  // namespace

namespace {
// CreateShortcuts on a thread that is already in the multithreaded apartment.
DWORD WINAPI ShortcutsInMultithreadedApartment(void* pResult)
{
    auto* pStillInitialised = static_cast<bool*>(pResult);
    if (FAILED(CoInitializeEx(nullptr, COINIT_MULTITHREADED)))
        return 1;
    CreateShortcuts();
    // S_FALSE: COM of this thread was left as it was; S_OK: the step had torn it down.
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    *pStillInitialised = hr == S_FALSE;
    if (SUCCEEDED(hr))
        CoUninitialize();
    CoUninitialize();
    return 0;
}

TEST_F(ShortcutsTest, ThreadInAnotherApartmentKeepsItsCom)
{
    CreateDirectoryA(m_target.c_str(), nullptr);
    ASSERT_TRUE(g_installLog.Open((m_target + "\\remove00.log").c_str(), CFile::modeCreate | CFile::modeWrite));
    bool bStillInitialised = false;
    HANDLE hThread = CreateThread(nullptr, 0, ShortcutsInMultithreadedApartment, &bStillInitialised, 0, nullptr);
    ASSERT_NE(hThread, nullptr);
    ASSERT_EQ(WaitForSingleObject(hThread, 30000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(hThread, &code);
    CloseHandle(hThread);
    CloseInstallLog();
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(bStillInitialised);
    EXPECT_EQ(ParseLog(ReadFileBytes(m_target + "\\remove00.log")),
              (std::vector<LogRecord>{{251, m_folder + "\\Mouse Settings.lnk"}, {252, m_folder}}));
}
}  // namespace
