/*
 * Checks how setupm.ini becomes the strings of g_product, and how the default target folder is
 * built from the program files value in the registry and the product's own folder name. The
 * fixture points g_szSourceFolder at a fresh folder; a test writes setupm.ini there, calls one of
 * the reading functions and compares the globals they fill. Tests of the target folder alone skip
 * the file, set the product strings directly and pass a registry key of their own. As the results
 * live in globals shared by all tests, they are cleared around each one.
 */
#include <gtest/gtest.h>
#include <string>
#include "support/RawRegistry.h"
#include "support/KeySecurity.h"
#include "core/SetupState.h"
#include "support/TestEnv.h"

namespace {
// Stands in for the real program files key, so that a test can give it any type and bytes without
// touching the system's own value.
const char kTestKey[] = "Software\\WizTest\\ProgramFiles";

// Makes null visible as "<null>", so that a string that was freed or never set differs in a
// comparison from one that was read as empty.
std::string Str(const char* psz)
{
    return psz ? psz : "<null>";
}

// The "programfilesDir" of the real key, read without the class under test.
std::string ProgramFilesDir()
{
    // Going through c_str() ends the text at the first zero byte, as the raw data of a string
    // value may include its terminator.
    return ReadRawValue(HKEY_LOCAL_MACHINE, kProgramFilesKey, "programfilesDir").data.c_str();
}

// Gives each test an empty source folder, an empty target folder and no test key. The target
// folder must start empty because the fallback of FormDefaultTargetFolder builds on what it
// already holds.
class ProductDescriptionTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_strSource = FreshFolder("product");
        lstrcpynA(g_szSourceFolder, m_strSource.c_str(), kPathBufferSize);
        g_szTargetFolder[0] = '\0';
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\WizTest");
    }
    void TearDown() override
    {
        // Returns the product strings to null, so the next test does not see values left by this
        // one.
        FreeProductDescription();
        g_szSourceFolder[0] = g_szTargetFolder[0] = '\0';
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\WizTest");
    }

    void WriteIni(const std::string& content)
    {
        // A failed ASSERT leaves only this helper: the test is marked as failed but goes on with
        // whatever file is there.
        ASSERT_TRUE(WriteFileBytes(m_strSource + "\\setupm.ini", content));
    }
    // A key of our own in place of the program files key.
    static void PutProgramFiles(DWORD type, const std::string& bytes)
    {
        HKEY hKey;
        // An existing key is opened with its values intact, so a caller that wants a key without
        // the value must delete the key first.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        // Type 0 leaves the key without the value. Otherwise the bytes are stored exactly as
        // given, so a caller that wants a terminated string must include the zero byte in them.
        if (type)
            RegSetValueExA(hKey, "programfilesDir", 0, type,
                           reinterpret_cast<const BYTE*>(bytes.data()),
                           static_cast<DWORD>(bytes.size()));
        RegCloseKey(hKey);
    }
    static void SetKeyAndDir(LPCSTR key, LPCSTR dir)
    {
        SetProductString(g_product.pszProductKey, key);
        SetProductString(g_product.pszTargetDir, dir);
    }

    std::string m_strSource;
};
}  // namespace

TEST_F(ProductDescriptionTest, ReadsTheSevenValues)
{
    // "key" and "[TARGET]" are written in another case than in the other tests, so this also
    // checks that names are matched without regard to case.
    WriteIni("[Product]\r\nProduct=Wheel Mouse\r\nkey=MOUSE.EXE\r\n"
             "[TARGET]\r\nDir=Wheel Mouse\r\nFolder=Wheel Mouse Tools\r\n"
             "[Display Name]\r\nName=The Wheel Mouse\r\n"
             "[Title]\r\nCaptionBar=Mouse Suite\r\nMain=Mouse Setup\r\n");
    ReadProductDescription();
    EXPECT_EQ(Str(g_product.pszProductName), "Wheel Mouse");
    EXPECT_EQ(Str(g_product.pszProductKey), "MOUSE.EXE");
    EXPECT_EQ(Str(g_product.pszTargetDir), "Wheel Mouse");
    EXPECT_EQ(Str(g_product.pszProgramFolder), "Wheel Mouse Tools");
    EXPECT_EQ(Str(g_product.pszDisplayName), "The Wheel Mouse");
    EXPECT_EQ(Str(g_product.pszCaptionBar), "Mouse Suite");
    EXPECT_EQ(Str(g_product.pszMainTitle), "Mouse Setup");

    char szCurrent[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, szCurrent);
    EXPECT_STREQ(g_szCurrentDir, szCurrent);
    std::string programFiles = ProgramFilesDir();
    EXPECT_FALSE(programFiles.empty());
    // Reading the description also forms the default target folder, here from the real program
    // files key and the Dir value.
    EXPECT_EQ(std::string(g_szTargetFolder), programFiles + "\\Wheel Mouse");
}

