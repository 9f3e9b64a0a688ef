#include <gtest/gtest.h>
#include <sstream>
#include "EngineFixture.h"
#include "engine/UsbFilterCleanup.h"
#include "framework/LibraryLoader.h"
#include "support/RawRegistry.h"

namespace {
const char kGuid[] = "{A5DCBF10-6530-11D2-901F-00C04FB951ED}";
const std::string kClassKey = std::string("System\\CurrentControlSet\\Control\\DeviceClasses\\") + kGuid;

struct FilterValue {
    DWORD type;  // 0: no value
    std::string data;
};

// One device of the double's list with its registry entries.
struct DeviceCase {
    int index;
    const char* prefix;  // how the device path begins
    bool instanceKey;    // whether Enum\<instance> exists
    FilterValue before;
    FilterValue after;   // of the instance key (of the class key when there is none)
};

class UsbFilterTest : public testing::Test {
protected:
    void SetUp() override
    {
        Clean();
        ASSERT_TRUE(LoadLibraryAt(m_double, WindowsPathOf(SETUPDI_DOUBLE).c_str()));
        m_setDevices = LibraryFunction<void(const char* const*, int)>(m_double, "DoubleSetDevices");
        m_calls = LibraryFunction<const char*()>(m_double, "DoubleCalls");
        ASSERT_TRUE(m_setDevices && m_calls);
    }
    void TearDown() override
    {
        Clean();
        m_double.Free();
    }
    static void Clean()
    {
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "Enum\\WIZTEST");
        HKEY hKey;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kClassKey.c_str(), 0, KEY_ALL_ACCESS, &hKey) != ERROR_SUCCESS)
            return;
        RegCloseKey(hKey);
        for (int i = 0; i < 140; ++i)
            DeleteRegistryTree(HKEY_LOCAL_MACHINE, kClassKey + "\\" + KeyName(i));
    }
    static std::string Tail(int i) { return "wiztest#dev" + std::to_string(i) + "#" + kGuid; }
    static std::string KeyName(int i) { return "##.#" + Tail(i); }
    static std::string Instance(int i) { return "WIZTEST\\DEV" + std::to_string(i); }

    // Writes data at its exact length, so the caller supplies the terminating zeros. Type 0
    // creates the key without a value.
    static void Put(const std::string& key, const char* name, DWORD type, const std::string& data)
    {
        HKEY hKey;
        ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey,
                                  nullptr),
                  ERROR_SUCCESS);
        if (type)
            RegSetValueExA(hKey, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           static_cast<DWORD>(data.size()));
        RegCloseKey(hKey);
    }
    // A missing key gives "<no key>", so a cleanup that deleted the whole key does not pass for
    // one that removed the value.
    static FilterValue Get(const std::string& key)
    {
        RawValue value = ReadRawValue(HKEY_LOCAL_MACHINE, key, "LowerFilters");
        if (!value.bKey)
            return {0, "<no key>"};
        return value.bFound ? FilterValue{value.dwType, value.data} : FilterValue{0, ""};
    }

    CScopedLibrary m_double;
    void (*m_setDevices)(const char* const*, int) = nullptr;
    const char* (*m_calls)() = nullptr;
};

// Shows zero bytes as \0, so a lost or extra terminator is visible in a failure: REG_SZ "a" with
// its zero prints as 1:a\0.
std::string Printable(const FilterValue& v)
{
    std::string s = std::to_string(v.type) + ":";
    for (char c : v.data)
        s += c ? std::string(1, c) : std::string("\\0");
    return s;
}

