// Every suite runs headless: SDL's dummy drivers and recorded message boxes.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/message_box.h"
#include "platform/sync.h"

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    plat::MarkMainThread();
    plat::message_box_recorder::Enable();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
