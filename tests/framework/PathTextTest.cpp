#include <gtest/gtest.h>
#include <algorithm>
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

namespace {
// Bytes placed so that the last one is followed by a page no one may touch: a read past
// the end faults.
class AtPageEnd {
public:
    explicit AtPageEnd(const std::string& bytes)
    {
        m_pPages = static_cast<char*>(VirtualAlloc(nullptr, 2 * 4096, MEM_RESERVE, PAGE_NOACCESS));
        if (m_pPages && VirtualAlloc(m_pPages, 4096, MEM_COMMIT, PAGE_READWRITE)) {
            m_pText = m_pPages + 4096 - bytes.size();
            std::copy(bytes.begin(), bytes.end(), m_pText);
        }
    }
    ~AtPageEnd() { if (m_pPages) VirtualFree(m_pPages, 0, MEM_RELEASE); }
    AtPageEnd(const AtPageEnd&) = delete;
    AtPageEnd& operator=(const AtPageEnd&) = delete;
    const char* Text() const { return m_pText; }

private:
    char* m_pPages = nullptr;
    char* m_pText = nullptr;
};

int Sign(int n) { return n < 0 ? -1 : (n > 0 ? 1 : 0); }

std::string Folded(const std::string& text)
{
    std::string folded = text;
    FoldCase(&folded[0], static_cast<int>(folded.size()));
    return folded;
}
}  // namespace

// Texts compared by whole characters without regard to case, each ending at a no-access
// page with no terminator: a lone lead byte at the end is a character of its own, and the
// order agrees with the folded forms byte for byte.
TEST(PathText, CompareNoCaseByCharStopsAtTheTextsEnd)
{
    struct Case {
        UINT codePage;  // 0: any
        std::string a, b;
        int expected;
    };
    const Case kCases[] = {
        {0, "PTRFILT.sys", "ptrfilt.SYS", 0},
        {0, "C:\\a", "C:\\B", -1},
        {0, "abc", "ab", 1},
        {0, "", "", 0},
        {0, std::string("a\0b", 3), std::string("A\0B", 3), 0},
        {0, "\xFF" "AA\x81", "\xFF" "aa\x81", 0},  // the bytes of the damaged earlier log
        {932, "AA\x81", "AA\x81\x40", -1},          // the lone lead byte ends first
        {932, "\x83\x5C", "\x83\x5C", 0},           // katakana so: its trail byte is no backslash
        {932, "\x83\x5C" "A", "\x83\x5C" "a", 0},
        {932, "\x82\x60", "\x82\x81", 0},           // full-width A and a
        {936, "\x9C\x5C" "X\xB0", "\x9C\x5C" "x\xB0", 0},
        {950, "\xA5\x5C\xAF\xE0", "\xA5\x5C\xAF\xE1", -1},
        {949, "\xB0\xA1" "Z\xB0", "\xB0\xA1" "z\xB0", 0},
    };
    int nRun = 0;
    for (const Case& c : kCases) {
        if (c.codePage && c.codePage != GetACP())
            continue;
        ++nRun;
        SCOPED_TRACE(testing::PrintToString(c.a) + " / " + testing::PrintToString(c.b));
        AtPageEnd a(c.a), b(c.b);
        ASSERT_TRUE(a.Text() && b.Text());
        const int nA = static_cast<int>(c.a.size()), nB = static_cast<int>(c.b.size());
        EXPECT_EQ(Sign(CompareNoCaseByChar(a.Text(), nA, b.Text(), nB)), c.expected);
        EXPECT_EQ(Sign(CompareNoCaseByChar(b.Text(), nB, a.Text(), nA)), -c.expected);
        EXPECT_EQ(Sign(Folded(c.a).compare(Folded(c.b))), c.expected);
        if (c.a.find('\0') == std::string::npos) {
            EXPECT_EQ(Sign(CString(c.a.c_str()).CompareNoCase(c.b.c_str())), c.expected);
        }
    }
    EXPECT_GT(nRun, 0);
}
