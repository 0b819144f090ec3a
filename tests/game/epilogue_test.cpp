// The sample story's epilogue as a player sees it: five lines wiped in one after another
// on black, a pop-up puffing over the girl's head while a murmur plays behind her voice,
// and full-screen text lines centred over the darkened screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win_defs.h"
#include "media/wave_manager.h"
#include "script/func_voice.h"
#include "script/pelmor_doc.h"
#include "tests/game/frame_probe.h"
#include "tests/support/game_harness.h"
#include "tests/support/sample_game_start.h"

using testing_support::GameHarness;

namespace {

constexpr int kCell = 28, kLine = 36;
constexpr int kWindowTop = 464;
// The opening's lines: where their pens stand and how many characters they hold; glyphs
// stand 4 pixels below the pen.
struct Line {
    int x, y, length;
};
constexpr Line kOpening[] = {{500, 132, 10}, {486, 192, 11}, {542, 252, 7}, {528, 312, 8}, {500, 420, 10}};

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

int Inked(const GameHarness::Frame& frame, const Line& line) {
    return InkedCells(frame, line.x, line.y + 4, kCell, kLine - 8, line.length);
}

// Whether the line's 40 rows are black all across: not a pixel of it wiped in yet.
bool Black(const GameHarness::Frame& frame, const Line& line) {
    for (int y = line.y; y < line.y + 40; ++y)
        for (int x = 0; x < frame.width; ++x)
            if (Rgb(frame.At(x, y)) != 0) return false;
    return true;
}

// The pop-up: an orange square of 80 drawn from (300, y) and grown about its middle, so
// its middle column is x 340 whatever its size.
constexpr int kPopupX = 340;
constexpr int kPopupOrangeBlue = 0x20;
// The girl's hair, at her place.
constexpr uint32_t kHair = 0x5B3A29;

// How opaque the orange is at (x, y) over what the reference frame shows there, 0-255,
// from the blue channel (the sky is blue, the orange has almost none).
int PopupAlpha(const GameHarness::Frame& frame, const GameHarness::Frame& before, int x, int y) {
    const int under = Blue(before.At(x, y));
    if (under - kPopupOrangeBlue < 60) return -1;
    return (under - Blue(frame.At(x, y))) * 255 / (under - kPopupOrangeBlue);
}

// The rows of the pop-up's middle column where it shows (at least a little), as
// (first, last); (-1, -1) when it shows nowhere.
std::pair<int, int> PopupRows(const GameHarness::Frame& frame, const GameHarness::Frame& before) {
    int first = -1, last = -1;
    for (int y = 0; y < kWindowTop; ++y)
        if (PopupAlpha(frame, before, kPopupX, y) > 12) {
            if (first < 0) first = y;
            last = y;
        }
    return {first, last};
}


bool VoicePlaying(GameHarness& game, size_t channel) {
    bool playing = false;
    game.OnGameThread([&] { playing = GetDocument()->GetSoundChannels(CPelmorDoc::kVoiceChannels).at(channel)->IsPlaying(); });
    return playing;
}

}  // namespace

TEST(SampleEpilogue, LinesWipeInThePopupPuffsAndFullScreenTextIsCentred) {
    GameHarness game;
    testing_support::StartAt(game.Folder(), "epilogue.mes");
    ASSERT_TRUE(game.Start());

    // The opening: the first line begins to wipe in on black from the left; its first
    // whole characters show some 75 steps of 15 ms into its wipe. A line is whole 128
    // steps after it began, and the next begins 168 steps after it.
    ASSERT_TRUE(game.RunUntil([&] { return Inked(game.LastFrame(), kOpening[0]) > 0; }, 10000));
    const uint32_t first = game.Now();
    EXPECT_EQ(Rgb(game.LastFrame().At(20, 20)), 0u);
    // About 150 steps in the first line is whole and the second not begun.
    game.RunUntil(first + 1100);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(Inked(frame, kOpening[0]), kOpening[0].length);
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(Black(frame, kOpening[i])) << i;
    // About 315 steps in the second is whole too and the third not begun.
    game.RunUntil(first + 3600);
    frame = game.LastFrame();
    EXPECT_EQ(Inked(frame, kOpening[0]), kOpening[0].length);
    EXPECT_EQ(Inked(frame, kOpening[1]), kOpening[1].length);
    for (int i = 2; i < 5; ++i) EXPECT_TRUE(Black(frame, kOpening[i])) << i;
    // Ctrl skips the rest (and, held, what follows up to her line).
    game.PressKey(VK_LCONTROL, 50);

    // The day and the girl come back; the pop-up waits 30 steps before it starts.
    ASSERT_TRUE(game.RunUntil([&] { return Rgb(game.LastFrame().At(119, 300)) == kHair; }, 10000));
    const GameHarness::Frame before = game.LastFrame();
    ASSERT_TRUE(game.RunUntil([&] { return PopupRows(game.LastFrame(), before).first >= 0; }, 2000));
    const uint32_t shown = game.Now();
    // Nearly a second in, past its rise to half opacity over 32 steps: it has risen
    // about 60 pixels from where it began (its middle at y 180) and grown to about
    // three quarters, and it is fading.
    game.RunUntil(shown + 930);
    frame = game.LastFrame();
    auto [top, bottom] = PopupRows(frame, before);
    EXPECT_NEAR((top + bottom) / 2, 120, 8);
    EXPECT_NEAR(bottom - top, 60, 10);
    const int risen = PopupAlpha(frame, before, kPopupX, 120);
    EXPECT_GT(risen, 30);
    EXPECT_LT(risen, 100);
    EXPECT_NEAR(PopupAlpha(frame, before, kPopupX, 175), 0, 6);
    game.RunUntil(shown + 1230);
    EXPECT_LT(PopupAlpha(game.LastFrame(), before, kPopupX, PopupRows(game.LastFrame(), before).first + 10), risen);

    // Her voice plays with the boy's murmur behind it on the first background channel.
    std::string voice;
    game.OnGameThread([&] { voice = g_VoiceNames[0]; });
    EXPECT_EQ(voice, "V01A0001.OGG");
    EXPECT_TRUE(VoicePlaying(game, 0));
    EXPECT_TRUE(VoicePlaying(game, 1));

    // Her line is moved on; the full-screen text's first line comes in centred over the
    // darkened screen: 7 characters, 196 pixels, from x 542.
    ASSERT_TRUE(game.RunUntil([&] { return IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 10000));
    game.Click(640, 600);
    const Line fullScreen{542, 300, 7};
    ASSERT_TRUE(game.RunUntil([&] { return Inked(game.LastFrame(), fullScreen) == fullScreen.length; }, 10000));
    game.RunFor(300);
    frame = game.LastFrame();
    EXPECT_EQ(Inked(frame, fullScreen), fullScreen.length);
    EXPECT_FALSE(CellInked(frame, fullScreen.x - kCell, fullScreen.y + 4, kCell, kLine - 8, 0));
    EXPECT_FALSE(CellInked(frame, fullScreen.x + 7 * kCell + 2, fullScreen.y + 4, kCell, kLine - 8, 0));
    // The day's sky at half.
    for (int channel : {16, 8, 0})
        EXPECT_NEAR(static_cast<int>(frame.At(100, 100) >> channel & 0xFF), (before.At(100, 100) >> channel & 0xFF) / 2,
                    3)
            << channel;

    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}
