/*
 * These tests check a registry class by going round it: values are planted and read back with
 * plain registry calls, while the class does the operation under test. The fixture gives each test
 * an empty key below HKEY_CURRENT_USER and removes the whole tree afterwards. An object carries a
 * root, a current key and an error field from call to call, so many tests check what a failure
 * leaves unchanged. The later ones take access rights away from a key, and have to give them back
 * before the key can be cleaned up.
 */
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <utility>
#include "support/KeySecurity.h"
#include "framework/CRegistryAccess.h"
#include "framework/CScopedKey.h"
#include "support/TestEnv.h"

namespace {
// The fixture deletes the parent, "Software\WizTest", with everything in it. Extra keys a test
// makes under HKEY_CURRENT_USER therefore belong below that parent, or they would be left behind.
const char kTestKey[] = "Software\\WizTest\\Registry";

// Raw registry access, so the class is checked against what the registry really holds.
class RegistryAccessTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Clears what an interrupted run may have left, since such a run never reached TearDown.
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WizTest");
        HKEY hKey;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                                  nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
    }
    void TearDown() override { DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WizTest"); }

    // The size is stored exactly as given, which lets tests plant values the class itself would
    // not write, such as text without a terminator. A failed ASSERT here leaves just this helper;
    // the calling test goes on.
    static void Put(LPCSTR name, DWORD type, const void* data, DWORD size)
    {
        HKEY hKey;
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_SET_VALUE, &hKey), ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(hKey, name, 0, type, static_cast<const BYTE*>(data), size),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
    }
    static void PutText(LPCSTR name, DWORD type, const std::string& text)
    {
        // The terminator is counted in, as is usual for registry text: "abc" is stored as 4 bytes.
        Put(name, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
    }
    // Type and bytes of a value of the test key; type 0 when it is missing.
    static std::pair<DWORD, std::string> Raw(LPCSTR name)
    {
        HKEY hKey;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_QUERY_VALUE, &hKey) != ERROR_SUCCESS)
            return {0, ""};
        // A value over 1024 bytes would not fit and would be reported as missing, so planted
        // values have to stay below that.
        BYTE data[1024];
        DWORD type = 0, size = sizeof data;
        LONG result = RegQueryValueExA(hKey, name, nullptr, &type, data, &size);
        RegCloseKey(hKey);
        if (result != ERROR_SUCCESS)
            return {0, ""};
        // The bytes are returned unprocessed, terminator included, so the text "x" comes back as a
        // string of size 2.
        return {type, std::string(reinterpret_cast<char*>(data), size)};
    }
    // Existence is judged by opening for reading, so a key that denies reading counts as absent
    // here.
    static bool RawKeyExists(HKEY root, LPCSTR path)
    {
        HKEY hKey;
        if (RegOpenKeyExA(root, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
            return false;
        RegCloseKey(hKey);
        return true;
    }

    // An object whose current key is the test key.
    static void OpenTestKey(CRegistryAccess& reg) { ASSERT_TRUE(reg.OpenKey(kTestKey, FALSE)); }
};
}  // namespace

TEST_F(RegistryAccessTest, ConstructionAndClose)
{
    CRegistryAccess reg;
    EXPECT_EQ(reg.m_lLastError, 0);
    EXPECT_EQ(reg.m_hRootKey, HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.m_bLazyWrite);
    EXPECT_TRUE(reg.m_strKeyPath.IsEmpty());

    // Root, path and lazy flag are all moved away from their defaults first, so that Close has
    // something to reset in each.
    ASSERT_TRUE(reg.SetRootKey(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reg.OpenKey("Software", FALSE));
    reg.m_bLazyWrite = FALSE;
    reg.Close();
    EXPECT_EQ(reg.m_hRootKey, HKEY_CURRENT_USER);
    EXPECT_TRUE(reg.m_bLazyWrite);
    EXPECT_TRUE(reg.m_strKeyPath.IsEmpty());
}

TEST_F(RegistryAccessTest, SetRootKeyAcceptsTheFourRootsOnly)
{
    CRegistryAccess reg;
    ASSERT_TRUE(reg.OpenKey("Software", FALSE));
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE, HKEY_USERS}) {
        EXPECT_TRUE(reg.SetRootKey(root));
        EXPECT_EQ(reg.m_hRootKey, root);
    }
    HKEY hOpened;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &hOpened), ERROR_SUCCESS);
    // Even a valid open key is refused as a root, as are other predefined keys and null. Each
    // refusal keeps the last accepted root, which is HKEY_USERS because it ended the loop above.
    for (HKEY bad : {HKEY_CURRENT_CONFIG, HKEY_PERFORMANCE_DATA, hOpened, static_cast<HKEY>(nullptr)}) {
        EXPECT_FALSE(reg.SetRootKey(bad));
        EXPECT_EQ(reg.m_hRootKey, HKEY_USERS);
    }
    RegCloseKey(hOpened);
    // Changing the root leaves the recorded path alone; it still holds what the last OpenKey set.
    EXPECT_EQ(reg.m_strKeyPath, "Software");
}

