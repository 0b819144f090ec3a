// The configuration and sound pages in the sample game, as a player meets them: the
// configuration command opens the page last closed over the story, a click on a slider
// changes a setting that the game keeps when the page closes, and the sound page's music
// slider turns down the music that plays. Each part of the pages' sheets has a colour of
// its own (sample/pictures/coded/config_p.txt, sound_p.txt), so probes tell what lies where.
#include <gtest/gtest.h>

#include <cmath>

#include "core/config_accessors.h"
#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "script/pelmor_doc.h"
#include "tests/support/coded_sheet.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

uint32_t At(const GameHarness::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }

// Tab t (column c of the sheet, part 40 + c on both pages' sheets) in a state; its colour
// is read inside its top left corner, clear of its label. The covers tell the pages apart.
uint32_t Tab(int column, int state) { return coded_sheet::Part(40 + column, state); }
constexpr int kTabTop = 663 + 2, kTabX[2] = {44 + 2, 104 + 2};  // the first two tabs
constexpr uint32_t kBand = 0x161E2E, kConfigCover = 0x141C2A, kSoundCover = 0x151C2A;

// The configuration command of the window's menu, the window brought to the front first
// (no window manager does that here).
void OpenConfig(GameHarness& game) {
    game.OnGameThread([] {
        plat::PostMessage(FindView()->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
        FindDocument()->AppEventOp(1, CAppEvent::kConfig);
    });
}

// The white text pixels in the help line's box (432, 695, 432 × 18) of the frame.
int HelpInk(const GameHarness::Frame& frame) {
    int ink = 0;
    for (int y = 695; y < 695 + 18; ++y)
        for (int x = 432; x < 432 + 432; ++x) ink += At(frame, x, y) == 0xFFFFFFu;
    return ink;
}

}  // namespace

TEST(ConfigPages, TheConfigurationOpensOverTheStoryAndKeepsWhatTheMouseSets) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    OpenConfig(game);
    game.RunFor(1000);
    GameHarness::Frame frame = game.LastFrame();
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    ASSERT_FALSE(frame.pixels.empty());
    EXPECT_EQ(At(frame, 600, 5), 0x000000u);          // the black top strip
    EXPECT_EQ(At(frame, 600, 680), kBand);             // the bottom band
    EXPECT_EQ(At(frame, kTabX[0], kTabTop), Tab(0, coded_sheet::kPressed));  // this page's tab
    EXPECT_EQ(At(frame, kTabX[1], kTabTop), Tab(1, coded_sheet::kNormal));
    EXPECT_EQ(At(frame, 650, 480), kConfigCover);
    // The colour sample lets the scene show through the background's hole.
    const uint32_t sample = At(frame, 420, 500);
    EXPECT_NE(sample, kConfigCover);

    // The transparency slider to its right end: the sample is the scene alone.
    game.Click(220 + 227 + 10, 539 + 90 + 14, 200);
    game.RunFor(500);
    EXPECT_NE(At(game.LastFrame(), 420, 500), sample);

    // The text speed to its fastest, then the back tab.
    game.Click(304 + 175, 143 + 13, 200);
    game.RunFor(300);
    game.Click(1071 + 20, 663 + 30);
    game.RunFor(1000);
    EXPECT_EQ(ConfigValue(game, "/Config/MesWnd/Speed"), 100);
    EXPECT_EQ(ConfigValue(game, "/Config/MesWnd/Alpha"), 100);
    EXPECT_EQ(ConfigValue(game, "/Config/TopPage"), 0);
    EXPECT_NE(At(game.LastFrame(), 600, 5), 0x000000u);  // the pages have gone
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

TEST(ConfigPages, TheSoundPageTurnsDownTheMusicThatPlays) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    OpenConfig(game);
    game.RunFor(1000);
    // Tab 1: the sound page, the frame kept.
    game.Click(104 + 20, 663 + 30);
    game.RunFor(1000);
    GameHarness::Frame frame = game.LastFrame();
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_EQ(At(frame, 600, 5), 0x000000u);
    EXPECT_EQ(At(frame, kTabX[1], kTabTop), Tab(1, coded_sheet::kPressed));
    EXPECT_EQ(At(frame, 640, 100), kSoundCover);

    game.TakeSound();
    game.RunFor(1000);
    const double before = Rms(game.TakeSound());
    // The music slider near its left end, held a while.
    game.Click(52 + 25, 212 + 97 + 20, 300);
    game.RunFor(500);
    game.TakeSound();
    game.RunFor(1000);
    const double after = Rms(game.TakeSound());
    EXPECT_GT(before, 100.0);
    EXPECT_LT(after, before / 4) << before << " " << after;

    // Cancel: the sound page opens next time.
    game.RightClick(640, 100);
    game.RunFor(1000);
    EXPECT_EQ(ConfigValue(game, "/Config/TopPage"), 1);
    EXPECT_LT(ConfigValue(game, "/Config/Music/Volume"), 20);
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

// Each page's help line names what the pointer is over, on screen in its place on the
// band, and goes when the pointer leaves the control.
TEST(ConfigPages, TheHelpLineShowsOnBothPages) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    OpenConfig(game);
    game.RunFor(1000);
    auto helpFollowsThePointer = [&](int controlX, int controlY) {
        game.MoveMouse(640, 420);
        game.RunFor(300);
        EXPECT_EQ(HelpInk(game.LastFrame()), 0);
        game.MoveMouse(controlX, controlY);
        game.RunFor(300);
        EXPECT_GT(HelpInk(game.LastFrame()), 100);
    };
    {
        SCOPED_TRACE("the configuration page: the gradual-text switch");
        helpFollowsThePointer(516 + 19, 141 + 15);
    }
    game.Click(104 + 20, 663 + 30);
    game.RunFor(1000);
    {
        SCOPED_TRACE("the sound page: the music switch");
        helpFollowsThePointer(331 + 28, 208 + 97 + 23);
    }
    game.RightClick(640, 100);
    game.RunFor(1000);
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}
