// The overlays' font is made when a menu band or a dialog is first shown, not at
// start-up; the first band and the first dialog show their Japanese texts; and each
// character is rasterised once.
#include <gtest/gtest.h>

#include "app/pelmor_view.h"
#include "app/window_mode_dialog.h"
#include "platform/dialog.h"
#include "platform/overlay_font.h"
#include "platform/screen.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"
#include "res/resources.h"
#include "tests/app/config_fixture.h"

namespace {

// The characters of a Shift-JIS text beyond ASCII.
std::u32string WideCharacters(const std::string& sjis) {
    std::u32string out;
    for (char32_t c : plat::SjisToUtf32(sjis))
        if (c >= 0x80) out.push_back(c);
    return out;
}

// Whether the overlays' font draws every wide character of the text with its own glyph.
bool DrawsItsOwnGlyphs(const std::string& sjis, int* count = nullptr) {
    for (char32_t c : WideCharacters(sjis)) {
        if (!plat::overlay_font::HasGlyph(c)) return false;
        if (count) ++*count;
    }
    return true;
}

void PresentFrames(int n) {
    for (int i = 0; i < n; ++i) {
        g_App.PumpMessages();
        plat::Screen::Get()->Present();
    }
}

}  // namespace

TEST_F(ConfigFixture, OverlayFontIsMadeWhenFirstNeededAndOnce) {
    std::string error;
    ASSERT_TRUE(plat::InitVideo(&error)) << error;
    Start();
    const int before = plat::overlay_font::Builds();
    CPelmorView* view = GetView();
    view->Create();

    // The window is not shown yet: frames are presented, and no font is made for them.
    PresentFrames(5);
    EXPECT_EQ(plat::overlay_font::Builds(), before);
    EXPECT_EQ(plat::overlay_font::Font(), nullptr);

    // The menu band: the font is made once, with the band's characters in it.
    view->Show(SW_SHOW);
    PresentFrames(1);
    EXPECT_EQ(plat::overlay_font::Builds(), before + 1);
    std::unique_ptr<plat::Menu> menu = res::LoadMenu(105);
    ASSERT_TRUE(menu && !menu->items.empty());
    int drawn = 0;
    for (const plat::MenuItem& item : menu->items) EXPECT_TRUE(DrawsItsOwnGlyphs(item.text, &drawn)) << item.text;
    EXPECT_GT(drawn, 0);  // the band's labels are Japanese
    std::vector<uint32_t> first, again;
    int width = 0, height = 0;
    ASSERT_TRUE(plat::Screen::Get()->ReadPixels(&first, &width, &height));
    PresentFrames(10);
    EXPECT_EQ(plat::overlay_font::Builds(), before + 1);  // nothing new to rasterise
    ASSERT_TRUE(plat::Screen::Get()->ReadPixels(&again, &width, &height));
    EXPECT_EQ(first, again);  // the first frame already showed the band as every later one

    // The first dialog: its new characters are rasterised before its first frame is
    // presented (at most one new atlas: none when an earlier dialog of this program
    // already showed them); the second time it opens nothing is made.
    const int afterBand = plat::overlay_font::Builds();
    int afterFirstDialog = -1;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first dialog" : "the same dialog again");
        bool checked = false;
        plat::dialog_test::SetIdleHook([&](HWND dialog) {
            if (plat::GetDialogTemplateId(dialog) != 111 || checked) {
                plat::ClickDlgItem(dialog, IDCANCEL);
                return;
            }
            checked = true;
            PresentFrames(3);
            int texts = 0;
            for (HWND control : plat::Window::Children(dialog)) {
                const std::string text = plat::GetWindowText(control);
                if (!WideCharacters(text).empty()) {
                    ++texts;
                    EXPECT_TRUE(DrawsItsOwnGlyphs(text)) << text;
                }
            }
            EXPECT_GT(texts, 0);
            if (round == 0) {
                afterFirstDialog = plat::overlay_font::Builds();
                EXPECT_LE(afterFirstDialog, afterBand + 1);
            } else {
                EXPECT_EQ(plat::overlay_font::Builds(), afterFirstDialog);
            }
            plat::ClickDlgItem(dialog, IDCANCEL);
        });
        RunWindowModeDialog();
        plat::dialog_test::SetIdleHook(nullptr);
        EXPECT_TRUE(checked);
    }

    view->Release();
    DeleteView();
    plat::QuitVideo();
}
