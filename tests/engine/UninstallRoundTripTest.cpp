#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>
#include "EngineFixture.h"
#include "core/SetupState.h"
#include "support/Uninstaller.h"

namespace {
class UninstallRoundTripTest : public EngineTest {};

// A folder name for each code page; the double-byte ones have a character whose trail
// byte is 0x5C, the backslash.
struct FolderName {
    UINT codePage;
    const char* what;
    std::string name;
};
const FolderName kFolderNames[] = {
    {1252, "single-byte", "Nimbrel Mouse"},
    {932, "katakana so", "\x83\x7D\x83\x45\x83\x58\x83\x5C\x83\x74\x83\x67"},  // マウスソフト
    {936, "hanzi qian", "\x9C\x5C\xC9\xAB"},                                   // 淺色
    {950, "hanzi gong", "\xA5\x5C\xAF\xE0"},                                   // 功能
};

// The sample package installed into a new parent and target folder and a program folder of
// that name, then its own uninstaller: every folder made is logged, parents first and right
// before the target, none is made from part of a name, and the uninstaller takes them all.
TEST_F(UninstallRoundTripTest, PackageUninstallerRemovesEveryFolderTheSetupMade)
{
    const FolderName* pCase = nullptr;
    for (const FolderName& c : kFolderNames)
        if (c.codePage == GetACP())
            pCase = &c;
    if (!pCase)
        GTEST_SKIP() << "no folder name for code page " << GetACP();
    SCOPED_TRACE(pCase->what);
    const std::string& name = pCase->name;

    const std::string package = SamplePackageDir();
    ASSERT_FALSE(package.empty());
    ASSERT_TRUE(CopyTree(package, m_root + "\\package"));
    const std::string launch = package.substr(0, package.rfind('\\')) + "\\launchdir";
    const std::string parent = m_root + "\\" + name;
    UseFolders(m_root + "\\package", launch, parent + "\\" + name);
    g_product.pszProgramFolder = const_cast<char*>(name.c_str());
    const std::string programFolder = ProgramsFolder() + "\\" + name;
    RemoveTree(programFolder);
    const std::vector<std::string> programsBefore = NamesInFolder(ProgramsFolder());

    std::vector<LogRecord> records = ParseLog(RunInstall());
    std::vector<LogRecord> folders;
    for (const LogRecord& r : records)
        if (r.type == 254 || r.type == 252)
            folders.push_back(r);
    const std::vector<LogRecord> expected = {
        {254, m_target + "\\RES"}, {254, parent}, {254, m_target}, {252, programFolder}};
    EXPECT_EQ(folders, expected);
    EXPECT_EQ(records.size(), 23u) << testing::PrintToString(records);
    // Beside the fixture's own folders, only the new parent.
    std::vector<std::string> rootBefore = NamesInFolder(m_root);
    std::vector<std::string> withParent = {name, "launch", "package", "src"};
    std::sort(withParent.begin(), withParent.end());
    EXPECT_EQ(rootBefore, withParent);
    EXPECT_EQ(NamesInFolder(parent), std::vector<std::string>{name});

    std::string report;
    EXPECT_EQ(RunUninstaller("\"" + m_target + "\\remove00.exe\" /S", report), 0) << report;
    EXPECT_EQ(report.find(" kept "), std::string::npos) << report;
    EXPECT_EQ(NamesInFolder(m_root), (std::vector<std::string>{"launch", "package", "src"}));
    EXPECT_EQ(NamesInFolder(ProgramsFolder()), programsBefore);
    EXPECT_FALSE(FileExists(DriverPath()));
}
}  // namespace
