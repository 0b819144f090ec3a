// A save that fails tells the player so in the game's window, on an X server without core
// fonts (most current desktops), where the desktop's own box cannot be drawn: the box's
// text is on the screen, Return answers it, and the story goes on.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/dialog.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "platform/window.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"
#include "tests/support/xvfb.h"

using testing_support::GameHarness;

namespace {

// The bar's quick save.
constexpr int kQuickSaveX = 461 + 60 * 2 + 25, kBarY = 660 + 30;

void PushReturn(bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = SDL_SCANCODE_RETURN;
    e.key.keysym.sym = SDLK_RETURN;
    if (plat::Window* main = plat::Window::Main()) e.key.windowID = SDL_GetWindowID(main->Sdl());
    SDL_PushEvent(&e);
}

// Light face with dark strokes inside the box's upper part, where its text is.
bool TextShown(const testing_support::Screenshot& shot, const plat::Point& origin, const plat::Rect& box) {
    int light = 0, dark = 0, samples = 0;
    for (int y = origin.y + box.top + 12; y < origin.y + box.top + 44; ++y)
        for (int x = origin.x + box.left + 12; x < origin.x + box.right - 12; ++x) {
            const uint32_t c = shot.At(x, y);
            const int grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
            ++samples;
            if (grey > 0xC0) ++light;
            if (grey < 0x50) ++dark;
        }
    return light > samples / 2 && dark > 50;
}

}  // namespace

TEST(FailedSaveBox, TheBoxIsShownInTheWindowAndAnsweredAndTheStoryGoesOn) {
    testing_support::Xvfb x(1600, 1000, testing_support::Xvfb::CoreFonts::BuiltInOnly);
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    GameHarness game;
    game.UseRealWindow(x.Display(), false);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(AtClickWait(game, 0));
    game.RunFor(300);

    // The save folder goes; the quick save cannot write. Each box it shows is seen on
    // the screen and answered with Return, a key press that takes one frame.
    std::filesystem::remove_all(game.Folder().File("savedata"));
    const std::string png = std::string(std::getenv("VESS_BINARY_DIR") ? std::getenv("VESS_BINARY_DIR") : ".") +
                            "/failed_save_box.png";
    int boxes = 0, shown = 0;
    plat::Window* current = nullptr;
    bool keyDown = false;
    plat::message_box_recorder::Disable();
    plat::dialog_test::SetIdleHook([&](plat::Window* dialog) {
        if (dialog != current) {
            current = dialog;
            ++boxes;
            for (int i = 0; i < 2; ++i) plat::Screen::Get()->Present();
            testing_support::Screenshot shot;
            const plat::Point origin = plat::Window::Main()->ClientToScreen({0, 0});
            if (testing_support::TakeScreenshot(x.Display(), png, &shot) && TextShown(shot, origin, dialog->ChildRect()))
                ++shown;
        }
        // Down, then (for the next box) up again first.
        PushReturn(!keyDown);
        keyDown = !keyDown;
    });
    game.MoveMouse(kQuickSaveX, kBarY);
    game.RunFor(200);
    game.Click(kQuickSaveX, kBarY);
    game.RunFor(1000);
    plat::dialog_test::SetIdleHook(nullptr);
    plat::message_box_recorder::Enable();
    if (keyDown) game.OnGameThread([] { PushReturn(false); });

    EXPECT_GE(boxes, 1) << "the failed save said nothing";
    EXPECT_EQ(shown, boxes) << "see " << png;
    EXPECT_FALSE(std::filesystem::exists(game.Folder().File("savedata")));

    // The story goes on.
    game.RunFor(300);
    game.Click(640, 300);
    EXPECT_TRUE(AtClickWait(game, 1));
}
