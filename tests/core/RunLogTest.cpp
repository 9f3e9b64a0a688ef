#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/RunLog.h"
#include "support/ImportHook.h"
#include "support/TestEnv.h"

namespace {
// The system's conversion as Windows 95 has it: no UTF-8 (the call fails); every code page
// it was asked for is kept.
std::vector<UINT> g_codePagesAsked;
decltype(&::WideCharToMultiByte) g_pfnRealToMultiByte = nullptr;

int WINAPI WideCharToMultiByteOf95(UINT nCodePage, DWORD dwFlags, LPCWCH pszWide, int nWide, LPSTR pszOut, int nOut,
                                   LPCCH pszDefault, LPBOOL pbUsedDefault)
{
    g_codePagesAsked.push_back(nCodePage);
    if (nCodePage == CP_UTF8 || nCodePage == CP_UTF7) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    return g_pfnRealToMultiByte(nCodePage, dwFlags, pszWide, nWide, pszOut, nOut, pszDefault, pbUsedDefault);
}

std::vector<std::string> LinesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
        lines.push_back(text.substr(at, end - at));
    if (at < text.size())
        lines.push_back(text.substr(at) + " (no line break)");
    return lines;
}

// "2027-01-03 18:26:42.123 " and the rest of the line.
std::string TextAfterStamp(const std::string& line)
{
    const std::string shape = "dddd-dd-dd dd:dd:dd.ddd ";
    if (line.size() < shape.size())
        return "(no time stamp: " + line + ")";
    for (size_t i = 0; i < shape.size(); ++i) {
        bool bDigit = line[i] >= '0' && line[i] <= '9';
        if (shape[i] == 'd' ? !bDigit : line[i] != shape[i])
            return "(no time stamp: " + line + ")";
    }
    return line.substr(shape.size());
}

TEST(RunLog, LinesHoldTheirTextInUtf8WithoutTheSystemsConversion)
{
    // The texts come in the system code page; these are the same in 1252 and every
    // code page a test runs under by default (ASCII), plus what the code page adds.
    const UINT nCodePage = GetACP();
    ImportHook hook("kernel32.dll", "WideCharToMultiByte", reinterpret_cast<void*>(&WideCharToMultiByteOf95));
    ASSERT_TRUE(hook.IsActive());
    g_pfnRealToMultiByte = reinterpret_cast<decltype(&::WideCharToMultiByte)>(hook.Original());
    g_codePagesAsked.clear();

    const std::string folder = FreshFolder("runlog");
    const std::string path = folder + "\\setup.log";
    ASSERT_TRUE(OpenRunLog(path.c_str()));
    RunLog("answer file: %s", "C:\\pkg\\unattend.ini");
    RunLog("target %s, %d files", "C:\\Programme\\Maus", 12);
    const bool bWestern = nCodePage == 1252;
    if (bWestern)
        RunLog("target %s", "C:\\M\xFCller \x80 \x9C");  // ü, €, œ in 1252
    RunLogFailure(ERROR_FILE_NOT_FOUND, "not copied: %s", "C:\\pkg\\a.dll");
    RunLog("%s", std::string(3000, 'x').c_str());
    CloseRunLog();

    std::vector<std::string> lines = LinesOf(ReadFileBytes(path));
    std::vector<std::string> texts;
    for (const std::string& line : lines)
        texts.push_back(TextAfterStamp(line));
    ASSERT_EQ(bWestern ? 5u : 4u, texts.size()) << ReadFileBytes(path);
    size_t i = 0;
    EXPECT_EQ("answer file: C:\\pkg\\unattend.ini", texts[i++]);
    EXPECT_EQ("target C:\\Programme\\Maus, 12 files", texts[i++]);
    if (bWestern) {
        EXPECT_EQ("target C:\\M\xC3\xBCller \xE2\x82\xAC \xC5\x93", texts[i++]);
    }
    // The system's own text of the error follows its number.
    EXPECT_EQ(0u, texts[i].find("not copied: C:\\pkg\\a.dll: error 2: ")) << texts[i];
    EXPECT_GT(texts[i].size(), std::string("not copied: C:\\pkg\\a.dll: error 2: ").size() + 3) << texts[i];
    ++i;
    // A text too long for a line is cut, and the line still ends.
    EXPECT_EQ(std::string(texts[i].size(), 'x'), texts[i]);
    EXPECT_GT(texts[i].size(), 1500u);
    for (UINT n : g_codePagesAsked)
        EXPECT_NE(static_cast<UINT>(CP_UTF8), n) << "asked the system for UTF-8";
    RemoveTree(folder);
}
}  // namespace