TEST_F(ProductDescriptionTest, MissingFileGivesEmptyStringsAndAnEmptyDir)
{
    ReadProductDescription();
    // A missing file leaves the members as empty strings, not null; null is kept for a description
    // that was freed.
    for (char* psz : {g_product.pszProductName, g_product.pszProductKey, g_product.pszTargetDir,
                      g_product.pszProgramFolder, g_product.pszDisplayName,
                      g_product.pszCaptionBar, g_product.pszMainTitle})
        EXPECT_EQ(Str(psz), "");
    // A folder is kept without a final backslash.
    EXPECT_EQ(std::string(g_szTargetFolder), ProgramFilesDir());
}

TEST_F(ProductDescriptionTest, ValuesAreCutTo259AndReplacedOnTheNextRead)
{
    WriteIni("[Product]\r\nProduct=" + std::string(300, 'p') + "\r\n[Target]\r\nDir=First\r\n");
    ReadProductDescription();
    // 259 characters and the terminator fill a path buffer of 260, so the last 41 of the 300 are
    // dropped.
    EXPECT_EQ(Str(g_product.pszProductName), std::string(259, 'p'));

    WriteIni("[Product]\r\nProduct=Second\r\n[Target]\r\nDir=\r\n");
    // There is no free between the two reads: the second must replace the strings of the first,
    // also where the new value is empty.
    ReadProductDescription();
    EXPECT_EQ(Str(g_product.pszProductName), "Second");
    EXPECT_EQ(Str(g_product.pszTargetDir), "");
    EXPECT_EQ(std::string(g_szTargetFolder), ProgramFilesDir());

    FreeProductDescription();
    EXPECT_EQ(g_product.pszProductName, nullptr);
    EXPECT_EQ(g_product.pszMainTitle, nullptr);
    // A second free finds only null pointers and must leave them so.
    FreeProductDescription();
    EXPECT_EQ(g_product.pszTargetDir, nullptr);
}

TEST_F(ProductDescriptionTest, DefaultTargetFolderFromTheProgramFilesKey)
{
    using namespace std::string_literals;
    const struct {
        const char* what;
        DWORD type;
        std::string data;
        std::string expected;
    } cases[] = {
        {"string", REG_SZ, "D:\\Apps\0"s, "D:\\Apps\\Mouse"},
        {"with spaces", REG_SZ, "C:\\Program Files (x86)\0"s, "C:\\Program Files (x86)\\Mouse"},
        {"expandable, kept as stored", REG_EXPAND_SZ, "%SystemDrive%\\Apps\0"s, "%SystemDrive%\\Apps\\Mouse"},
        {"missing value", 0, "", "\\Mouse"},
        {"not a string", REG_DWORD, "\1\0\0\0"s, "\\Mouse"},
        {"longer than a read gives", REG_SZ, std::string(255, 'a') + '\0', "\\Mouse"},
        // Backslashes made single, so that the check does not refuse the default.
        {"ending in a backslash", REG_SZ, "C:\\Program Files\\\0"s, "C:\\Program Files\\Mouse"},
        {"doubled backslashes", REG_SZ, "C:\\\\Program Files\\\\\0"s, "C:\\Program Files\\Mouse"},
        {"a drive's root", REG_SZ, "D:\\\0"s, "D:\\Mouse"},
        {"a share", REG_SZ, "\\\\server\\share\\\0"s, "\\\\server\\share\\Mouse"},
    };
    for (const auto& c : cases) {
        // Without this the value of the row before would survive, and "missing value" would see
        // the data of "expandable, kept as stored".
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kTestKey);
        PutProgramFiles(c.type, c.data);
        SetKeyAndDir("MOUSE.EXE", "Mouse");
        // No expected result contains this folder: once the key opens, the old target folder is
        // dropped, even if the value is missing or unusable.
        lstrcpyA(g_szTargetFolder, "C:\\Earlier");
        FormDefaultTargetFolder(kTestKey);
        EXPECT_EQ(std::string(g_szTargetFolder), c.expected) << c.what;
    }
}

