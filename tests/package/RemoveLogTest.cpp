#include <gtest/gtest.h>
#include <string>
#include <windows.h>
#include "RemoveLog.h"

namespace {

std::string Record(unsigned char type, const std::string& text) { return std::string(1, static_cast<char>(type)) + text + '\0'; }

// The readers take any bytes: each case is sound with all its records or refused with the
// fault and where it was found, and nothing in between.
TEST(RemoveLog, IsSoundWholeOrRefusedWithItsFault)
{
    const std::string file = Record(255, "C:\\T\\a.dll");
    const std::string key = Record(250, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X");
    struct Case {
        const char* what;
        std::string bytes;
        RemoveLogFault fault;
        size_t offset;
        size_t count;
    } cases[] = {
        {"empty", "", removeLogSound, 0, 0},
        {"records", file + key + Record(253, "CORVANEAUTO") + Record(254, "\\\\server\\share\\T"), removeLogSound, 0, 4},
        {"an empty name is no path", file + Record(253, ""), removeLogSound, 0, 2},
        {"type below 250", file + Record(249, "C:\\T\\b"), removeLogUnknownType, file.size(), 0},
        {"no zero byte", file + "\xff" "C:\\T\\b", removeLogNoTerminator, file.size(), 0},
        {"only a type byte", "\xfe", removeLogNoTerminator, 0, 0},
        {"relative", file + Record(255, "T\\a.dll"), removeLogNotAPath, file.size(), 0},
        {"empty path", Record(254, ""), removeLogNotAPath, 0, 0},
        {"drive only", Record(254, "C:"), removeLogNotAPath, 0, 0},
        {"a colon past the drive", Record(255, "C:\\T\\a.dll:stream"), removeLogNotAPath, 0, 0},
        {"a wildcard", Record(251, "C:\\T\\*.lnk"), removeLogNotAPath, 0, 0},
        {"a control character", Record(252, "C:\\T\\a\tb"), removeLogNotAPath, 0, 0},
        {"three backslashes", Record(254, "\\\\\\T"), removeLogNotAPath, 0, 0},
        {"longer than a path", Record(255, "C:\\" + std::string(260, 'a')), removeLogNotAPath, 0, 0},
        {"over the limit", std::string(kRemoveFileLimit + 1, '\xff'), removeLogTooLarge, kRemoveFileLimit, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RemoveLog log;
        EXPECT_EQ(ParseRemoveLog(c.bytes.data(), c.bytes.size(), log), c.fault == removeLogSound);
        EXPECT_EQ(log.Fault(), c.fault);
        EXPECT_EQ(log.FaultOffset(), c.offset);
        EXPECT_EQ(log.Count(), c.count);
    }
    RemoveLog log;
    std::string bytes = file + key;
    ASSERT_TRUE(ParseRemoveLog(bytes.data(), bytes.size(), log));
    EXPECT_EQ(std::string(log[1].text, log[1].length), "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\X");
    EXPECT_EQ(log[1].offset, file.size());
    EXPECT_EQ(log[1].type, removeUninstallKey);
}

// A path is read by character of the system's code page: under code page 932 the katakana
// "po" (83 7C) and "so" (83 5C) end in the bytes of "|" and "\", and such a path is sound;
// in a single-byte code page the same bytes hold a "|", which no path holds.
TEST(RemoveLog, ReadsAPathByCharacterOfTheSystemCodePage)
{
    const std::string path = "C:\\\x83\x7C\x83\x5C\\a.dll";
    const std::string bytes = Record(255, path);
    RemoveLog log;
    const bool doubleByte = GetACP() == 932;
    EXPECT_EQ(ParseRemoveLog(bytes.data(), bytes.size(), log), doubleByte) << "code page " << GetACP();
    EXPECT_EQ(log.Fault(), doubleByte ? removeLogSound : removeLogNotAPath);
    // A lead byte at the end is half a character there, a character of its own here.
    const std::string half = Record(255, "C:\\T\\\x83");
    EXPECT_EQ(ParseRemoveLog(half.data(), half.size(), log), !doubleByte);
}

TEST(UninstallTexts, TakesItsSectionsKeysInItsCodePageAndRefusesAnOversizedFile)
{
    const std::string text = "[Other]\r\nTitle=not this\r\n[uninstall]\r\nCodePage=932\r\nTitle=\x83\x7C=x\r\n"
                             "Confirm\nbroken line\n[Next]\r\nDone=not this either\r\n";
    UninstallTexts texts;
    ASSERT_TRUE(ParseUninstallTexts(text.data(), text.size(), texts));
    EXPECT_EQ(texts.CodePage(), 932u);
    ASSERT_NE(texts.Get("TITLE"), nullptr);
    EXPECT_STREQ(texts.Get("TITLE"), "\x83\x7C=x");
    EXPECT_EQ(texts.Get("Done"), nullptr);
    EXPECT_EQ(texts.Get("Confirm"), nullptr);
    const std::string big(kRemoveFileLimit + 1, 'x');
    EXPECT_FALSE(ParseUninstallTexts(big.data(), big.size(), texts));
    EXPECT_EQ(texts.Get("Title"), nullptr);
}

}  // namespace