TEST_F(RegistryAccessTest, OpenKeyEmptyPathMakesTheRootCurrent)
{
    for (BOOL bCreate : {FALSE, TRUE}) {
        CRegistryAccess reg;
        ASSERT_TRUE(reg.OpenKey(kTestKey, FALSE));
        // With an empty path there is nothing to create, so both values of bCreate must give the
        // same result.
        EXPECT_TRUE(reg.OpenKey("", bCreate));
        EXPECT_TRUE(reg.m_strKeyPath.IsEmpty());
        EXPECT_EQ(reg.GetValueType("NoSuchValueAtTheRoot"), 0u);
    }
}

TEST_F(RegistryAccessTest, OpenKeyMissingWithoutCreateKeepsTheCurrentKey)
{
    CRegistryAccess reg;
    OpenTestKey(reg);
    EXPECT_FALSE(reg.OpenKey("Software\\WizTest\\Missing", FALSE));
    EXPECT_EQ(reg.m_lLastError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.m_strKeyPath, kTestKey);
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Software\\WizTest\\Missing"));
    // Writing a value proves that the key itself is still open and current, not merely that its
    // path text was kept.
    EXPECT_TRUE(reg.SetDword("StillHere", 7));
    EXPECT_EQ(Raw("StillHere").first, static_cast<DWORD>(REG_DWORD));
}

TEST_F(RegistryAccessTest, OpenKeyWithCreateMakesTheWholePath)
{
    CRegistryAccess reg;
    // A planted number shows that a successful OpenKey does not reset the error field. The value
    // reads further down behave differently and do set it to 0.
    reg.m_lLastError = 1234;
    ASSERT_TRUE(reg.OpenKey("Software\\WizTest\\A\\B\\C", TRUE));
    EXPECT_EQ(reg.m_lLastError, 1234);
    EXPECT_EQ(reg.m_strKeyPath, "Software\\WizTest\\A\\B\\C");
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Software\\WizTest\\A\\B\\C"));
    // An existing key is simply opened, its values kept.
    PutText("Kept", REG_SZ, "yes");
    EXPECT_TRUE(reg.OpenKey(kTestKey, TRUE));
    EXPECT_EQ(reg.GetString("Kept", "no"), "yes");
}

TEST_F(RegistryAccessTest, OpenKeyFlushesWhenNotLazy)
{
    CRegistryAccess reg;
    // With lazy writing off, opening and both kinds of write must still succeed. The raw read
    // checks the stored bytes, not the moment they reach the disk.
    reg.m_bLazyWrite = FALSE;
    EXPECT_TRUE(reg.OpenKey(kTestKey, FALSE));
    EXPECT_TRUE(reg.SetString("Flushed", "x"));
    EXPECT_TRUE(reg.SetDword("FlushedDword", 1));
    EXPECT_EQ(Raw("Flushed").second, std::string("x", 2));
}

