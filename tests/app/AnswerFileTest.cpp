#include <gtest/gtest.h>
#include <objbase.h>
#include <map>
#include <memory>
#include <string>
#include <vector>
#include "res/resource.h"
#include "support/ProductTraces.h"
#include "support/WizardTestKit.h"
#include "app/DoInstall.h"
#include "core/PackageText.h"
#include "core/SetupAnswers.h"
#include "core/SetupMessages.h"
#include "core/SetupState.h"
#include "engine/TargetCheck.h"
#include "wizard/CBackdropDlg.h"
#include "wizard/WizardWindows.h"
#include "support/MessageBoxWatch.h"
#include "support/PrefixSnapshot.h"
#include "support/ShellFolders.h"
#include "support/ShellLink.h"
#include "support/TestEnv.h"
#include "support/UninstallLog.h"
#include "support/UnixShell.h"

// Answer files beside setupm.ini, through DOINSTALL on a copy of the sample package: what
// an answered run installs against what the same answers given by hand install, what a
// refused answer leaves (nothing), and what the run's log says.
namespace {
const char kProductName[] = "Nimbrel Wheel Mouse";
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";
const char kLogName[] = "answers.log";


std::string DriverPath() { return std::string(DriversFolder()) + "\\PTRFILT.SYS"; }

// Where a relative Log= goes: the temporary folder, as the system names it.
std::string TempLogPath()
{
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof szTemp, szTemp);
    return std::string(szTemp) + kLogName;
}

// The log of a run whose answer file names none, or none that may be written.
std::string DefaultLogPath()
{
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof szTemp, szTemp);
    return std::string(szTemp) + kDefaultRunLogName;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// A path in the system code page as UTF-8, converted by the system.
std::string Utf8Of(const std::string& ansi)
{
    std::wstring wide(ansi.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    std::string utf8(4 * ansi.size() + 4, '\0');
    int m = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), n - 1, &utf8[0], static_cast<int>(utf8.size()), nullptr,
                                nullptr);
    utf8.resize(m > 0 ? m : 0);
    return utf8;
}

// A folder name with a character beyond ASCII that the system code page holds.
std::string NonAsciiName()
{
    for (const wchar_t* pszWide : {L"M\u00fcs", L"M\u30de\u30a6\u30b9", L"M\u9f20\u6a19", L"M\ub9c8\uc6b0\uc2a4"}) {
        char szAnsi[64];
        BOOL bDefault = FALSE;
        int n = WideCharToMultiByte(CP_ACP, 0, pszWide, -1, szAnsi, sizeof szAnsi, nullptr, &bDefault);
        if (n > 0 && !bDefault)
            return szAnsi;
    }
    return std::string();
}

std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

int g_nWindowsMade = 0;
LRESULT CALLBACK CountWindows(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HCBT_CREATEWND)
        ++g_nWindowsMade;
    return CallNextHookEx(nullptr, nCode, wParam, lParam);
}

// One set of answers: as unattend.ini gives them, and as a user gives them on the pages.
struct AnswerRow {
    const char* pszName;
    const char* pszMode;
    const char* pszLanguage;  // null: the system's
    int nType;                // 0: the page's default
    const char* pszTargetLeaf;  // below the test's target folder; null: the default target
    const char* pszProgramFolder;  // null: the default
    int nRestart;             // -1: the finish page's default, 0 later, 1 now
};

void PrintTo(const AnswerRow& row, std::ostream* os) { *os << row.pszName; }

class AnswerFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(SamplePackageDir().empty());
        m_package = FreshFolder("answer package");
        ASSERT_TRUE(CopyTree(SamplePackageDir(), m_package));
        m_launch = FreshFolder("answer launch");
        ASSERT_TRUE(CopyTree(SampleLaunchDir(), m_launch));
        m_targetParent = FreshFolder("answer target");
        m_defaultTarget = DefaultTarget();
        DeleteFileA(TempLogPath().c_str());
        DeleteFileA(DefaultLogPath().c_str());
        CleanProduct();
        GetCurrentDirectoryA(MAX_PATH, m_szOldDir);
        SetCurrentDirectoryA(m_launch.c_str());
        CoInitialize(nullptr);
    }
    void TearDown() override
    {
        SetCurrentDirectoryA(m_szOldDir);
        m_readOnly.reset();
        m_noPrograms.reset();
        CleanProduct();
        DeleteFileA(TempLogPath().c_str());
        DeleteFileA(DefaultLogPath().c_str());
        CoUninitialize();
    }

    // Everything an installation writes, so that the next one starts from the same prefix.
    void CleanProduct()
    {
        RemoveProductRegistration(kProductName);
        for (const char* pszFolder : {kProductName, "Answered Mouse", "Dossier", "Wheel"})
            RemoveTree(ShellProgramsFolder() + "\\" + pszFolder);
        RemoveTree(DriverPath());
        RemoveTree(m_package + "\\SETUP16.LOG");
        RemoveTree(m_package + "\\SETUP32.LOG");
        RemoveTree(m_targetParent + "\\Mouse");
        RemoveTree(m_targetParent + "\\Mouse 3D");
        if (!m_defaultTarget.empty())
            RemoveTree(m_defaultTarget);
    }

    // The target the destination page offers: the program files folder and the package's
    // folder name, read here on their own.
    std::string DefaultTarget() const
    {
        char szFolder[MAX_PATH] = "", szName[MAX_PATH] = "";
        DWORD nSize = sizeof szFolder;
        RegGetValueA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir",
                     RRF_RT_REG_SZ, nullptr, szFolder, &nSize);
        GetPrivateProfileStringA("Target", "Dir", "", szName, sizeof szName, (m_package + "\\setupm.ini").c_str());
        EXPECT_TRUE(szFolder[0] && szName[0]);
        return std::string(szFolder) + "\\" + szName;
    }

    std::string Target(const AnswerRow& row) const
    {
        return row.pszTargetLeaf ? m_targetParent + "\\" + row.pszTargetLeaf : std::string();
    }

    void WriteAnswers(const std::string& text) { ASSERT_TRUE(WriteFileBytes(m_package + "\\unattend.ini", text)); }

    std::string AnswerText(const AnswerRow& row) const
    {
        // A comment before the section and one inside it are no answers.
        std::string text = "; answers for the tests\r\n[Setup]\r\n# the mode\r\nMode=" + std::string(row.pszMode) + "\r\n";
        if (row.pszLanguage)
            text += std::string("Language=") + row.pszLanguage + "\r\n";
        if (row.nType)
            text += "Type=" + std::to_string(row.nType) + "\r\n";
        if (row.pszTargetLeaf)
            text += "Target=" + Target(row) + "\r\n";
        if (row.pszProgramFolder)
            text += std::string("ProgramFolder=") + row.pszProgramFolder + "\r\n";
        if (row.nRestart >= 0)
            text += row.nRestart ? "Restart=now\r\n" : "Restart=later\r\n";
        return text + "Log=" + kLogName + "\r\n";
    }

    // The wizard walked with the row's answers given on the pages (bByHand), or with Next
    // alone over the answers an answer file filled in.
    int RunWizard(const AnswerRow& row, bool bByHand)
    {
        TimedScript script(120000, [] {
            if (HWND hDlg = FindDialog(CatalogueText(textExitCaption)))
                PostMessageA(hDlg, WM_COMMAND, IDCANCEL, 0);
            if (g_pBackdropDlg)
                g_pBackdropDlg->EndDialog(-2);
        });
        script.WaitFor([] { return Frame() && IsWindowVisible(Frame()) && Page(CWizardFrameDlg::PAGE_LANGUAGE); });
        std::string target = Target(row);
        for (int nPage = CWizardFrameDlg::PAGE_LANGUAGE; nPage < CWizardFrameDlg::PAGE_FINISH; ++nPage) {
            if (bByHand)
                script.Do([nPage, row, target] {
                    HWND hPage = Page(nPage);
                    if (nPage == CWizardFrameDlg::PAGE_LANGUAGE && row.pszLanguage) {
                        int nRow = LanguageRowOfCode(row.pszLanguage);
                        SendDlgItemMessageA(hPage, IDC_LANGUAGE_LIST, LB_SETCURSEL, static_cast<WPARAM>(nRow), 0);
                        SendMessageA(hPage, WM_COMMAND, MAKEWPARAM(IDC_LANGUAGE_LIST, LBN_SELCHANGE),
                                     reinterpret_cast<LPARAM>(GetDlgItem(hPage, IDC_LANGUAGE_LIST)));
                    } else if (nPage == CWizardFrameDlg::PAGE_SETUP_TYPE && row.nType) {
                        Click(hPage, row.nType == 1 ? IDC_SETUP_TYPE_FIRST_OPTION : IDC_SETUP_TYPE_SECOND_OPTION);
                    } else if (nPage == CWizardFrameDlg::PAGE_DESTINATION && !target.empty()) {
                        SetDlgItemTextA(hPage, IDC_DESTINATION_PATH, target.c_str());
                    } else if (nPage == CWizardFrameDlg::PAGE_PROGRAM_FOLDER && row.pszProgramFolder) {
                        SetDlgItemTextA(hPage, IDC_PROGRAM_FOLDER_EDIT, row.pszProgramFolder);
                    }
                });
            script.Do([] { PostClick(Frame(), IDC_FRAME_NEXT); }).WaitFor([nPage] {
                return PageIndex() == nPage + 1 && IsWindowVisible(Page(nPage + 1));
            });
        }
        script.WaitFor([] { return IsWindowVisible(Frame()) && !IsWindowVisible(GetDlgItem(Frame(), IDC_FRAME_NEXT)); });
        if (bByHand && row.nRestart >= 0)
            script.Do([row] {
                Click(Page(CWizardFrameDlg::PAGE_FINISH), row.nRestart ? IDC_FINISH_RESTART_YES : IDC_FINISH_RESTART_NO);
            });
        script.Do([] { PostClick(Frame(), IDC_FRAME_CANCEL); });
        script.Start();
        int nCode = DOINSTALL(m_package.c_str());
        EXPECT_TRUE(script.Finished()) << "stopped at step " << script.Position();
        return nCode;
    }

    // What a run changed in the prefix: each entry that appeared or changed with what it
    // holds afterwards ("gone" for what went), the run's log left out.
    std::map<std::string, std::string> Changes(const PrefixSnapshot& before, const PrefixSnapshot& after) const
    {
        std::map<std::string, std::string> changes;
        for (const std::string& line : DiffSnapshots(before, after)) {
            std::string name = line.substr(2, line.find(" (") - 2);
            if (lstrcmpiA(name.c_str(), TempLogPath().c_str()) == 0 ||
                lstrcmpiA(name.c_str(), DefaultLogPath().c_str()) == 0)
                continue;
            auto it = after.entries.find(name);
            changes[name] = it == after.entries.end() ? "gone" : it->second;
            // A link file also holds the times of its target, which differ from run to run:
            // what it points to is what counts.
            // The legacy setup double records the main window it was given: none without the wizard.
            if (lstrcmpiA(name.c_str(), (m_package + "\\SETUP32.LOG").c_str()) == 0) {
                std::string calls = ReadFileBytes(name);
                for (const char* pszWindow : {"window=non-null ", "window=null "})
                    calls = Replaced(calls, pszWindow, "");
                changes[name] = calls;
            }
            // The uninstall log: its records in their order (records written before what they
            // name is made are put back in their place when the log is closed, by either run).
            if (it != after.entries.end() && name.size() > 13 &&
                lstrcmpiA(name.c_str() + name.size() - 13, "\\remove00.log") == 0) {
                std::string all;
                for (const LogRecord& record : ReadLog(name))
                    all += std::to_string(record.type) + " " + record.text + "\n";
                changes[name] = all;
            }
            LinkContent link;
            if (it != after.entries.end() && name.size() > 4 && lstrcmpiA(name.c_str() + name.size() - 4, ".lnk") == 0 &&
                ReadLink(name, link))
                changes[name] = "link to " + link.target + " in " + link.workingFolder + ", icon " + link.icon + " " +
                                std::to_string(link.iconIndex) + ", " + link.description;
        }
        return changes;
    }

    std::string m_package, m_launch, m_targetParent, m_defaultTarget;
    std::unique_ptr<ReadOnlyFolder> m_readOnly;
    std::unique_ptr<NoProgramsValue> m_noPrograms;
    char m_szOldDir[MAX_PATH] = "";
};

