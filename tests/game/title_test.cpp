// The sample game's title as a player meets it: the buttons rise onto their line over the
// title's background, continue and load greyed while there is no save, the pointer lights
// a button, start begins the story, the extras page and back, quit asks first, and
// after a save and a return to the title continue brings the saved scene back, with the
// standing characters. A return to the title during the night leaves its warning light
// behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"
#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/game/title_sheet.h"
#include "tests/support/game_harness.h"
#include "tests/support/sample_game_start.h"

using testing_support::GameHarness;
using namespace title_sheet;

namespace {

// The story's first message has begun in the window: ink in its first cell.
constexpr int kTextLeft = 260, kTextTop = 524, kCell = 28, kLine = 36;
bool StoryTextShown(const GameHarness::Frame& frame) {
    return InkedCells(frame, kTextLeft, kTextTop, kCell, kLine, 1) == 1;
}

// The title has settled: every main button rests on its line.
constexpr uint32_t kSettled = 3000;

// The pointer goes onto the place, and then it is clicked.
void ClickOn(GameHarness& game, int x, int y) {
    game.MoveMouse(x, y);
    game.RunFor(100);
    game.Click(x, y);
}

}  // namespace

TEST(Title, TheButtonsRestOnTheirLineAndStartBeginsTheStory) {
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());

    // The buttons rise from the bottom edge left first, 100 ms apart: while the first is
    // well up, the last has not left the edge yet.
    ASSERT_TRUE(game.RunUntil([&] { return game.LastFrame().At(ProbeX(0), 640) == ButtonColour(0, 0); }, 3000));
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(frame.At(Middle(5), 700), kTitleGround);

    game.RunUntil(kSettled);
    frame = game.LastFrame();
    for (int b = 0; b < 6; ++b) {
        SCOPED_TRACE(b);
        // No save yet: continue and load are greyed.
        EXPECT_EQ(RowShown(frame, b), b == 1 || b == 2 ? 3 : 0);
        EXPECT_EQ(frame.At(ProbeX(b), kLineTop), frame.At(ProbeX(b), kLineMiddle)) << "the button's top row";
        EXPECT_EQ(frame.At(ProbeX(b), kLineTop - 1), kTitleGround) << "nothing above it";
        EXPECT_EQ(frame.At(kPlaces[b].x + kPlaces[b].width - 1, kLineMiddle), ButtonColour(b, RowShown(frame, b)));
    }
    EXPECT_EQ(frame.At(kBandX, kBandY), kTitleBand);

    // The pointer lights start; greyed load stays greyed under it and ignores a click.
    game.MoveMouse(Middle(2), kLineMiddle);
    game.RunFor(100);
    EXPECT_EQ(RowShown(game.LastFrame(), 2), 3);
    game.Click(Middle(2), kLineMiddle);
    game.RunFor(300);
    EXPECT_EQ(RowShown(game.LastFrame(), 0), 0);
    game.MoveMouse(Middle(0), kLineMiddle);
    game.RunFor(100);
    EXPECT_EQ(RowShown(game.LastFrame(), 0), 1);
    EXPECT_EQ(RowShown(game.LastFrame(), 3), 0);

    // Start: the story's first scene and its first message.
    game.Click(Middle(0), kLineMiddle);
    ASSERT_TRUE(game.RunUntil([&] { return StoryTextShown(game.LastFrame()); }, 8000));
    frame = game.LastFrame();
    EXPECT_EQ(RowShown(frame, 0), -1) << "the buttons are gone";
    int page = -1;
    game.OnGameThread([&] { page = GetDocument()->GetSystemInt(2); });
    EXPECT_EQ(page, 0);
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

