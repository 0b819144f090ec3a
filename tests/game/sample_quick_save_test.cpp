// The sample game's quick save and quick load from the button bar, as a player uses them:
// saved on the evening picture, the story moves on to the day's picture, and the quick
// load brings the evening back, its line told again.
#include <gtest/gtest.h>

#include <cstdint>

#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// Bar buttons 2 (quick save) and 3 (quick load) on screen.
int ButtonX(int i) { return 461 + 60 * i + 25; }
constexpr int kButtonY = 660 + 30;

void ClickButton(GameHarness& game, int i) {
    game.MoveMouse(ButtonX(i), kButtonY);
    game.RunFor(200);
    game.Click(ButtonX(i), kButtonY);
}

}  // namespace

TEST(SampleQuickSave, TheEveningSavedFromTheBarComesBackOnAQuickLoad) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    // The story's lines 0-4, moved on by clicks, then the evening's line.
    for (int id = 0; id <= 4; ++id) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(100);
        game.Click(640, 300);
    }
    ASSERT_TRUE(AtClickWait(game, 8));
    game.RunFor(300);
    ASSERT_TRUE(EveningSky(game.LastFrame().At(kSkyX, kSkyY))) << std::hex << game.LastFrame().At(kSkyX, kSkyY);

    // The quick save: its files in the save folder.
    ClickButton(game, 2);
    game.RunFor(500);
    EXPECT_TRUE(game.Folder().Exists("savedata/FLAG101"));

    // On to the later line, over the day's picture.
    game.Click(640, 300);
    ASSERT_TRUE(AtClickWait(game, 9));
    game.RunFor(300);
    EXPECT_TRUE(DaySky(game.LastFrame().At(kSkyX, kSkyY))) << std::hex << game.LastFrame().At(kSkyX, kSkyY);

    // The quick load: the evening and its line again, the text area holding it alone.
    ClickButton(game, 3);
    ASSERT_TRUE(AtClickWait(game, 8));
    game.RunFor(300);
    const GameHarness::Frame frame = game.LastFrame();
    EXPECT_TRUE(EveningSky(frame.At(kSkyX, kSkyY))) << std::hex << frame.At(kSkyX, kSkyY);
    EXPECT_EQ(InkedCells(frame, 260, 524, 28, 36, 14), 12);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}