// The tests that are no table.
using AnswersRun = AnswerFileTest;

int RestartNowCode() { return g_platform.IsNtFamily() ? 65542 : 6; }

class AnsweredInstall : public AnswerFileTest, public testing::WithParamInterface<AnswerRow> {};

const AnswerRow kAnsweredRows[] = {
    {"SilentWithDefaults", "silent", nullptr, 0, nullptr, nullptr, -1},
    {"SilentWithEveryAnswer", "silent", "deu", 1, "Mouse 3D", "Answered Mouse", 0},
    {"ProgressInJapanese", "progress", "jpn", 2, "Mouse", nullptr, 1},
    {"AnsweredWizard", "answered", "fra", 1, "Mouse", "Dossier", 0},
    // Tidied by the page and the answer alike, as a target is.
    {"SilentWithDoubledBackslashes", "silent", nullptr, 0, "Mouse", "Wheel\\\\Tools\\", 0},
};
}  // namespace

TEST_P(AnsweredInstall, InstallsWhatTheSameAnswersGivenByHandInstall)
{
    const AnswerRow& row = GetParam();
    PrefixSnapshot before = TakePrefixSnapshot();
    int nByHand = RunWizard(row, true);
    std::string target = g_szTargetFolder;
    EXPECT_EQ(row.pszTargetLeaf ? Target(row) : m_defaultTarget, target);
    std::map<std::string, std::string> byHand = Changes(before, TakePrefixSnapshot());
    int nExpected = row.nRestart == 0 ? 12 : RestartNowCode();
    EXPECT_EQ(nExpected, nByHand);
    ASSERT_FALSE(byHand.empty());
    CleanProduct();

    WriteAnswers(AnswerText(row));
    before = TakePrefixSnapshot();
    g_nWindowsMade = 0;
    HHOOK hHook = SetWindowsHookExA(WH_CBT, CountWindows, nullptr, GetCurrentThreadId());
    int nAnswered = std::string(row.pszMode) == "answered" ? RunWizard(row, false) : DOINSTALL(m_package.c_str());
    UnhookWindowsHookEx(hHook);
    std::map<std::string, std::string> answered = Changes(before, TakePrefixSnapshot());
    std::string legacyCalls = ReadFileBytes(m_package + "\\SETUP32.LOG");
    if (!legacyCalls.empty()) {
        EXPECT_EQ(0u, legacyCalls.find(std::string(row.pszMode) == "answered" ? "window=non-null " : "window=null "))
            << legacyCalls;
    }
    // The answer file itself was there before the run.
    EXPECT_EQ(nExpected, nAnswered);
    EXPECT_EQ(byHand, answered);
    if (std::string(row.pszMode) == "silent")
        EXPECT_EQ(0, g_nWindowsMade) << "a silent setup shows no window";
    else
        EXPECT_GT(g_nWindowsMade, 0);

    std::string log = ReadFileBytes(TempLogPath());
    EXPECT_TRUE(Contains(log, "result code: " + std::to_string(nExpected) + " ")) << log;
    EXPECT_TRUE(Contains(log, "target: " + Utf8Of(target) + "\r\n")) << log;
}