// A title at rest draws nothing new: no frame is composed or presented while nothing
// moves, however many ticks pass.
TEST(Title, ATitleAtRestComposesNoFrame) {
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    game.RunUntil(kSettled);
    const uint64_t settled = game.FramesPresented();
    game.RunFor(2000);  // some 130 task ticks
    EXPECT_EQ(game.FramesPresented(), settled);
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

TEST(Title, TheExtrasPageShowsItsLockedExtrasAndBackReturns) {
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    game.RunUntil(kSettled);

    ClickOn(game, Middle(4), kLineMiddle);
    game.RunFor(2500);
    GameHarness::Frame frame = game.LastFrame();
    // The extras page: no extra is open yet in the sample, back always is.
    for (int b = 6; b < 10; ++b) EXPECT_EQ(RowShown(frame, b), b == 9 ? 0 : 3) << b;
    EXPECT_EQ(frame.At(Middle(0), kLineMiddle), kTitleGround) << "the main page has gone below the edge";

    // A locked extra does nothing; cancel brings the main page back.
    ClickOn(game, Middle(6), kLineMiddle);
    game.RunFor(300);
    EXPECT_EQ(RowShown(game.LastFrame(), 6), 3);
    game.RightClick(Middle(6), kLineMiddle);
    game.RunFor(2500);
    frame = game.LastFrame();
    for (int b = 0; b < 6; ++b) EXPECT_EQ(RowShown(frame, b), b == 1 || b == 2 ? 3 : 0) << b;
    EXPECT_FALSE(game.Ended());
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

TEST(Title, QuitAsksWhetherToEndTheGame) {
    constexpr uint32_t kBox = 0xFF1E2A42, kExitRow = 0xFF1F2A42;  // the coded dialog sheet
    constexpr int kNoX = 741, kYesX = 541, kDialogButtonY = 320;
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    game.RunUntil(kSettled);

    ClickOn(game, Middle(5), kLineMiddle);
    game.RunFor(1000);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(frame.At(388, 207), kBox);
    EXPECT_EQ(frame.At(410, 238), kExitRow);

    // No: the title again, its buttons drawn normal.
    ClickOn(game, kNoX, kDialogButtonY);
    game.RunFor(1000);
    frame = game.LastFrame();
    EXPECT_FALSE(game.Ended());
    EXPECT_EQ(RowShown(frame, 5), 0);
    EXPECT_EQ(frame.At(388, 207), kTitleBand);

    // Yes ends the game.
    ClickOn(game, Middle(5), kLineMiddle);
    game.RunFor(1000);
    ClickOn(game, kYesX, kDialogButtonY);
    game.RunFor(2000);
    EXPECT_TRUE(game.Ended());
}

TEST(Title, AfterASaveAndAReturnToTheTitleContinueBringsTheSavedSceneBack) {
    constexpr int kQuickSaveX = 461 + 60 * 2 + 25, kBarY = 660 + 30;  // the bar's quick save
    constexpr int kYesX = 541, kDialogButtonY = 320;
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    game.RunUntil(kSettled);
    ClickOn(game, Middle(0), kLineMiddle);

    // The story to its evening line, saved there from the bar, then on to the day.
    for (int id = 0; id <= 4; ++id) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(100);
        game.Click(640, 300);
    }
    ASSERT_TRUE(AtClickWait(game, 8));
    game.RunFor(300);
    ASSERT_TRUE(EveningSky(game.LastFrame().At(kSkyX, kSkyY)));
    ClickOn(game, kQuickSaveX, kBarY);
    game.RunFor(500);
    game.Click(640, 300);
    ASSERT_TRUE(AtClickWait(game, 9));
    game.RunFor(300);
    ASSERT_TRUE(DaySky(game.LastFrame().At(kSkyX, kSkyY)));

    // The window menu's return to the title, and yes.
    game.OnGameThread([] {
        plat::PostMessage(FindView()->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
        FindDocument()->AppEventOp(1, CAppEvent::kReturn);
    });
    game.RunFor(1000);
    ClickOn(game, kYesX, kDialogButtonY);

    // The title again, continue and load offered now.
    game.RunFor(kSettled + 1000);
    GameHarness::Frame frame = game.LastFrame();
    for (int b = 0; b < 6; ++b) EXPECT_EQ(RowShown(frame, b), 0) << b << " " << std::hex << frame.At(ProbeX(b), kLineMiddle);

    // Continue: the evening and its line again.
    game.Click(Middle(1), kLineMiddle);
    ASSERT_TRUE(AtClickWait(game, 8));
    game.RunFor(300);
    frame = game.LastFrame();
    EXPECT_TRUE(EveningSky(frame.At(kSkyX, kSkyY))) << std::hex << frame.At(kSkyX, kSkyY);
    EXPECT_EQ(InkedCells(frame, kTextLeft, kTextTop, kCell, kLine, 14), 12);
    EXPECT_EQ(RowShown(frame, 0), -1) << "the buttons are gone";
    // A save keeps no standing characters, and the title took them away: the evening's
    // save point brings back the girl (her hair) and the boy (his shirt).
    EXPECT_EQ(frame.At(119, 300) & 0xFFFFFFu, 0x5B3A29u);
    EXPECT_EQ(frame.At(1040, 400) & 0xFFFFFFu, 0x38761Du);
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(game.Quit());
}

TEST(Title, ReturningDuringTheNightLeavesItsWarningLightBehind) {
    // The light is red at the screen's edges, added to what lies under it.
    constexpr int kEdgeX = 5, kEdgeY = 715;
    GameHarness game;
    game.StartAtScript("night.mes");
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(AtClickWait(game, 5));
    game.RunFor(300);
    game.Click(640, 300);
    ASSERT_TRUE(AtClickWait(game, 11));
    const int ground = Red(game.LastFrame().At(kEdgeX, kEdgeY));
    int reddest = ground;
    for (int i = 0; i < 12; ++i) {
        game.RunFor(100);
        reddest = std::max(reddest, Red(game.LastFrame().At(kEdgeX, kEdgeY)));
    }
    ASSERT_GT(reddest, ground + 40) << "the light pulses over the night's line";

    // The window menu's return to the title, which is the title's own from here on.
    testing_support::StartAtTitle(game.Folder());
    game.OnGameThread([] {
        plat::PostMessage(FindView()->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
        FindDocument()->AppEventOp(1, CAppEvent::kReturn);
    });
    game.RunFor(1000);
    ClickOn(game, 541, 320);
    game.RunFor(kSettled + 1000);
    ASSERT_EQ(RowShown(game.LastFrame(), 0), 0) << "the title";
    // A whole round of the light: the title's ground stays as it is at the edges.
    int lit = 0;
    for (int i = 0; i < 12; ++i) {
        const GameHarness::Frame& frame = game.LastFrame();
        if (frame.At(kEdgeX, kEdgeY) != kTitleGround || frame.At(1280 - kEdgeX, kEdgeX) != kTitleGround) ++lit;
        game.RunFor(100);
    }
    EXPECT_EQ(lit, 0) << "frames of 12 with the light over the title";
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(game.Quit());
}
