// The display-settings dialogs run modally over the headless view, driven through their
// controls as the player would use them.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/config_accessors.h"
#include "core/display_mode_source.h"
#include "frame/display.h"
#include "frame/menu_event.h"
#include "frame/version_dialog.h"
#include "frame/window_mode_dialog.h"
#include "platform/cursor.h"
#include "platform/dialog.h"
#include "platform/display_modes.h"
#include "tests/frame/view_fixture.h"

namespace {

// Stands in for the real display with a fixed table, so that rows and sizes are known: list row 1
// is 1600 × 900 and row 2 is 1920 × 1080. The last entry repeats a size at 16 bits.
struct TableModes : IDisplayModeSource {
    std::vector<DisplayModeInfo> modes{{1280, 720, 32}, {1600, 900, 32}, {1920, 1080, 32}, {1920, 1080, 16}};
    bool canChange = true;
    std::vector<DisplayModeInfo> GetModes() override { return modes; }
    ScreenSize GetDesktopSize() override { return {1920, 1080}; }
    ScreenSize GetSettingsModeSize() override { return {1280, 720}; }
    bool CanChangeMode() override { return canChange; }
};

// The page of a template inside the window-settings dialog.
HWND Page(HWND dialog, unsigned templateId) {
    // The pages are children of the tab control 1001, not of the dialog itself, so GetDlgItem on
    // the dialog would not reach their controls.
    for (HWND child : plat::Window::Children(plat::GetDlgItem(dialog, 1001)))
        if (plat::GetDialogTemplateId(child) == templateId) return child;
    return nullptr;
}

class DisplayDialogTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        // The source and the renderer are registered by address and belong to this fixture, so
        // TearDown takes the mode source out again before the members are destroyed.
        SetDisplayModeSource(&modes);
        SetRenderControl(&renderer);
    }
    void TearDown() override {
        plat::dialog_test::SetIdleHook(nullptr);
        SetDisplayModeSource(nullptr);
        ViewFixture::TearDown();
    }
    // Runs the window-settings dialog; each time it waits for the player, the next step
    // acts (with the dialog of that moment); after the last step the dialog is cancelled.
    intptr_t Run(std::vector<std::function<void(HWND)>> steps) {
        // The hook refers to next and steps by reference, which is sound only because it is
        // removed again before Run returns.
        size_t next = 0;
        plat::dialog_test::SetIdleHook([&](HWND dialog) {
            // Other modal dialogs wait for the player too; steps are meant for the window-settings
            // dialog, template 111, only.
            if (plat::GetDialogTemplateId(dialog) != 111) return;
            // next is raised before the step runs, so waiting again from inside a step would go on
            // to the following one and not repeat it.
            if (next < steps.size())
                steps[next++](dialog);
            else
                plat::ClickDlgItem(dialog, IDCANCEL);
        });
        intptr_t result = RunWindowModeDialog();
        plat::dialog_test::SetIdleHook(nullptr);
        // A step may close the dialog itself. If that happens too early, the remaining steps and
        // their checks would be skipped without a word, and this count shows it.
        EXPECT_EQ(next, steps.size()) << "the dialog ended before its last step";
        return result;
    }

    TableModes modes;
    SwitchingRenderer renderer;
};

}  // namespace

