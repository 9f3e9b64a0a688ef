#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "framework/CString.h"
#include "framework/PathText.h"
#include "framework/Paths.h"
#include "support/TestEnv.h"

namespace {
// A folder name whose double-byte character has 0x5C, the backslash, as its trail byte,
// in the code page that has it.
struct TrailBackslash {
    UINT codePage;
    const char* what;
    std::string name;
};
const TrailBackslash kTrailBackslashes[] = {
    {932, "katakana so", "\x83\x7D\x83\x45\x83\x58\x83\x5C\x83\x74\x83\x67"},  // マウスソフト
    {932, "kanji hyo", "\x95\x5C\x8E\xA6"},                                    // 表示
    {936, "hanzi qian", "\x9C\x5C\xC9\xAB"},                                   // 淺色
    {950, "hanzi gong", "\xA5\x5C\xAF\xE0"},                                   // 功能
};

std::vector<TrailBackslash> CasesOfThisCodePage()
{
    std::vector<TrailBackslash> cases;
    for (const TrailBackslash& c : kTrailBackslashes)
        if (c.codePage == GetACP())
            cases.push_back(c);
    return cases;
}

TEST(PathText, FindsCharactersNeverTrailBytes)
{
    std::vector<TrailBackslash> cases = CasesOfThisCodePage();
    if (cases.empty())
        GTEST_SKIP() << "code page " << GetACP() << " has no double-byte characters";
    for (const TrailBackslash& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = "C:\\" + c.name + "\\" + c.name;
        const int second = 3 + static_cast<int>(c.name.size());
        EXPECT_EQ(FindChar(path.c_str(), '\\'), 2);
        EXPECT_EQ(FindChar(path.c_str(), '\\', 3), second);
        EXPECT_EQ(FindChar(path.c_str(), '\\', 4), second);  // a start inside a character
        EXPECT_EQ(FindLastChar(path.c_str(), '\\'), second);
        EXPECT_EQ(FindText(path.c_str(), "\\", 3), second);
        EXPECT_EQ(FindLastChar(c.name.c_str(), '\\'), -1);
        EXPECT_EQ(CString(path.c_str()).ReverseFind('\\'), second);

        // A cut keeps whole characters: the first one takes two bytes.
        char buffer[4];
        EXPECT_FALSE(CopyWholeChars(buffer, sizeof buffer, c.name.c_str()));
        EXPECT_EQ(std::string(buffer), c.name.substr(0, 2));
        EXPECT_FALSE(CopyWholeChars(buffer, 2, c.name.c_str()));
        EXPECT_EQ(std::string(buffer), "");
    }
}

TEST(PathText, ByteSearchesOfSingleByteText)
{
    EXPECT_EQ(FindChar("C:\\a\\b", '\\', 3), 4);
    EXPECT_EQ(FindChar("abc", 'x'), -1);
    EXPECT_EQ(FindChar("abc", 'a', 5), -1);
    EXPECT_EQ(FindText("abcabc", "bc", 2), 4);
    EXPECT_EQ(FindText("abc", ""), 0);
    EXPECT_EQ(FindLastChar("", '\\'), -1);
    char buffer[4];
    EXPECT_TRUE(CopyWholeChars(buffer, sizeof buffer, "abc"));
    EXPECT_FALSE(CopyWholeChars(buffer, sizeof buffer, "abcd"));
    EXPECT_STREQ(buffer, "abc");
}

// The folder of a name with a trailing 0x5C is made as one folder: no stray folder named
// after its first bytes, and the folders made are reported parents first.
TEST(CreateDirectoryPath, TrailBackslashMakesNoStrayFolder)
{
    std::vector<TrailBackslash> cases = CasesOfThisCodePage();
    if (cases.empty())
        GTEST_SKIP() << "code page " << GetACP() << " has no double-byte characters";
    for (const TrailBackslash& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string root = FreshFolder("TrailBackslash");
        const std::string parent = root + "\\" + c.name;
        const std::string folder = parent + "\\" + c.name;
        CStringArray created;
        EXPECT_TRUE(CreateDirectoryPath(folder.c_str(), FALSE, &created));
        EXPECT_EQ(NamesInFolder(root), std::vector<std::string>{c.name});
        EXPECT_EQ(NamesInFolder(parent), std::vector<std::string>{c.name});
        ASSERT_EQ(created.GetSize(), 2);
        EXPECT_EQ(std::string(created[0]), parent);
        EXPECT_EQ(std::string(created[1]), folder);

        CStringArray again;
        EXPECT_TRUE(CreateDirectoryPath((folder + "\\file.txt").c_str(), TRUE, &again));
        EXPECT_EQ(again.GetSize(), 0);  // nothing new
    }
}
}  // namespace
