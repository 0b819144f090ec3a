// The sample game as a player sees it: its background with two standing characters and
// the message window over it, the first line typed in a character at a time, the
// click-wait icon once it is all there, the next line after a click, and the line of hers
// with her name above it. The help menu's manual page is in the game's folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/str_util.h"
#include "platform/file.h"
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

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

// The girl stands at position 1 at 100 %: her 2048-wide canvas at (-784, -180). Her
// picture's row 480 is hair from canvas x 900 to 1148, so screen row 300 from 116 to 364.
constexpr uint32_t kHair = 0x5B3A29;
// The boy stands at position 2 at 80 % about his canvas's top centre (1024, 0), the canvas
// at (16, -108): his picture's row 635, shirt from canvas x 911 to 1137, lands on screen
// row 400 from 949.6 to 1130.4 (at 100 % it would reach 1153).
constexpr uint32_t kShirt = 0x38761D;

// The girl has come in: her hair at her place at full strength.
bool GirlIn(const GameHarness::Frame& frame) {
    return !frame.pixels.empty() && Rgb(frame.At(119, 300)) == kHair;
}

// The name strip above the text line.
constexpr int kNameTop = kWindowTop + 30, kNameHeight = 26;

}  // namespace

TEST(SampleGame, TheFirstLinesAreTypedIntoTheWindowAndAClickBringsTheNext) {
    GameHarness game;
    ASSERT_TRUE(game.Start());

    // The background and the characters come first, then the window fades in over them
    // and the first character appears.
    ASSERT_TRUE(game.RunUntil([&] { return GirlIn(game.LastFrame()); }, 5000));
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
    // Only the icon's steps make frames while the line waits: one every 150 ms, not one
    // every 15 ms tick.
    const uint64_t presented = game.FramesPresented();
    game.RunFor(1500);
    EXPECT_LE(game.FramesPresented() - presented, 11u);

    // The window lies over the background at half its light, and the text over both.
    const int x = 640, y = kWindowTop + 150;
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

TEST(SampleGame, BothCharactersStandInTheirPlacesAndHerLineIsNamed) {
    GameHarness game;
    ASSERT_TRUE(game.Start());

    // At a fixed time the first line waits for its click, with both figures in place.
    game.RunUntil(4000);
    GameHarness::Frame frame = game.LastFrame();
    ASSERT_TRUE(IconShown(frame, 1137, kWindowTop + 124));
    auto figuresInPlace = [](const GameHarness::Frame& f) {
        EXPECT_NE(Rgb(f.At(113, 300)), kHair);
        EXPECT_EQ(Rgb(f.At(119, 300)), kHair);
        EXPECT_EQ(Rgb(f.At(361, 300)), kHair);
        EXPECT_NE(Rgb(f.At(367, 300)), kHair);
        EXPECT_NE(Rgb(f.At(946, 400)), kShirt);
        EXPECT_EQ(Rgb(f.At(952, 400)), kShirt);
        EXPECT_EQ(Rgb(f.At(1128, 400)), kShirt);
        EXPECT_NE(Rgb(f.At(1134, 400)), kShirt);  // green at 100 %
    };
    figuresInPlace(frame);
    // The narration has no name.
    EXPECT_EQ(InkedCells(frame, kTextLeft, kNameTop, kCell, kNameHeight, 4), 0);
    // Her face before she smiles.
    const uint32_t face = Rgb(frame.At(240, 277));

    // Four messages of narration (the second line's two halves), each moved on by a click
    // once its icon shows; between them she smiles and he hops, back to his place.
    for (int message = 0; message < 4; ++message) {
        ASSERT_TRUE(game.RunUntil([&] { return IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 10000)) << message;
        game.Click(640, 600);
        ASSERT_TRUE(game.RunUntil([&] { return !IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 2000)) << message;
    }

    // Her line: her name in the strip above the text, both figures where they stood, and
    // her new face.
    ASSERT_TRUE(game.RunUntil([&] { return IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 10000));
    frame = game.LastFrame();
    EXPECT_EQ(InkedCells(frame, kTextLeft, kNameTop, kCell, kNameHeight, 4), 3);
    EXPECT_TRUE(CellInked(frame, kTextLeft, kTextTop, kCell, kLine, 1));
    figuresInPlace(frame);
    EXPECT_NE(Rgb(frame.At(240, 277)), face);

    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}

// The close box asks the game's own exit confirmation: the scene dimmed to half with the
// box and the exit question over it. No puts the scene back as it was; Yes ends the game
// cleanly, keeping the already-read record and the global flags.
TEST(SampleGame, TheCloseBoxAsksWhetherToEndTheGame) {
    constexpr uint32_t kBox = 0xFF1E2A42, kExitRow = 0xFF1F2A42;  // the coded dialog sheet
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
    EXPECT_EQ(game.LastFrame().At(410, 238), 0xFF1F2A42u);  // the exit question
    EXPECT_TRUE(game.Quit());
}

// The help menu opens the page that string 109 names in the folder "manual" of the game's
// folder: the sample build puts its how-to-play page there.
TEST(SampleGame, TheHelpMenusManualPageIsInTheGameFolder) {
    const char* build = std::getenv("VESS_BINARY_DIR");
    const std::filesystem::path page =
        std::filesystem::path(build ? build : ".") / "game" / "manual" / LoadStringResource(109);
    std::vector<uint8_t> bytes;
    int error = 0;
    ASSERT_TRUE(plat::ReadWholeFile(page.string(), bytes, &error)) << page;
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("<meta charset=\"UTF-8\">"), std::string::npos);
    EXPECT_NE(text.find(reinterpret_cast<const char*>(u8"遊び方")), std::string::npos);
}
