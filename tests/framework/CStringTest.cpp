#include <gtest/gtest.h>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>
#include "framework/CString.h"
#include "support/LargeAllocations.h"

namespace {
const bool k64Bit = sizeof(void*) == 8;
}  // namespace

TEST(CString, SearchAndSlices)
{
    CString s("C:\\Program Files\\Setup");
    EXPECT_EQ(s.Find('\\'), 2);
    EXPECT_EQ(s.Find('\\', 3), 16);
    EXPECT_EQ(s.Find("Files"), 11);
    EXPECT_EQ(s.Find("none"), -1);
    EXPECT_EQ(s.ReverseFind('\\'), 16);
    EXPECT_EQ(s.Left(2), "C:");
    EXPECT_EQ(s.Mid(17), "Setup");
    EXPECT_EQ(s.Right(5), "Setup");
    EXPECT_EQ(s.Mid(100), "");
}

TEST(CString, CaseAndComparison)
{
    CString s("ptrFilt.SYS");
    EXPECT_EQ(s.CompareNoCase("PTRFILT.sys"), 0);
    EXPECT_NE(s.Compare("ptrfilt.sys"), 0);
    EXPECT_EQ(CString(s).MakeLower(), "ptrfilt.sys");
    EXPECT_EQ(CString(s).MakeUpper(), "PTRFILT.SYS");
}

TEST(CString, BufferAndFormat)
{
    CString s;
    lstrcpyA(s.GetBuffer(10), "abc");
    s.ReleaseBuffer();
    EXPECT_EQ(s.GetLength(), 3);
    s.Format("%s\\%s", "C:\\dir", "file");
    EXPECT_EQ(s, "C:\\dir\\file");
    EXPECT_EQ(s.Replace("\\", "/"), 2);
    EXPECT_EQ(s, "C:/dir/file");
}

TEST(CString, TextThatCannotBeHadLeavesTheStringAsItWas)
{
    EXPECT_EQ(CString()[0], '\0');  // an empty string reads as its terminator

    // A 32-bit process cannot get 2 GB in one piece; a 64-bit one can, so there the
    // allocator is made to refuse it.
    std::unique_ptr<LargeAllocationsRefused> refused;
    if (k64Bit) {
        refused.reset(new LargeAllocationsRefused);
        ASSERT_TRUE(refused->IsActive()) << "the allocation functions are not imported from msvcrt.dll";
    }
    CString s("C:\\dir");
    EXPECT_EQ(s.GetBuffer(0x7FFFFFF0), nullptr);
    EXPECT_EQ(s, "C:\\dir");
    EXPECT_EQ(s.GetBufferSetLength(0x7FFFFFF0), nullptr);
    EXPECT_EQ(s.GetLength(), 6);
    if (refused) {
        EXPECT_EQ(refused->Refused(), std::vector<size_t>(2, 0x7FFFFFF1u));
    }
    refused.reset();
    s += s;  // its own text, appended
    EXPECT_EQ(s, "C:\\dirC:\\dir");
    s.Format("%s|%s", s.GetString(), "x");  // its own text as an argument
    EXPECT_EQ(s, "C:\\dirC:\\dir|x");
}

// Two texts whose lengths together pass the int range: the string keeps its text, whether
// the other text is a string, a terminated text or the string itself.
TEST(CString, TextsTogetherLongerThanAStringHoldsLeaveItAsItWas)
{
    if (!k64Bit)
        GTEST_SKIP() << "a 32-bit process cannot hold a text of 2 GB, so two texts cannot together pass the int range";
    const int nLong = INT_MAX - 4;
    CString s;
    char* p = s.GetBufferSetLength(nLong);
    ASSERT_NE(p, nullptr) << "a 64-bit process gets 2 GB";
    p[0] = 'a';
    p[nLong - 1] = 'z';

    s += "01234";  // one more than an int holds
    s += CString("0123456789");
    s += s;  // its own text: refused before a copy of it is made
    EXPECT_EQ(s.GetLength(), nLong);
    EXPECT_EQ(s[0], 'a');
    EXPECT_EQ(s[nLong - 1], 'z');
    EXPECT_EQ(s[nLong], '\0');
    EXPECT_EQ(s.GetString(), p);
}
