// Losing the display where the program cannot outlive it: SDL, told in the middle of its
// own work that the connection has gone, would go on with requests that fault. The loss
// must end the process through the last words, with status 0, whatever call met it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/display_connection.h"
#include "platform/window.h"
#include "tests/support/xvfb.h"

TEST(DisplayConnectionDeathTest, ALossMetOutsideThePumpEndsThroughTheLastWords) {
    // The child starts afresh (its own Xvfb, its own SDL), not as a copy of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    EXPECT_EXIT(
        {
            setenv("DISPLAY", x.Display().c_str(), 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            std::string error;
            if (!plat::InitVideo(&error)) _exit(2);
            plat::Window* main = plat::Window::CreateMain(
                "test", 320, 200, [](plat::Window*, uint32_t, uintptr_t, intptr_t) -> intptr_t { return 0; }, &error);
            if (!main) _exit(2);
            plat::SetDisplayLostLastWords([] { std::fprintf(stderr, "the last words ran\n"); });
            x.Stop();
            // Making a renderer asks the server for answers: it meets the loss.
            SDL_CreateRenderer(main->Sdl(), -1, SDL_RENDERER_SOFTWARE);
            // Returned from a loss: the requests that followed it had no buffer to go to.
            _exit(3);
        },
        testing::ExitedWithCode(0), "the last words ran");
}