INSTANTIATE_TEST_SUITE_P(Answers, AnsweredInstall, testing::ValuesIn(kAnsweredRows),
                         [](const testing::TestParamInfo<AnswerRow>& info) { return std::string(info.param.pszName); });

namespace {
class RefusedAnswer;
// An answer that the setup refuses: the answer file, what the log must name, the fault it
// needs in the prefix, and what a person at the machine is told in the answered mode.
struct RefusedRow {
    const char* pszName;
    // "%T" stands for the test's target parent folder, "%K" for the package's folder, "%P"
    // for 100,000 characters, "%L" for the line that names the log (at the end when not
    // given; left out where the row reads the default log), "%I" for a target of 241
    // characters.
    const char* pszAnswers;
    const char* pszReason;
    void (*pfnPrepare)(RefusedAnswer& test, const std::string& package);
    // The box of the answered mode, in the system's language; null: the answer file's own
    // refusal. nullptr pfnTold with bNoBox: no box in any mode (no valid mode, or the
    // wizard's own pages tell it).
    std::string (*pfnTold)(const std::string& package, const std::string& targetParent) = nullptr;
    bool bDefaultLog = false;
    bool bNoBox = false;
};

void PrintTo(const RefusedRow& row, std::ostream* os) { *os << row.pszName; }

class RefusedAnswer : public AnswerFileTest, public testing::WithParamInterface<RefusedRow> {
public:
    std::unique_ptr<ReadOnlyFolder>& ReadOnly() { return m_readOnly; }
    std::unique_ptr<NoProgramsValue>& NoPrograms() { return m_noPrograms; }

protected:
    // The row's answers in mode pszMode (as the row has it when null).
    std::string Answers(const RefusedRow& row, const char* pszMode) const
    {
        std::string answers = Replaced(Replaced(row.pszAnswers, "%T", m_targetParent), "%K", m_package);
        answers = Replaced(answers, "%P", std::string(100000, 'p'));
        answers = Replaced(answers, "%I", "C:\\" + std::string(241 - 3, 'i'));
        if (pszMode)
            for (const char* pszFrom : {"Mode=silent", "Mode=progress"})
                answers = Replaced(answers, pszFrom, std::string("Mode=") + pszMode);
        if (row.bDefaultLog)
            return Replaced(answers, "%L", "");
        if (!Contains(answers, "%L"))
            answers += "%L";
        return Replaced(answers, "%L", std::string("Log=") + kLogName + "\n");
    }
    std::string LogOf(const RefusedRow& row) const
    {
        return ReadFileBytes(row.bDefaultLog ? DefaultLogPath() : TempLogPath());
    }
};

// The system language's code, as the setup picks it (a system language the package lacks
// leaves the one in use).
LPCSTR SystemLanguageCode()
{
    int nRow = LanguageRowOf(GetSystemDefaultLangID());
    return LanguageTable[nRow >= 0 ? nRow : LanguageIndex].pszCode;
}

std::string Told(const std::string& package, SetupMessageId nId, const std::string& arg = "")
{
    return std::string(FormatPackageText(SetupMessageText(nId, package.c_str(), SystemLanguageCode()),
                                         CWideText::FromAnsi(arg.c_str()))
                           .ToAnsi());
}

const char kEscaping[] = "..\\..\\..\\..\\..\\..\\Desktop";

const RefusedRow kRefusedRows[] = {
    {"UnknownKey", "[Setup]\nMode=silent\nColour=blue\n", "Colour: no such key", nullptr},
    {"UnknownSection", "[Setup]\nMode=silent\n%L[Install]\nTarget=%T\\Mouse\n", "[Install]: no such section", nullptr},
    {"KeyBeforeAnySection", "Mode=silent\n[Setup]\nMode=silent\n%L", "Mode=silent: before [Setup], never read", nullptr},
    {"NoMode", "[Setup]\nTarget=%T\\Mouse\n", "Mode: missing", nullptr, nullptr, false, true},
    {"BadMode", "[Setup]\nMode=quiet\n", "Mode=quiet: not a value", nullptr, nullptr, false, true},
    {"BadType", "[Setup]\nMode=silent\nType=3\n", "Type=3: not a value", nullptr},
    {"BadRestart", "[Setup]\nMode=progress\nRestart=soon\n", "Restart=soon: not a value", nullptr},
    {"BadFilesInUse", "[Setup]\nMode=silent\nFilesInUse=kill\n", "FilesInUse=kill: not a value", nullptr},
    {"UnknownLanguage", "[Setup]\nMode=silent\nLanguage=xyz\n", "Language=xyz: not a value", nullptr},
    {"KeyGivenTwice", "[Setup]\nMode=silent\nType=1\ntype=2\n", "Type: given twice", nullptr},
    {"EmptyProgramFolder", "[Setup]\nMode=silent\nProgramFolder=\n", "ProgramFolder: empty", nullptr},
    // The page's rule: its file or the English one must give texts.
    {"LanguageWithoutTexts", "[Setup]\nMode=silent\nLanguage=deu\n", "Language=deu: neither its file",
     [](RefusedAnswer&, const std::string& package) {
         DeleteFileA((package + "\\txt-0001\\wizardtx.deu").c_str());
         DeleteFileA((package + "\\txt-0001\\wizardtx.enu").c_str());
     },
     [](const std::string& package, const std::string&) {
         return Told(package, msgLanguageNoTexts, package + "\\txt-0001\\wizardtx.deu");
     }},
    // The blank wizard the wizard's own path refuses.
    {"PackageWithoutTexts", "[Setup]\nMode=silent\n", "the texts of the language files cannot be read",
     [](RefusedAnswer&, const std::string& package) {
         for (const LanguageRow& language : LanguageTable)
             DeleteFileA(LanguageFilePath(package.c_str(), language.pszCode));
     },
     [](const std::string& package, const std::string&) {
         return std::string(UnusableTextsMessage(LanguageFilePath(package.c_str(), "enu")).ToAnsi());
     }},
    {"EmptyTarget", "[Setup]\nMode=silent\nTarget=\n", "Target=: no folder given", nullptr,
     [](const std::string& package, const std::string&) { return Told(package, msgTargetEmpty); }},
    {"RelativeTarget", "[Setup]\nMode=progress\nTarget=Mouse\\Files\n", "not a full path", nullptr,
     [](const std::string& package, const std::string&) { return Told(package, msgTargetNotAbsolute); }},
    {"MissingDrive", "[Setup]\nMode=silent\nTarget=Q:\\Mouse\n", "Target=Q:\\Mouse: no such drive", nullptr,
     [](const std::string& package, const std::string&) { return Told(package, msgTargetNoDrive, "Q:\\Mouse"); }},
    {"BadCharacter", "[Setup]\nMode=silent\nTarget=%T\\Nimbrel|Mouse\n", "a folder name cannot hold", nullptr,
     [](const std::string& package, const std::string& targetParent) {
         return Told(package, msgTargetBadName, targetParent + "\\Nimbrel|Mouse");
     }},
    {"TargetTooLong",
     "[Setup]\nMode=silent\nTarget=%T\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
     "\\aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
     "too long", nullptr, [](const std::string& package, const std::string&) { return Told(package, msgTargetTooLong); }},
    // 241 characters: the uninstall command fits, the icon's path (+ "\res\notify.ico") does not.
    {"TargetTooLongForTheIcon", "[Setup]\nMode=silent\nTarget=%I\n",
     "too long", nullptr, [](const std::string& package, const std::string&) { return Told(package, msgTargetTooLong); }},
    {"ProgramFolderThatEscapes", "[Setup]\nMode=silent\nTarget=%T\\Mouse\nProgramFolder=..\\..\\..\\..\\..\\..\\Desktop\n",
     "ProgramFolder=..\\..\\..\\..\\..\\..\\Desktop: not a relative path", nullptr,
     [](const std::string& package, const std::string&) { return Told(package, msgProgramFolderBadName, kEscaping); }},
    {"ProgramFolderOverlong", "[Setup]\nMode=silent\nTarget=%T\\Mouse\nProgramFolder=%P\n", "too long for the shortcuts",
     nullptr, [](const std::string& package, const std::string&) { return Told(package, msgTargetTooLong); }},
    {"NoProgramsFolderInTheShellFolders", "[Setup]\nMode=silent\nTarget=%T\\Mouse\nProgramFolder=Wheel\n",
     "the user's Programs folder is not known",
     [](RefusedAnswer& test, const std::string&) {
         test.NoPrograms().reset(new NoProgramsValue);
         EXPECT_TRUE(test.NoPrograms()->Ready());
     },
     [](const std::string& package, const std::string&) { return Told(package, msgNoProgramsFolder); }},
    // The default program folder is checked as well when the answers leave it.
    {"DefaultProgramFolderWithoutProgramsFolder", "[Setup]\nMode=silent\nTarget=%T\\Mouse\n",
     "the user's Programs folder is not known",
     [](RefusedAnswer& test, const std::string&) {
         test.NoPrograms().reset(new NoProgramsValue);
         EXPECT_TRUE(test.NoPrograms()->Ready());
     },
     nullptr, false, true},
    {"NoRightsForTheDriversFolder", "[Setup]\nMode=silent\nTarget=%T\\Mouse\n", "needs an administrator",
     [](RefusedAnswer& test, const std::string&) {
         test.ReadOnly().reset(new ReadOnlyFolder(std::string(DriversFolder())));
         EXPECT_TRUE(test.ReadOnly()->Ready()) << "mounting needs root";
     },
     nullptr, false, true},
    // Files that are no answer file, told in the default log.
    {"EmptyFile", "", "no section [Setup]", nullptr, nullptr, true, true},
    {"NoSetupSection", "[Install]\nMode=silent\n", "no section [Setup]", nullptr, nullptr, true, true},
    {"LogLeavesTheTemporaryFolder", "[Setup]\nMode=silent\nLog=..\\..\\x\n", "Log=..\\..\\x: leaves the temporary folder",
     nullptr, nullptr, true},
    {"LogInThePackage", "[Setup]\nMode=silent\nLog=%K\\setupm.ini\n", "setupm.ini: inside the setup package's folder",
     nullptr, nullptr, true},
};
}  // namespace

