// The sample game as a player sees it: its background with the message window over it,
// the first line typed in a character at a time, the click-wait icon once it is all
// there, and the next line after a click.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "script/flag_set.h"
#include "script/pelmor_doc.h"
#include "script/value_file.h"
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


// The close box asks the game's own exit confirmation: the scene dimmed to half with the
// box and the exit question over it. No puts the scene back as it was; Yes ends the game
// cleanly, keeping the already-read record and the global flags.
TEST(SampleGame, TheCloseBoxAsksWhetherToEndTheGame) {
    constexpr uint32_t kBox = 0xFF2A3B4C, kExitRow = 0xFFD04010;  // the coded dialog sheet
    constexpr int kYesX = 541, kNoX = 741, kButtonY = 320;
    GameHarness game;
    // The system flag file of an earlier play, which the exit merges the global flags into.
    FLAG_SET system;
    system.byteFlags.assign(1200, 0);
    std::vector<uint8_t> file;
    system.Write(file);
    game.Folder().Write("savedata/FLAG000", file);
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    const GameHarness::Frame scene = game.LastFrame();

    game.CloseBox();
    game.RunFor(1000);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_FALSE(game.Ended());
    for (auto [x, y] : {std::pair{100, 100}, {1200, 650}, {387, 207}, {893, 390}}) {
        EXPECT_NEAR(Red(frame.At(x, y)), Red(scene.At(x, y)) * 128 / 255, 2) << x << "," << y;
        EXPECT_NEAR(Green(frame.At(x, y)), Green(scene.At(x, y)) * 128 / 255, 2) << x << "," << y;
        EXPECT_NEAR(Blue(frame.At(x, y)), Blue(scene.At(x, y)) * 128 / 255, 2) << x << "," << y;
    }
    EXPECT_EQ(frame.At(388, 207), kBox);
    EXPECT_EQ(frame.At(410, 238), kExitRow);

    // The pointer goes onto the button, and then it is clicked.
    game.MoveMouse(kNoX, kButtonY);
    game.RunFor(100);
    game.Click(kNoX, kButtonY);
    game.RunFor(1000);
    frame = game.LastFrame();
    EXPECT_FALSE(game.Ended());
    for (auto [x, y] : {std::pair{100, 100}, {388, 207}, {410, 238}}) EXPECT_EQ(frame.At(x, y), scene.At(x, y));

    // A global flag set meanwhile goes into the system flag file with the exit.
    game.OnGameThread([] { FindDocument()->GetFlagStore()->byteFlags.at(1100) = 7; });
    game.CloseBox();
    game.RunFor(1000);
    EXPECT_EQ(game.LastFrame().At(410, 238), kExitRow);
    game.MoveMouse(kYesX, kButtonY);
    game.RunFor(100);
    game.Click(kYesX, kButtonY);
    game.RunFor(2000);
    ASSERT_TRUE(game.Ended());
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(std::filesystem::exists(game.Folder().File("savedata/onemes.dat")));
    FLAG_SET merged;
    const std::string bytes = game.Folder().Read("savedata/FLAG000");
    CValueReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(merged.Read(reader));
    ASSERT_GT(merged.byteFlags.size(), 1100u);
    EXPECT_EQ(merged.byteFlags[1100], 7);
}

// The session may close the window while the exit confirmation shows: the game ends
// normally, the confirmation's clean-up finding no window to grey or enable.
TEST(SampleGame, TheSessionsCloseDuringTheExitConfirmationEndsTheGame) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    game.CloseBox();
    game.RunFor(1000);
    EXPECT_EQ(game.LastFrame().At(410, 238), 0xFFD04010u);  // the exit question
    EXPECT_TRUE(game.Quit());
}
