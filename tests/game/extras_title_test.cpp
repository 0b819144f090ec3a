// The scene replay and the music room as a player reaches them: from the title's extras
// page, once the story has unlocked a scene and two tracks.
#include <gtest/gtest.h>

#include <cmath>

#include "script/flag_set.h"
#include "script/func_music.h"
#include "script/pelmor_doc.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
uint32_t At(const GameHarness::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }
void ClickOn(GameHarness& game, int x, int y) {
    game.MoveMouse(x, y);
    game.RunFor(100);
    game.Click(x, y);
}
// The title's buttons on their line: extras, and on the extras page the scene replay.
constexpr int kLineMiddle = 686, kExtrasX = 785 + 64, kScenesX = 690 + 79;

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
    ClickOn(game, kExtrasX, kLineMiddle);
    game.RunFor(2500);
    ClickOn(game, kScenesX, kLineMiddle);
    game.RunFor(2500);
    // The scene replay: scene 1's thumbnail, and 10 %.
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(At(frame, 173 + 150, 204 + 80), Rgb(20, 80, 160));
    EXPECT_EQ(At(frame, 492 + 150, 204 + 80), Rgb(60, 60, 70));

    // Its music tab: the first track unlocked, the second locked; the first played is
    // heard.
    ClickOn(game, 80, 460 + 64);
    game.RunFor(2500);
    frame = game.LastFrame();
    EXPECT_EQ(At(frame, 628, 197 + 28), Rgb(40, 0, 128));
    EXPECT_EQ(At(frame, 628, 267 + 28), Rgb(220, 8, 128));
    // The title's music makes way; the looping third track is heard.
    EXPECT_TRUE(game.RunUntil([] { return !CFuncMusic().IsPlaying(0); }, 8000));
    game.TakeSound();
    ClickOn(game, 628, 337 + 28);
    game.RunFor(500);
    EXPECT_GT(Rms(game.TakeSound()), 100.0);
    EXPECT_EQ(At(game.LastFrame(), 628, 337 + 28), Rgb(160, 16, 128));

    // Cancel stops it and the room stays.
    game.RightClick(640, 100);
    game.RunFor(500);
    EXPECT_EQ(At(game.LastFrame(), 628, 337 + 28), Rgb(40, 16, 128));
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
}
