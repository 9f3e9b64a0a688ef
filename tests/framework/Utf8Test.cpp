/*
 * Checks EncodeUtf8 against three references: a table of hand-written byte strings, one short text
 * cut off at buffer sizes 0 to 12, and the system's own WideCharToMultiByte. Texts are passed with
 * their length, so a NUL inside counts as a character. A null buffer of size 0 asks for the number
 * of bytes needed; the table test and the system test compare that answer with what is then
 * written.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include "framework/Utf8.h"

namespace {
// Returns the bytes EncodeUtf8 wrote, cut to the count it gave back. The 64 bytes are ample for
// the table, whose longest result has 16: four characters of three bytes, a space and the three of
// the euro sign.
std::string Encoded(const std::wstring& text, int nSize = 64)
{
    std::string out(nSize, '\0');
    int n = EncodeUtf8(text.data(), static_cast<int>(text.size()), &out[0], nSize);
    out.resize(n);
    return out;
}

TEST(EncodeUtf8, EncodesEachLengthAndReplacesUnpairedSurrogates)
{
    struct Case {
        const char* what;
        std::wstring text;
        std::string utf8;
    } cases[] = {
        {"empty", L"", ""},
        {"ASCII", L"C:\\Setup 1.log", "C:\\Setup 1.log"},
        {"largest one-byte", std::wstring(1, 0x7F), "\x7F"},
        {"two bytes", L"M\u00FCller \u0141\u00F3d\u017A", "M\xC3\xBCller \xC5\x81\xC3\xB3""d\xC5\xBA"},
        {"smallest and largest two-byte", std::wstring{0x80, 0x7FF}, "\xC2\x80\xDF\xBF"},
        {"three bytes", L"\u65B0\u7D30\u660E\u9AD4 \u20AC", "\xE6\x96\xB0\xE7\xB4\xB0\xE6\x98\x8E\xE9\xAB\x94 \xE2\x82\xAC"},
        {"smallest and largest three-byte", std::wstring{0x800, 0xFFFF}, "\xE0\xA0\x80\xEF\xBF\xBF"},
        {"pair (U+1F5B1)", std::wstring{0xD83D, 0xDDB1}, "\xF0\x9F\x96\xB1"},
        {"smallest and largest pair", std::wstring{0xD800, 0xDC00, 0xDBFF, 0xDFFF}, "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        {"high alone before a letter", std::wstring{0xD83D, L'a'}, "\xEF\xBF\xBD" "a"},
        {"low alone", std::wstring{L'a', 0xDDB1, L'b'}, "a\xEF\xBF\xBD" "b"},
        {"high at the end", std::wstring{L'a', 0xD83D}, "a\xEF\xBF\xBD"},
        {"two highs, then a low", std::wstring{0xD83D, 0xD83D, 0xDDB1}, "\xEF\xBF\xBD\xF0\x9F\x96\xB1"},
        {"low before high", std::wstring{0xDDB1, 0xD83D}, "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a NUL inside", std::wstring{L'a', 0, L'b'}, std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.utf8, Encoded(c.text)) << c.what;
        EXPECT_EQ(static_cast<int>(c.utf8.size()), EncodeUtf8(c.text.data(), static_cast<int>(c.text.size()), nullptr, 0))
            << c.what << ": the size asked for beforehand";
    }
}

TEST(EncodeUtf8, WritesWholeCharactersOnlyAsFarAsTheyFit)
{
    // a, ü (2), € (3), U+1F5B1 (4), b: ends at 1, 3, 6, 10, 11 bytes.
    const std::wstring text{L'a', 0xFC, 0x20AC, 0xD83D, 0xDDB1, L'b'};
    const std::string whole = "a\xC3\xBC\xE2\x82\xAC\xF0\x9F\x96\xB1" "b";
    // Indexed by the buffer size. At 7, 8 and 9 bytes the four-byte pair does not fit after byte
    // 6, and the b behind it must not be written in its place, so the count stays 6.
    const int ends[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10, 11, 11};
    for (int nSize = 0; nSize <= 12; ++nSize) {
        // The filler makes a byte written past the returned count visible.
        std::string buffer(16, '#');
        int n = EncodeUtf8(text.data(), static_cast<int>(text.size()), &buffer[0], nSize);
        EXPECT_EQ(ends[nSize], n) << nSize << " bytes";
        EXPECT_EQ(whole.substr(0, n), buffer.substr(0, n)) << nSize << " bytes";
        EXPECT_EQ(std::string(16 - n, '#'), buffer.substr(n)) << nSize << " bytes: nothing written beyond";
    }
    // A null text or a negative length gives 0 bytes.
    EXPECT_EQ(0, EncodeUtf8(nullptr, 5, nullptr, 0));
    EXPECT_EQ(0, EncodeUtf8(text.data(), -1, nullptr, 0));
}

TEST(EncodeUtf8, AgreesWithTheSystemOnEveryCharacterOfTheFirstPlaneAndOnPairs)
{
    // The system's conversion, where it exists, as an independent reading of the rule.
    std::wstring text;
    // Surrogates are left out here, since unpaired ones are replaced rather than encoded.
    for (unsigned int c = 1; c <= 0xFFFF; ++c)
        if (c < 0xD800 || c > 0xDFFF)
            text += static_cast<wchar_t>(c);
    // The steps give 17 high and 9 low surrogates, so 153 pairs spread over the whole range.
    for (unsigned int high = 0xD800; high <= 0xDBFF; high += 0x3F)
        for (unsigned int low = 0xDC00; low <= 0xDFFF; low += 0x7F)
            text += std::wstring{static_cast<wchar_t>(high), static_cast<wchar_t>(low)};
    const int nLength = static_cast<int>(text.size());
    int nSystem = WideCharToMultiByte(CP_UTF8, 0, text.data(), nLength, nullptr, 0, nullptr, nullptr);
    ASSERT_GT(nSystem, 0);
    std::string system(nSystem, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), nLength, &system[0], nSystem, nullptr, nullptr);
    // The size must agree first, because the buffer below is allocated from the system's count.
    ASSERT_EQ(nSystem, EncodeUtf8(text.data(), nLength, nullptr, 0));
    std::string ours(nSystem, '\0');
    ASSERT_EQ(nSystem, EncodeUtf8(text.data(), nLength, &ours[0], nSystem));
    EXPECT_TRUE(system == ours) << "the first difference is at byte "
                                << std::mismatch(system.begin(), system.end(), ours.begin()).first - system.begin();
}
}  // namespace
