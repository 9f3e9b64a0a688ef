/*
 * Checks how FormatPackageText puts one argument into a text, in the narrow form and in the
 * CWideText form. One table of text, argument and result drives both forms in the same loop, and a
 * second test joins texts whose bytes belong to different code pages.
 */
#include <gtest/gtest.h>
#include <string>
#include "framework/CWideText.h"
#include "core/PackageText.h"

TEST(FormatPackageText, PlacesTheArgumentAndKeepsEveryOtherSequence)
{
    const struct {
        const char* text;
        const char* arg;
        std::string expected;
    } cases[] = {
        {"Install %s now.", "Mouse", "Install Mouse now."},
        {"%s", "Mouse", "Mouse"},
        {"%s%n%s", "Mouse", "Mouse%n%s"},
        {"%d %x %p %08X %s", "Mouse", "%d %x %p %08X Mouse"},
        {"100%% done by %s", "Mouse", "100% done by Mouse"},
        {"%%s is not a placeholder", "Mouse", "%s is not a placeholder"},
        {"%%%s", "Mouse", "%Mouse"},
        {"%5s and %-s and %S", "Mouse", "%5s and %-s and %S"},
        {"No placeholder", "Mouse", "No placeholder"},
        {"Ends with %", "Mouse", "Ends with %"},
        {"%", "Mouse", "%"},
        {"", "Mouse", ""},
        {"Help for %s", "%s%n%%", "Help for %s%n%%"},
        {"Help for %s", "", "Help for "},
        {"Help for %s", nullptr, "Help for "},
        {nullptr, "Mouse", ""},
    };
    // Only the first %s takes the argument: "%s%n%s" gives "Mouse%n%s". In "%%%s" the first two
    // signs become one and the rest is the placeholder, giving "%Mouse".
    for (const auto& c : cases) {
        EXPECT_EQ(std::string(FormatPackageText(c.text, c.arg)), c.expected)
            << (c.text ? c.text : "<null>");
        // The UTF-16 form follows the same rules.
        const CWideText wide = FormatPackageText(CWideText(c.text, 932), CWideText(c.arg, 1252));
        // Widening char by char is right only because every expected text is ASCII.
        EXPECT_EQ(std::wstring(wide), std::wstring(c.expected.begin(), c.expected.end()));
        // The result takes the format's code page, not the argument's.
        EXPECT_EQ(wide.GetCodePage(), 932u);
    }
}

TEST(FormatPackageText, JoinsTextsOfTwoCodePages)
{
    // A Japanese format (code page 932) with a name of code page 1252.
    const CWideText text = FormatPackageText(CWideText("\x83\x5C%s\x82\xF0", 932), CWideText("M\xFC" "s", 1252));
    EXPECT_EQ(std::wstring(text), L"\x30BDM\x00FC" L"s\x3092");
}
