#include <gtest/gtest.h>
#include <objbase.h>
#include <memory>
#include <string>
#include <vector>
#include "res/resource.h"
#include "support/ProductTraces.h"
#include "support/RawRegistry.h"
#include "support/WizardTestKit.h"
#include "app/DoInstall.h"
#include "core/PackageText.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "engine/TargetCheck.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/WizardWindows.h"
#include "support/MessageBoxWatch.h"
#include "support/PrefixSnapshot.h"
#include "support/ShellFolders.h"
#include "support/TestEnv.h"
#include "support/UninstallLog.h"
#include "support/UnixShell.h"

// The faults a new user meets, each run through the real wizard on a copy of the sample
// package: what the user is told, the code DOINSTALL returns, and what the prefix holds
// afterwards compared with before.
namespace {
const char kProductName[] = "Nimbrel Wheel Mouse";
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";


bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && lstrcmpiA(text.substr(0, start.size()).c_str(), start.c_str()) == 0;
}

std::string ProgramsFolder() { return ShellProgramsFolder(); }

std::string DriverPath() { return std::string(DriversFolder()) + "\\PTRFILT.SYS"; }

// What the user gets to see, how far the wizard gets, and what it may leave behind.
enum class Run {
    RefusedAtWelcome,      // Next on the welcome page
    RefusedAtDestination,  // Next on the destination page with the target typed
    RefusedAtProgramFolder, // Next on the program folder page with the folder typed
    RefusedAtReady,        // Next on the ready page
    Installs,              // through the installation to the finish page
    SecondSetup,           // another DOINSTALL while this one runs
    NoPackage,             // DOINSTALL on folders that hold no package
    RefusedAtStart,        // DOINSTALL on the source the row gives tells the user and returns 0
    HeldElsewhere,         // DOINSTALL while a setup of another session runs
};

// Gives a program the Windows release of this test run (Wine's per-program setting) for as
// long as it lives; the setting is taken away again.
class SameRelease {
public:
    explicit SameRelease(const std::string& program) : m_key("Software\\Wine\\AppDefaults\\" + program)
    {
        std::string winver = RequestedWinVer();
        if (winver.empty())
            return;
        HKEY hKey;
        DWORD dwDisposition = 0;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, m_key.c_str(), 0, nullptr, 0, KEY_SET_VALUE | KEY_QUERY_VALUE, nullptr,
                            &hKey, &dwDisposition) != ERROR_SUCCESS)
            return;
        m_bCreated = dwDisposition == REG_CREATED_NEW_KEY;
        char szOld[64] = "";
        DWORD cb = sizeof szOld - 1, type = 0;
        if (RegQueryValueExA(hKey, "Version", nullptr, &type, reinterpret_cast<BYTE*>(szOld), &cb) == ERROR_SUCCESS &&
            type == REG_SZ)
            m_old = szOld;
        m_bSet = RegSetValueExA(hKey, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(winver.c_str()),
                                static_cast<DWORD>(winver.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(hKey);
    }
    ~SameRelease()
    {
        if (m_bCreated) {
            DeleteRegistryTree(HKEY_CURRENT_USER, m_key);
        } else if (m_bSet) {
            HKEY hKey;
            if (RegOpenKeyExA(HKEY_CURRENT_USER, m_key.c_str(), 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
                if (m_old.empty())
                    RegDeleteValueA(hKey, "Version");
                else
                    RegSetValueExA(hKey, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_old.c_str()),
                                   static_cast<DWORD>(m_old.size() + 1));
                RegCloseKey(hKey);
            }
        }
    }
    SameRelease(const SameRelease&) = delete;
    SameRelease& operator=(const SameRelease&) = delete;

private:
    std::string m_key, m_old;
    bool m_bCreated = false;
    bool m_bSet = false;
};

class FaultTable;
struct FaultRow {
    const char* pszName;
    Run run;
    // The fault: sets it up and gives the target to type on the destination page.
    std::string (*pfnPrepare)(FaultTable& test);
};