// Without the wizard nothing is shown: the log says why, and nothing is written.
TEST_P(RefusedAnswer, EndsWithZeroWritesNothingAndLogsWhy)
{
    const RefusedRow& row = GetParam();
    if (row.pfnPrepare)
        row.pfnPrepare(*this, m_package);
    ASSERT_FALSE(HasFatalFailure());
    WriteAnswers(Answers(row, nullptr));
    PrefixSnapshot before = TakePrefixSnapshot();
    g_nWindowsMade = 0;
    HHOOK hHook = SetWindowsHookExA(WH_CBT, CountWindows, nullptr, GetCurrentThreadId());
    int nCode = DOINSTALL(m_package.c_str());
    UnhookWindowsHookEx(hHook);
    std::map<std::string, std::string> changes = Changes(before, TakePrefixSnapshot());

    EXPECT_EQ(0, nCode);
    EXPECT_EQ(0, g_nWindowsMade) << "nothing is shown for a refused answer";
    EXPECT_EQ((std::map<std::string, std::string>()), changes);
    std::string log = LogOf(row);
    EXPECT_TRUE(Contains(log, "refused: ")) << log;
    EXPECT_TRUE(Contains(log, row.pszReason)) << log;
    EXPECT_TRUE(Contains(log, "nothing installed")) << log;
    EXPECT_TRUE(Contains(log, "result code: 0 ")) << log;
}

