// The test executables' main: registers every type once, as the application does at start-up.
#include "game/register_game_types.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    rl::RegisterGameTypes();
    return RUN_ALL_TESTS();
}
