/*
 * Checks how version numbers, the product type and the product suite end up as one platform flag.
 * Classification runs first on invented version records, then on the running system, where
 * RequestedWinVer names the release to expect. A fixture rewrites the registry values that type
 * and suite are read from and restores them after each test, so the machine's own settings change
 * while such a test runs. Detection leaves its result in the global g_platform, which the tests
 * read back as a single value.
 */
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "core/SetupState.h"
#include "support/TestEnv.h"

namespace {
enum Expected { none, win95, win98, winMe, winXp, win2000, ntOther };

// Reduces the flags to one value that can be compared with an expectation. More than one set flag
// is a failure of its own, because the first match below would hide the others.
Expected FlagOf(const PlatformFlags& f)
{
    // The double negation makes each flag 0 or 1, so the sum is a count even if a BOOL holds
    // another nonzero value.
    int nSet = !!f.bWin95 + !!f.bWin98 + !!f.bWinMe + !!f.bWinXp + !!f.bWin2000 + !!f.bWinNtOther;
    if (nSet > 1)
        ADD_FAILURE() << nSet << " flags set";
    if (f.bWin95)
        return win95;
    if (f.bWin98)
        return win98;
    if (f.bWinMe)
        return winMe;
    if (f.bWinXp)
        return winXp;
    if (f.bWin2000)
        return win2000;
    if (f.bWinNtOther)
        return ntOther;
    return none;
}

bool Is9xRun()
{
    // The top bit of GetVersion is set on the 9x family and clear on NT.
    return (GetVersion() & 0x80000000) != 0;
}

const char kOptionsKey[] = "System\\CurrentControlSet\\Control\\ProductOptions";

// Writes ProductType and ProductSuite of the real ProductOptions key and puts the
// original values back afterwards.
class ProductOptionsTest : public testing::Test {
protected:
    // bPresent keeps a value that was absent apart from one that was empty: the first is deleted
    // again on restore, the second is written back with its type.
    struct Saved {
        bool bPresent = false;
        DWORD dwType = 0;
        std::vector<BYTE> data;
    };

    void SetUp() override
    {
        // Opens the key, or creates it where it does not exist. Full access is needed because the
        // same handle queries, writes and deletes values.
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kOptionsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &m_hKey, nullptr),
                  ERROR_SUCCESS);
        Save("ProductType", m_type);
        Save("ProductSuite", m_suite);
    }
    void TearDown() override
    {
        // TearDown also runs after a failed assertion in the test body, so the values come back
        // then too. Both restores need the key still open.
        Restore("ProductType", m_type);
        Restore("ProductSuite", m_suite);
        RegCloseKey(m_hKey);
    }

    // Writes exactly the bytes given, so callers supply any terminator. A failed assertion leaves
    // only this helper: the failure is recorded, but the calling test goes on.
    void Put(LPCSTR name, DWORD type, const std::string& bytes)
    {
        ASSERT_EQ(RegSetValueExA(m_hKey, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                                 static_cast<DWORD>(bytes.size())),
                  ERROR_SUCCESS);
    }
    void PutType(const std::string& text) { Put("ProductType", REG_SZ, text + '\0'); }
    // The list must bring its own terminators, which lets a test store a badly ended one.
    void PutSuite(const std::string& list) { Put("ProductSuite", REG_MULTI_SZ, list); }
    void Remove(LPCSTR name) { RegDeleteValueA(m_hKey, name); }

private:
    void Save(LPCSTR name, Saved& saved)
    {
        DWORD size = 0;
        // A query without a buffer gives only presence, type and size.
        saved.bPresent =
            RegQueryValueExA(m_hKey, name, nullptr, &saved.dwType, nullptr, &size) == ERROR_SUCCESS;
        if (!saved.bPresent)
            return;
        // The extra byte keeps the buffer pointer from being null for a value of size 0; the
        // second resize cuts the vector back to what was read.
        saved.data.resize(size + 1);
        RegQueryValueExA(m_hKey, name, nullptr, &saved.dwType, saved.data.data(), &size);
        saved.data.resize(size);
    }
    void Restore(LPCSTR name, const Saved& saved)
    {
        if (saved.bPresent)
            RegSetValueExA(m_hKey, name, 0, saved.dwType, saved.data.data(),
                           static_cast<DWORD>(saved.data.size()));
        else
            RegDeleteValueA(m_hKey, name);
    }

    HKEY m_hKey = nullptr;
    Saved m_type, m_suite;
};
}  // namespace