TEST_F(DisplayDialogTest, OpensOnTheFullScreenPageWithTheStoredValues) {
    StartWith({{"/Screen/ChangeMode", 1}, {"/Screen/Full/DrawMode", 3}, {"/Screen/Full/Width", 1600}, {"/Screen/Full/Height", 900}});
    Run({[&](HWND dialog) {
        HWND tab = plat::GetDlgItem(dialog, 1001);
        EXPECT_EQ(plat::TabGetItemCount(tab), 2);
        EXPECT_EQ(plat::TabGetCurSel(tab), 0);
        HWND page = Page(dialog, 113);
        ASSERT_NE(page, nullptr);
        EXPECT_TRUE(page->IsVisible());
        EXPECT_FALSE(Page(dialog, 114)->IsVisible());
        EXPECT_EQ(plat::IsDlgButtonChecked(page, 1005), BST_CHECKED);
        // The draw modes 1, 2, 3 and 4 belong to the buttons 1007, 1008, 1009 and 1012, so the
        // stored 3 checks 1009. The numbers are not consecutive: 1010 is the button that starts
        // the test.
        EXPECT_EQ(plat::IsDlgButtonChecked(page, 1009), BST_CHECKED);
        HWND list = plat::GetDlgItem(page, 1006);
        // The table has four entries, but 1920 × 1080 at 16 bits gets no row of its own.
        EXPECT_EQ(plat::ListViewGetItemCount(list), 3);
        EXPECT_EQ(plat::ListViewGetSelection(list), 1);  // 1600 × 900
        // The page fills the tab's display area, which the dialog grew to hold it.
        plat::Rect area{0, 0, tab->ChildRect().Width(), tab->ChildRect().Height()};
        // Turns the tab control's whole rectangle into the area below its tabs, which is the size
        // the page must have.
        plat::TabAdjustRect(tab, false, &area);
        EXPECT_EQ(page->ChildRect().Width(), area.Width());
        EXPECT_GE(area.Width(), 500);
        EXPECT_GE(area.Height(), 366);
        // The tabs draw themselves: their labels at (4, 4) of each tab.
        std::vector<plat::DrawnText> drawn = plat::GetOwnerDrawnTexts(tab, 1);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].x, plat::TabGetItemRect(tab, 1).left + 4);
        // In a window both tabs can be used, so the second is drawn in the normal text colour; in
        // full screen it is grey.
        EXPECT_EQ(drawn[0].color, plat::GetSysColor(COLOR_WINDOWTEXT));
    }});
}

TEST_F(DisplayDialogTest, OkWritesTheChosenModeAndDrawModeAndReportsThem) {
    StartWith({{"/Screen/ChangeMode", 0}, {"/Screen/Full/DrawMode", 1}});
    // Choosing 1005 and picking a row are separate steps, because the list is usable only after
    // the dialog has reacted to the first click.
    intptr_t result = Run({
        [](HWND dialog) { plat::ClickDlgItem(Page(dialog, 113), 1005); },
        [](HWND dialog) {
            HWND page = Page(dialog, 113);
            EXPECT_TRUE(plat::IsWindowEnabled(plat::GetDlgItem(page, 1006)));
            // Row 2 is 1920 × 1080, the size expected in the settings below.
            plat::ListViewClickItem(plat::GetDlgItem(page, 1006), 2);
            // Button 1012 is draw mode 4.
            plat::ClickDlgItem(page, 1012);
            plat::ClickDlgItem(dialog, IDOK);
        },
    });
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(GetConfigInt("/Screen/ChangeMode", -1), 1);
    EXPECT_EQ(GetConfigInt("/Screen/Full/DrawMode", -1), 4);
    EXPECT_EQ(GetFullScreenSize().width, 1920);
    EXPECT_EQ(GetFullScreenSize().height, 1080);
    std::vector<plat::message_box_recorder::Record> boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    // The mask strips the button bits from the type and leaves the icon, which must be the one for
    // information and not a warning.
    EXPECT_EQ(boxes[0].type & MB_ICON_MASK, MB_ICONINFORMATION);
    // The message uses the sign ×, unlike the label beside the trackbar, which has a plain letter
    // x.
    std::string size = "1920 × 1080";
    EXPECT_NE(boxes[0].text.find(size), std::string::npos);
}

TEST_F(DisplayDialogTest, OkWithoutAChosenModeAsksForOneAndStaysOpen) {
    StartWith({{"/Screen/ChangeMode", 0}});
    modes.modes = {{1600, 900, 32}};  // neither the edited, the settings' nor the desktop's size
    intptr_t result = Run({
        [](HWND dialog) { plat::ClickDlgItem(Page(dialog, 113), 1005); },
        [](HWND dialog) {
            // None of the sizes the dialog would preselect is in the list, so no row is selected
            // and OK has nothing to store.
            EXPECT_EQ(plat::ListViewGetSelection(plat::GetDlgItem(Page(dialog, 113), 1006)), -1);
            plat::ClickDlgItem(dialog, IDOK);
        },
        [](HWND) {
            // Reaching this step at all shows that OK did not close the dialog.
            std::vector<plat::message_box_recorder::Record> boxes = plat::message_box_recorder::Take();
            ASSERT_EQ(boxes.size(), 1u);
            std::string expected = "フルスクリーンで使用する画面モードを一覧から選んでください。";
            EXPECT_EQ(boxes[0].text, expected);
        },
    });
    // Run cancels after the last step, and a cancelled dialog answers 0. The setting must still be
    // the one from the start.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(GetConfigInt("/Screen/ChangeMode", -1), 0);
}

