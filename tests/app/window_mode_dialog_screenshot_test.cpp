// The window-settings dialog on a real X server, drawn over the game's window.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "app/input.h"
#include "app/pelmor_view.h"
#include "app/window_mode_dialog.h"
#include "platform/dialog.h"
#include "platform/screen.h"
#include "platform/win_defs.h"
#include "tests/app/config_fixture.h"
#include "tests/support/xvfb.h"

// Photographs the dialog while it is open and then judges the picture by counting light and dark
// pixels. RunWindowModeDialog returns only once the dialog is closed, so the capture and the
// cancelling click happen in the idle hook, which must be installed beforehand.
TEST_F(ConfigFixture, ScreenshotShowsTheOpenWindowSettingsDialog) {
    testing_support::Xvfb x;
    if (!x.Running()) GTEST_SKIP() << "Xvfb is not available";
    testing_support::UseXDisplay useDisplay(x.Display());
    std::string error;
    ASSERT_TRUE(plat::InitVideo(&error)) << error;
    StartWith({{"/Screen/ChangeMode", 0}, {"/Screen/Full/DrawMode", 1}});
    CPelmorView* view = GetView();
    view->Create();
    view->Show(SW_SHOW);

    std::string png = std::string(std::getenv("VESS_BINARY_DIR") ? std::getenv("VESS_BINARY_DIR") : ".") + "/window_settings_dialog.png";
    testing_support::Screenshot shot;
    bool taken = false;
    plat::Rect dialogRect;
    plat::Point origin;
    plat::dialog_test::SetIdleHook([&](HWND dialog) {
        if (plat::GetDialogTemplateId(dialog) != 111) return;
        if (!taken) {
            for (int i = 0; i < 30; ++i) {  // let the server map and expose the window
                g_App.PumpMessages();
                plat::Screen::Get()->Present();
                SDL_Delay(20);
            }
            // The dialog's rectangle is relative to the window's client area, so the client origin
            // on the screen is kept too; both are read while the dialog still exists.
            dialogRect = dialog->ChildRect();
            origin = view->GetHandle()->ClientToScreen({0, 0});
            taken = testing_support::TakeScreenshot(x.Display(), png, &shot);
        }
        // Clicked even when the screenshot failed, so the dialog closes and the assertion on taken
        // reports the failure.
        plat::ClickDlgItem(dialog, IDCANCEL);
    });
    RunWindowModeDialog();
    plat::dialog_test::SetIdleHook(nullptr);
    ASSERT_TRUE(taken);

    // The dialog's face is light over the black picture, with dark strokes of its texts.
    int light = 0, dark = 0, samples = 0;
    // Samples every third pixel both ways, staying 4 pixels inside the edges.
    for (int y = origin.y + dialogRect.top + 4; y < origin.y + dialogRect.bottom - 4; y += 3)
        for (int xPos = origin.x + dialogRect.left + 4; xPos < origin.x + dialogRect.right - 4; xPos += 3) {
            uint32_t c = shot.At(xPos, y);
            // Averages the three colour channels; values from 0x60 to 0xC0 count as neither light
            // nor dark.
            int grey = (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
            ++samples;
            if (grey > 0xC0) ++light;
            if (grey < 0x60) ++dark;
        }
    // The limits scale with the dialog's size: 9000 samples need more than 4500 light and more
    // than 45 dark.
    EXPECT_GT(light, samples / 2) << "see " << png;
    EXPECT_GT(dark, samples / 200) << "see " << png;
    // Outside the dialog the picture stays black.
    EXPECT_EQ(shot.At(origin.x + 5, origin.y + 700), 0u) << "see " << png;

    view->Release();
    DeleteView();
    plat::QuitVideo();
}
