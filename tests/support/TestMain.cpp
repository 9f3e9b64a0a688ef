#include <gtest/gtest.h>
#include "framework/Afx.h"

int main(int argc, char** argv)
{
    // Resources are linked into the test program itself.
    AfxSetInstanceHandle(GetModuleHandleA(nullptr));
    AfxSetResourceHandle(GetModuleHandleA(nullptr));
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
