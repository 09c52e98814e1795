// Every test runs with a profile folder of its own, so the log and configuration files are the test's.
#include <gtest/gtest.h>
#include "SettlerTestUtil.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    SettlerTest::UseFreshProfileFolder();
    return RUN_ALL_TESTS();
}
