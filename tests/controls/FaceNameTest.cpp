/*
 * Checks how CopyFaceName fits a face name into the 32 bytes of a LOGFONT field: null gives an
 * empty name, long names are cut, and the cut respects double-byte characters of the system's code
 * page.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include "controls/FaceName.h"

namespace {
std::string Copied(const char* pszFace)
{
    char szFace[LF_FACESIZE];
    // With no zero byte in the buffer beforehand, a missing terminator makes strnlen return 32 and
    // the check fail.
    memset(szFace, 'x', sizeof(szFace));
    CopyFaceName(szFace, pszFace);
    EXPECT_LT(strnlen(szFace, sizeof(szFace)), sizeof(szFace)) << "terminated inside the field";
    return std::string(szFace, strnlen(szFace, sizeof(szFace)));
}

TEST(FaceName, CopiesAtMostThirtyOneBytes)
{
    EXPECT_EQ("", Copied(nullptr));
    EXPECT_EQ("", Copied(""));
    EXPECT_EQ("Times New Roman", Copied("Times New Roman"));
    EXPECT_EQ(std::string(31, 'a'), Copied(std::string(31, 'a').c_str()));
    EXPECT_EQ(std::string(31, 'b'), Copied(std::string(80, 'b').c_str()));
}

TEST(FaceName, NeverSplitsADoubleByteCharacter)
{
    // 30 single bytes, then a character of two bytes in code page 932 (a single byte pair elsewhere).
    const std::string strFace = std::string(30, 'c') + "\x82\xA0";
    const std::string strCopy = Copied(strFace.c_str());
    const char* pszLang = getenv("WIZ_LANG");
    if (pszLang && strncmp(pszLang, "ja_JP", 5) == 0) {
        ASSERT_TRUE(IsDBCSLeadByte(0x82)) << "the Japanese run has code page 932";
    }
    // The lead byte would be byte 31 and its trail byte would not fit, so both are dropped.
    if (IsDBCSLeadByte(0x82)) {
        EXPECT_EQ(std::string(30, 'c'), strCopy);
    } else {
        EXPECT_EQ(strFace.substr(0, 31), strCopy);
    }

    // A whole double-byte character that fits is kept.
    const std::string strFits = std::string(29, 'c') + "\x82\xA0";
    EXPECT_EQ(strFits, Copied(strFits.c_str()));
}
}