// With someone at the machine the same answers are refused in a box, in the language in
// use, with the text the pages show; nothing is written either.
TEST_P(RefusedAnswer, AnsweredModeTellsTheRefusalInABox)
{
    const RefusedRow& row = GetParam();
    if (row.bNoBox)
        return;
    if (row.pfnPrepare)
        row.pfnPrepare(*this, m_package);
    ASSERT_FALSE(HasFatalFailure());
    WriteAnswers(Answers(row, "answered"));
    const bool bNoTexts = std::string(row.pszName) == "PackageWithoutTexts";
    PrefixSnapshot before = TakePrefixSnapshot();
    std::vector<std::string> told;
    int nCode = -1;
    {
        MessageBoxWatch watch(bNoTexts ? std::string("Setup")
                                       : std::string(SetupMessageText(msgCaption, m_package.c_str(), SystemLanguageCode())
                                                         .ToAnsi()
                                                         .GetString()));
        nCode = DOINSTALL(m_package.c_str());
        told = watch.Texts();
    }
    std::map<std::string, std::string> changes = Changes(before, TakePrefixSnapshot());
    EXPECT_EQ(0, nCode);
    EXPECT_EQ((std::map<std::string, std::string>()), changes);
    ASSERT_EQ(1u, told.size());
    if (row.pfnTold)
        EXPECT_EQ(row.pfnTold(m_package, m_targetParent), told[0]);
    else
        EXPECT_EQ(0u, told[0].find("The answer file " + m_package + "\\unattend.ini cannot be used")) << told[0];
    std::string log = LogOf(row);
    EXPECT_TRUE(Contains(log, Replaced(row.pszReason, "Mode=silent", "Mode=answered"))) << log;
    EXPECT_TRUE(Contains(log, "result code: 0 ")) << log;
}

INSTANTIATE_TEST_SUITE_P(Answers, RefusedAnswer, testing::ValuesIn(kRefusedRows),
                         [](const testing::TestParamInfo<RefusedRow>& info) { return std::string(info.param.pszName); });

// The log of a silent run names every step, one line each, in UTF-8, with its time stamp.
TEST_F(AnswersRun, AnswersLogNamesEveryStepOfASilentRun)
{
    std::string name = NonAsciiName();
    ASSERT_FALSE(name.empty()) << "no character beyond ASCII in this system's code page";
    std::string target = m_targetParent + "\\Mouse";
    ASSERT_TRUE(CreateDirectoryA(target.c_str(), nullptr));
    target += "\\" + name;
    // A newer driver in place stays, and says so.
    ASSERT_TRUE(CopyFileA(WindowsPathOf(NEWER_VERSIONED_FILE).c_str(), DriverPath().c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(WindowsPathOf(OLDER_VERSIONED_FILE).c_str(), (m_launch + "\\PTRFILT.SYS").c_str(), FALSE));
    WriteAnswers("[Setup]\nMode=silent\nLanguage=deu\nType=1\nTarget=" + target + "\nRestart=later\nLog=" + kLogName +
                 "\n");
    EXPECT_EQ(12, DOINSTALL(m_package.c_str()));

    std::string log = ReadFileBytes(TempLogPath());
    ASSERT_FALSE(log.empty());
    std::string t = Utf8Of(target);
    const std::string expected[] = {
        "mode: silent",
        "release detected: ",
        "system language: 0x",
        "language used: deu (answered)",
        "product: Nimbrel Wheel Mouse, key ",
        "target: " + t + "\r\n",
        "setup type: 1 (variant 3D)",
        "legacy setup",
        "file copied: " + t + "\\hookcore.dll from " + Utf8Of(m_package) + "\\hookcore.dll",
        "file copied: " + t + "\\uninst.un2 from ",
        "file kept: " + Utf8Of(DriverPath()) + ": the file in place has a newer version",
        "file written: " + t + "\\MouInfo.ini",
        "folder made: " + t + "\r\n",
        "registry value written: HKEY_LOCAL_MACHINE\\Software\\Corvane\\AppPath = " + t + "\r\n",
        "registry value written: HKEY_LOCAL_MACHINE\\SOFTWARE\\QUELVINSETUP\\",
        "shortcut written: " + Utf8Of(ShellProgramsFolder()),
        "installation ended without failures",
        "result code: 12 (finished, restart later)",
    };
    for (const std::string& line : expected)
        EXPECT_TRUE(Contains(log, line)) << "missing: " << line << "\n" << log;
    EXPECT_FALSE(Contains(log, "failed: ")) << log;
    // The parent existed before: it is not the setup's.
    EXPECT_FALSE(Contains(log, "folder made: " + Utf8Of(m_targetParent) + "\\Mouse\r\n")) << log;
    // Every line: "yyyy-mm-dd hh:mm:ss.mmm " and a text.
    size_t nLines = 0;
    for (size_t at = 0; at < log.size(); ++nLines) {
        size_t end = log.find("\r\n", at);
        ASSERT_NE(std::string::npos, end) << "the last line has no line end";
        std::string line = log.substr(at, end - at);
        ASSERT_GT(line.size(), 24u) << line;
        EXPECT_TRUE(line[4] == '-' && line[7] == '-' && line[10] == ' ' && line[13] == ':' && line[16] == ':' &&
                    line[19] == '.' && line[23] == ' ')
            << line;
        at = end + 2;
    }
    EXPECT_GT(nLines, 20u);
    EXPECT_GT(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, log.c_str(), -1, nullptr, 0), 0) << "not UTF-8";
}