TEST_F(UsbFilterTest, RemovesOnlyThisDriverFromMatchingDevices)
{
    // The length is needed: built from "\0" alone, the string would be empty.
    const std::string z("\0", 1);
    // 11 + 1 + 290 + 2 = 304 bytes; the list is expected to stay whole although its first name
    // matches.
    const std::string longList = "ptrfilt.sys" + z + std::string(290, 'a') + z + z;
    // A name matches whole and in any case, and in a list just in first place: 3 loses its first
    // name, 5 keeps its second. A list left with no names loses its value (4).
    const DeviceCase cases[] = {
        {0, "\\\\.\\", true, {REG_SZ, "PTRFILT.SYS" + z}, {0, ""}},
        {1, "\\\\.\\", true, {REG_SZ, "other.sys" + z}, {REG_SZ, "other.sys" + z}},
        {2, "\\\\.\\", true, {REG_SZ, "xptrfilt.sys" + z}, {REG_SZ, "xptrfilt.sys" + z}},
        {3, "\\\\.\\", true, {REG_MULTI_SZ, "ptrfilt.sys" + z + "other.sys" + z + "third.sys" + z + z},
         {REG_MULTI_SZ, "other.sys" + z + "third.sys" + z + z}},
        {4, "\\\\.\\", true, {REG_MULTI_SZ, "PtrFilt.Sys" + z + z}, {0, ""}},
        {5, "\\\\.\\", true, {REG_MULTI_SZ, "other.sys" + z + "ptrfilt.sys" + z + z},
         {REG_MULTI_SZ, "other.sys" + z + "ptrfilt.sys" + z + z}},
        {6, "\\\\?\\", true, {REG_SZ, "ptrfilt.sys" + z}, {REG_SZ, "ptrfilt.sys" + z}},
        {7, "\\\\.\\", false, {REG_SZ, "ptrfilt.sys" + z}, {REG_SZ, "ptrfilt.sys" + z}},
        {8, "\\\\.\\", true, {REG_MULTI_SZ, longList}, {REG_MULTI_SZ, longList}},
        {9, "\\\\.\\", true, {REG_BINARY, "ptrfilt.sys" + z}, {0, ""}},
        {127, "\\\\.\\", true, {REG_SZ, "ptrfilt.sys" + z}, {0, ""}},
        {128, "\\\\.\\", true, {REG_SZ, "ptrfilt.sys" + z}, {REG_SZ, "ptrfilt.sys" + z}},
    };
    // Sized up front, because list keeps pointers into these strings and a reallocation could
    // leave them dangling.
    std::vector<std::string> paths(130);
    std::vector<const char*> list(130, nullptr);
    for (const DeviceCase& c : cases) {
        paths[c.index] = c.prefix + Tail(c.index);
        list[c.index] = paths[c.index].c_str();
        const std::string classKey = kClassKey + "\\" + KeyName(c.index);
        // Ties the class key to the device's key under Enum.
        Put(classKey, "DeviceInstance", REG_SZ, Instance(c.index) + z);
        if (c.instanceKey)
            Put("Enum\\" + Instance(c.index), "LowerFilters", c.before.type, c.before.data);
        else
            Put(classKey, "LowerFilters", c.before.type, c.before.data);
    }
    // Index 10 fails at the detail call; the walk goes on after it.
    paths[10] = "!\\\\.\\" + Tail(10);
    list[10] = paths[10].c_str();
    m_setDevices(list.data(), static_cast<int>(list.size()));

    // The same path as in SetUp, so the loader returns the module already loaded, with the list
    // just set.
    RemoveUsbLowerFiltersWith(WindowsPathOf(SETUPDI_DOUBLE).c_str());

    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.index);
        std::string key = c.instanceKey ? "Enum\\" + Instance(c.index) : kClassKey + "\\" + KeyName(c.index);
        FilterValue v = Get(key);
        EXPECT_EQ(Printable(v), Printable(c.after));
    }

    // The records' documented sizes: 28 and 5 (packed) in 32 bits, 32 and 8 in 64.
    const bool b64 = sizeof(void*) == 8;
    std::ostringstream expected;
    expected << "classdevs " << kGuid << " enumerator=null window=null flags=0x12\n";
    // The walk ends after index 127 though the list has 130 slots, which is why device 128 keeps
    // its filter.
    for (int i = 0; i < 128; ++i) {
        expected << "enum " << i << " set=ok size=" << (b64 ? 32 : 28) << "\n";
        if (list[i])
            expected << "detail " << i << " size=256 record=" << (b64 ? 8 : 5) << "\n";
    }
    expected << "destroy set=ok\n";
    EXPECT_EQ(m_calls(), expected.str());
}

}  // namespace