TEST_F(ProductDescriptionTest, KeyThatCannotBeOpenedGivesTheFallback)
{
    SetKeyAndDir("MOUSE.EXE", "Mouse");
    FormDefaultTargetFolder("Software\\WizTest\\Missing");
    // The fallback joins the old target folder, the product key and the target dir with
    // backslashes; with an empty old folder the result begins with a backslash.
    EXPECT_STREQ(g_szTargetFolder, "\\MOUSE.EXE\\Mouse");
    // The fallback starts from what the target folder held before.
    lstrcpyA(g_szTargetFolder, "C:\\Earlier");
    FormDefaultTargetFolder("Software\\WizTest\\Missing");
    EXPECT_STREQ(g_szTargetFolder, "C:\\Earlier\\MOUSE.EXE\\Mouse");
    g_szTargetFolder[0] = '\0';
    SetKeyAndDir("", "Mouse");
    FormDefaultTargetFolder("Software\\WizTest\\Missing");
    // An empty product key still gets its separator: "" + "\" + "" + "\" + "Mouse" gives two
    // backslashes, which the fallback does not merge.
    EXPECT_STREQ(g_szTargetFolder, "\\\\Mouse");

    // A key that may be read but not opened for full access counts as not opened
    // (the 9x registry has no access control).
    if (GetVersion() & 0x80000000)
        return;
    using namespace std::string_literals;
    PutProgramFiles(REG_SZ, "D:\\Apps\0"s);
    ASSERT_TRUE(RestrictKey(HKEY_LOCAL_MACHINE, kTestKey, KEY_READ));
    g_szTargetFolder[0] = '\0';
    SetKeyAndDir("MOUSE.EXE", "Mouse");
    FormDefaultTargetFolder(kTestKey);
    EXPECT_STREQ(g_szTargetFolder, "\\MOUSE.EXE\\Mouse");
    // Full access is given back so that TearDown can delete the key.
    RestrictKey(HKEY_LOCAL_MACHINE, kTestKey, KEY_ALL_ACCESS);
}

TEST_F(ProductDescriptionTest, TargetFolderThatDoesNotFitIsLeftEmpty)
{
    using namespace std::string_literals;
    std::string base = "C:\\" + std::string(200, 'b');
    PutProgramFiles(REG_SZ, base + '\0');
    // base (203) + "\" + 55 = 259 characters: fits exactly.
    SetKeyAndDir("K", std::string(55, 'd').c_str());
    FormDefaultTargetFolder(kTestKey);
    EXPECT_EQ(std::string(g_szTargetFolder), base + "\\" + std::string(55, 'd'));

    // One character more makes 203 + 1 + 56 = 260, which leaves no room for the terminator. The
    // result is an empty folder, not a shortened path that would name another place.
    SetKeyAndDir("K", std::string(56, 'd').c_str());
    FormDefaultTargetFolder(kTestKey);
    EXPECT_STREQ(g_szTargetFolder, "");

    // The same rule holds for the fallback.
    lstrcpyA(g_szTargetFolder, base.c_str());
    // 203 + 1 + 40 + 1 + 40 = 285 characters, well over the 259 that fit.
    SetKeyAndDir(std::string(40, 'k').c_str(), std::string(40, 'd').c_str());
    FormDefaultTargetFolder("Software\\WizTest\\Missing");
    EXPECT_STREQ(g_szTargetFolder, "");
}