TEST_F(DisplayDialogTest, TheTrackbarResizesTheWindowLiveAndCancelPutsItBack) {
    // The page for the window size is the second tab, so it has to be brought up before its
    // trackbar can be used.
    Run({
        [](HWND dialog) { plat::TabClickItem(plat::GetDlgItem(dialog, 1001), 1); },
        [&](HWND dialog) {
            HWND page = Page(dialog, 114);
            ASSERT_TRUE(page->IsVisible());
            HWND trackbar = plat::GetDlgItem(page, 1015);
            EXPECT_EQ(plat::TrackbarGetMin(trackbar), 50);
            EXPECT_EQ(plat::TrackbarGetMax(trackbar), 200);
            // The position is a percentage of 1280 × 720, so the starting window stands at 100,
            // and 150 gives 1920 × 1080.
            EXPECT_EQ(plat::TrackbarGetPos(trackbar), 100);
            plat::TrackbarDrag(trackbar, 150, false);
        },
        [&](HWND dialog) {
            // The window has already changed although OK was not pressed, so Cancel has to undo
            // it.
            EXPECT_EQ(hwnd->ClientRect().Width(), 1920);
            EXPECT_EQ(hwnd->ClientRect().Height(), 1080);
            std::string expected = "1920 x 1080";
            EXPECT_EQ(plat::GetDlgItemText(Page(dialog, 114), 1019), expected);
        },
    });
    // Cancel restores both the real window and the stored size.
    EXPECT_EQ(hwnd->ClientRect().Width(), 1280);
    EXPECT_EQ(hwnd->ClientRect().Height(), 720);
    EXPECT_EQ(GetWindowSize().width, 1280);
}

TEST_F(DisplayDialogTest, OkKeepsTheNewWindowSize) {
    Run({
        [](HWND dialog) { plat::TabClickItem(plat::GetDlgItem(dialog, 1001), 1); },
        [](HWND dialog) { plat::TrackbarDrag(plat::GetDlgItem(Page(dialog, 114), 1015), 75, true); },
        [](HWND dialog) { plat::ClickDlgItem(dialog, IDOK); },
    });
    // 75 percent of 1280 × 720 is 960 × 540.
    EXPECT_EQ(GetWindowSize().width, 960);
    EXPECT_EQ(GetWindowSize().height, 540);
    EXPECT_EQ(hwnd->ClientRect().Width(), 960);
}

TEST_F(DisplayDialogTest, InFullScreenTheWindowSizeTabIsGreyAndCannotBeChosen) {
    // Maximizing switches the view to full screen, where a window size has no effect.
    view->Maximize();
    ASSERT_EQ(view->GetDisplayMode(), CDisplay::kFullScreen);
    Run({
        [](HWND dialog) {
            HWND tab = plat::GetDlgItem(dialog, 1001);
            EXPECT_EQ(plat::GetOwnerDrawnTexts(tab, 1).at(0).color, plat::GetSysColor(COLOR_GRAYTEXT));
            EXPECT_EQ(plat::GetOwnerDrawnTexts(tab, 0).at(0).color, plat::GetSysColor(COLOR_WINDOWTEXT));
            plat::TabClickItem(tab, 1);
        },
        [](HWND dialog) {
            // The click on the grey tab was refused: the first tab stays selected and the second
            // page hidden.
            EXPECT_EQ(plat::TabGetCurSel(plat::GetDlgItem(dialog, 1001)), 0);
            EXPECT_FALSE(Page(dialog, 114)->IsVisible());
        },
    });
}