TEST_F(RegistryAccessTest, KeyExistsUsesTheGivenRootOrTheObjectsRoot)
{
    CRegistryAccess reg;
    EXPECT_TRUE(reg.KeyExists(kTestKey));
    EXPECT_FALSE(reg.KeyExists("Software\\WizTest\\Missing"));
    EXPECT_FALSE(reg.KeyExists(kTestKey, HKEY_LOCAL_MACHINE));
    // Without a second argument the lookup follows the object's root, so the same path is found
    // under one root and missed under the other. An explicit root takes precedence.
    ASSERT_TRUE(reg.SetRootKey(HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(reg.KeyExists(kTestKey));
    EXPECT_TRUE(reg.KeyExists(kTestKey, HKEY_CURRENT_USER));
}

TEST_F(RegistryAccessTest, DeleteKeyWorksFromTheRoot)
{
    CRegistryAccess reg;
    ASSERT_TRUE(reg.OpenKey("Software\\WizTest\\Gone", TRUE));
    // The path is taken below the root, not below the current key.
    OpenTestKey(reg);
    EXPECT_TRUE(reg.DeleteKey("Software\\WizTest\\Gone"));
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Software\\WizTest\\Gone"));
    // A key that does not exist counts as deleted, even when its parent is missing too.
    // DeleteValue is stricter and reports FALSE for a missing value.
    EXPECT_TRUE(reg.DeleteKey("Software\\WizTest\\NeverThere"));
    EXPECT_TRUE(reg.DeleteKey("Software\\WizTest\\NeverThere\\Deeper"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, kTestKey));
}

TEST_F(RegistryAccessTest, DeleteKeyWithSubKeysFollowsTheSystem)
{
    CRegistryAccess reg;
    ASSERT_TRUE(reg.OpenKey("Software\\WizTest\\Tree\\Leaf", TRUE));
    BOOL bDeleted = reg.DeleteKey("Software\\WizTest\\Tree");
    // The high bit of GetVersion is set on the Windows 9x family. There RegDeleteKey removes a key
    // with its subkeys, while NT systems refuse a key that still has any, so the expected result
    // depends on the system.
    bool bWin9x = (GetVersion() & 0x80000000) != 0;
    EXPECT_EQ(bDeleted != FALSE, bWin9x);
    EXPECT_EQ(RawKeyExists(HKEY_CURRENT_USER, "Software\\WizTest\\Tree"), !bWin9x);
}

TEST_F(RegistryAccessTest, DeleteKeyRefusesTheRootItself)
{
    CRegistryAccess reg;
    // An empty path would name the root itself, so it must be refused before anything is deleted.
    EXPECT_FALSE(reg.DeleteKey(""));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, kTestKey));
}

TEST_F(RegistryAccessTest, DeleteValue)
{
    PutText("Name", REG_SZ, "v");
    CRegistryAccess reg;
    OpenTestKey(reg);
    // DeleteValue leaves the error field alone on success and on failure alike, so the planted 99
    // has to survive both calls.
    reg.m_lLastError = 99;
    EXPECT_TRUE(reg.DeleteValue("Name"));
    EXPECT_EQ(Raw("Name").first, 0u);
    EXPECT_FALSE(reg.DeleteValue("Name"));
    EXPECT_EQ(reg.m_lLastError, 99);
    // After a failed OpenKey the previous key stays current; a key that is gone fails like missing.
    ASSERT_TRUE(reg.OpenKey("Software\\WizTest\\Temp", TRUE));
    // The key is removed behind the object's back while it is still the current key. The object
    // has no way to notice until its next call fails.
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WizTest\\Temp");
    EXPECT_FALSE(reg.DeleteValue("Name"));
}

