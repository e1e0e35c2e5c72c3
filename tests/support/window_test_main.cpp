// Test programs that open windows start the application object first, as
// the program does, then run their cases.
#include <gtest/gtest.h>

#include "forms/Forms.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the cases (as ctest does to discover them) needs no window system.
    if (!GTEST_FLAG_GET(list_tests))
        Application->Initialize();
    return RUN_ALL_TESTS();
}