TEST_F(DisplayDialogTest, TheTestCountsDownFromFifteenThenBringsThePreviousSettingsBack) {
    StartWith({{"/Screen/ChangeMode", 0}, {"/Screen/Full/DrawMode", 1}});
    // Takes each new text of the countdown label once. Repeated waits with the same text add
    // nothing, so its size equals the number of different labels shown.
    std::vector<std::string> labels;
    bool ownerHidden = false;
    int modeDuringTest = 0;
    std::string drawModeDuringTest;
    size_t step = 0;
    plat::dialog_test::SetIdleHook([&](HWND dialog) {
        unsigned id = plat::GetDialogTemplateId(dialog);
        if (id == 115) {
            // One second a tick; the label as it reads after each.
            std::string label = plat::GetDlgItemText(dialog, 1019);
            if (labels.empty() || labels.back() != label) labels.push_back(label);
            // While only the first label has been seen, the state during the test is noted here,
            // because all of it is put back before the test is over and could not be checked
            // later.
            if (labels.size() == 1) {
                ownerHidden = !dialog->Parent() || !plat::Window::Children(dialog->Parent()).empty();
                modeDuringTest = view->GetDisplayMode();
                drawModeDuringTest = std::to_string(GetConfigInt("/Screen/Full/DrawMode", -1));
                // The loop settles the value: it looks for the window-settings dialog among the
                // children of the main window and notes whether it is hidden. The line above only
                // gives a provisional answer.
                for (HWND w : plat::Window::Children(hwnd))
                    if (plat::GetDialogTemplateId(w) == 111) ownerHidden = !w->IsVisible();
            }
            // The test clock replaces real waiting: each wait moves it on by a second until the
            // countdown runs out and the dialog closes by itself.
            plat::test_clock::Advance(1000);
            return;
        }
        if (id != 111) return;
        // Only waits of dialog 111 are counted. The first picks draw mode 2, the second starts the
        // test, and the third comes after the test has ended, when the dialog must be visible
        // again.
        switch (step++) {
        case 0: plat::ClickDlgItem(Page(dialog, 113), 1008); break;
        case 1: plat::ClickDlgItem(Page(dialog, 113), 1010); break;
        default:
            EXPECT_TRUE(dialog->IsVisible());
            plat::ClickDlgItem(dialog, IDCANCEL);
            break;
        }
    });
    RunWindowModeDialog();
    plat::dialog_test::SetIdleHook(nullptr);
    EXPECT_TRUE(ownerHidden);
    EXPECT_EQ(modeDuringTest, CDisplay::kFullScreen);
    // The test applies the draw mode just picked, 2, and not the stored 1.
    EXPECT_EQ(drawModeDuringTest, "2");
    // The first label is the template's; then 15 down to 1 as the seconds pass.
    ASSERT_EQ(labels.size(), 15u);
    EXPECT_EQ(labels[0], "15 秒後に元の設定に戻ります。");
    // Numbers below 10 are padded with a space to two places, so the text keeps its width.
    EXPECT_EQ(labels[14], " 1 秒後に元の設定に戻ります。");
    // Afterwards the window and the settings from before.
    EXPECT_EQ(view->GetDisplayMode(), CDisplay::kWindow);
    // Both the end of the test and the Cancel after it leave the stored 1, although 2 was in force
    // in between.
    EXPECT_EQ(GetConfigInt("/Screen/Full/DrawMode", -1), 1);
}

TEST_F(DisplayDialogTest, RestoreAllDefaultsResetsBothPages) {
    // All the stored values differ from the defaults, so each check below would fail if the button
    // skipped one of them. 1920 × 1080 stands for 150 on the trackbar.
    StartWith({{"/Screen/ChangeMode", 1}, {"/Screen/Full/DrawMode", 4}, {"/Screen/Window/Width", 1920}, {"/Screen/Window/Height", 1080}});
    Run({
        [](HWND dialog) { plat::ClickDlgItem(dialog, 1011); },
        [&](HWND dialog) {
            HWND page = Page(dialog, 113);
            EXPECT_EQ(plat::IsDlgButtonChecked(page, 1004), BST_CHECKED);
            EXPECT_EQ(plat::IsDlgButtonChecked(page, 1007), BST_CHECKED);
            EXPECT_EQ(plat::IsDlgButtonChecked(page, 1012), BST_UNCHECKED);
            // With 1004 chosen the list is emptied and not just disabled, so no mode can remain
            // selected.
            EXPECT_EQ(plat::ListViewGetItemCount(plat::GetDlgItem(page, 1006)), 0);
            EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(page, 1006)));
            EXPECT_EQ(plat::TrackbarGetPos(plat::GetDlgItem(Page(dialog, 114), 1015)), 100);
            // The window goes back to 1280 at once, before OK is pressed.
            EXPECT_EQ(hwnd->ClientRect().Width(), 1280);
            plat::ClickDlgItem(dialog, IDOK);
        },
    });
    EXPECT_EQ(GetConfigInt("/Screen/ChangeMode", -1), 0);
    EXPECT_EQ(GetConfigInt("/Screen/Full/DrawMode", -1), 1);
    EXPECT_EQ(GetWindowSize().width, 1280);
}