TEST_F(RegistryAccessTest, GetValueTypeReportsTheTypeOrZero)
{
    DWORD dw = 5;
    PutText("Sz", REG_SZ, "a");
    PutText("Expand", REG_EXPAND_SZ, "%PATH%");
    Put("Bin", REG_BINARY, "ab", 2);
    Put("Dword", REG_DWORD, &dw, 4);
    // The literal holds a, zero, b, zero, and the compiler's own terminator is the fifth byte. It
    // serves as the empty string that ends a REG_MULTI_SZ list.
    Put("Multi", REG_MULTI_SZ, "a\0b\0", 5);
    CRegistryAccess reg;
    OpenTestKey(reg);
    const struct {
        LPCSTR name;
        DWORD type;
    } cases[] = {{"Sz", REG_SZ},       {"Expand", REG_EXPAND_SZ}, {"Bin", REG_BINARY},
                 {"Dword", REG_DWORD}, {"Multi", REG_MULTI_SZ},  {"Missing", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(reg.GetValueType(c.name), c.type) << c.name;
    // This relies on "Missing" being last in the table: each query overwrites the field, and the
    // successful one below sets it to 0.
    EXPECT_EQ(reg.m_lLastError, ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(reg.GetValueType("Sz"), static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(reg.m_lLastError, 0);

    CRegistryAccess missing;
    ASSERT_TRUE(missing.OpenKey("Software\\WizTest\\Temp", TRUE));
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WizTest\\Temp");
    EXPECT_EQ(missing.GetValueType("Sz"), 0u);
    // The exact code for a deleted key is left open; it just has to be nonzero, so that a return
    // of 0 can be told from success.
    EXPECT_NE(missing.m_lLastError, 0);
}

TEST_F(RegistryAccessTest, GetStringByTypeAndLength)
{
    DWORD dw = 5;
    PutText("Sz", REG_SZ, "C:\\Program Files");
    PutText("Expand", REG_EXPAND_SZ, "%SystemRoot%\\x");
    Put("Dword", REG_DWORD, &dw, 4);
    Put("Bin", REG_BINARY, "text", 5);
    PutText("Empty", REG_SZ, "");
    // The limit is 255 bytes with the terminator. 254 characters need exactly 255 and are
    // returned; 255 characters need 256 and give the default instead of a shortened text.
    PutText("Len254", REG_SZ, std::string(254, 'a'));
    PutText("Len255", REG_SZ, std::string(255, 'b'));
    Put("NoTerminator", REG_SZ, "abc", 3);
    CRegistryAccess reg;
    OpenTestKey(reg);
    const struct {
        LPCSTR name;
        // Both text types are accepted, and %SystemRoot% comes back unexpanded. Binary data gives
        // the default even when its bytes would read as text, an empty string is a real value and
        // not a missing one, and text stored without a terminator must still come back properly
        // ended.
        std::string expected;
    } cases[] = {{"Sz", "C:\\Program Files"},
                 {"Expand", "%SystemRoot%\\x"},
                 {"Dword", "default"},
                 {"Bin", "default"},
                 {"Missing", "default"},
                 {"Empty", ""},
                 {"Len254", std::string(254, 'a')},
                 {"Len255", "default"},
                 {"NoTerminator", "abc"}};
    for (const auto& c : cases)
        EXPECT_EQ(std::string(reg.GetString(c.name, "default")), c.expected) << c.name;
}

TEST_F(RegistryAccessTest, GetDwordTakesExactlyFourBytesOfAnyType)
{
    DWORD dw = 0x12345678;
    const BYTE four[4] = {1, 2, 3, 4};
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    Put("Dword", REG_DWORD, &dw, 4);
    Put("Bin4", REG_BINARY, four, 4);
    Put("Bin8", REG_BINARY, eight, 8);
    Put("Bin2", REG_BINARY, four, 2);
    PutText("Text", REG_SZ, "abc");
    CRegistryAccess reg;
    OpenTestKey(reg);
    // The size decides, not the type. "abc" with its terminator is the four bytes 61 62 63 00,
    // which read low byte first give 0x00636261, while 2 or 8 bytes give the default 77.
    const struct {
        LPCSTR name;
        DWORD expected;
    } cases[] = {{"Dword", 0x12345678},
                 {"Bin4", 0x04030201},
                 {"Bin8", 77},
                 {"Bin2", 77},
                 {"Text", 0x00636261},
                 {"Missing", 77}};
    for (const auto& c : cases)
        EXPECT_EQ(reg.GetDword(c.name, 77), c.expected) << c.name;
}

TEST_F(RegistryAccessTest, GetBinaryCopiesUpTo255Bytes)
{
    std::string b255(255, '\x5a'), b256(256, '\x5b');
    Put("B255", REG_BINARY, b255.data(), 255);
    Put("B256", REG_BINARY, b256.data(), 256);
    PutText("Sz", REG_SZ, "hi");
    CRegistryAccess reg;
    OpenTestKey(reg);

    // The buffer is larger than the 255-byte limit and filled with 0xEE, so a write past the data
    // would show. GetBinary takes no size, so its callers have to provide room for 255 bytes.
    BYTE buffer[300];
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(reg.GetBinary("B255", buffer), 255u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 255), b255);
    EXPECT_EQ(buffer[255], 0xEE);

    std::memset(buffer, 0xEE, sizeof buffer);
    // One byte over the limit yields a count of 0 and ERROR_MORE_DATA, not the first 255 bytes.
    EXPECT_EQ(reg.GetBinary("B256", buffer), 0u);
    EXPECT_EQ(reg.m_lLastError, ERROR_MORE_DATA);
    EXPECT_EQ(reg.GetBinary("Missing", buffer), 0u);
    EXPECT_EQ(buffer[0], 0xEE);

    // Text is copied as raw bytes, so "hi" counts 3 with its terminator.
    EXPECT_EQ(reg.GetBinary("Sz", buffer), 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 3), std::string("hi", 3));
}

TEST_F(RegistryAccessTest, SetStringWritesUpTo254Characters)
{
    CRegistryAccess reg;
    OpenTestKey(reg);
    // The write limit matches the read limit: 254 characters and the terminator are the 255 bytes
    // GetString can take back.
    EXPECT_TRUE(reg.SetString("Len254", std::string(254, 'c').c_str()));
    auto raw = Raw("Len254");
    EXPECT_EQ(raw.first, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(raw.second.size(), 255u);
    EXPECT_EQ(raw.second, std::string(254, 'c') + '\0');

    EXPECT_FALSE(reg.SetString("Len255", std::string(255, 'c').c_str()));
    // A text that is too long is refused as a whole, and no value appears under its name.
    EXPECT_EQ(Raw("Len255").first, 0u);

    EXPECT_TRUE(reg.SetString("Empty", ""));
    EXPECT_EQ(Raw("Empty").second, std::string(1, '\0'));
    // The default value of the key has the empty name.
    EXPECT_TRUE(reg.SetString("", "default text"));
    EXPECT_EQ(reg.GetString("", "x"), "default text");
}

TEST_F(RegistryAccessTest, SetDwordWritesFourBytes)
{
    CRegistryAccess reg;
    OpenTestKey(reg);
    // The value starts as text to show that SetDword replaces the type along with the data.
    PutText("Counter", REG_SZ, "was text");
    EXPECT_TRUE(reg.SetDword("Counter", 0xCAFEF00D));
    auto raw = Raw("Counter");
    EXPECT_EQ(raw.first, static_cast<DWORD>(REG_DWORD));
    ASSERT_EQ(raw.second.size(), 4u);
    EXPECT_EQ(reg.GetDword("Counter", 0), 0xCAFEF00Du);
}

TEST_F(RegistryAccessTest, WritesFailOnAKeyThatIsGone)
{
    CRegistryAccess reg;
    ASSERT_TRUE(reg.OpenKey("Software\\WizTest\\Temp", TRUE));
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WizTest\\Temp");
    EXPECT_FALSE(reg.SetString("a", "b"));
    EXPECT_FALSE(reg.SetDword("a", 1));
    EXPECT_EQ(reg.GetString("a", "dflt"), "dflt");
    EXPECT_EQ(reg.GetDword("a", 3), 3u);
    // Failed writes must not bring the deleted key back.
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, "Software\\WizTest\\Temp"));
}

TEST_F(RegistryAccessTest, ReadsAndWritesUnderLocalMachine)
{
    // This test creates and deletes keys under HKEY_LOCAL_MACHINE, so it needs an account with
    // write access there.
    CRegistryAccess reg;
    ASSERT_TRUE(reg.SetRootKey(HKEY_LOCAL_MACHINE));
    ASSERT_TRUE(reg.OpenKey("Software\\WizTest\\Machine", TRUE));
    EXPECT_TRUE(reg.SetString("Value", "m"));
    EXPECT_EQ(reg.GetString("Value", ""), "m");
    EXPECT_TRUE(reg.DeleteKey("Software\\WizTest\\Machine"));
    EXPECT_FALSE(reg.KeyExists("Software\\WizTest\\Machine"));
    // TearDown cleans HKEY_CURRENT_USER and nothing else, so the parent key made under this root
    // has to be removed here.
    DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Software\\WizTest");
}

TEST_F(RegistryAccessTest, KeyThatOnlyAllowsReading)
{
    if (GetVersion() & 0x80000000)
        GTEST_SKIP() << "the 9x registry has no access control";
    PutText("Name", REG_SZ, "readable");
    CRegistryAccess before;
    // This object must open the key before the restriction, because OpenKey is refused afterwards.
    OpenTestKey(before);
    ASSERT_TRUE(RestrictKey(HKEY_CURRENT_USER, kTestKey, KEY_READ));

    CRegistryAccess reg;
    // Opening fails although reading is allowed, so OpenKey asks for more than read access.
    // KeyExists below reports FALSE for the same key, which means "cannot be opened" as well as
    // "not there".
    EXPECT_FALSE(reg.OpenKey(kTestKey, FALSE));
    EXPECT_EQ(reg.m_lLastError, ERROR_ACCESS_DENIED);
    EXPECT_TRUE(reg.m_strKeyPath.IsEmpty());
    EXPECT_FALSE(reg.KeyExists(kTestKey));

    // An object that opened the key earlier reads it, and its writes fail with the reason
    // in the thread's last error, its own error field left as the reads set it.
    EXPECT_EQ(before.GetString("Name", "dflt"), "readable");
    // Planted after the read, because reads set this field themselves. Finding 77 at the end shows
    // that the two failed writes reported their reason through the thread's last error alone.
    before.m_lLastError = 77;
    SetLastError(0);
    EXPECT_FALSE(before.SetString("Name", "changed"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(0);
    EXPECT_FALSE(before.SetDword("Other", 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(before.m_lLastError, 77);
    EXPECT_FALSE(before.DeleteValue("Name"));
    // Full access has to return before the test ends, so that TearDown can delete the key.
    ASSERT_TRUE(RestrictKey(HKEY_CURRENT_USER, kTestKey, KEY_ALL_ACCESS));
    EXPECT_EQ(Raw("Name").second, std::string("readable", 9));
    EXPECT_EQ(Raw("Other").first, 0u);
}

TEST_F(RegistryAccessTest, DeleteKeyReportsAKeyItCannotOpenTruthfully)
{
    // The two rounds cover a key that can be read but not changed and one that grants nothing. The
    // ul suffix gives both list elements the same type, which the braced list needs.
    for (DWORD dwAccess : {static_cast<DWORD>(KEY_READ), 0ul}) {
        ASSERT_TRUE(CRegistryAccess().OpenKey("Software\\WizTest\\Locked", TRUE));
        ASSERT_TRUE(RestrictKey(HKEY_CURRENT_USER, "Software\\WizTest\\Locked", dwAccess));
        CRegistryAccess reg;
        BOOL bDeleted = reg.DeleteKey("Software\\WizTest\\Locked");
        HKEY hKey;
        LONG lOpen = RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\WizTest\\Locked", 0,
                                   KEY_QUERY_VALUE, &hKey);
        if (lOpen == ERROR_SUCCESS)
            RegCloseKey(hKey);
        // Only "not found" proves that the key is gone. An access error means it is still there
        // and must not be taken for a successful deletion.
        bool bGone = lOpen == ERROR_FILE_NOT_FOUND;
        // Whether the deletion succeeds is left to the system's access rules; the test demands
        // that the returned value agrees with what is found afterwards.
        EXPECT_EQ(bDeleted != FALSE, bGone) << dwAccess;
        if (!bGone) {
            // A surviving key gets its rights back first, or the cleanup below could not remove it
            // and the next round would meet it again.
            ASSERT_TRUE(RestrictKey(HKEY_CURRENT_USER, "Software\\WizTest\\Locked", KEY_ALL_ACCESS));
        }
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WizTest\\Locked");
    }
}

TEST_F(RegistryAccessTest, ScopedKeyClosesWhatItHoldsOnceAndHandsItOnWhenMoved)
{
    HKEY hKey = nullptr;
    {
        CScopedKey key;
        // Open returns the registry's error code, not a BOOL, so success is ERROR_SUCCESS, which
        // is 0. A failed open leaves the object without a key.
        EXPECT_EQ(ERROR_FILE_NOT_FOUND, key.Open(HKEY_CURRENT_USER, "Software\\WizTest\\Missing", KEY_READ));
        EXPECT_EQ(nullptr, key.GetSafeHandle());
        ASSERT_EQ(ERROR_SUCCESS, key.Open(HKEY_CURRENT_USER, kTestKey, KEY_READ));
        // Create is called while the object still holds the key opened before, and replaces it
        // with the new one.
        ASSERT_EQ(ERROR_SUCCESS, key.Create(HKEY_CURRENT_USER, "Software\\WizTest\\Made", KEY_READ));
        // The conversion copies the handle without giving up ownership, so this copy can be used
        // to test whether the key was closed.
        hKey = key;
        CScopedKey moved(std::move(key));
        EXPECT_EQ(nullptr, key.GetSafeHandle());
        EXPECT_EQ(hKey, moved.GetSafeHandle());
        // The default value need not exist here: any code other than ERROR_INVALID_HANDLE shows
        // that the handle is still open.
        EXPECT_NE(ERROR_INVALID_HANDLE, RegQueryValueExA(hKey, "", nullptr, nullptr, nullptr, nullptr));
    }
    // Closed by the object it was moved to.
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegQueryValueExA(hKey, "", nullptr, nullptr, nullptr, nullptr));
    // Closing the handle does not remove the key that Create made.
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Software\\WizTest\\Made"));
}
