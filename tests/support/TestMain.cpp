#include <gtest/gtest.h>
#include "framework/Afx.h"
#include "support/WideCallCount.h"

namespace {
// Fails a test of a 9x run in which the library called a function of its wide table.
class WideCallListener : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo&) override
    {
        std::string calls = WideCallCount::Take();
        if (!calls.empty())
            ADD_FAILURE() << "the library called wide functions that Windows 9x does not implement:\n" << calls;
    }
};
}  // namespace

int main(int argc, char** argv)
{
    // Resources are linked into the test program itself.
    AfxSetInstanceHandle(GetModuleHandleA(nullptr));
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    testing::InitGoogleTest(&argc, argv);
    if ((GetVersion() & 0x80000000u) != 0) {
        if (!WideCallCount::InstallOnWindows9x()) {
            std::fprintf(stderr, "cannot put the counting wide functions in place\n");
            return 1;
        }
        testing::UnitTest::GetInstance()->listeners().Append(new WideCallListener);
    }
    return RUN_ALL_TESTS();
}