TEST_F(DisplayDialogTest, WhereTheModeCannotChangeTheRealFullScreenSaysSo) {
    modes.canChange = false;
    // The stored choice asks for a mode change that is not possible here, so the dialog must fall
    // back to 1004.
    StartWith({{"/Screen/ChangeMode", 1}});
    Run({[](HWND dialog) {
        HWND page = Page(dialog, 113);
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(page, 1005)));
        EXPECT_FALSE(plat::IsWindowEnabled(plat::GetDlgItem(page, 1006)));
        EXPECT_EQ(plat::IsDlgButtonChecked(page, 1004), BST_CHECKED);
        std::string note = "（使用できません）";
        EXPECT_NE(plat::GetDlgItemText(page, 1005).find(note), std::string::npos);
        std::string empty = "この環境では画面モードを切り替えられません。";
        // The empty list explains itself through its placeholder text.
        EXPECT_EQ(plat::ListViewGetEmptyText(plat::GetDlgItem(page, 1006)), empty);
        // A click on the disabled choice does nothing.
        plat::ClickDlgItem(page, 1005);
    }, [](HWND dialog) { EXPECT_EQ(plat::IsDlgButtonChecked(Page(dialog, 113), 1005), BST_UNCHECKED); }});
}

TEST_F(DisplayDialogTest, TheVersionBoxShowsABlueUnderlinedLinkWithTheHandCursor) {
    // Set inside the hook, so the test cannot pass if the version box never opens and its checks
    // never run.
    bool checked = false;
    plat::dialog_test::SetIdleHook([&](HWND dialog) {
        if (plat::GetDialogTemplateId(dialog) != 120) return;
        HWND link = plat::GetDlgItem(dialog, 1030);
        plat::LabelLook look = plat::GetLabelLook(link);
        EXPECT_TRUE(look.custom);
        EXPECT_TRUE(look.underline);
        EXPECT_EQ(look.textColor, RGB(0, 0, 255));
        // Cleared first, so the 1 read below must come from handling WM_SETCURSOR. A dialog
        // procedure returns nonzero to say it handled the message and leaves the real answer in
        // this result; 1 keeps the cursor from being set again.
        plat::SetDialogMsgResult(dialog, 0);
        EXPECT_NE(plat::SendMessage(dialog, WM_SETCURSOR, reinterpret_cast<uintptr_t>(link), 0), 0);
        EXPECT_EQ(plat::GetDialogMsgResult(dialog), 1);
        EXPECT_NE(plat::GetCurrentCursor(), nullptr);
        // Elsewhere the dialog leaves the cursor alone.
        EXPECT_EQ(plat::SendMessage(dialog, WM_SETCURSOR, reinterpret_cast<uintptr_t>(plat::GetDlgItem(dialog, IDOK)), 0), 0);
        checked = true;
        plat::ClickDlgItem(dialog, IDOK);
    });
    // The box is modal, so Send returns only after the hook has clicked OK.
    Send(WM_COMMAND, 40029);
    plat::dialog_test::SetIdleHook(nullptr);
    EXPECT_TRUE(checked);
    // Once the box is closed, the hand cursor must be gone too.
    EXPECT_EQ(plat::GetCurrentCursor(), nullptr);
}

// Uses ViewFixture directly, so TableModes is not installed and the modes and desktop size come
// from the platform.
TEST_F(ViewFixture, ThePlatformCountsADisplaysDepthInBytesAPixel) {
    // SDL names the dummy display's format with 24 bits of colour in 4 bytes a pixel,
    // as X8R8G8B8: it counts as 32.
    std::vector<plat::DisplayMode> modes = plat::ListDisplayModes(hwnd);
    // Must be an ASSERT, because the next line reads the first entry.
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes[0].bitsPerPixel, 32);
    EXPECT_FALSE(plat::CanChangeDisplayMode(hwnd));
    ScreenSize desktop = GetDisplayModeSource()->GetDesktopSize();
    EXPECT_GT(desktop.width, 0);
}
