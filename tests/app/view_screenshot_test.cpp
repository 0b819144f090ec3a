// The main window on a real X server: the menu band above the (still black) picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/input.h"
#include "app/pelmor_view.h"
#include "platform/screen.h"
#include "platform/win_defs.h"
#include "tests/app/config_fixture.h"
#include "tests/support/xvfb.h"

TEST_F(ConfigFixture, ScreenshotShowsTheWindowWithItsMenuBand) {
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    testing_support::UseXDisplay useDisplay(x.Display());
    std::string error;
    ASSERT_TRUE(plat::InitVideo(&error)) << error;
    Start();
    CPelmorView* view = GetView();
    view->Create();
    view->Show(SW_SHOW);
    for (int i = 0; i < 30; ++i) {  // let the server map and expose the window
        g_App.PumpMessages();
        plat::Screen::Get()->Present();
        SDL_Delay(20);
    }
    plat::Rect client = view->GetHandle()->ClientRect();
    plat::Point origin = view->GetHandle()->ClientToScreen({0, 0});
    int band = view->GetHandle()->MenuBandHeight();

    std::string png = std::string(std::getenv("VESS_BINARY_DIR") ? std::getenv("VESS_BINARY_DIR") : ".") + "/menu_band.png";
    testing_support::Screenshot shot;
    ASSERT_TRUE(testing_support::TakeScreenshot(x.Display(), png, &shot));
    EXPECT_EQ(client.Width(), 1280);
    EXPECT_EQ(client.Height(), 720);
    // The band is light (the menu bar), the picture below it black.
    int bandY = origin.y - band / 2;
    int lightPixels = 0;
    for (int xPos = origin.x + 300; xPos < origin.x + 1200; xPos += 10) {
        uint32_t c = shot.At(xPos, bandY);
        if (((c >> 16) & 0xFF) > 0xB0 && ((c >> 8) & 0xFF) > 0xB0 && (c & 0xFF) > 0xB0) ++lightPixels;
    }
    EXPECT_GT(lightPixels, 60) << "see " << png;
    // Dark strokes of the item texts at the band's left.
    int darkPixels = 0;
    for (int y = origin.y - band; y < origin.y; ++y)
        for (int xPos = origin.x; xPos < origin.x + 250; ++xPos)
            if ((shot.At(xPos, y) & 0xFF) < 0x60) ++darkPixels;
    EXPECT_GT(darkPixels, 20) << "see " << png;
    EXPECT_EQ(shot.At(origin.x + client.Width() / 2, origin.y + client.Height() / 2), 0u);

    view->Release();
    DeleteView();
    plat::QuitVideo();
}