TEST(ClassifyPlatform, EveryBuildOfTheTable)
{
    // Each record reads major, minor, build, kind. The rows sit on the edges of the build ranges:
    // 949 gives none and 950 win95, 2182 gives win98 and 2183 none. "XP Terminal Server" reports
    // kind 2 like plain XP but is classified as 10 and expects ntOther, so the classified kind
    // decides.
    const struct {
        const char* name;
        DWORD reportedKind;
        WindowsIdentification classified;
        Expected expected;
    } cases[] = {
        {"95 retail", 1, {4, 0, 950, 1}, win95},
        {"95 below retail", 1, {4, 0, 949, 1}, none},
        {"95 first update", 1, {4, 0, 951, 1}, win95},
        {"95 update", 1, {4, 0, 1080, 1}, win95},
        {"95 update, minor untested", 1, {4, 10, 1000, 1}, win95},
        {"95 service release", 1, {4, 0, 1111, 1}, win95},
        {"95 service release 2.5", 1, {4, 3, 1214, 1}, win95},
        {"98 retail", 1, {4, 10, 1998, 1}, win98},
        {"98 update", 1, {4, 10, 2000, 1}, win98},
        {"98 last update", 1, {4, 10, 2182, 1}, win98},
        {"98 first edition after updates", 1, {4, 10, 2183, 1}, none},
        {"98 second edition", 1, {4, 10, 2222, 1}, win98},
        {"9x unknown build", 1, {4, 10, 2500, 1}, none},
        {"Millennium", 1, {4, 90, 3000, 1}, winMe},
        {"9x above major 4, 2222", 1, {5, 0, 2222, 1}, win98},
        {"9x above major 4, 3000", 1, {5, 0, 3000, 1}, winMe},
        {"9x above major 4, other", 1, {5, 0, 1000, 1}, none},
        {"NT 4.0", 2, {4, 0, 1381, 2}, ntOther},
        {"2000", 2, {5, 0, 2195, 2}, win2000},
        {"XP", 2, {5, 1, 2600, 2}, winXp},
        {"5.2", 2, {5, 2, 3790, 2}, win2000},
        {"Vista", 2, {6, 0, 6002, 2}, ntOther},
        {"10", 2, {10, 0, 19045, 2}, ntOther},
        {"XP as SERVERNT", 6, {5, 1, 2600, 6}, winXp},
        {"2000 as LANMANNT", 7, {5, 0, 2195, 7}, win2000},
        {"2000 as LANSECNT", 8, {5, 0, 2195, 8}, win2000},
        {"NT 4 server", 6, {4, 0, 1381, 6}, ntOther},
        {"XP Terminal Server", 2, {5, 1, 2600, 10}, ntOther},
        {"2000 Terminal Server", 2, {5, 0, 2195, 10}, ntOther},
        {"2000 Enterprise", 11, {5, 0, 2195, 11}, ntOther},
        {"Win32s", 0, {3, 10, 0, 3}, none},
        {"CE", 9, {4, 0, 950, 9}, none},
    };
    for (const auto& c : cases) {
        WindowsVersionInfo info;
        info.classified = c.classified;
        info.reported = c.classified;
        info.reported.dwKind = c.reportedKind;
        // All flags start as TRUE, so one that ClassifyPlatform fails to clear shows up as a
        // second set flag or as a wrong release.
        PlatformFlags flags = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
        ClassifyPlatform(info, flags);
        EXPECT_EQ(FlagOf(flags), c.expected) << c.name;
    }
}

