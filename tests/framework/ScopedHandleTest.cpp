/*
 * Checks who closes a Win32 file handle as its CScopedHandle owner is moved from, detached,
 * re-attached or destroyed. Ownership is observed from outside: the file is opened with share mode
 * 0, so a second open meets a sharing violation while a handle is open. Each step changes the
 * owner, then IsHeld() probes the file.
 */
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include "framework/CScopedHandle.h"
#include "support/TestEnv.h"

namespace {
// A file opened without sharing: while a handle to it is open, no second open succeeds.
class ScopedHandleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder = FreshFolder("scopedhandle");
        m_path = m_folder + "\\held.txt";
    }
    void TearDown() override { RemoveTree(m_folder); }

    HANDLE Open() const
    {
        return CreateFileA(m_path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    // Whether some handle still holds the file.
    bool IsHeld() const
    {
        HANDLE hFile = Open();
        if (hFile == INVALID_HANDLE_VALUE)
            return GetLastError() == ERROR_SHARING_VIOLATION;
        // The probe is itself an exclusive open; left open, it would hold the file and make the
        // next probe answer true.
        CloseHandle(hFile);
        return false;
    }

    std::string m_folder, m_path;
};

TEST_F(ScopedHandleTest, ClosesWhatItHoldsWhenItGoesAndHandsItOnWhenMoved)
{
    {
        CScopedHandle file(Open());
        ASSERT_TRUE(file.IsValid());
        EXPECT_TRUE(IsHeld());
        CScopedHandle moved(std::move(file));
        EXPECT_FALSE(file.IsValid());
        EXPECT_TRUE(IsHeld()) << "the handle moved on, still open";
        file = std::move(moved);
        EXPECT_TRUE(file.IsValid());
        EXPECT_TRUE(IsHeld());
    }
    EXPECT_FALSE(IsHeld()) << "closed when its owner went";

    HANDLE hDetached = nullptr;
    {
        CScopedHandle file(Open());
        hDetached = file.Detach();
    }
    EXPECT_TRUE(IsHeld()) << "a detached handle stays open";
    // Detach left the test as owner. Without this close the next Open() would fail with a sharing
    // violation.
    CloseHandle(hDetached);

    CScopedHandle file(Open());
    file.Attach(nullptr);
    EXPECT_FALSE(IsHeld()) << "Attach closes the handle held before";
    EXPECT_FALSE(file.IsValid());
    // What CreateFile gives on failure is no handle either.
    EXPECT_FALSE(CScopedHandle(INVALID_HANDLE_VALUE).IsValid());
}
}  // namespace