// Failures during a silent installation: the setup goes on, returns 0 and names them.
TEST_F(AnswersRun, FailuresOfASilentInstallationReturnZeroAndAreNamedWithTheSystemsText)
{
    for (int nRow = 0; nRow < kLanguageCount; ++nRow)
        DeleteFileA((m_package + "\\" + LanguageTable[nRow].pszCode + "\\langsel.dll").c_str());
    std::string target = m_targetParent + "\\Mouse";
    WriteAnswers("[Setup]\nMode=silent\nTarget=" + target + "\nLog=" + kLogName + "\n");
    EXPECT_EQ(0, DOINSTALL(m_package.c_str()));
    std::string log = ReadFileBytes(TempLogPath());
    // The system's own text for error 2, as it words it.
    char szText[256] = "";
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND, 0,
                   szText, sizeof szText, nullptr);
    std::string text = szText;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    ASSERT_FALSE(text.empty());
    EXPECT_TRUE(Contains(log, "failed: " + Utf8Of(target) + "\\langsel.dll: error 2: " + Utf8Of(text) + "\r\n")) << log;
    EXPECT_TRUE(Contains(log, "1 items failed")) << log;
    EXPECT_TRUE(Contains(log, "result code: 0 ")) << log;
    // The rest is installed.
    EXPECT_TRUE(FileExists(target + "\\hookcore.dll"));
    EXPECT_TRUE(FileExists(DriverPath()));
}

// A log that cannot be written stops nothing; a setup without a Log= writes the default log.
TEST_F(AnswersRun, ALogThatCannotBeWrittenStopsNothing)
{
    std::string target = m_targetParent + "\\Mouse";
    std::string log = m_targetParent + "\\no such folder\\run.log";
    WriteAnswers("[Setup]\nMode=silent\nTarget=" + target + "\nRestart=later\nLog=" + log + "\n");
    EXPECT_EQ(12, DOINSTALL(m_package.c_str()));
    EXPECT_TRUE(FileExists(target + "\\hookcore.dll"));
    EXPECT_FALSE(FileExists(log));
    EXPECT_FALSE(FolderExists(m_targetParent + "\\no such folder"));
    EXPECT_TRUE(Contains(ReadFileBytes(DefaultLogPath()), "result code: 12 ")) << "the default log takes its place";
    CleanProduct();
    DeleteFileA(DefaultLogPath().c_str());

    WriteAnswers("[Setup]\nMode=silent\nTarget=" + target + "\n");
    EXPECT_EQ(RestartNowCode(), DOINSTALL(m_package.c_str()));
    EXPECT_FALSE(FileExists(TempLogPath()));
    std::string text = ReadFileBytes(DefaultLogPath());
    EXPECT_TRUE(Contains(text, "installation ended without failures")) << text;
    EXPECT_TRUE(Contains(text, "result code: " + std::to_string(RestartNowCode()) + " ")) << text;
}

namespace {
std::string Utf8OfWide(const std::wstring& wide)
{
    std::string utf8(4 * wide.size() + 4, '\0');
    int n = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), static_cast<int>(wide.size()), &utf8[0],
                                static_cast<int>(utf8.size()), nullptr, nullptr);
    utf8.resize(n > 0 ? n : 0);
    return utf8;
}
std::wstring WideOfAnsi(const std::string& ansi)
{
    std::wstring wide(ansi.size() + 1, L'\0');
    int n = MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), -1, &wide[0], static_cast<int>(wide.size()));
    wide.resize(n > 0 ? n - 1 : 0);
    return wide;
}
// A text as UTF-16 with its byte-order mark, little- or big-endian.
std::string Utf16Bytes(const std::wstring& wide, bool bBigEndian)
{
    std::string bytes = bBigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (wchar_t c : wide) {
        char lo = static_cast<char>(c & 0xFF), hi = static_cast<char>((c >> 8) & 0xFF);
        bytes += bBigEndian ? std::string{hi, lo} : std::string{lo, hi};
    }
    return bytes;
}
}  // namespace