namespace {
// Files the one reading of setupm.ini must read as the system's profile functions do.
struct ProfileCase {
    const char* pszName;
    // Empty marks the case whose content the test builds itself.
    const char* pszContent;
};
const ProfileCase kProfileCases[] = {
    {"doubled keys and sections", "[Product]\nProduct=First\nPRODUCT=Second\n[Target]\nDir=One\n"
                                  "[product]\nProduct=Third\nKey=Late\n[Target]\nFolder=Late\n"},
    {"white space, quotes and case", "  [ Product ]  \r\n  product  =  \"Quoted Name\"  \r\n[TITLE]\r\nmain='Single'\r\n"
                                     "CaptionBar = a = b \r\n[Target]\r\nDir=\"half\r\n"},
    {"keys before any section and lines without =", "Product=Outside\n[Product]\nKey\nProduct\n[Display Name]\nName=\n"},
    {"a byte-order mark and no final line end", "\xEF\xBB\xBF[Product]\nProduct=Marked\n[Target]\nDir=End"},
    {"a value longer than a path", ""},  // filled in by the test
};
}  // namespace

TEST_F(ProductDescriptionTest, OneReadOfTheFileGivesWhatTheProfileFunctionsGive)
{
    for (const ProfileCase& c : kProfileCases) {
        SCOPED_TRACE(c.pszName);
        std::string content = c.pszContent;
        if (content.empty())
            content = "[Title]\nMain=" + std::string(300, 'm') + "\n[Product]\nProduct=P\n";
        WriteIni(content);
        ReadProductDescription();
        // The profile functions need the full path: they look for a bare file name in the Windows
        // folder.
        const std::string file = m_strSource + "\\setupm.ini";
        for (const ProductMemberSource& source : ProductMembers) {
            // The buffer has the size of a path, so the system's function cuts the value of 300
            // characters to the same length that the product string must have.
            char szExpected[kPathBufferSize] = "";
            GetPrivateProfileStringA(source.pszSection, source.pszKey, "", szExpected, sizeof szExpected, file.c_str());
            // Each row of ProductMembers names a section, a key and the member that receives the
            // value, so a member added to that table is compared here too.
            EXPECT_EQ(Str(g_product.*source.pMember), szExpected) << source.pszSection << "/" << source.pszKey;
        }
    }
}

// The package check and the product description in one read: a folder it refuses leaves the
// description empty, one it takes gives the values without the default target folder yet.
TEST_F(ProductDescriptionTest, ReadSetupPackageTakesWhatIsSetupPackageTakes)
{
    struct Row {
        const char* pszName;
        const char* pszContent;  // null: no setupm.ini
        std::string folder;
        BOOL bTaken;
    };
    // The last two rows carry the content of a good package, so their refusal comes from the
    // folder name alone.
    const Row rows[] = {
        {"a package", "[Product]\nProduct=Mouse\n[Target]\nDir=Mouse Dir\n", m_strSource, TRUE},
        {"no product name", "[Product]\nKey=K\n[Target]\nDir=Mouse Dir\n", m_strSource, FALSE},
        {"no target folder", "[Product]\nProduct=Mouse\n[Target]\nDir=\n", m_strSource, FALSE},
        {"no setupm.ini", nullptr, m_strSource, FALSE},
        {"a relative folder", "[Product]\nProduct=Mouse\n[Target]\nDir=Mouse Dir\n", "product", FALSE},
        {"a folder that is not there", "[Product]\nProduct=Mouse\n[Target]\nDir=Mouse Dir\n", m_strSource + "\\none", FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pszName);
        // Removes the file of the row before, so that the row without content really finds none.
        DeleteFileA((m_strSource + "\\setupm.ini").c_str());
        if (row.pszContent)
            WriteIni(row.pszContent);
        // An old value shows what happens to the description: a package that is taken replaces it
        // with "", as its file has no CaptionBar, and a refused one leaves null.
        SetProductString(g_product.pszCaptionBar, "left from before");
        g_szTargetFolder[0] = '\0';
        EXPECT_EQ(IsSetupPackage(row.folder.c_str()), row.bTaken);
        // Both functions get the same folder and must agree on it.
        EXPECT_EQ(ReadSetupPackage(row.folder.c_str()), row.bTaken);
        EXPECT_EQ(Str(g_product.pszProductName), row.bTaken ? "Mouse" : "<null>");
        EXPECT_EQ(Str(g_product.pszTargetDir), row.bTaken ? "Mouse Dir" : "<null>");
        EXPECT_EQ(Str(g_product.pszCaptionBar), row.bTaken ? "" : "<null>");
        // Stays empty for a package that is taken too: forming the default folder is a separate
        // step.
        EXPECT_STREQ(g_szTargetFolder, "");
        FreeProductDescription();
    }
}
