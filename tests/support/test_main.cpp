// Every suite runs headless: SDL's dummy drivers and recorded message boxes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/message_box.h"
#include "platform/sync.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("VESS_TEST_DATA", VESS_SUITE_DATA_DIR, 0);
    setenv("VESS_BINARY_DIR", VESS_SUITE_BINARY_DIR, 0);
    plat::MarkMainThread();
    plat::message_box_recorder::Enable();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
