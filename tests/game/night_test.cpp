// The sample story played from its start into the night: after the movies the two event
// pictures come on screen in turn, and the night that follows shows the evening's sky,
// not a picture left over from before.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

// Event picture 7-1's overlay: the figure's red at (630, 350). Event picture 67-1: a
// peach sky, lighter in red than the evening's and far from the day's blue. The evening's
// sky at (640, 50).
constexpr uint32_t kEventFigure = 0xC8283C, kEveningSky = 0xE69138;
bool PeachSky(uint32_t p) { return Red(p) >= 0xF0 && Green(p) >= 0xA8 && Green(p) <= 0xC0 && Blue(p) < 0x80; }

}  // namespace

TEST(SampleNight, TheEventPicturesAndThenTheEveningSkyFollowTheMovies) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    // The story's lines 0-4, the evening's (8) and the day's (9), each moved on by a click.
    for (int id : {0, 1, 2, 3, 4, 8, 9}) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(100);
        game.Click(640, 300);
    }
    // The music fades and the movies play; then each event picture fades in whole.
    EXPECT_TRUE(game.RunUntil([&] { return Rgb(game.LastFrame().At(630, 350)) == kEventFigure; }, 20000))
        << std::hex << Rgb(game.LastFrame().At(630, 350));
    EXPECT_TRUE(game.RunUntil([&] { return PeachSky(game.LastFrame().At(640, 5)); }, 2000))
        << std::hex << Rgb(game.LastFrame().At(640, 5));

    // Night: the first line waits over the evening's sky.
    ASSERT_TRUE(AtClickWait(game, 5));
    game.RunFor(300);
    EXPECT_EQ(Rgb(game.LastFrame().At(640, 50)), kEveningSky) << std::hex << Rgb(game.LastFrame().At(640, 50));
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}
