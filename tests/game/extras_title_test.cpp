// The extras as a player reaches them: from the title's extras page, once the story has
// unlocked a scene and two tracks, and back to that page from each of them.
#include <gtest/gtest.h>

#include <cmath>

#include "script/flag_set.h"
#include "script/func_music.h"
#include "script/pelmor_doc.h"
#include "tests/support/coded_sheet.h"
#include "tests/game/game_values.h"
#include "tests/game/title_sheet.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;
using namespace title_sheet;

namespace {

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
uint32_t At(const GameHarness::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }
void ClickOn(GameHarness& game, int x, int y) {
    game.MoveMouse(x, y);
    game.RunFor(100);
    game.Click(x, y);
}

}  // namespace

TEST(ExtrasFromTitle, TheSceneReplayAndTheMusicRoomOpenFromTheTitle) {
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    // What the story's end records: scene 1 seen, the first and third tracks heard.
    game.OnGameThread([] {
        FLAG_SET* flags = GetDocument()->GetFlagStore();
        for (int flag : {3101, 3051, 3052, 3003, 3004}) flags->byteFlags[flag] = 1;
    });
    game.RunUntil(3000);
    ClickOn(game, Middle(4), kLineMiddle);
    game.RunFor(2500);
    ClickOn(game, Middle(7), kLineMiddle);
    game.RunFor(2500);
    // The scene replay: scene 1's thumbnail, and 10 %.
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(At(frame, 173 + 150, 204 + 24), Rgb(20, 80, 160));
    EXPECT_EQ(At(frame, 492 + 150, 204 + 24), Rgb(0x30, 0x34, 0x3C));  // locked

    // Its music tab: the first track unlocked, the second locked; the first played is
    // heard.
    ClickOn(game, 80, 460 + 64);
    game.RunFor(2500);
    frame = game.LastFrame();
    EXPECT_EQ(At(frame, 628, 197 + 28), coded_sheet::Part(0, coded_sheet::kNormal));
    EXPECT_EQ(At(frame, 628, 267 + 28), coded_sheet::Part(1, coded_sheet::kUnavailable));
    // The title's music makes way; the looping third track is heard.
    EXPECT_TRUE(game.RunUntil([] { return !CFuncMusic().IsPlaying(0); }, 8000));
    game.TakeSound();
    ClickOn(game, 628, 337 + 28);
    game.RunFor(500);
    EXPECT_GT(Rms(game.TakeSound()), 100.0);
    EXPECT_EQ(At(game.LastFrame(), 628, 337 + 28), coded_sheet::Part(2, coded_sheet::kPressed));  // playing

    // Cancel stops it and the room stays.
    game.RightClick(640, 100);
    game.RunFor(500);
    EXPECT_EQ(At(game.LastFrame(), 628, 337 + 28), coded_sheet::Part(2, coded_sheet::kNormal));
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}

// Each extra left by its back button or by cancel lets down its curtain; the title comes
// back on its extras page with the curtain lifted: the title's picture, the main page
// gone from the line and the four extras buttons resting on it. One game goes round
// every case, each from the page the one before came back to.
TEST(ExtrasFromTitle, EachExtraLeftByBackOrCancelReturnsToTheTitlesExtrasPage) {
    struct Case {
        const char* name;
        int button;  // on the title's extras page
        bool byCancel;
    };
    const Case cases[] = {
        {"gallery, back", 6, false},      {"gallery, cancel", 6, true},
        {"scene replay, back", 7, false}, {"scene replay, cancel", 7, true},
        {"music room, back", 8, false},   {"music room, cancel", 8, true},
    };
    constexpr int kBackX = 1189, kBackY = 688;  // the extras screens' back button
    GameHarness game;
    game.StartAtTitle();
    ASSERT_TRUE(game.Start());
    game.OnGameThread([] {
        FLAG_SET* flags = GetDocument()->GetFlagStore();
        for (int flag : {3002, 3003, 3004}) flags->byteFlags[flag] = 1;
    });
    game.RunUntil(3000);
    ClickOn(game, Middle(4), kLineMiddle);
    game.RunFor(2500);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClickOn(game, Middle(c.button), kLineMiddle);
        game.RunFor(2000);
        ASSERT_NE(game.LastFrame().At(kBandX, kBandY), kTitleBand) << "the extra runs";

        if (c.byCancel)
            game.RightClick(640, 100);
        else
            ClickOn(game, kBackX, kBackY);
        game.RunFor(2500);
        GameHarness::Frame frame = game.LastFrame();
        EXPECT_EQ(frame.At(kBandX, kBandY), kTitleBand);
        EXPECT_EQ(frame.At(Middle(0), kLineMiddle), kTitleGround);
        for (int b = 6; b < 10; ++b) EXPECT_GE(RowShown(frame, b), 0) << b;
    }
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}
