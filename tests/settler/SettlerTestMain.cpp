// Every test runs with a profile folder of its own, so the log and configuration files are the test's.
// Written files are not flushed to the disk: a flush waits for every other writer of the machine's disk (over
// a minute for the tests' few hundred writes while other programs build and test), and no test can see it.
#include <gtest/gtest.h>
#include "SettlerTestUtil.h"
#include "TextUtil.h"

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    SettlerTest::UseFreshProfileFolder();
    SETTLER_IMPL::WritePolicy policy;
    policy.flush = false;
    SETTLER_IMPL::SetWritePolicy(policy);
    return RUN_ALL_TESTS();
}
