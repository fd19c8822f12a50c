// The test executables' main: registers every type once, as the application does at start-up.
#include "tests/support/startup_types.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    rl::test::RegisterStartupTypes();
    return RUN_ALL_TESTS();
}
