// Test programs that open windows start the application object first, as
// the program does, then run their cases.
#include <gtest/gtest.h>

#include <cstdio>

#include "forms/Forms.h"

int main(int argc, char** argv)
{
    // Unbuffered: a program that dies midway (a crash under Wine, a kill)
    // still shows which case it was in, where a buffered pipe loses it all.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    testing::InitGoogleTest(&argc, argv);
    // Listing the cases (as ctest does to discover them) needs no window system.
    if (!GTEST_FLAG_GET(list_tests))
        Application->Initialize();
    return RUN_ALL_TESTS();
}
