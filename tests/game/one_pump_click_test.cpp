// Clicks whose press and release reach the game in one message pump (synthetic input,
// remote desktops, accessibility tools) act as any click does: at the title, in the
// story and in the backlog.
#include <gtest/gtest.h>

#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/game/title_sheet.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

constexpr int kTextLeft = 260, kTextTop = 524, kCell = 28, kLine = 36;
// The backlog's first row and its jump button.
constexpr int kJumpX = 1040, kJumpY = 34 + 90;

}  // namespace

TEST(OnePumpClick, StartAtTheTitleBeginsTheStory) {
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    const int startX = title_sheet::Middle(0), startY = title_sheet::kLineMiddle;
    game.MoveMouse(startX, startY);
    game.RunFor(100);
    game.ClickWithinOnePump(startX, startY);
    EXPECT_TRUE(game.RunUntil([&] { return InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, 1) == 1; }, 8000));
}

TEST(OnePumpClick, TheStoryMovesOn) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(AtClickWait(game, 0));
    game.RunFor(100);
    game.ClickWithinOnePump(640, 300);
    EXPECT_TRUE(AtClickWait(game, 1));
}

TEST(OnePumpClick, TheBacklogsJumpRestartsTheStory) {
    GameHarness game;
    // The jump back asks nothing.
    game.SetConfig("/Config/Dialog/08/Enable", 0);
    ASSERT_TRUE(game.Start());
    for (int id = 0; id < 3; ++id) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(100);
        game.Click(640, 300);
    }
    ASSERT_TRUE(AtClickWait(game, 3));
    game.Wheel(640, 300, true);
    game.RunFor(1000);
    game.ClickWithinOnePump(kJumpX, kJumpY);
    EXPECT_TRUE(AtClickWait(game, 0));
}
