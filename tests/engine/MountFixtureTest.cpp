#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include "support/TestEnv.h"
#include "support/UnixShell.h"

namespace {

// How many mounts /proc/mounts lists at the host path (its links resolved), matched in the
// table's own escaped form.
int MountsAt(const std::string& unixPath)
{
    std::string resolved;
    EXPECT_EQ(0, RunUnixShell("realpath -e " + ShellQuote(unixPath) + " | tr -d '\\n'", 20000, &resolved));
    std::string escaped;
    for (char c : resolved)
        escaped += c == ' ' ? std::string("\\040") : std::string(1, c);
    std::string table;
    EXPECT_EQ(0, RunUnixShell("cat /proc/mounts", 20000, &table));
    std::istringstream lines(table);
    int n = 0;
    for (std::string device, point, rest; lines >> device >> point && std::getline(lines, rest);)
        n += point == escaped;
    return n;
}

// A folder whose path holds a space, with two read-only mounts over it that an earlier run
// left behind: the fixture mounts it read-only over them and leaves it writable, with no
// mount left there.
TEST(MountFixture, ReadOnlyFolderClearsLeftMountsAtAPathWithASpace)
{
    const std::string folder = FreshFolder("mount fixture") + "\\read only";
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    const std::string unixPath = UnixPathOf(folder);
    ASSERT_NE(std::string::npos, unixPath.find(' ')) << unixPath;
    const std::string quoted = ShellQuote(unixPath);
    ASSERT_EQ(0, RunUnixShell("mount --bind " + quoted + " " + quoted + " && mount -o remount,bind,ro " + quoted +
                              " && mount --bind " + quoted + " " + quoted))
        << "mounting needs root";
    ASSERT_EQ(2, MountsAt(unixPath));
    {
        ReadOnlyFolder readOnly(folder);
        EXPECT_TRUE(readOnly.Ready());
        EXPECT_EQ(1, MountsAt(unixPath));
        EXPECT_FALSE(WriteFileBytes(folder + "\\file", "x"));
    }
    EXPECT_EQ(0, MountsAt(unixPath));
    EXPECT_TRUE(WriteFileBytes(folder + "\\file", "x"));
    RunUnixShell("while mountpoint -q " + quoted + "; do umount -l " + quoted + " || break; done");
    RemoveTree(folder);
}

}  // namespace
