/*
 * Spoils copies of a sample package in one way at a time and checks that the package checker
 * reports that fault at its file and place, and nothing else. Each Fault in kFaults pairs the
 * damage, done for example by EditProfile or Remove, with the finding expected; CopyOfSample
 * supplies the copy, CheckPackage fills a CFindings, and its list and exit code are compared. This
 * relies on the untouched sample giving no findings, which has a test of its own. The last test
 * runs the built program through a pipe and checks its exit codes and its text and JSON reports.
 */
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "pkgcheck/PackageCheck.h"
#include "pkgcheck/Report.h"
#include "support/TestEnv.h"

namespace {

// The parent of the sample package's folder, where the tests expect wizsetup.dll and pkgcheck.exe.
// C:\\out\\package would give C:\\out.
std::string BuildDir()
{
    std::string package = SamplePackageDir();
    return package.substr(0, package.find_last_of('\\'));
}

// These options point at the shared sample itself, so a test that changes files must start from
// CopyOfSample instead.
PackageCheckOptions SampleOptions()
{
    PackageCheckOptions options;
    options.packageFolder = SamplePackageDir();
    options.launcherFolder = SampleLaunchDir();
    options.libraryPath = BuildDir() + "\\wizsetup.dll";
    return options;
}

std::string Describe(const CFindings& findings)
{
    return TextReport("", findings);
}

// Compares without regard to case, as Windows does for file names and for the sections and keys of
// initialization files.
bool SameText(const std::string& a, const std::string& b)
{
    return _stricmp(a.c_str(), b.c_str()) == 0;
}

// Sets key=value in [section] of an initialization file with CRLF lines (added at the end
// of the section when missing); a null value removes the key.
void EditProfile(const std::string& path, const std::string& section, const std::string& key, const char* pszValue)
{
    // The file is handled as bytes, not through the profile functions, so text in its code page
    // and the lines of other sections come through unchanged.
    std::string bytes = ReadFileBytes(path);
    std::vector<std::string> lines;
    for (size_t pos = 0; pos < bytes.size();) {
        size_t end = bytes.find("\r\n", pos);
        if (end == std::string::npos)
            end = bytes.size();
        lines.push_back(bytes.substr(pos, end - pos));
        // Steps over the CRLF. After a last line without one, pos passes the end and the loop
        // stops; that line gets its CRLF when the file is written back.
        pos = end + 2;
    }
    bool bInSection = false;
    // Where a missing key will go: below the section's header at first, then below its last line
    // that is not empty. With the lines "[A]", "x=1", "" and "[B]", a new key of A goes to index
    // 2, before the blank line.
    size_t nInsertAt = lines.size();
    bool bDone = false;
    for (size_t i = 0; i < lines.size() && !bDone; ++i) {
        const std::string& line = lines[i];
        if (!line.empty() && line[0] == '[') {
            // The next header ends the section, so a key of the same name in a later section is
            // left alone.
            if (bInSection)
                break;
            bInSection = SameText(line, "[" + section + "]");
            // This is set at the headers of other sections too, so the section must exist in the
            // file: otherwise a new line would land under the last header.
            nInsertAt = i + 1;
            continue;
        }
        if (!bInSection)
            continue;
        if (!line.empty())
            nInsertAt = i + 1;
        // The equals sign is part of the comparison, so that key "1" does not match "12=...": the
        // first two characters are "12", not "1=". A key with a space before the sign does not
        // match either.
        if (SameText(line.substr(0, key.size() + 1), key + "=")) {
            if (pszValue)
                lines[i] = key + "=" + pszValue;
            else
                lines.erase(lines.begin() + i);
            // Ends the loop at once, which it must: after an erase, line and i no longer stand for
            // the line just looked at.
            bDone = true;
        }
    }
    // Removing a key that is not there changes nothing and is not reported here; the fault test
    // then fails with "nothing found".
    if (!bDone && pszValue)
        lines.insert(lines.begin() + nInsertAt, key + "=" + pszValue);
    std::string joined;
    for (const std::string& line : lines)
        joined += line + "\r\n";
    // A failed ASSERT leaves this function, not the test that called it, and needs a return type
    // of void. The same holds for Remove and for the damage functions below.
    ASSERT_TRUE(WriteFileBytes(path, joined)) << path;
}

// A small copy of the sample package with one fault, made in the folder given.
struct Fault {
    const char* pszName;
    // Receives the folders of the copy, not of the sample. Entries name a parameter only where
    // they use it: p for the package, l for the launcher's folder.
    std::function<void(const std::string& package, const std::string& launcher)> damage;
    // Also settles the exit code expected of the run: 2 for an error, 1 for a warning.
    Severity severity;
    // Relative to the package folder, or the bare name for a file of the launcher's folder;
    // compared without regard to case.
    const char* pszFile;
    // Section/Key, a section alone when the whole section is at fault, or empty when the file
    // itself is. Unlike the file, it is compared exactly.
    const char* pszLocation;
    const char* pszSays = nullptr;  // a part of every finding's message, when given
};

// Insists that the file exists first, so that a mistyped name in the table fails here and is not
// taken for a fault that the checker missed.
void Remove(const std::string& path)
{
    ASSERT_TRUE(FileExists(path)) << path;
    RemoveTree(path);
}

// At 300 characters it is well past the 259 at which the CutAt259 cases expect a value to be cut.
const std::string kLong(300, 'x');

// An entry may lead to several findings, but they must agree in severity, file and location. So a
// new fault must upset one place only: a value that is also checked elsewhere would bring in a
// finding from there and fail the test.
const Fault kFaults[] = {
    {"ProductNameEmpty", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Product", "Product", ""); },
     Severity::error, "setupm.ini", "Product/Product"},
    {"TargetDirMissing", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Target", "Dir", nullptr); },
     Severity::error, "setupm.ini", "Target/Dir"},
    {"ProgramFolderEmpty", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Target", "Folder", ""); },
     Severity::error, "setupm.ini", "Target/Folder"},
    {"CaptionBarMissing", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Title", "CaptionBar", nullptr); },
     Severity::warning, "setupm.ini", "Title/CaptionBar"},
    {"CopiedValueMissing", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Product", "VER", nullptr); },
     Severity::warning, "setupm.ini", "Product/VER"},
    {"ValueCutAt259", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Title", "Main", kLong.c_str()); },
     Severity::error, "setupm.ini", "Title/Main"},
    {"ProgramKeyNotInstalled", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Product", "Key", "ptrtray2.exe"); },
     Severity::error, "setupm.ini", "Product/Key"},
    // Each value of [Applications] names an installed file: a typo is copied into MouInfo.ini.
    {"ApplicationsDllFileTypo", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Applications", "DllFile", "hookcor.dll"); },
     Severity::error, "setupm.ini", "Applications/DllFile", "\"hookcor.dll\" is not a file the setup installs"},
    {"ApplicationsMainNotInstalled",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Applications", "Main", "ptrtrey.exe"); },
     Severity::error, "setupm.ini", "Applications/Main", "\"ptrtrey.exe\" is not a file the setup installs"},
    {"ApplicationsIniFileNotInstalled",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Applications", "IniFile", "res\\PREFS.INI"); },
     Severity::error, "setupm.ini", "Applications/IniFile"},
    {"ProductNameTooWide",
     [](auto& p, auto&) {
         // At 65 characters this is far from the cut at 259, so its width on screen is what is
         // wrong with it.
         EditProfile(p + "\\setupm.ini", "Product", "Product", "Nimbrel Wheel Mouse with Tilt Wheel and Five Programmable Buttons");
     },
     Severity::error, "setupm.ini", "Product/Product"},
    {"EntryIconNotInstalled",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Uninstall", "DisplayIcon", "res\\mouse.ico"); },
     Severity::error, "setupm.ini", "Uninstall/DisplayIcon"},
    {"EntryAddressNotOnTheWeb",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Uninstall", "URLInfoAbout", "www.example.com"); },
     Severity::warning, "setupm.ini", "Uninstall/URLInfoAbout"},
    {"EntryValueCutAt259", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Uninstall", "Publisher", kLong.c_str()); },
     Severity::error, "setupm.ini", "Uninstall/Publisher"},
    {"EntryKeyUnknown", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Uninstall", "Version", "2.4"); },
     Severity::warning, "setupm.ini", "Uninstall/Version"},
    {"IconWithoutComma", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Icons", "2", "remove00.exe Uninstall"); },
     Severity::error, "setupm.ini", "Icons/2"},
    {"IconFileNotInstalled",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Icons", "2", "remove99.exe,Uninstall Nimbrel Mouse"); },
     Severity::error, "setupm.ini", "Icons/2"},
    {"IconNameNotAFileName",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Icons", "2", "remove00.exe,Uninstall: Nimbrel Mouse"); },
     Severity::error, "setupm.ini", "Icons/2"},
    {"IconPictureNotInstalled",
     [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Icons", "1", "ptrtray.exe,Nimbrel Mouse %s,res\\tray.ico"); },
     Severity::error, "setupm.ini", "Icons/1"},
    {"ShortcutNameTooLongForAPath",
     [](auto& p, auto&) {
         // The shortcut's name is 150 characters, "Uninstall " and 140 letters: by itself short
         // enough for a file name, and too long only once folders come before it. Hence a warning,
         // where a colon in the name is an error.
         EditProfile(p + "\\setupm.ini", "Icons", "2", ("remove00.exe,Uninstall " + std::string(140, 'n')).c_str());
     },
     Severity::warning, "setupm.ini", "Icons/2"},
    {"IconNumberGap", [](auto& p, auto&) { EditProfile(p + "\\setupm.ini", "Icons", "4", "ptrtray.exe,Nimbrel Tray"); },
     Severity::error, "setupm.ini", "Icons/4"},
    {"ProductFileMissing", [](auto& p, auto&) { Remove(p + "\\setupm.ini"); }, Severity::error, "setupm.ini", ""},

    {"LanguageFileMissing", [](auto& p, auto&) { Remove(p + "\\txt-0001\\wizardtx.ita"); },
     Severity::error, "txt-0001\\wizardtx.ita", ""},
    {"TextMissing", [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.deu", "DLG", "P14", nullptr); },
     Severity::error, "txt-0001\\wizardtx.deu", "DLG/P14"},
    {"SectionMissing",
     [](auto& p, auto&) {
         std::string file = p + "\\txt-0001\\wizardtx.kor";
         std::string bytes = ReadFileBytes(file);
         ASSERT_NE(std::string::npos, bytes.find("[DLG]"));
         // With the header renamed, the keys under it are gone for the reader at one stroke. The
         // finding must name the section, not its missing keys one by one.
         WriteFileBytes(file, bytes.replace(bytes.find("[DLG]"), 5, "[DLG2]"));
     },
     Severity::error, "txt-0001\\wizardtx.kor", "DLG"},
    {"TextEmpty", [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.kor", "MSG", "22", ""); },
     Severity::error, "txt-0001\\wizardtx.kor", "MSG/22"},
    {"TextCutAt259", [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.enu", "MSG", "10", kLong.c_str()); },
     Severity::error, "txt-0001\\wizardtx.enu", "MSG/10"},
    {"DisplayNamePlaceholderMissing",
     [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.fra", "DLG", "PF1", "L'installation est termin\xE9" "e."); },
     Severity::error, "txt-0001\\wizardtx.fra", "DLG/PF1"},
    {"DisplayNamePlaceholderTwice",
     [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.enu", "DLG", "P31", "Setup installs %P (%P) below."); },
     Severity::error, "txt-0001\\wizardtx.enu", "DLG/P31"},
    {"PrintfSequence", [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.esn", "DLG", "P33", "Espacio: %d"); },
     Severity::error, "txt-0001\\wizardtx.esn", "DLG/P33"},
    {"LonePercent",
     [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.nld", "MSG", "301", "Bestanden kopi\xEBren (100%)..."); },
     Severity::warning, "txt-0001\\wizardtx.nld", "MSG/301"},
    {"ByteOutsideCodePage", [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.cht", "MSG", "1", "< \xA4\x30"); },
     Severity::error, "txt-0001\\wizardtx.cht", "MSG/1"},
    {"ShortcutWordNotAFileName",
     [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.enu", "MSG", "12", "Settings/Help"); },
     Severity::error, "txt-0001\\wizardtx.enu", "MSG/12"},
    {"ShortcutWordTooLongForAPath",
     [](auto& p, auto&) {
         // The last word is split because a hex escape takes in every hex digit that follows:
         // without the break, the "c" after \\xFC would become part of the escape. The text has
         // 145 characters, so it is not cut at 259, and its fault is the length it adds to a path.
         EditProfile(p + "\\txt-0001\\wizardtx.deu", "MSG", "12",
                     "Einstellungen f\xFCr das Rad, die Tasten und das Symbol im Infobereich der Taskleiste, "
                     "mit Hilfe zu jeder einzelnen Einstellung und zum Zur\xFC" "cksetzen");
     },
     Severity::warning, "txt-0001\\wizardtx.deu", "MSG/12"},
    {"ByteOrderMark",
     [](auto& p, auto&) {
         std::string file = p + "\\txt-0001\\wizardtx.nld";
         // Three bytes before the first line. The finding belongs to the file as a whole, so its
         // location is empty, and no key may be reported because of them.
         WriteFileBytes(file, "\xEF\xBB\xBF" + ReadFileBytes(file));
     },
     Severity::error, "txt-0001\\wizardtx.nld", ""},
    {"WrittenAsUtf8",
     [](auto& p, auto&) {
         std::string file = p + "\\txt-0001\\wizardtx.enu";
         // The quotation marks are two bytes each in UTF-8. In a Western single-byte code page
         // those bytes are valid characters too, but the wrong ones, so the text can be read and
         // the finding is a warning on the file.
         EditProfile(file, "MSG", "11", "Welcome to the \xC2\xBB" "setup\xC2\xAB of");
     },
     Severity::warning, "txt-0001\\wizardtx.enu", ""},

    {"TextTooLong",
     [](auto& p, auto&) {
         EditProfile(p + "\\txt-0001\\wizardtx.deu", "DLG", "P12",
                     "Dieses Programm installiert den Maustreiber auf Ihrem Computer und richtet ihn ein.");
     },
     Severity::error, "txt-0001\\wizardtx.deu", "DLG/P12"},
    {"TitleTooLong",
     [](auto& p, auto&) {
         EditProfile(p + "\\txt-0001\\wizardtx.enu", "DLG", "P5T", "Setup Is Now Ready to Install the Driver");
     },
     Severity::error, "txt-0001\\wizardtx.enu", "DLG/P5T"},
    {"ButtonTextTooLong",
     [](auto& p, auto&) { EditProfile(p + "\\txt-0001\\wizardtx.enu", "MSG", "2", "Go on to the next page >"); },
     Severity::error, "txt-0001\\wizardtx.enu", "MSG/2", "wizard frame, the Next button (control 1002): does not fit"},
    {"CjkTextTooLong",
     [](auto& p, auto&) {
         // "Please select the wheel type of your mouse" several times over, in code page 936.
         std::string text;
         // Each round adds 13 characters of two bytes, so four make 52 characters in 104 bytes:
         // below the cut at 259, but too long for the place where the text shows.
         for (int i = 0; i < 4; ++i)
             text += "\xC7\xEB\xD1\xA1\xD4\xF1\xC4\xFA\xB5\xC4\xCA\xF3\xB1\xEA\xB5\xC4\xB9\xF6\xC2\xD6\xC0\xE0\xD0\xCD\xA1\xA3";
         EditProfile(p + "\\txt-0001\\wizardtx.chs", "DLG", "P71", text.c_str());
     },
     Severity::error, "txt-0001\\wizardtx.chs", "DLG/P71"},
    {"ProgressCaptionCut",
     [](auto& p, auto&) {
         // A caption that is cut off counts as a warning, here and in the next two entries, while
         // a text that does not fit its control is an error.
         EditProfile(p + "\\txt-0001\\wizardtx.nld", "MSG", "301",
                     "Bestanden worden naar de doelmap gekopieerd; dit kan, afhankelijk van de snelheid van uw "
                     "computer, enkele minuten duren...");
     },
     Severity::warning, "txt-0001\\wizardtx.nld", "MSG/301"},
    {"ExitCaptionCut",
     [](auto& p, auto&) {
         EditProfile(p + "\\txt-0001\\wizardtx.fra", "MSG", "20",
                     "Quitter le programme d'installation du pilote de la souris sans terminer l'installation");
     },
     Severity::warning, "txt-0001\\wizardtx.fra", "MSG/20"},
    {"BackdropCaptionCut",
     [](auto& p, auto&) {
         // TextCutAt259 sets the same key to 300 characters and expects an error. This text stays
         // under 259, so it is read whole and is merely too wide for the caption.
         EditProfile(p + "\\txt-0001\\wizardtx.enu", "MSG", "10",
                     "Mouse Driver Setup for the Nimbrel Wheel Mouse with Tilt Wheel, Five Programmable Buttons "
                     "and the Tray Program for Its Wheel Settings");
     },
     Severity::warning, "txt-0001\\wizardtx.enu", "MSG/10"},

    {"CommonFileMissing", [](auto& p, auto&) { Remove(p + "\\hookcore.dll"); }, Severity::error, "hookcore.dll", ""},
    {"VariantFileMissing", [](auto& p, auto&) { Remove(p + "\\4D\\banner.bmp"); }, Severity::error, "4D\\banner.bmp", ""},
    {"LanguageFolderFileMissing", [](auto& p, auto&) { Remove(p + "\\kor\\langsel.dll"); },
     Severity::error, "kor\\langsel.dll", ""},
    {"UninstallTextMissing", [](auto& p, auto&) { Remove(p + "\\txt-0001\\uninst.fra"); },
     Severity::error, "txt-0001\\uninst.fra", ""},
    {"UninstallerMissing", [](auto& p, auto&) { Remove(p + "\\remove00.exe"); }, Severity::error, "remove00.exe", ""},
    {"UninstallerSupportMissing", [](auto& p, auto&) { Remove(p + "\\remove16.exe"); }, Severity::error, "remove16.exe", ""},
    {"DriverMissing", [](auto&, auto& l) { Remove(l + "\\PTRFILT.SYS"); }, Severity::error, "PTRFILT.SYS", ""},
    {"LegacySetup16Missing", [](auto& p, auto&) { Remove(p + "\\SETUP16.EXE"); }, Severity::warning, "SETUP16.EXE", ""},
    // The answers beside setupm.ini, each refused as the setup would refuse it.
    {"AnswerUnknownKey", [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\nColour=blue\r\n"); },
     Severity::error, "unattend.ini", "Setup/Colour"},
    {"AnswerBadMode", [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=quiet\r\n"); },
     Severity::error, "unattend.ini", "Setup/Mode"},
    {"AnswerWithoutMode", [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nType=1\r\n"); },
     Severity::error, "unattend.ini", "Setup/Mode"},
    {"AnswerBadType", [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\nType=4D\r\n"); },
     Severity::error, "unattend.ini", "Setup/Type"},
    {"AnswerUnknownSection",
     [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\n[Options]\r\nLog=x.log\r\n"); },
     Severity::error, "unattend.ini", "Options"},
    {"AnswerUnknownLanguage",
     [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=progress\r\nLanguage=it\r\n"); },
     Severity::error, "unattend.ini", "Setup/Language"},
    {"AnswerTargetRefused",
     [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\nTarget=Q:\\Mouse\r\n"); },
     Severity::error, "unattend.ini", "Setup/Target"},
    // The checks the setup makes of the answers, by the same functions.
    {"AnswerProgramFolderThatEscapes",
     [](auto& p, auto&) {
         // The two steps up would lead out of the folder that program folders are made in.
         WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\nProgramFolder=..\\..\\Desktop\r\n");
     },
     Severity::error, "unattend.ini", "Setup/ProgramFolder"},
    {"AnswerTargetTooLongForTheUninstallIcon",
     [](auto& p, auto&) {
         // The drive and backslash are 3 characters, so 238 letters bring the target to 241;
         // writing 241 - 3 keeps the total in view.
         WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\nTarget=C:\\" + std::string(241 - 3, 'i') + "\r\n");
     },
     Severity::error, "unattend.ini", "Setup/Target"},
    {"AnswerLogInThePackage",
     [](auto& p, auto&) { WriteFileBytes(p + "\\unattend.ini", "[Setup]\r\nMode=silent\r\nLog=" + p + "\\setupm.ini\r\n"); },
     Severity::error, "unattend.ini", "Setup/Log"},
    {"LegacySetup32NotALibrary", [](auto& p, auto&) { WriteFileBytes(p + "\\SETUP32.DLL", "not a library\r\n"); },
     Severity::warning, "SETUP32.DLL", ""},
    {"LegacySetup32WithoutItsExport",
     [](auto& p, auto&) {
         // A real library under the wrong name: wizsetup.dll can be read, but "Setup" is not among
         // its exports. FALSE lets the copy replace the SETUP32.DLL already there.
         ASSERT_TRUE(CopyFileA(SampleOptions().libraryPath.c_str(), (p + "\\SETUP32.DLL").c_str(), FALSE));
     },
     Severity::warning, "SETUP32.DLL", ""},
};

class PackageCheck : public ::testing::Test {
protected:
    // A fatal failure here makes gtest skip the test's body, so the tests below can count on a
    // package folder.
    void SetUp() override { ASSERT_FALSE(SamplePackageDir().empty()) << "WIZ_PACKAGE is not set"; }

    // A copy of the sample package and of the launcher's folder.
    PackageCheckOptions CopyOfSample(const std::string& name)
    {
        // The options keep their libraryPath, so the copies share the built wizsetup.dll, which
        // the tests must therefore not change.
        PackageCheckOptions options = SampleOptions();
        std::string root = FreshFolder("pkgcheck_" + name);
        EXPECT_TRUE(CopyTree(options.packageFolder, root + "\\package"));
        EXPECT_TRUE(CopyTree(options.launcherFolder, root + "\\launch"));
        // Both folders lie in one root. The clean-up in the fault test depends on this: it cuts
        // the last part off packageFolder to find what to remove.
        options.packageFolder = root + "\\package";
        options.launcherFolder = root + "\\launch";
        return options;
    }
};

TEST_F(PackageCheck, SamplePackageIsClean)
{
    // The ground for the fault test: a finding here would turn up in each damaged copy as well and
    // fail its case.
    CFindings findings;
    CheckPackage(SampleOptions(), findings);
    EXPECT_TRUE(findings.List().empty()) << Describe(findings);
    EXPECT_EQ(0, findings.ExitCode());
}

TEST_F(PackageCheck, EachSeededFaultIsFoundAtItsPlaceAndNothingElse)
{
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.pszName);
        PackageCheckOptions options = CopyOfSample(fault.pszName);
        fault.damage(options.packageFolder, options.launcherFolder);
        CFindings findings;
        CheckPackage(options, findings);
        // The loop below passes over an empty list without a complaint, so an undetected fault has
        // to be caught here.
        EXPECT_FALSE(findings.List().empty()) << "nothing found";
        for (const Finding& finding : findings.List()) {
            EXPECT_TRUE(finding.severity == fault.severity && SameText(finding.file, fault.pszFile) &&
                        finding.location == fault.pszLocation)
                << Describe(findings);
            if (fault.pszSays) {
                EXPECT_NE(std::string::npos, finding.message.find(fault.pszSays)) << Describe(findings);
            }
        }
        // The exit code follows the worst finding, and the findings of one case share a severity.
        EXPECT_EQ(fault.severity == Severity::error ? 2 : 1, findings.ExitCode());
        RemoveTree(options.packageFolder.substr(0, options.packageFolder.find_last_of('\\')));
    }
}

// Between "fits" and "does not fit" lies a band where a text fits with too little room:
// grown one letter at a time, a text is first reported as a warning, later as an error.
TEST_F(PackageCheck, ATextGrowingPastItsControlIsFirstTooTightThenTooLong)
{
    PackageCheckOptions options = CopyOfSample("growing");
    std::string file = options.packageFolder + "\\txt-0001\\wizardtx.enu";
    std::string text = "3D";
    // Starts as error so that a run without findings cannot pass for one that began with a
    // warning.
    Severity first = Severity::error;
    bool bSeen = false, bError = false;
    for (int i = 0; i < 60 && !bError; ++i) {
        // A space after every five letters gives words that can wrap: "3Deeeee eeeee " after
        // twelve rounds. The text is written anew in each round, to the same copy.
        text += i % 6 == 5 ? ' ' : 'e';
        EditProfile(file, "DLG", "PWHEEL3", text.c_str());
        CFindings findings;
        // Only the fit is checked, so other checks of the package cannot add findings, and a
        // finding at another key ends the test.
        CheckTextFit(options, findings);
        for (const Finding& finding : findings.List()) {
            ASSERT_EQ("DLG/PWHEEL3", finding.location) << Describe(findings);
            if (!bSeen)
                first = finding.severity;
            bSeen = true;
            bError = finding.severity == Severity::error;
        }
    }
    EXPECT_TRUE(bSeen);
    EXPECT_EQ(Severity::warning, first);
    EXPECT_TRUE(bError);
}

// A page's title shows on its label and in the frame's caption: one too long for both is
// an error on the label and a warning on the caption, each at the title's key.
TEST_F(PackageCheck, APageTitleIsMeasuredOnItsLabelAndInTheFrameCaption)
{
    PackageCheckOptions options = CopyOfSample("title");
    EditProfile(options.packageFolder + "\\txt-0001\\wizardtx.ita", "DLG", "P3T",
                "Cartella di destinazione dei file del driver del mouse, dei programmi e della guida in linea del "
                "prodotto");
    CFindings findings;
    CheckTextFit(options, findings);
    ASSERT_EQ(2u, findings.List().size()) << Describe(findings);
    for (const Finding& finding : findings.List()) {
        EXPECT_EQ("DLG/P3T", finding.location);
        // The place is the same for both findings, so the start of the message tells the caption's
        // from the label's.
        const bool bCaption = finding.message.find("wizard frame caption is cut") == 0;
        EXPECT_EQ(bCaption ? Severity::warning : Severity::error, finding.severity) << Describe(findings);
    }
    // Two findings of one kind would satisfy the loop above; exactly one warning out of two means
    // that the other is the error on the label.
    EXPECT_EQ(1, findings.Count(Severity::warning)) << Describe(findings);
}

// The program: its exit code tells clean, warnings and errors apart; --json gives the same
// findings to a pipeline.
std::string RunChecker(const std::string& arguments, DWORD& dwExitCode)
{
    // The program's path is quoted here. Callers quote the paths within arguments themselves.
    std::string command = "\"" + BuildDir() + "\\pkgcheck.exe\" " + arguments;
    SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
    HANDLE hRead = nullptr, hWrite = nullptr;
    CreatePipe(&hRead, &hWrite, &sa, 0);
    // The security attributes make both ends of the pipe inheritable; the child needs the write
    // end alone, so the read end is taken back.
    SetHandleInformation(hRead, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = hWrite;
    // Errors share the pipe with the normal output, so a report shown on failure has both.
    si.hStdError = hWrite;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION pi = {};
    // CreateProcess takes a pointer to characters it may write to, so it gets a copy that ends in
    // a zero.
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    // Not one of the codes 0 to 3 that the test expects, so a program that did not start cannot be
    // taken for a result.
    dwExitCode = 0xFFFF;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(hRead);
        CloseHandle(hWrite);
        return std::string();
    }
    // The child holds its own handle to the write end. While this one stayed open, ReadFile would
    // see no end of the data and the loop below would wait for ever.
    CloseHandle(hWrite);
    std::string output;
    char buffer[4096];
    DWORD nRead = 0;
    while (ReadFile(hRead, buffer, sizeof buffer, &nRead, nullptr) && nRead)
        output.append(buffer, nRead);
    // Waits after reading, not before: a child with more output than the pipe holds would block on
    // writing, and neither side would go on.
    WaitForSingleObject(pi.hProcess, INFINITE);
    GetExitCodeProcess(pi.hProcess, &dwExitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(hRead);
    return output;
}

TEST_F(PackageCheck, ProgramExitsWithZeroOneOrTwoAndWritesJson)
{
    PackageCheckOptions sample = SampleOptions();
    DWORD dwCode = 0;
    // Run without --library, unlike the two runs on copies; the exit code must still be 0.
    std::string report = RunChecker("\"" + sample.packageFolder + "\" --launcher \"" + sample.launcherFolder + "\"", dwCode);
    EXPECT_EQ(0u, dwCode) << report;
    EXPECT_NE(std::string::npos, report.find("No problems found.")) << report;

    PackageCheckOptions warned = CopyOfSample("warned");
    // A missing SETUP16.EXE is a warning, so with nothing else wrong the exit code is 1.
    RemoveTree(warned.packageFolder + "\\SETUP16.EXE");
    report = RunChecker("\"" + warned.packageFolder + "\" --launcher \"" + warned.launcherFolder + "\" --library \"" +
                            warned.libraryPath + "\"", dwCode);
    EXPECT_EQ(1u, dwCode) << report;
    EXPECT_NE(std::string::npos, report.find("warning  SETUP16.EXE: missing")) << report;

    PackageCheckOptions broken = CopyOfSample("broken");
    EditProfile(broken.packageFolder + "\\setupm.ini", "Icons", "2", "remove00.exe");
    report = RunChecker("--json \"" + broken.packageFolder + "\" --launcher \"" + broken.launcherFolder +
                            "\" --library \"" + broken.libraryPath + "\"", dwCode);
    EXPECT_EQ(2u, dwCode) << report;
    // The report must begin with the JSON object. As both output streams are read here, a message
    // printed before it would fail this too.
    EXPECT_EQ(0u, report.find("{\"package\": ")) << report;
    EXPECT_NE(std::string::npos, report.find("\"errors\": 1, \"warnings\": 0")) << report;
    EXPECT_NE(std::string::npos,
              report.find("{\"severity\": \"error\", \"file\": \"setupm.ini\", \"location\": \"Icons/2\", "
                          "\"message\": \"no comma between file and name"))
        << report;

    // An unknown option has a code of its own, so that a wrong call is not mistaken for a package
    // with errors, which gives 2.
    report = RunChecker("--bogus", dwCode);
    EXPECT_EQ(3u, dwCode) << report;
}

}  // namespace