TEST(DetectPlatform, SetsTheFlagOfTheRunningRelease)
{
    const struct {
        const char* winver;
        Expected expected;
    } releases[] = {{"win95", win95}, {"win98", win98},  {"winme", winMe},   {"nt40", ntOther},
                    {"win2k", win2000}, {"winxp", winXp}, {"win2003", win2000}};
    g_platform = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
    DetectPlatform();
    Expected seen = FlagOf(g_platform);
    // An empty name means that no release was asked for; only the family can be checked then.
    std::string winver = RequestedWinVer();
    if (winver.empty()) {
        EXPECT_TRUE(g_platform.IsNtFamily()) << "Wine's default release is an NT one";
        return;
    }
    bool bKnown = false;
    for (const auto& r : releases) {
        if (winver == r.winver) {
            EXPECT_EQ(seen, r.expected) << winver;
            bKnown = true;
        }
    }
    // A release without a row fails here instead of passing unchecked.
    EXPECT_TRUE(bKnown) << "no expectation for " << winver;
}

TEST(GetWindowsVersion, ReportsWhatTheSystemReports)
{
    OSVERSIONINFOA os = {};
    // GetVersionExA looks at this size to tell which structure it was given, so it has to be set
    // before the call.
    os.dwOSVersionInfoSize = sizeof os;
    ASSERT_TRUE(GetVersionExA(&os));
    WindowsVersionInfo info;
    ASSERT_TRUE(GetWindowsVersion(info));
    EXPECT_EQ(info.reported.dwMajor, os.dwMajorVersion);
    EXPECT_EQ(info.reported.dwMinor, os.dwMinorVersion);
    // The 9x releases carry the version in the high word of the build number.
    EXPECT_EQ(info.reported.dwBuild, os.dwBuildNumber & 0xFFFF);
    EXPECT_EQ(info.reported.dwKind, Is9xRun() ? 1u : 2u);
    EXPECT_EQ(info.classified.dwBuild, info.reported.dwBuild);
    // Holds while the system itself has neither a server type nor a suite that counts: SERVERNT
    // would make the classified kind 6, and Terminal Server would make it 10.
    EXPECT_EQ(info.classified.dwKind, info.reported.dwKind);
}

TEST_F(ProductOptionsTest, ReadProductTypeMatchesTheFourTypesIgnoringCase)
{
    const struct {
        std::string value;
        BOOL bRead;
        DWORD kind;
    } cases[] = {{"WINNT", TRUE, 2},     {"WinNT", TRUE, 2},     {"servernt", TRUE, 6},
                 {"SerVerNT", TRUE, 6},  {"LANMANNT", TRUE, 7},  {"LanSecNt", TRUE, 8},
                 {"WINNTX", FALSE, 99},  {"", FALSE, 99},        {"ServerNT ", FALSE, 99},
                 {std::string(120, 'W'), FALSE, 99}};
    for (const auto& c : cases) {
        PutType(c.value);
        // 99 is no product type, so finding it afterwards proves that a failed read left the
        // argument alone. "WINNTX" and "ServerNT " fail because the whole string has to match.
        DWORD kind = 99;
        EXPECT_EQ(ReadProductType(kind), c.bRead) << c.value;
        EXPECT_EQ(kind, c.kind) << c.value;
    }
    // The value is read with a buffer of 100 bytes: a value that fills it is still compared.
    for (size_t nSize : {100u, 101u}) {
        // The name has 8 characters, so the zeros fill it up to 100 or 101 bytes. The text still
        // ends at the first zero, which is why the 100-byte value matches; the 101-byte one does
        // not fit and the read fails.
        std::string padded = "SERVERNT" + std::string(nSize - 8, '\0');
        Put("ProductType", REG_BINARY, padded);
        DWORD kind = 99;
        EXPECT_EQ(ReadProductType(kind), nSize == 100u) << nSize;
        EXPECT_EQ(kind, nSize == 100u ? 6u : 99u) << nSize;
    }
    Remove("ProductType");
    DWORD kind = 99;
    EXPECT_FALSE(ReadProductType(kind));
    EXPECT_EQ(kind, 99u);
}

