#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "support/TestEnv.h"

namespace {

const char* const kLanguages[] = {"enu", "cht", "deu", "esn", "fra", "ita", "jpn", "kor", "nld", "chs"};

// Gives the exact content expected of a sample file, line end included; it must stay in step with
// the files in the package.
std::string Marker(const std::string& name, const std::string& where)
{
    return "Nimbrel sample package: " + name + " from " + where + "\r\n";
}

// A missing file, section or key gives "", so callers take a non-empty result as proof that the
// value exists. Longer values come back cut to 259 bytes.
std::string Profile(const std::string& file, const char* section, const char* key)
{
    char value[260];
    GetPrivateProfileStringA(section, key, "", value, sizeof value, file.c_str());
    return value;
}

class PackageLayout : public testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can build paths from
    // m_package without checking it.
    void SetUp() override
    {
        m_package = SamplePackageDir();
        ASSERT_FALSE(m_package.empty()) << "WIZ_PACKAGE is not set";
        ASSERT_TRUE(FileExists(m_package + "\\setupm.ini")) << m_package;
    }
    std::string m_package;
};

TEST_F(PackageLayout, EveryCopyOfAPackageFileSaysWhichCopyItIs)
{
    struct Case { std::string path, content; };
    std::vector<Case> cases;
    // ptrtray.exe is the tray program itself (with the other programs below).
    for (const char* name : {"prefs.lrd", "hookcore.dll", "DEVICE.BMP", "prefs.dat",
                             "ptrui32.dll", "remove32.dll", "remove16.exe"})
        cases.push_back({m_package + "\\" + name, Marker(name, "source folder")});
    for (const char* variant : {"3D", "4D"})
        for (const char* name : {"banner.bmp", "ptrdata.dat", "res\\notify.ico"})
            cases.push_back({m_package + "\\" + variant + "\\" + name,
                             Marker(name, std::string("variant ") + variant)});
    for (const char* code : kLanguages) {
        for (const char* name : {"ptrres.dll", "langsel.dll"})
            cases.push_back({m_package + "\\" + code + "\\" + name,
                             Marker(name, std::string("language ") + code)});
        cases.push_back({m_package + "\\" + code + "\\prefs.ini",
                         "; " + Marker("prefs.ini", std::string("language ") + code) + "[Settings]\r\nLanguage="
                             + code + "\r\n"});
    }
    cases.push_back({SampleLaunchDir() + "\\PTRFILT.SYS", Marker("PTRFILT.SYS", "launcher folder")});

    for (const Case& c : cases)
        EXPECT_EQ(c.content, ReadFileBytes(c.path)) << c.path;
}

TEST_F(PackageLayout, HoldsTheProgramsAndEveryLanguagesTexts)
{
    for (const char* name : {"SETUP16.EXE", "SETUP32.DLL", "remove00.exe", "ptrtray.exe"})
        EXPECT_TRUE(FileExists(m_package + "\\" + name)) << name;
    for (const char* code : kLanguages) {
        EXPECT_TRUE(FileExists(m_package + "\\txt-0001\\wizardtx." + code)) << code;
        std::string uninst = m_package + "\\txt-0001\\uninst." + code;
        for (const char* key : {"Title", "Confirm", "Done", "AtRestart"})
            EXPECT_NE("", Profile(uninst, "Uninstall", key)) << uninst << " " << key;
    }
}

TEST_F(PackageLayout, SetupmIniHasEveryValueTheSetupReads)
{
    std::string ini = m_package + "\\setupm.ini";
    const char* const keys[][2] = {
        {"Product", "Product"}, {"Product", "Key"}, {"Product", "VER"}, {"Target", "Dir"},
        {"Target", "Folder"}, {"Display Name", "Name"}, {"Title", "CaptionBar"}, {"Title", "Main"},
        {"Manufacture", "Manufacture"}, {"Applications", "Main"}, {"Applications", "IniFile"},
        {"Applications", "DllFile"},
    };
    for (const auto& key : keys)
        EXPECT_NE("", Profile(ini, key[0], key[1])) << key[0] << "/" << key[1];

    std::vector<std::string> icons;
    // Icons are numbered from 1 without gaps, and the first missing or empty number ends the list:
    // with 1, 2 and 4 present, only two are seen.
    for (int n = 1; !Profile(ini, "Icons", std::to_string(n).c_str()).empty(); ++n)
        icons.push_back(Profile(ini, "Icons", std::to_string(n).c_str()));
    ASSERT_GE(icons.size(), 2u);
    bool formatted = false;
    for (const std::string& icon : icons) {
        EXPECT_NE(std::string::npos, icon.find(',')) << icon;
        // One entry with %s is enough; once set, the flag stays set.
        formatted = formatted || icon.find("%s") != std::string::npos;
    }
    EXPECT_TRUE(formatted) << "no shortcut name takes the localized word";
    // The start-up entry runs this file from the target folder, so the package must ship it.
    EXPECT_TRUE(FileExists(m_package + "\\" + Profile(ini, "Product", "Key")));
}

}  // namespace