class FaultTable : public testing::TestWithParam<FaultRow> {
public:
    std::string Package() const { return m_package; }
    std::string Launch() const { return m_launch; }
    std::string Target() const { return m_targetParent + "\\Mouse"; }
    std::string TargetParent() const { return m_targetParent; }
    std::vector<std::string>& Expected() { return m_expected; }

    // The text of a message as the running setup tells it.
    static std::string Told(SetupMessageId nId, const std::string& arg = "", const std::string& arg2 = "")
    {
        CWideText text = SetupMessageText(nId);
        CWideText first = CWideText::FromAnsi(arg.c_str()), second = CWideText::FromAnsi(arg2.c_str());
        return FormatPackageText(text, first, arg2.empty() ? nullptr : &second).ToAnsi().GetString();
    }

    std::unique_ptr<SmallDrive> m_drive;
    std::unique_ptr<MappedDrive> m_mapped;
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
    std::unique_ptr<NoProgramsValue> m_noPrograms;
    // What DOINSTALL is given ("" for the package's folder) and the program folder typed.
    std::string m_source, m_programFolder;
    HANDLE m_hHeld = nullptr;
    // Messages the row expects, made once the run has set the language up.
    std::vector<std::string (*)(FaultTable&)> m_told;

protected:
    void SetUp() override
    {
        ASSERT_FALSE(SamplePackageDir().empty());
        CleanProduct();
        m_package = FreshFolder("fault package");
        ASSERT_TRUE(CopyTree(SamplePackageDir(), m_package));
        m_launch = FreshFolder("fault launch");
        ASSERT_TRUE(CopyTree(SampleLaunchDir(), m_launch));
        m_targetParent = FreshFolder("fault target");
        GetCurrentDirectoryA(MAX_PATH, m_szOldDir);
        SetCurrentDirectoryA(m_launch.c_str());
        CoInitialize(nullptr);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(m_szOldDir);
        m_readOnly.reset();
        m_noPrograms.reset();
        m_drive.reset();
        m_mapped.reset();
        if (m_hHeld)
            CloseHandle(m_hHeld);
        for (const std::string& folder : {m_package, m_launch, m_targetParent})
            ClearReadOnlyBelow(folder);
        CleanProduct();
        CoUninitialize();
    }

