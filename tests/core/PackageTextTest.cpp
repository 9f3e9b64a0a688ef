#include <gtest/gtest.h>
#include <string>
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
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FormatPackageText(c.text, c.arg)), c.expected)
            << (c.text ? c.text : "<null>");
}
