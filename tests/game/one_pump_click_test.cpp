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

TEST(OnePumpClick, StartsTheStoryMovesItOnAndJumpsFromTheBacklog) {
    GameHarness game;
    game.StartAtTitle();
    // The jump back from the backlog asks nothing.
    game.SetConfig("/Config/Dialog/08/Enable", 0);
    ASSERT_TRUE(game.Start());

    // The title: start.
    game.RunUntil(3000);
    const int startX = title_sheet::Middle(0), startY = title_sheet::kLineMiddle;
    game.MoveMouse(startX, startY);
    game.RunFor(100);
    game.ClickWithinOnePump(startX, startY);
    ASSERT_TRUE(game.RunUntil([&] { return InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, 1) == 1; }, 8000))
        << "the title took no notice of the click";

    // The story: each message moves on.
    for (int id = 0; id < 3; ++id) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(100);
        game.ClickWithinOnePump(640, 300);
    }
    ASSERT_TRUE(AtClickWait(game, 3)) << "the story took no notice of the click";

    // The backlog: its first row's jump starts the story again at its first line.
    game.Wheel(640, 300, true);
    game.RunFor(1000);
    game.ClickWithinOnePump(kJumpX, kJumpY);
    ASSERT_TRUE(AtClickWait(game, 0)) << "the backlog took no notice of the click";
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
