#include <gtest/gtest.h>
#include "framework/CString.h"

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

    CString s("C:\\dir");
    EXPECT_EQ(s.GetBuffer(0x7FFFFFF0), nullptr);
    EXPECT_EQ(s, "C:\\dir");
    EXPECT_EQ(s.GetBufferSetLength(0x7FFFFFF0), nullptr);
    EXPECT_EQ(s.GetLength(), 6);
    s += s;  // its own text, appended
    EXPECT_EQ(s, "C:\\dirC:\\dir");
    s.Format("%s|%s", s.GetString(), "x");  // its own text as an argument
    EXPECT_EQ(s, "C:\\dirC:\\dir|x");
}
