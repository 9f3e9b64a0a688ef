/*
 * Tests what the setup does when an installation cannot go as planned, first in the checks made
 * beforehand and then during the copy. The TargetCheck tests feed paths to the folder checks and
 * compare both the verdict and what is left on disk. The PackageCopy tests call CopyInstallFile on
 * single files, and the FailureCounting tests run whole installations and read the list of
 * failures. They share process-wide state: the source folder, the product description, the failure
 * list, the error mode and the rights on registry keys. What the fixture does not reset, a test
 * has to put back itself.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "EngineFixture.h"
#include "core/SetupState.h"
#include "engine/InstallFailures.h"
#include "engine/PackageCopy.h"
#include "engine/ProductRegistration.h"
#include "engine/TargetCheck.h"
#include "engine/TargetForms.h"
#include "framework/CRegistryAccess.h"
#include "support/ImportHook.h"
#include "support/KeySecurity.h"
#include "support/PrefixSnapshot.h"
#include "support/UninstallLog.h"
#include "support/UnixShell.h"

namespace {
// Lies below HKEY_LOCAL_MACHINE and so outlives the test. A test that takes rights from it must
// give them back.
const char kRunKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// This file has version 5.20 and the next one 9.1; NewerVersionInPlaceStays checks both numbers
// before it relies on them.
std::string OlderVersioned() { return WindowsPathOf(OLDER_VERSIONED_FILE); }
std::string NewerVersioned() { return WindowsPathOf(NEWER_VERSIONED_FILE); }

// INVALID_FILE_ATTRIBUTES has all bits set, so without the first comparison a missing file would
// count as read-only.
bool IsReadOnly(const std::string& path)
{
    DWORD attr = GetFileAttributesA(path.c_str());
    return attr != INVALID_FILE_ATTRIBUTES && (attr & FILE_ATTRIBUTE_READONLY);
}

void MakeReadOnly(const std::string& path)
{
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
}

class TargetCheck : public EngineTest {};

// Records the error mode in force at each probe of a folder, then probes.
std::vector<UINT> g_errorModes;
// The real functions, which the two wrappers below call. They are null until
// ProbesWithoutTheSystemsNoDiskBox takes them from its hooks, so the wrappers must not run before
// that.
DWORD(WINAPI* g_pfnGetFileAttributes)(LPCSTR) = nullptr;
BOOL(WINAPI* g_pfnCreateDirectory)(LPCSTR, LPSECURITY_ATTRIBUTES) = nullptr;
// SetErrorMode returns the mode it replaces, so the mode is read by setting 0 and then put back at
// once.
UINT CurrentErrorMode()
{
    UINT nMode = SetErrorMode(0);
    SetErrorMode(nMode);
    return nMode;
}
// The mode is noted before the real call, so the list holds what the caller had set for this
// probe.
DWORD WINAPI GetFileAttributesNotingMode(LPCSTR pszPath)
{
    g_errorModes.push_back(CurrentErrorMode());
    return g_pfnGetFileAttributes(pszPath);
}
BOOL WINAPI CreateDirectoryNotingMode(LPCSTR pszPath, LPSECURITY_ATTRIBUTES pAttributes)
{
    g_errorModes.push_back(CurrentErrorMode());
    return g_pfnCreateDirectory(pszPath, pAttributes);
}
// CopyInstallFile adds its failures to a list that lasts as long as the process. It is emptied
// before each test here so that the counts start from 0.
class PackageCopy : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        ResetInstallFailures();
    }
};
class FailureCounting : public EngineTest {};
}  // namespace

TEST_F(TargetCheck, FormOfThePath)
{
    // The uninstall command (target + "\remove00.exe") must stay within a text value's 254
    // bytes, quoted when the path holds a space.
    const std::string longest = "C:\\" + std::string(241 - 3, 'a');
    // "C:\a b" has 6 bytes, so this path has 239. With the 13 bytes of "\remove00.exe" and two
    // quotes that makes 254. The path without a space may have 241, as 241 + 13 is also 254.
    const std::string longestSpaced = "C:\\a b" + std::string(239 - 6, 'a');
    // The rows also fix which answer wins: "Q:\Mouse" fails for its drive, yet "Q:\" is reported
    // as a root before anyone asks whether the drive exists. A colon is accepted after the drive
    // letter but not in a later name.
    const struct {
        std::string path;
        TargetProblem problem;
    } cases[] = {
        {"", targetEmpty},
        {"Mouse", targetNotAbsolute},
        {"Mouse\\Files", targetNotAbsolute},
        {"\\Mouse", targetNotAbsolute},
        {"C:Mouse", targetNotAbsolute},
        {"C:", targetNotAbsolute},
        {"\\\\server", targetNotAbsolute},
        {"1:\\Mouse", targetNotAbsolute},
        {"C:\\a|b", targetBadName},
        {"C:\\a\\b?", targetBadName},
        {"C:\\a*", targetBadName},
        {"C:\\a\\<b>", targetBadName},
        {"C:\\a\"b", targetBadName},
        {"C:\\a\\b:c", targetBadName},
        {"C:\\a/b", targetBadName},
        {"C:\\a\tb", targetBadName},
        {"C:\\a\\\\b", targetBadName},
        {"C:\\a\\.\\b", targetBadName},
        {"C:\\a\\..\\b", targetBadName},
        {"C:\\a \\b", targetBadName},
        {"C:\\a.", targetBadName},
        {longest + "a", targetTooLong},
        {longestSpaced + "a", targetTooLong},
        {"C:\\" + std::string(244 - 3, 'a'), targetTooLong},
        {"C:\\" + std::string(300, 'a'), targetTooLong},
        {"Q:\\Mouse", targetNoDrive},
        // A drive's root, of a drive that exists or not, and a share's.
        {"C:\\", targetDriveRoot},
        {"c:\\", targetDriveRoot},
        {"Q:\\", targetDriveRoot},
        {"\\\\server\\share", targetDriveRoot},
        {"\\\\server\\share\\", targetDriveRoot},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckTargetFolder(c.path.c_str()), c.problem) << c.path;
    EXPECT_EQ(CheckTargetFolder(nullptr), targetEmpty);
    // Both paths are at the very limit and still accepted, and the check must not leave the folder
    // behind.
    for (const std::string& path : {longest, longestSpaced}) {
        EXPECT_EQ(CheckTargetFolder(path.c_str()), targetUsable) << path;
        EXPECT_FALSE(FolderExists(path)) << path;
    }
}

// The Run value names the product's program; a longer name leaves less room for the target.
TEST_F(TargetCheck, RunValueMustFitToo)
{
    const std::string target = "C:\\" + std::string(230 - 3, 'a');
    EXPECT_EQ(CheckTargetFolder(target.c_str()), targetUsable);
    // The value is target, backslash and key. A key of 23 bytes gives 230 + 1 + 23 = 254 and fits;
    // one of 24 gives 255. The last key also has 23 bytes, but its space calls for two quotes,
    // which makes 256.
    const struct {
        std::string key;
        TargetProblem problem;
    } cases[] = {
        {std::string(254 - 230 - 1, 'k'), targetUsable},
        {std::string(254 - 230, 'k'), targetTooLong},
        {std::string(254 - 230 - 3, 'k') + " k", targetTooLong},  // quoted
    };
    for (const auto& c : cases) {
        std::string key = c.key;
        g_product.pszProductKey = &key[0];
        EXPECT_EQ(CheckTargetFolder(target.c_str()), c.problem) << key;
        // The key string ends with this round of the loop, so the global pointer is cleared before
        // it would dangle.
        g_product.pszProductKey = nullptr;
    }
}

// Whatever target the check takes, every registry value and path the setup forms from it
// fits; here the package's icon ("<target>\res\notify.ico") is the longest of them.
TEST_F(TargetCheck, EveryTextFormedFromTheTargetFitsWhereTheCheckTakesIt)
{
    // "\res\notify.ico" has 15 bytes against the 13 of "\remove00.exe", so here the icon sets the
    // limit: 239 + 15 = 254.
    WriteFileBytes(m_source + "\\setupm.ini", "[Uninstall]\r\nDisplayIcon=res\\notify.ico\r\n");
    std::string key = "ptrtray.exe";
    g_product.pszProductKey = &key[0];
    const struct {
        size_t length;
        TargetProblem problem;
    } cases[] = {
        {239, targetUsable},   // the icon's path: 254 bytes
        {240, targetTooLong},  // 255
        {241, targetTooLong},  // 256: the uninstall command would still fit
    };
    for (const auto& c : cases) {
        const std::string target = "C:\\" + std::string(c.length - 3, 'd');
        EXPECT_EQ(CheckTargetFolder(target.c_str()), c.problem) << c.length;
    }
    // Goes through all lengths around the limit. Lengths the check refuses are skipped; for the
    // rest each form must succeed, so a form the check forgets to measure shows up here.
    for (size_t nLength = 200; nLength < 260; ++nLength) {
        const std::string target = "C:\\" + std::string(nLength - 3, 'd');
        if (CheckTargetFolder(target.c_str()) != targetUsable)
            continue;
        // Walks the ids as numbers, so they must run from 0 without gaps. A form added before
        // kTargetFormCount is then tested without a change here.
        for (int n = 0; n < kTargetFormCount; ++n) {
            CString str;
            EXPECT_TRUE(FormFromTarget(static_cast<TargetFormId>(n), target.c_str(), str))
                << TargetFormName(static_cast<TargetFormId>(n)) << " for " << nLength;
        }
    }
    g_product.pszProductKey = nullptr;
}

// The copy would overwrite the package and the uninstall take parts of it away.
TEST_F(TargetCheck, PackageFolderAndFoldersInsideItAreRefused)
{
    MakePackage();
    // A copy, because the global buffer is overwritten further down.
    const std::string source = g_szSourceFolder;
    std::string upper = source;
    CharUpperA(&upper[0]);
    // The comparison has to ignore case and a closing backslash, and it has to stop at a whole
    // name: the source path with "x" added starts with the same text but is a neighbouring folder,
    // so it is usable.
    const struct {
        std::string path;
        TargetProblem problem;
    } cases[] = {
        {source, targetInPackage},
        {source + "\\", targetInPackage},
        {upper, targetInPackage},
        {source + "\\3D", targetInPackage},
        {source + "\\new\\deeper", targetInPackage},
        {source + "x", targetUsable},
        {source + " 2\\Mouse", targetUsable},
        {m_root + "\\Mouse", targetUsable},
    };
    // Snapshots from before and after show that neither a refusal nor an accepted path leaves
    // anything behind, not even the levels of "new\deeper".
    PrefixSnapshot before = TakePrefixSnapshot();
    for (const auto& c : cases)
        EXPECT_EQ(CheckTargetFolder(c.path.c_str()), c.problem) << c.path;
    EXPECT_EQ(DiffSnapshots(before, TakePrefixSnapshot()), std::vector<std::string>{});
    // A package at the root of a drive ("D:") holds every folder of that drive.
    lstrcpyA(g_szSourceFolder, "C:");
    EXPECT_EQ(CheckTargetFolder((m_root + "\\Mouse").c_str()), targetInPackage);
    // Another drive's root must not take in folders on C:. The buffer needs no restoring, since
    // SetUp fills it again for the next test.
    lstrcpyA(g_szSourceFolder, "Q:");
    EXPECT_EQ(CheckTargetFolder((m_root + "\\Mouse").c_str()), targetUsable);
    lstrcpyA(g_szSourceFolder, "C:\\");
    EXPECT_EQ(CheckTargetFolder((m_root + "\\Mouse").c_str()), targetInPackage);
}

// The shortcuts, and with them the uninstall, stay below the Programs folder.
TEST_F(TargetCheck, ProgramFolderIsNamesBelowThePrograms)
{
    // The longest link name is "A Longer Name Of Twenty.lnk", 27 bytes.
    WriteFileBytes(m_source + "\\setupm.ini",
                   "[Icons]\r\n1=a.exe,Short\r\n2=b.exe,A Longer Name Of Twenty,b.ico\r\n");
    const std::string programs = "C:\\Programs";  // 11 bytes
    // This gives 219 bytes. The full link path is then 11 + 1 + 219 + 1 + 27 = 259 bytes, and its
    // closing NUL fills the 260th.
    const std::string longest(260 - 1 - 11 - 1 - 1 - 27, 'a');
    // Dots are refused as a whole name ("..") or at the end of one ("Nimbrel."), but not inside it
    // ("Nimbrel..Mouse"). One trailing or doubled backslash is tidied away, while a leading one is
    // refused because it would lead out of the Programs folder.
    const struct {
        std::string folder;
        ProgramFolderProblem problem;
    } cases[] = {
        {"Nimbrel Mouse", programFolderUsable},
        {"Nimbrel\\Mouse", programFolderUsable},
        {"Nimbrel\\", programFolderUsable},
        {"Nimbrel..Mouse", programFolderUsable},
        // Tidied as a target is: single backslashes, none at the end.
        {"Nimbrel\\\\Mouse", programFolderUsable},
        {longest, programFolderUsable},
        {longest + "a", programFolderTooLong},
        {"..\\..\\..\\..\\..\\..\\Desktop", programFolderBadName},
        {"..", programFolderBadName},
        {".", programFolderBadName},
        {"Nimbrel\\..\\..\\Desktop", programFolderBadName},
        {"Nimbrel\\.\\Mouse", programFolderBadName},
        {"\\Desktop", programFolderBadName},
        {"\\\\server\\share", programFolderBadName},
        {"C:\\Desktop", programFolderBadName},
        {"C:Desktop", programFolderBadName},
        {"Nimbrel|Mouse", programFolderBadName},
        {"Nimbrel/Mouse", programFolderBadName},
        {"Nimbrel\tMouse", programFolderBadName},
        {"Nimbrel.", programFolderBadName},
        {"Nimbrel \\Mouse", programFolderBadName},
        {"", programFolderBadName},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CheckProgramFolder(c.folder.c_str(), programs.c_str()), c.problem) << c.folder;
    // A null folder gets the same answer as an empty one.
    EXPECT_EQ(CheckProgramFolder(nullptr, programs.c_str()), programFolderBadName);
    // Without the user's Programs folder the shortcuts would land in the current drive's root.
    for (const char* pszPrograms : {"", "Programs", static_cast<const char*>(nullptr)})
        EXPECT_EQ(CheckProgramFolder("Nimbrel", pszPrograms), programFolderNoBase) << (pszPrograms ? pszPrograms : "null");
    g_szSourceFolder[0] = '\0';
    // The "%s" in the folder name has to come out unchanged, which shows that the name is inserted
    // as text and not used as a format.
    EXPECT_EQ(std::string(ProgramFolderProblemText(programFolderBadName, "..\\%s").ToAnsi()),
              "The program folder ..\\%s is not allowed: it must be a folder name, or names separated by "
              "backslashes, below the Programs folder, without a drive, a leading backslash, . or .., and a "
              "name cannot hold * ? \" < > | or a colon, and cannot end with a space or a dot.");
    EXPECT_EQ(std::string(ProgramFolderProblemText(programFolderTooLong, "x").ToAnsi()),
              "The path is too long. Please choose a shorter one.");
    EXPECT_EQ(std::string(ProgramFolderProblemText(programFolderUsable, "x").ToAnsi()), "");
}

TEST_F(TargetCheck, UsableFolderIsLeftAsItWas)
{
    const std::string root = m_root + "\\checked", existing = root + "\\existing";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA(existing.c_str(), nullptr);
    WriteFileBytes(existing + "\\kept.txt", "kept");
    // Covers an existing folder, the same with a closing backslash, three missing levels below it,
    // and a missing path with a space in its name.
    for (const std::string& path :
         {existing, existing + "\\", existing + "\\new\\deeper\\still", root + "\\Program Files\\Mouse"}) {
        EXPECT_EQ(CheckTargetFolder(path.c_str()), targetUsable) << path;
        // The list must match exactly, so a probe file or a level created for the check and not
        // removed would fail here. The file that was there before must remain too.
        EXPECT_EQ(PathsBelow(root), (std::vector<std::string>{existing, existing + "\\kept.txt"})) << path;
    }
}

TEST_F(TargetCheck, DoubleByteNamesAreSteppedThroughByCharacter)
{
    // Asks the system's ANSI code page. Where 0x95 is no lead byte, these names would be read as
    // single characters and a real backslash.
    if (!IsDBCSLeadByte(0x95))
        GTEST_SKIP() << "needs a double-byte system code page (code page " << GetACP() << ")";
    // In code page 932 "表" and "ソ" end in the byte of a backslash, "ポ" in the byte of "|".
    const std::string names[] = {"\x95\x5c", "\x83\x5c", "\x81\x5b\x83\x7c"};
    for (const std::string& name : names) {
        std::string path = m_root + "\\" + name + "\\" + name;
        EXPECT_EQ(CheckTargetFolder(path.c_str()), targetUsable) << path;
        // Here a real backslash follows a character whose second byte has the same value. Taking
        // off the closing separator must not take half of the character with it.
        EXPECT_EQ(CheckTargetFolder((path + "\\").c_str()), targetUsable) << path;
    }
    for (const std::string& name : names)
        EXPECT_FALSE(FolderExists(m_root + "\\" + name));
    // 130 characters of two bytes each are within the edit box's 259 characters but not
    // within the 259 bytes of a path.
    std::string wide = "C:\\";
    for (int i = 0; i < 130; ++i)
        wide += "\x95\x5c";
    // The path has 3 + 130 = 133 characters but 3 + 260 = 263 bytes, so a limit counted in
    // characters would let it through.
    EXPECT_EQ(CheckTargetFolder(wide.c_str()), targetTooLong);
}

TEST_F(TargetCheck, FolderThatCannotBeWritten)
{
    const std::string root = m_root + "\\checked", locked = root + "\\locked";
    CreateDirectoryA(root.c_str(), nullptr);
    CreateDirectoryA(locked.c_str(), nullptr);
    WriteFileBytes(root + "\\a file", "file");
    // A file stands where the path needs a folder, so the levels below it cannot be created.
    EXPECT_EQ(CheckTargetFolder((root + "\\a file\\Mouse").c_str()), targetNotWritable);
    ReadOnlyFolder readOnly(locked);
    ASSERT_TRUE(readOnly.Ready()) << "mounting needs root";
    EXPECT_EQ(CheckTargetFolder(locked.c_str()), targetNotWritable);
    EXPECT_EQ(CheckTargetFolder((locked + "\\Mouse").c_str()), targetNotWritable);
    // Neither the refused paths nor their probes may leave anything: just the file and the folder
    // made above are listed.
    EXPECT_EQ(PathsBelow(root), (std::vector<std::string>{root + "\\a file", locked}));
}

TEST_F(TargetCheck, DiskWithoutTheSpaceNeeded)
{
    // This drive cannot even take a file of 300 KB, as FailedCopyLeavesNothingWhereNothingWas
    // shows, so it is well below the 2.00 MB the setup asks for.
    SmallDrive drive('R', 200);
    ASSERT_TRUE(drive.Ready()) << "mounting needs root";
    CreateDirectoryA((drive.Root() + "existing").c_str(), nullptr);
    // Free space must be found for folders that do not exist yet, one or two levels deep, as well
    // as for an existing one.
    for (const std::string& path : {drive.Root() + "Mouse", drive.Root() + "Mouse\\Files", drive.Root() + "existing"})
        EXPECT_EQ(CheckTargetFolder(path.c_str()), targetNoSpace) << path;
    // The root ends in a backslash. It is cut to "R:" so that the paths listed are joined with one
    // backslash and not two.
    EXPECT_EQ(PathsBelow(drive.Root().substr(0, 2)), (std::vector<std::string>{drive.Root() + "existing"}));
}

TEST_F(TargetCheck, MessagesNameThePathAndNeverFormatIt)
{
    g_szSourceFolder[0] = '\0';
    // The path holds "%s%n" on purpose: both must appear in the message as they are, since reading
    // them as format codes would fetch arguments that were never passed.
    EXPECT_EQ(std::string(TargetProblemText(targetNoSpace, "R:\\%s%n").ToAnsi()),
              "There is not enough free space for R:\\%s%n. Setup needs 2.00 MB.");
    EXPECT_EQ(std::string(TargetProblemText(targetNotWritable, "C:\\x").ToAnsi()),
              "Setup cannot create or write to the folder C:\\x. Please choose another folder.");
    EXPECT_EQ(std::string(TargetProblemText(targetUsable, "C:\\x").ToAnsi()), "");
    // Relies on the problems being numbered without gaps from targetEmpty to targetInPackage. One
    // added after targetInPackage is not covered until this bound is moved.
    for (int n = targetEmpty; n <= targetInPackage; ++n)
        EXPECT_FALSE(TargetProblemText(static_cast<TargetProblem>(n), "C:\\x").IsEmpty()) << n;
}

TEST_F(TargetCheck, SystemPlacesNeedTheirRights)
{
    EXPECT_TRUE(CanWriteSystemPlaces());
    {
        // The braces are needed: with round brackets the line would declare a function instead of
        // an object. The folder is writable again once the object goes out of scope, which the
        // check after the block confirms.
        ReadOnlyFolder drivers{std::string(DriversFolder())};
        ASSERT_TRUE(drivers.Ready()) << "mounting needs root";
        EXPECT_FALSE(CanWriteSystemPlaces());
    }
    EXPECT_TRUE(CanWriteSystemPlaces());
    // The drivers folder is writable again at this point, so a refusal now can come from the Run
    // key alone.
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_READ));
    EXPECT_FALSE(CanWriteSystemPlaces());
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_ALL_ACCESS));
    EXPECT_TRUE(CanWriteSystemPlaces());
    // A key still to be made needs the rights of the key above it.
    CRegistryAccess reg;
    reg.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(reg.OpenKey("Software\\WizTestLocked", TRUE));
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, "Software\\WizTestLocked", KEY_READ));
    // Neither "Missing" nor "Deeper" exists, so the answer comes from the nearest key that does,
    // the locked one. In the next check that is "Software" itself, because WizTestOpen does not
    // exist.
    EXPECT_FALSE(reg.CanWriteKey("Software\\WizTestLocked\\Missing\\Deeper"));
    EXPECT_TRUE(reg.CanWriteKey("Software\\WizTestOpen\\Missing\\Deeper"));
    // Asking about rights must not create the key.
    EXPECT_FALSE(reg.KeyExists("Software\\WizTestOpen"));
    // Full access comes back first, since a key opened for reading cannot be deleted.
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, "Software\\WizTestLocked", KEY_ALL_ACCESS));
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\WizTestLocked");
}

TEST_F(PackageCopy, ReadOnlySourceAndReadOnlyFileInPlace)
{
    const std::string source = m_root + "\\source.dat", destination = m_root + "\\copy.dat";
    WriteFileBytes(source, "new");
    MakeReadOnly(source);
    EXPECT_EQ(CopyInstallFile(source.c_str(), destination.c_str()), copyDone);
    // CopyFile hands the source's attributes on to the copy, so the read-only mark has to be taken
    // off afterwards. Otherwise a later install or uninstall would be refused at this file.
    EXPECT_FALSE(IsReadOnly(destination));
    // A read-only file of the product in place is replaced.
    SetFileAttributesA(destination.c_str(), FILE_ATTRIBUTE_NORMAL);
    WriteFileBytes(destination, "old");
    MakeReadOnly(destination);
    EXPECT_EQ(CopyInstallFile(source.c_str(), destination.c_str()), copyDone);
    EXPECT_EQ(ReadFileBytes(destination), "new");
    EXPECT_FALSE(IsReadOnly(destination));
    EXPECT_EQ(InstallFailureCount(), 0);
}

TEST_F(PackageCopy, NewerVersionInPlaceStays)
{
    unsigned long long nOlder = 0, nNewer = 0;
    ASSERT_TRUE(GetFileVersion(OlderVersioned().c_str(), nOlder));
    ASSERT_TRUE(GetFileVersion(NewerVersioned().c_str(), nNewer));
    EXPECT_EQ(nOlder, (5ull << 48) | (20ull << 32));
    EXPECT_EQ(nNewer, (9ull << 48) | (1ull << 32));
    unsigned long long nNone = 0;
    const std::string plain = m_root + "\\plain.sys", inPlace = m_root + "\\inplace.sys";
    WriteFileBytes(plain, "no version");
    EXPECT_FALSE(GetFileVersion(plain.c_str(), nNone));

    // The file in place stays in one case, when both files have a version and its own is higher.
    // Equal versions are copied again, and so is a pair in which either file has no version.
    const struct {
        std::string inPlace, source;
        CopyOutcome outcome;
    } cases[] = {
        {NewerVersioned(), OlderVersioned(), copyKeptNewer},
        {OlderVersioned(), NewerVersioned(), copyDone},
        {OlderVersioned(), OlderVersioned(), copyDone},
        {plain, OlderVersioned(), copyDone},
        {NewerVersioned(), plain, copyDone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inPlace + " <- " + c.source);
        ASSERT_TRUE(CopyFileA(c.inPlace.c_str(), inPlace.c_str(), FALSE));
        EXPECT_EQ(CopyInstallFile(c.source.c_str(), inPlace.c_str()), c.outcome);
        // The content is compared as well, so an outcome that does not match what happened to the
        // file is caught.
        EXPECT_EQ(ReadFileBytes(inPlace), ReadFileBytes(c.outcome == copyKeptNewer ? c.inPlace : c.source));
    }
    EXPECT_EQ(InstallFailureCount(), 0);
}

TEST_F(PackageCopy, FailedCopyLeavesNothingWhereNothingWas)
{
    SmallDrive drive('R', 200);
    ASSERT_TRUE(drive.Ready()) << "mounting needs root";
    const std::string big = m_root + "\\big.dat", small = m_root + "\\small.dat";
    // 300 KB does not fit on the drive, so this copy fails for lack of space and not for want of a
    // source.
    WriteFileBytes(big, std::string(300 * 1024, 'x'));
    WriteFileBytes(small, "small");
    const std::string full = drive.Root() + "big.dat", kept = drive.Root() + "kept.dat";
    EXPECT_EQ(CopyInstallFile(big.c_str(), full.c_str()), copyFailed);
    EXPECT_FALSE(FileExists(full));
    // The space the failed copy took is free again.
    EXPECT_EQ(CopyInstallFile(small.c_str(), (drive.Root() + "small.dat").c_str()), copyDone);
    // A file that was there before keeps its place (and its attributes).
    WriteFileBytes(kept, "kept");
    MakeReadOnly(kept);
    EXPECT_EQ(CopyInstallFile(big.c_str(), kept.c_str()), copyFailed);
    EXPECT_TRUE(FileExists(kept));
    // Replacing a read-only file means taking the mark off first, so a failed copy has to set it
    // again. The file's bytes are not compared here.
    EXPECT_TRUE(IsReadOnly(kept));
    // The third kind of failure: the source does not exist, and no empty destination may appear in
    // its place.
    EXPECT_EQ(CopyInstallFile((m_root + "\\missing.dat").c_str(), (drive.Root() + "missing.dat").c_str()), copyFailed);
    EXPECT_FALSE(FileExists(drive.Root() + "missing.dat"));

    // Two copies failed for lack of space and one for its source. Each is listed under its
    // destination path, in the order in which it happened.
    EXPECT_EQ(InstallFailureCount(), 3);
    EXPECT_EQ(std::string(InstallFailureName(0)), full);
    EXPECT_EQ(std::string(InstallFailureName(1)), kept);
    EXPECT_EQ(std::string(InstallFailureName(2)), drive.Root() + "missing.dat");
    SetFileAttributesA(kept.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FailureCounting, ReadOnlyPackageAndNewerDriver)
{
    MakePackage();
    for (const std::string& file : PathsBelow(m_source))
        MakeReadOnly(file);
    // The package brings driver version 5.20 while 9.1 is already in the drivers folder, so the
    // install must keep the one in place without counting that as a failure.
    ASSERT_TRUE(CopyFileA(OlderVersioned().c_str(), (m_launch + "\\PTRFILT.SYS").c_str(), FALSE));
    ASSERT_TRUE(CopyFileA(NewerVersioned().c_str(), DriverPath().c_str(), FALSE));
    std::vector<LogRecord> first = ParseLog(RunInstall());
    // A reinstall from the same read-only package replaces every copy again.
    std::vector<LogRecord> second = ParseLog(RunInstall());
    // The second run finds its own files in place and must write the same log, neither losing
    // records nor adding new ones.
    EXPECT_EQ(first, second);
    EXPECT_EQ(InstallFailureCount(), 0) << InstallFailureName(0).GetString();
    for (const std::string& file : PathsBelow(m_target))
        EXPECT_FALSE(IsReadOnly(file)) << file;
    EXPECT_EQ(ReadFileBytes(DriverPath()), ReadFileBytes(NewerVersioned()));
    // The kept driver is not the setup's own, so no record may name it; an uninstall that follows
    // the log would otherwise remove it.
    for (const LogRecord& r : second)
        EXPECT_NE(r.text, DriverPath());
    EXPECT_EQ(second.size(), 20u);
    // Windows refuses to delete read-only files, so the marks are taken off before the folder is
    // left for a later cleanup.
    for (const std::string& file : PathsBelow(m_source))
        SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(FailureCounting, EveryKindOfFailureIsCountedAndTheFirstFewNamed)
{
    MakePackage();
    // Takes away the sources of three files: two language files and prefs.ini. The locked Run key
    // adds the fourth failure.
    RemoveTree(m_source + "\\enu");
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_READ));
    RunInstall();
    // Rights are given back right after the run and before the results are checked, so a wrong
    // result cannot leave the key locked.
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kRunKey, KEY_ALL_ACCESS));
    EXPECT_EQ(InstallFailureCount(), 4);
    // The order is that of the installation steps, with copies before registration. A registry
    // failure is named by root, key and value.
    const std::string expected[] = {m_target + "\\ptrres.dll", m_target + "\\langsel.dll", m_target + "\\prefs.ini",
                                    std::string("HKEY_LOCAL_MACHINE\\") + kRunKey + "\\CORVANEAUTO"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(std::string(InstallFailureName(i)), expected[i]);

    g_szSourceFolder[0] = '\0';
    std::string report = InstallFailureReport().ToAnsi().GetString();
    EXPECT_EQ(report, "Setup could not install 4 of its items:\r\n\r\n" + expected[0] + "\r\n" + expected[1] + "\r\n" +
                          expected[2] + "\r\n" + expected[3] +
                          "\r\n\r\nThe product may not work as it should. Please remove the cause and run Setup again.");

    // Beyond the first few only the count grows.
    ResetInstallFailures();
    EXPECT_TRUE(InstallFailureReport().IsEmpty());
    // Notes items 0 to 6. The count reaches 7, but the report names items 0 to 4 and then shows
    // "..." for the rest.
    for (int i = 0; i < 7; ++i)
        NoteInstallFailure(("item " + std::to_string(i)).c_str());
    EXPECT_EQ(InstallFailureCount(), 7);
    report = InstallFailureReport().ToAnsi().GetString();
    EXPECT_NE(report.find("item 4\r\n..."), std::string::npos) << report;
    EXPECT_EQ(report.find("item 5"), std::string::npos) << report;
}

// A drive without a disk must not raise the system's "no disk" box before the setup's own
// message: every probe of the target runs with critical-error boxes off, and the mode the
// process had is back afterwards.
TEST_F(TargetCheck, ProbesWithoutTheSystemsNoDiskBox)
{
    // Starts from a known mode of 0, so the flag in the list can only have been set by the check,
    // and the comparison with 0 afterwards shows that it was taken back.
    const UINT nBefore = SetErrorMode(0);
    g_errorModes.clear();
    {
        ImportHook attributes("kernel32.dll", "GetFileAttributesA", reinterpret_cast<void*>(GetFileAttributesNotingMode));
        ImportHook create("kernel32.dll", "CreateDirectoryA", reinterpret_cast<void*>(CreateDirectoryNotingMode));
        ASSERT_TRUE(attributes.IsActive() && create.IsActive());
        // Both pointers must be set before CheckTargetFolder runs, because its calls already go to
        // the wrappers.
        g_pfnGetFileAttributes = reinterpret_cast<DWORD(WINAPI*)(LPCSTR)>(attributes.Original());
        g_pfnCreateDirectory = reinterpret_cast<BOOL(WINAPI*)(LPCSTR, LPSECURITY_ATTRIBUTES)>(create.Original());
        // Two levels of this path do not exist, so the check has to create folders as well as ask
        // for attributes.
        EXPECT_EQ(CheckTargetFolder((m_root + "\\probed\\Mouse").c_str()), targetUsable);
        EXPECT_EQ(CurrentErrorMode(), 0u);
    }
    SetErrorMode(nBefore);
    // With an empty list the loop below would pass without testing anything. This shows that the
    // hooked functions were really called.
    ASSERT_FALSE(g_errorModes.empty());
    for (UINT nMode : g_errorModes)
        EXPECT_TRUE(nMode & SEM_FAILCRITICALERRORS) << nMode;
}
