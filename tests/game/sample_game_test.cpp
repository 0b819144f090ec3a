// The sample game as a player sees it: its background with the message window over it,
// the first line typed in a character at a time, the click-wait icon once it is all
// there, and the next line after a click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/game/frame_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// The window's top with the default settings, and where its first text line lies.
constexpr int kWindowTop = 464;
constexpr int kTextLeft = 260, kTextTop = kWindowTop + 60, kCell = 28, kLine = 36;
constexpr uint32_t kCharacterDelay = 75, kPunctuationPause = 300;

// The first line: 24 characters, the tenth a "、".
constexpr int kFirstLineLength = 24;
constexpr int kCommaIndex = 9;
// The second: 11 characters.
constexpr int kSecondLineLength = 11;

// When character k of the first line appears, counted from the first one.
uint32_t Appears(int k) { return kCharacterDelay * k + (k > kCommaIndex ? kPunctuationPause : 0); }

}  // namespace

TEST(SampleGame, TheFirstLinesAreTypedIntoTheWindowAndAClickBringsTheNext) {
    GameHarness game;
    ASSERT_TRUE(game.Start());

    // The background comes first, then the window fades in over it and the first
    // character appears.
    ASSERT_TRUE(game.RunUntil([&] { return game.FramesPresented() > 0 && game.LastFrame().At(100, 100) != 0xFF000000u; }, 5000));
    const GameHarness::Frame background = game.LastFrame();
    ASSERT_TRUE(game.RunUntil([&] { return InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, 1) == 1; },
                              5000));
    const uint32_t first = game.Now();

    // Between two steps exactly the characters revealed so far are there; the "、"
    // holds the next one back 300 ms longer.
    for (int n : {1, 2, 5, kCommaIndex + 1, kCommaIndex + 2, 16, kFirstLineLength}) {
        game.RunUntil(first + Appears(n - 1) + kCharacterDelay / 2);
        const GameHarness::Frame frame = game.LastFrame();
        EXPECT_EQ(InkedCells(frame, kTextLeft, kTextTop, kCell, kLine, kFirstLineLength), n) << "at " << game.Now() - first;
        // The last character completes the line, and the icon comes with it.
        EXPECT_EQ(IconShown(frame, 1137, kWindowTop + 124), n == kFirstLineLength) << n;
    }

    // The whole line stays, and the click-wait icon's lit dot goes round all eight.
    game.RunFor(kCharacterDelay);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(InkedCells(frame, kTextLeft, kTextTop, kCell, kLine, kFirstLineLength + 4), kFirstLineLength);
    ASSERT_TRUE(IconShown(frame, 1137, kWindowTop + 124));
    std::vector<int> dots{SpinnerDot(frame, 1137, kWindowTop + 124)};
    while (dots.size() < 17) {
        game.RunFor(5);
        const int dot = SpinnerDot(game.LastFrame(), 1137, kWindowTop + 124);
        if (dot != dots.back()) dots.push_back(dot);
    }
    for (size_t i = 1; i < dots.size(); ++i) EXPECT_EQ(dots[i], (dots[i - 1] + 1) % 8) << i;

    // The window lies over the background at half its light, and the text over both.
    const int x = 100, y = kWindowTop + 150;
    EXPECT_NEAR(Red(frame.At(x, y)), Red(background.At(x, y)) * 127 / 255, 2);
    EXPECT_NEAR(Green(frame.At(x, y)), Green(background.At(x, y)) * 127 / 255, 2);
    EXPECT_EQ(frame.At(x, 100), background.At(x, 100));

    // A click ends the line; the next one is typed into an empty window.
    game.Click(640, 600);
    ASSERT_TRUE(game.RunUntil([&] { return InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, kFirstLineLength) == 1; },
                              2000));
    game.RunFor(kCharacterDelay * 3 + kCharacterDelay / 2);
    frame = game.LastFrame();
    EXPECT_EQ(InkedCells(frame, kTextLeft, kTextTop, kCell, kLine, kFirstLineLength), 4);
    EXPECT_FALSE(IconShown(frame, 1137, kWindowTop + 124));
    game.RunFor(kCharacterDelay * kSecondLineLength + kPunctuationPause);
    EXPECT_EQ(InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, kFirstLineLength), kSecondLineLength);

    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}