// A byte-order mark says how the values are written: they reach the setup in the system
// code page, as an ANSI file's do; a character the code page lacks refuses the file.
TEST_F(AnswersRun, ValuesAfterAByteOrderMarkAreTakenInTheirEncoding)
{
    std::string name = NonAsciiName();
    ASSERT_FALSE(name.empty()) << "no character beyond ASCII in this system's code page";
    // Refused for its "|", so that the log names the value as the setup took it.
    const std::string target = m_targetParent + "\\" + name + "|x";
    const std::wstring text = L"[Setup]\r\nMode=silent\r\nTarget=" + WideOfAnsi(target) + L"\r\nLog=answers.log\r\n";
    const std::wstring lacking = L"[Setup]\r\nMode=silent\r\nTarget=C:\\\u0141\u00f3d\u017a Mysz\r\nLog=answers.log\r\n";
    BOOL bDefault = FALSE;
    char szAnsi[64];
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, L"\u0141\u017a", -1, szAnsi, sizeof szAnsi, nullptr, &bDefault);
    ASSERT_TRUE(bDefault) << "the fixture needs a code page without these characters, not " << GetACP();
    const struct {
        const char* encoding;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"system code page", "[Setup]\r\nMode=silent\r\nTarget=" + target + "\r\nLog=answers.log\r\n",
         "Target=" + Utf8Of(target) + ": holds a character"},
        {"UTF-8", "\xEF\xBB\xBF" + Utf8OfWide(text), "Target=" + Utf8Of(target) + ": holds a character"},
        {"UTF-16", Utf16Bytes(text, false), "Target=" + Utf8Of(target) + ": holds a character"},
        {"UTF-16 big-endian", Utf16Bytes(text, true), "Target=" + Utf8Of(target) + ": holds a character"},
        {"UTF-8, a character the code page lacks", "\xEF\xBB\xBF" + Utf8OfWide(lacking),
         "Target: holds characters that this system's code page cannot hold"},
        {"UTF-16, a character the code page lacks", Utf16Bytes(lacking, false),
         "Target: holds characters that this system's code page cannot hold"},
        {"UTF-8 that is none", "\xEF\xBB\xBF[Setup]\r\nMode=silent\r\nTarget=C:\\\xC3(\r\nLog=answers.log\r\n",
         "is not UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoding);
        WriteAnswers(c.bytes);
        DeleteFileA(TempLogPath().c_str());
        PrefixSnapshot before = TakePrefixSnapshot();
        EXPECT_EQ(0, DOINSTALL(m_package.c_str()));
        EXPECT_EQ((std::map<std::string, std::string>()), Changes(before, TakePrefixSnapshot()));
        std::string log = ReadFileBytes(TempLogPath());
        EXPECT_TRUE(Contains(log, c.reason)) << log;
        EXPECT_TRUE(Contains(log, "nothing installed")) << log;
    }
}

// Whatever ends an unattended run before it starts, no window waits for a click and the
// default log says why: another setup running, a source folder too long to use.
TEST_F(AnswersRun, AnUnattendedRunThatCannotStartShowsNothingAndLogsWhy)
{
    std::string longSource = FreshFolder("answer long source");
    while (longSource.size() < 240)
        longSource += "\\" + std::string(std::min<size_t>(40, 240 - longSource.size() - 1), 's'),
            CreateDirectoryA(longSource.c_str(), nullptr);
    ASSERT_EQ(240u, longSource.size());
    ASSERT_TRUE(WriteFileBytes(longSource + "\\unattend.ini", "[Setup]\r\nMode=silent\r\n"));
    const struct {
        const char* name;
        std::string source;
        bool bHeld;
        std::string reason;
    } cases[] = {
        {"another setup runs", m_package, true, "setup not started: another setup is running"},
        {"source folder too long", longSource, false,
         "setup not started: The path of the setup package's folder is too long: it has 240 characters"},
    };
    for (const char* pszMode : {"silent", "progress"}) {
        WriteAnswers(std::string("[Setup]\r\nMode=") + pszMode + "\r\n");
        WriteFileBytes(longSource + "\\unattend.ini", std::string("[Setup]\r\nMode=") + pszMode + "\r\n");
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(pszMode) + ": " + c.name);
            DeleteFileA(DefaultLogPath().c_str());
            HANDLE hHeld = c.bHeld ? CreateMutexA(nullptr, FALSE, RunningSetupName().c_str()) : nullptr;
            PrefixSnapshot before = TakePrefixSnapshot();
            g_nWindowsMade = 0;
            HHOOK hHook = SetWindowsHookExA(WH_CBT, CountWindows, nullptr, GetCurrentThreadId());
            int nCode = DOINSTALL(c.source.c_str());
            UnhookWindowsHookEx(hHook);
            if (hHeld)
                CloseHandle(hHeld);
            EXPECT_EQ(0, nCode);
            EXPECT_EQ(0, g_nWindowsMade);
            EXPECT_EQ((std::map<std::string, std::string>()), Changes(before, TakePrefixSnapshot()));
            std::string log = ReadFileBytes(DefaultLogPath());
            EXPECT_TRUE(Contains(log, c.reason)) << log;
            EXPECT_TRUE(Contains(log, "result code: 0 ")) << log;
        }
    }
}