TEST_F(ProductOptionsTest, ProductSuiteContainsSearchesEveryStringOfTheList)
{
    using namespace std::string_literals;
    // The s suffix keeps the zeros inside the lists, where a plain literal would end at the first.
    // In "BackOffice\0xEnterpriseServer" the escape stops before the x, so the second string is
    // "xEnterpriseServer" and the name is found inside it. Two zeros in a row end the list, so
    // "Enterprise" after them is not found.
    const struct {
        const char* what;
        DWORD type;
        std::string data;
        const char* name;
        bool expected;
    } cases[] = {
        {"second string", REG_MULTI_SZ, "Small Business\0Terminal Server\0\0"s, "Terminal Server", true},
        {"other case", REG_MULTI_SZ, "terminal SERVER\0\0"s, "Terminal Server", true},
        {"inside a longer string", REG_MULTI_SZ, "BackOffice\0xEnterpriseServer\0\0"s, "Enterprise", true},
        {"not named", REG_MULTI_SZ, "Small Business\0Personal\0\0"s, "Enterprise", false},
        {"after the end of the list", REG_MULTI_SZ, "Personal\0\0Enterprise\0\0"s, "Enterprise", false},
        {"list without terminators", REG_MULTI_SZ, "Terminal Server"s, "Terminal Server", true},
        {"empty list", REG_MULTI_SZ, "\0"s, "Enterprise", false},
        {"not a list", REG_SZ, "Enterprise\0"s, "Enterprise", false},
    };
    for (const auto& c : cases) {
        Put("ProductSuite", c.type, c.data);
        // The product suite counts on the NT family only.
        EXPECT_EQ(ProductSuiteContains(c.name) != FALSE, c.expected && !Is9xRun()) << c.what;
    }
    Remove("ProductSuite");
    EXPECT_FALSE(ProductSuiteContains("Enterprise"));
}

TEST_F(ProductOptionsTest, SuiteAndTypeShapeTheDetectedRelease)
{
    using namespace std::string_literals;
    WindowsVersionInfo plain;
    ASSERT_TRUE(GetWindowsVersion(plain));
    g_platform = {};
    DetectPlatform();
    // What the untouched system gives, taken before any value changes; the later steps compare
    // with it.
    Expected usual = FlagOf(g_platform);
    WindowsVersionInfo info;

    PutSuite("Terminal Server\0\0"s);
    ASSERT_TRUE(GetWindowsVersion(info));
    DetectPlatform();
    if (Is9xRun()) {
        EXPECT_EQ(info.classified.dwKind, 1u);
        EXPECT_EQ(FlagOf(g_platform), usual);
    } else {
        // Terminal Server changes only the classified kind and leaves the reported one at 2, while
        // Enterprise, further down, makes both 11.
        EXPECT_EQ(info.reported.dwKind, 2u);
        EXPECT_EQ(info.classified.dwKind, 10u);
        EXPECT_EQ(FlagOf(g_platform), ntOther);
    }

    PutSuite("Enterprise\0\0"s);
    ASSERT_TRUE(GetWindowsVersion(info));
    DetectPlatform();
    if (!Is9xRun()) {
        EXPECT_EQ(info.reported.dwKind, 11u);
        EXPECT_EQ(info.classified.dwKind, 11u);
        EXPECT_EQ(FlagOf(g_platform), ntOther);
    }

    // The suite goes first, so that kind 6 can come only from the product type. A server type does
    // not change the release: the flag is the usual one again.
    Remove("ProductSuite");
    PutType("sErVeRnT");
    ASSERT_TRUE(GetWindowsVersion(info));
    DetectPlatform();
    EXPECT_EQ(info.classified.dwKind, Is9xRun() ? 1u : 6u);
    EXPECT_EQ(FlagOf(g_platform), usual);

    // A product type that cannot be read leaves the kind at 2.
    Remove("ProductType");
    ASSERT_TRUE(GetWindowsVersion(info));
    DetectPlatform();
    // The kind before the test serves as the expectation, so this presumes a system whose own type
    // and suite also leave it at 2.
    EXPECT_EQ(info.classified.dwKind, plain.classified.dwKind);
    EXPECT_EQ(FlagOf(g_platform), usual);
}