    static void ClearReadOnlyBelow(const std::string& folder)
    {
        WalkFolder(folder, [](const std::string& path, const WIN32_FIND_DATAA& fd) {
            SetFileAttributesA(path.c_str(), fd.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
            return true;
        });
    }

    static void CleanProduct()
    {
        RemoveProductRegistration(kProductName);
        RemoveTree(ProgramsFolder() + "\\" + kProductName);
        RemoveTree(DriverPath());
    }

    // Whether the installation may write this entry of a snapshot difference.
    bool IsTheInstallations(const std::string& change) const
    {
        std::string entry = change.substr(2);
        const std::string allowed[] = {
            Target(),
            // The package's legacy setup programs (doubles here) record their call beside themselves.
            m_package + "\\SETUP16.LOG",
            m_package + "\\SETUP32.LOG",
            DriverPath(),
            ProgramsFolder() + "\\" + kProductName,
            "HKLM\\Software\\Corvane",
            "HKLM\\Software\\QUELVINSETUP",
            std::string("HKLM\\") + kRunKey + "\\\\CORVANEAUTO",
            std::string("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kProductName,
        };
        for (const std::string& place : allowed)
            if (StartsWithNoCase(entry, place) &&
                (entry.size() == place.size() || entry[place.size()] == '\\' || entry[place.size()] == ' '))
                return true;
        return false;
    }

    void Walk(TimedScript& script, const FaultRow& row, const std::string& typed, MessageBoxWatch& watch)
    {
        script.WaitFor([] { return Frame() && IsWindowVisible(Frame()); });
        if (row.run == Run::SecondSetup) {
            script.Do([this] { SecondSetups(); });
            Leave(script);
            return;
        }
        if (row.run == Run::RefusedAtWelcome) {
            script.Do([] { PostClick(Frame(), IDC_FRAME_NEXT); })
                .WaitFor([] { return PageIndex() == CWizardFrameDlg::PAGE_WELCOME && IsWindowVisible(Page(1)); })
                .Do([] { PostClick(Frame(), IDC_FRAME_NEXT); });
            WaitForMessage(script, watch, CWizardFrameDlg::PAGE_WELCOME);
            Leave(script);
            return;
        }
        // A page counts as reached once it is on screen: what the user is told on the way
        // comes first.
        for (int i = 0; i < CWizardFrameDlg::PAGE_DESTINATION; ++i)
            script.Do([] { PostClick(Frame(), IDC_FRAME_NEXT); }).WaitFor([i] {
                return PageIndex() == i + 1 && IsWindowVisible(Page(i + 1));
            });
        script.Do([typed] { SetDlgItemTextA(Page(CWizardFrameDlg::PAGE_DESTINATION), IDC_DESTINATION_PATH, typed.c_str()); })
            .Do([] { PostClick(Frame(), IDC_FRAME_NEXT); });
        if (row.run == Run::RefusedAtDestination) {
            WaitForMessage(script, watch, CWizardFrameDlg::PAGE_DESTINATION);
            Leave(script);
            return;
        }
        script.WaitFor([] { return PageIndex() == CWizardFrameDlg::PAGE_PROGRAM_FOLDER; });
        if (!m_programFolder.empty())
            script.Do([this] {
                SetDlgItemTextA(Page(CWizardFrameDlg::PAGE_PROGRAM_FOLDER), IDC_PROGRAM_FOLDER_EDIT, m_programFolder.c_str());
            });
        script.Do([] { PostClick(Frame(), IDC_FRAME_NEXT); });
        if (row.run == Run::RefusedAtProgramFolder) {
            WaitForMessage(script, watch, CWizardFrameDlg::PAGE_PROGRAM_FOLDER);
            Leave(script);
            return;
        }
        script
            .WaitFor([] { return PageIndex() == CWizardFrameDlg::PAGE_READY; })
            .Do([] { PostClick(Frame(), IDC_FRAME_NEXT); });
        if (row.run == Run::RefusedAtReady) {
            WaitForMessage(script, watch, CWizardFrameDlg::PAGE_READY);
            Leave(script);
            return;
        }
        script.WaitFor([] { return IsWindowVisible(Frame()) && !IsWindowVisible(GetDlgItem(Frame(), IDC_FRAME_NEXT)); })
            .Do([this] { m_nPageAtEnd = PageIndex(); })
            .Do([] { PostClick(Frame(), IDC_FRAME_CANCEL); });
    }

    // The page stays while the user is told why.
    void WaitForMessage(TimedScript& script, MessageBoxWatch& watch, int nPage)
    {
        script.WaitFor([this, &watch] { return watch.Texts().size() >= m_told.size(); })
        .Do([this] { m_nPageAtEnd = PageIndex(); });
        script.Do([] { PumpMessages(200); }).Do([this, nPage] {
            if (PageIndex() != nPage)
                m_nPageAtEnd = PageIndex();
        });
    }

    // Cancel, and leave through the exit confirmation.
    static void Leave(TimedScript& script)
    {
        script.Do([] { PostClick(Frame(), IDC_FRAME_CANCEL); })
            .WaitFor([] { return FindDialog(CatalogueText(textExitCaption)) != nullptr; })
            .Do([] { PostClick(FindDialog(CatalogueText(textExitCaption)), IDCANCEL); });
    }

    // A second DOINSTALL in this process, then one in another process, while this one runs.
    void SecondSetups()
    {
        std::string sourceBefore = g_szSourceFolder, targetBefore = g_szTargetFolder;
        LPCSTR pszCodeBefore = g_pszLanguageCode;
        m_nNestedCode = DOINSTALL(m_package.c_str());
        m_bStateKept = sourceBefore == g_szSourceFolder && targetBefore == g_szTargetFolder &&
                       pszCodeBefore == g_pszLanguageCode && CatalogueText(textExitCaption)[0] != '\0';

        // The other process sees the release this one sees, as on a real machine: the name
        // that marks a running setup depends on it.
        SameRelease release("launcher.exe");
        std::string command = "\"" + WindowsPathOf(LAUNCHER_EXE) + "\" \"" + m_package + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
            return;
        {
            MessageBoxWatch other(SetupMessageText(msgCaption).ToAnsi().GetString(), pi.dwProcessId);
            if (WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0) {
                DWORD code = 0;
                GetExitCodeProcess(pi.hProcess, &code);
                m_nOtherCode = static_cast<int>(code);
            } else {
                TerminateProcess(pi.hProcess, 99);
            }
            m_otherTold = other.Texts();
            m_otherTopmost = other.Topmost();
        }
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    std::string m_package, m_launch, m_targetParent;
    std::vector<std::string> m_expected;
    char m_szOldDir[MAX_PATH] = "";
    int m_nPageAtEnd = -1;
    int m_nNestedCode = -1, m_nOtherCode = -1;
    bool m_bStateKept = false;
    std::vector<std::string> m_otherTold;
    std::vector<bool> m_otherTopmost;

};

// A text value of HKEY_LOCAL_MACHINE, "<none>" when it cannot be read.
std::string MachineText(const char* pszKey, const char* pszName)
{
    RawValue value = ReadRawValue(HKEY_LOCAL_MACHINE, pszKey, pszName);
    return value.bFound && value.dwType == REG_SZ ? std::string(value.data.c_str()) : "<none>";
}


// The system language's code, as the setup picks it.
LPCSTR SystemLanguageCode()
{
    int nRow = LanguageRowOf(GetSystemDefaultLangID());
    return LanguageTable[nRow >= 0 ? nRow : LanguageIndex].pszCode;
}

std::string Typed(FaultTable& t, const std::string& target, std::string (*told)(FaultTable&))
{
    t.m_told.push_back(told);
    return target;
}

// A double-byte target of 260 bytes and more (a long one where the system code page has
// single bytes only), fewer characters than the edit box takes.
std::string LongTarget()
{
    std::string target = "C:\\";
    bool bDoubleByte = IsDBCSLeadByte(0x95) != FALSE;
    for (int i = 0; i < 130; ++i)
        target += bDoubleByte ? "\x95\x5c" : "ab";
    return target;
}

const FaultRow kRows[] = {
    {"ReadOnlyTarget", Run::RefusedAtDestination,
     [](FaultTable& t) {
         std::string folder = t.TargetParent() + "\\read-only";
         CreateDirectoryA(folder.c_str(), nullptr);
         t.m_readOnly.reset(new ReadOnlyFolder(folder));
         EXPECT_TRUE(t.m_readOnly->Ready()) << "mounting needs root";
         return Typed(t, folder + "\\Mouse", [](FaultTable& t) {
             return FaultTable::Told(msgTargetNotWritable, t.TargetParent() + "\\read-only\\Mouse");
         });
     }},
    {"NearlyFullDisk", Run::RefusedAtDestination,
     [](FaultTable& t) {
         t.m_drive.reset(new SmallDrive('R', 200));
         EXPECT_TRUE(t.m_drive->Ready()) << "mounting needs root";
         return Typed(t, "R:\\Mouse", [](FaultTable&) { return FaultTable::Told(msgTargetNoSpace, "R:\\Mouse", kRequiredSpaceText); });
     }},
    {"MissingDrive", Run::RefusedAtDestination,
     [](FaultTable& t) {
         return Typed(t, "Q:\\Mouse", [](FaultTable&) { return FaultTable::Told(msgTargetNoDrive, "Q:\\Mouse"); });
     }},
    {"EmptyTarget", Run::RefusedAtDestination,
     [](FaultTable& t) { return Typed(t, "", [](FaultTable&) { return FaultTable::Told(msgTargetEmpty); }); }},
    {"RelativeTarget", Run::RefusedAtDestination,
     [](FaultTable& t) {
         return Typed(t, "Mouse\\Files", [](FaultTable&) { return FaultTable::Told(msgTargetNotAbsolute); });
     }},
    {"BadDefaultTarget", Run::RefusedAtDestination,
     [](FaultTable& t) {
         // Told before the page first shows the default, and again on Next.
         WritePrivateProfileStringA("Target", "Dir", "Nimbrel|Mouse", (t.Package() + "\\setupm.ini").c_str());
         t.m_told.push_back([](FaultTable&) { return FaultTable::Told(msgTargetBadName, g_szTargetFolder); });
         return Typed(t, "C:\\Program Files\\Nimbrel|Mouse",
                      [](FaultTable&) { return FaultTable::Told(msgTargetBadName, "C:\\Program Files\\Nimbrel|Mouse"); });
     }},
    {"LongDoubleByteTarget", Run::RefusedAtDestination,
     [](FaultTable& t) { return Typed(t, LongTarget(), [](FaultTable&) { return FaultTable::Told(msgTargetTooLong); }); }},
    // Told once, before the destination page would refuse the default folder for it.
    {"NoRightsForTheDriversFolder", Run::RefusedAtWelcome,
     [](FaultTable& t) {
         t.m_readOnly.reset(new ReadOnlyFolder(std::string(DriversFolder())));
         EXPECT_TRUE(t.m_readOnly->Ready()) << "mounting needs root";
         return Typed(t, t.Target(), [](FaultTable&) { return FaultTable::Told(msgNeedsAdministrator); });
     }},
    {"ReadOnlyPackageFiles", Run::Installs,
     [](FaultTable& t) {
         // Copied from read-only media, and a read-only copy of an earlier installation in place.
         std::vector<std::string> files;
         std::string pattern = t.Package();
         for (const char* name : {"prefs.lrd", "hookcore.dll", "ptrtray.exe", "remove00.exe", "setupm.ini"})
             SetFileAttributesA((pattern + "\\" + name).c_str(), FILE_ATTRIBUTE_READONLY);
         SetFileAttributesA((t.Launch() + "\\PTRFILT.SYS").c_str(), FILE_ATTRIBUTE_READONLY);
         CreateDirectoryA(t.Target().c_str(), nullptr);
         WriteFileBytes(t.Target() + "\\hookcore.dll", "an earlier copy");
         SetFileAttributesA((t.Target() + "\\hookcore.dll").c_str(), FILE_ATTRIBUTE_READONLY);
         return t.Target();
     }},
    {"NewerDriverPresent", Run::Installs,
     [](FaultTable& t) {
         EXPECT_TRUE(CopyFileA(WindowsPathOf(NEWER_VERSIONED_FILE).c_str(), DriverPath().c_str(), FALSE));
         EXPECT_TRUE(CopyFileA(WindowsPathOf(OLDER_VERSIONED_FILE).c_str(), (t.Launch() + "\\PTRFILT.SYS").c_str(), FALSE));
         return t.Target();
     }},
    {"PackageFileMissing", Run::Installs,
     [](FaultTable& t) {
         for (int nRow = 0; nRow < kLanguageCount; ++nRow)
             DeleteFileA((t.Package() + "\\" + LanguageTable[nRow].pszCode + "\\langsel.dll").c_str());
         return Typed(t, t.Target(), [](FaultTable& t) {
             return FaultTable::Told(msgItemsFailed, "1") + "\r\n\r\n" + t.Target() + "\\langsel.dll\r\n\r\n" +
                    FaultTable::Told(msgMayNotWork);
         });
     }},
    {"SecondSetupWhileOneRuns", Run::SecondSetup, [](FaultTable& t) {
         return Typed(t, "", [](FaultTable&) { return FaultTable::Told(msgAnotherSetupRuns); });
     }},
    {"NoPackage", Run::NoPackage, [](FaultTable&) { return std::string(); }},
    // Without any usable text every page would be blank and the shortcut nameless.
    {"PackageWithoutTexts", Run::RefusedAtStart,
     [](FaultTable& t) {
         for (const LanguageRow& language : LanguageTable)
             DeleteFileA(LanguageFilePath(t.Package().c_str(), language.pszCode));
         t.m_source = t.Package();
         return Typed(t, "", [](FaultTable& t) {
             return std::string(UnusableTextsMessage(LanguageFilePath(t.Package().c_str(), "enu")).ToAnsi());
         });
     }},
    // A folder whose language files would have paths longer than the system takes.
    {"SourceFolderTooLong", Run::RefusedAtStart,
     [](FaultTable& t) {
         // (No package file fits below it: the folder alone is refused.)
         std::string source = FreshFolder("fault long source");
         while (source.size() < 250) {
             source += "\\" + std::string(std::min<size_t>(60, 250 - source.size() - 1), 'p');
             CreateDirectoryA(source.c_str(), nullptr);
         }
         t.m_source = source;
         return Typed(t, "", [](FaultTable&) { return std::string(SourceTooLongMessage(250).ToAnsi()); });
     }},
    {"SetupOfAnotherSession", Run::HeldElsewhere,
     [](FaultTable& t) {
         // A setup of another user holds the name, as seen from this session.
         t.m_hHeld = CreateMutexA(nullptr, FALSE, RunningSetupName().c_str());
         EXPECT_NE(t.m_hHeld, nullptr);
         return Typed(t, "", [](FaultTable& t) {
             return std::string(SetupMessageText(msgAnotherSetupRuns, t.Package().c_str(), SystemLanguageCode()).ToAnsi());
         });
     }},
    {"TargetIsThePackage", Run::RefusedAtDestination,
     [](FaultTable& t) {
         return Typed(t, t.Package(), [](FaultTable& t) { return FaultTable::Told(msgTargetInPackage, t.Package()); });
     }},
    {"TargetIsADriveRoot", Run::RefusedAtDestination,
     [](FaultTable& t) {
         return Typed(t, "C:\\", [](FaultTable&) { return FaultTable::Told(msgTargetDriveRoot, "C:\\"); });
     }},
    {"TargetTooLongForTheUninstallCommand", Run::RefusedAtDestination,
     [](FaultTable& t) {
         // 242 bytes: every file fits, "<target>\remove00.exe" is one byte over a text value.
         return Typed(t, "C:\\" + std::string(242 - 3, 'm'), [](FaultTable&) { return FaultTable::Told(msgTargetTooLong); });
     }},
    {"ProgramFolderThatEscapes", Run::RefusedAtProgramFolder,
     [](FaultTable& t) {
         t.m_programFolder = "..\\..\\..\\..\\..\\..\\Desktop";
         return Typed(t, t.Target(), [](FaultTable& t) { return FaultTable::Told(msgProgramFolderBadName, t.m_programFolder); });
     }},
    // 241 characters: the uninstall command fits, the uninstall entry's icon
    // ("<target>\res\notify.ico") does not.
    {"TargetTooLongForTheUninstallIcon", Run::RefusedAtDestination,
     [](FaultTable& t) {
         return Typed(t, "C:\\" + std::string(241 - 3, 'i'), [](FaultTable&) { return FaultTable::Told(msgTargetTooLong); });
     }},
    // The shortcuts would go to the current drive's root, where the uninstall does not look.
    {"NoProgramsFolderInTheShellFolders", Run::RefusedAtProgramFolder,
     [](FaultTable& t) {
         t.m_noPrograms.reset(new NoProgramsValue);
         EXPECT_TRUE(t.m_noPrograms->Ready());
         return Typed(t, t.Target(), [](FaultTable&) { return FaultTable::Told(msgNoProgramsFolder); });
     }},
    // Tidied as the destination page tidies a target.
    {"ProgramFolderWithDoubledAndFinalBackslashes", Run::Installs,
     [](FaultTable& t) {
         t.m_programFolder = std::string(kProductName) + "\\\\Tools\\";
         return t.Target();
     }},
    {"TargetWithDoubledAndFinalBackslashes", Run::Installs,
     [](FaultTable& t) { return t.TargetParent() + "\\\\Mouse\\"; }},
    {"PackageAtTheRootOfADrive", Run::Installs,
     [](FaultTable& t) {
         t.m_mapped.reset(new MappedDrive('P', t.Package()));
         EXPECT_TRUE(t.m_mapped->Ready());
         t.m_source = "P:";
         return t.Target();
     }},
};

int g_nWindowsMade = 0;
LRESULT CALLBACK CountWindows(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
        ++g_nWindowsMade;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}
}  // namespace

TEST_P(FaultTable, TellsTheUserAndWritesNothingItShouldNot)
{
    const FaultRow& row = GetParam();
    std::string typed = row.pfnPrepare(*this);
    ASSERT_FALSE(HasFatalFailure());
    // The caption in the language the setup will pick.
    int nRow = LanguageRowOf(GetSystemDefaultLangID());
    LPCSTR pszCode = LanguageTable[nRow >= 0 ? nRow : LanguageIndex].pszCode;
    // A refusal at the start cannot read the package's texts: its caption is the built-in one.
    MessageBoxWatch watch(row.run == Run::RefusedAtStart
                              ? std::string("Setup")
                              : std::string(SetupMessageText(msgCaption, m_package.c_str(), pszCode).ToAnsi().GetString()));
    PrefixSnapshot before = TakePrefixSnapshot();

    int nCode = -1;
    const std::string source = m_source.empty() ? m_package : m_source;
    if (row.run == Run::RefusedAtStart) {
        nCode = DOINSTALL(m_source.c_str());
        for (bool bTopmost : watch.Topmost())
            EXPECT_TRUE(bTopmost) << "a box without an owner can open behind other windows";
    } else if (row.run == Run::HeldElsewhere) {
        nCode = DOINSTALL(source.c_str());
    } else if (row.run == Run::NoPackage) {
        std::string empty = FreshFolder("fault empty");
        before = TakePrefixSnapshot();
        g_nWindowsMade = 0;
        HHOOK hHook = SetWindowsHookExA(WH_CBT, CountWindows, nullptr, GetCurrentThreadId());
        // "C" is what a launcher passing a wide string delivers.
        EXPECT_EQ(DOINSTALL("C"), 0);
        EXPECT_EQ(DOINSTALL(empty.c_str()), 0);
        nCode = DOINSTALL((m_package + "\\3D").c_str());
        UnhookWindowsHookEx(hHook);
        EXPECT_EQ(g_nWindowsMade, 0);
    } else {
        TimedScript script(120000, [] {
            if (HWND hDlg = FindDialog(CatalogueText(textExitCaption)))
                PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            if (g_pBackdropDlg)
                g_pBackdropDlg->EndDialog(-2);
        });
        Walk(script, row, typed, watch);
        script.Start();
        nCode = DOINSTALL(source.c_str());
        EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
    }
    PrefixSnapshot after = TakePrefixSnapshot();
    std::vector<std::string> diff = DiffSnapshots(before, after);

    // What the user was told.
    std::vector<std::string> told;
    for (auto pfnTold : m_told)
        told.push_back(pfnTold(*this));
    if (row.run == Run::SecondSetup) {
        EXPECT_EQ(m_nNestedCode, 0);
        EXPECT_TRUE(m_bStateKept) << "the second call touched the running setup's state";
        EXPECT_EQ(m_nOtherCode, 0);
        EXPECT_EQ(m_otherTold, told);
        EXPECT_EQ(m_otherTopmost, std::vector<bool>(m_otherTold.size(), true))
            << "the box could open behind the running setup's frame";
    }
    EXPECT_EQ(watch.Texts(), told);

    // The code, and where the wizard stood.
    bool bNt = g_platform.IsNtFamily() != FALSE;
    switch (row.run) {
    case Run::RefusedAtWelcome:
        EXPECT_EQ(m_nPageAtEnd, CWizardFrameDlg::PAGE_WELCOME);
        EXPECT_EQ(nCode, 2);
        break;
    case Run::RefusedAtDestination:
        EXPECT_EQ(m_nPageAtEnd, CWizardFrameDlg::PAGE_DESTINATION);
        EXPECT_EQ(nCode, 2);
        break;
    case Run::RefusedAtProgramFolder:
        EXPECT_EQ(m_nPageAtEnd, CWizardFrameDlg::PAGE_PROGRAM_FOLDER);
        EXPECT_EQ(nCode, 2);
        break;
    case Run::RefusedAtReady:
        EXPECT_EQ(m_nPageAtEnd, CWizardFrameDlg::PAGE_READY);
        EXPECT_EQ(nCode, 2);
        break;
    case Run::Installs:
        EXPECT_EQ(m_nPageAtEnd, CWizardFrameDlg::PAGE_FINISH);
        EXPECT_EQ(nCode, bNt ? 65542 : 6);
        break;
    case Run::SecondSetup:
        EXPECT_EQ(nCode, 2);
        break;
    case Run::NoPackage:
    case Run::RefusedAtStart:
    case Run::HeldElsewhere:
        EXPECT_EQ(nCode, 0);
        break;
    }

    // What was written.
    if (row.run != Run::Installs) {
        EXPECT_EQ(diff, std::vector<std::string>{});
        return;
    }
    for (const std::string& change : diff) {
        EXPECT_TRUE(IsTheInstallations(change)) << change;
        // No installed copy keeps a read-only attribute.
        if (StartsWithNoCase(change.substr(2), Target())) {
            size_t nNow = change[0] == '~' ? change.find(" -> ") : 0;
            EXPECT_EQ(change.find("read-only", nNow), std::string::npos) << change;
        }
    }
    // Folders are stored as they are kept: single backslashes, none at the end.
    EXPECT_EQ(MachineText("Software\\Corvane", "AppPath"), Target());
    std::string command = Target() + "\\remove00.exe";
    if (command.find(' ') != std::string::npos)
        command = "\"" + command + "\"";
    EXPECT_EQ(MachineText((std::string("Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\") + kProductName).c_str(),
                          "UninstallString"),
              command);
    std::vector<LogRecord> log = ReadLog(Target() + "\\remove00.log");
    ASSERT_FALSE(log.empty());
    for (const LogRecord& r : log)
        EXPECT_EQ(r.text.find("\\\\"), std::string::npos) << r.text;
    bool bDriverLogged = false;
    for (const LogRecord& r : log)
        bDriverLogged = bDriverLogged || lstrcmpiA(r.text.c_str(), DriverPath().c_str()) == 0;
    std::string name = row.pszName;
    if (name == "NewerDriverPresent") {
        EXPECT_EQ(ReadFileBytes(DriverPath()), ReadFileBytes(WindowsPathOf(NEWER_VERSIONED_FILE)));
        EXPECT_FALSE(bDriverLogged) << "a driver the setup did not put there is not the setup's own";
    } else {
        EXPECT_TRUE(bDriverLogged);
        EXPECT_EQ(ReadFileBytes(DriverPath()), ReadFileBytes(m_launch + "\\PTRFILT.SYS"));
    }
    if (name == "ReadOnlyPackageFiles") {
        EXPECT_EQ(ReadFileBytes(Target() + "\\hookcore.dll"), ReadFileBytes(m_package + "\\hookcore.dll"));
    }
    if (name == "PackageFileMissing") {
        EXPECT_FALSE(FileExists(Target() + "\\langsel.dll"));
    }
    if (name == "ProgramFolderWithDoubledAndFinalBackslashes") {
        bool bLinkThere = false;
        WalkFolder(ProgramsFolder() + "\\" + kProductName + "\\Tools", [&bLinkThere](const std::string& path, const WIN32_FIND_DATAA&) {
            bLinkThere = bLinkThere || (path.size() > 4 && lstrcmpiA(path.c_str() + path.size() - 4, ".lnk") == 0);
            return true;
        });
        EXPECT_TRUE(bLinkThere) << "no shortcut in the tidied program folder";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultTable, testing::ValuesIn(kRows),
                         [](const testing::TestParamInfo<FaultRow>& info) { return std::string(info.param.pszName); });
