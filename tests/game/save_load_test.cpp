// Saving and loading in the sample game as a player does it: with the right button set to
// open the save page, the first line is saved into slot 1 with a typed comment and the
// scene's thumbnail; the story moves on; with the right button set to open the load page,
// the save is loaded after the load question and the story is back at its first line. A
// save whose flag file was damaged is reported and the page stays. The pages' sheet is a
// coded picture (sample/pictures/coded/save_p.txt): one pixel tells what lies where.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/config_accessors.h"
#include "platform/clock.h"
#include "platform/sjis.h"
#include "script/flag_set.h"
#include "script/value_file.h"
#include "tests/support/coded_sheet.h"
#include "tests/game/frame_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

// The coded sheets' colours: a cell is part 0 when used, 1 when saved last, 2 when empty;
// the save page's tab, part 43, shows pressed; the covers' title plates tell the pages
// apart; the dialog's question rows 7 and 8 ask to save and to load.
uint32_t CellColour(int kind, int state) { return coded_sheet::Part(kind, state); }
constexpr uint32_t kSaveCover = 0x4A322E, kLoadCover = 0x283A58, kFrameBackground = 0x1A2232;
constexpr uint32_t kSaveTabShown = coded_sheet::Part(43, coded_sheet::kPressed);
constexpr uint32_t kSaveQuestion = 0x1E2B42, kLoadQuestion = 0x1F2B42;
// The small glyphs of dates and times are drawn in colours of their own: digit d is
// (212, 220, 236 - d).
constexpr uint32_t SmallDigit(int d) { return 0xD4DC00u | static_cast<uint32_t>(236 - d); }

// The message window's click-wait icon and its first text line.
constexpr int kIconX = 1137, kIconY = 464 + 124;
constexpr int kTextLeft = 260, kTextTop = 524, kCell = 28, kLine = 36;

// Cell 0 of the page, its thumbnail, and the dialogs' Yes.
constexpr int kCellX = 44, kCellY = 151;
constexpr int kNoteYesX = 541, kNoteYesY = 400, kDialogYesX = 541, kDialogYesY = 320;

bool IconUp(const GameHarness& game) { return IconShown(game.LastFrame(), kIconX, kIconY); }

// The thumbnail file's pixel (x, y): bottom row first, blue, green, red.
uint32_t ThumbnailPixel(const std::string& file, int x, int y) {
    const size_t at = (static_cast<size_t>(105 - y) * 190 + static_cast<size_t>(x)) * 4;
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(file[at + i])); };
    return byte(2) << 16 | byte(1) << 8 | byte(0);
}

}  // namespace

TEST(SampleGameSaveLoad, AFirstLineSavedWithACommentIsLoadedBack) {
    plat::test_clock::SetLocalTime({2025, 3, 7, 14, 5, 9});
    GameHarness game;
    game.SetConfig("/Config/System", 5);  // the right button opens the save page
    ASSERT_TRUE(game.Start());
    // (Fixed times rather than conditions tried every millisecond: each try copies a frame.)
    game.RunUntil(4500);
    ASSERT_TRUE(IconUp(game));

    // The save page at a fixed time after it was asked for.
    const uint32_t asked = game.Now();
    game.RightClick(640, 300);
    game.RunUntil(asked + 1200);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(Rgb(frame.At(100, 60)), kSaveCover);
    EXPECT_EQ(Rgb(frame.At(kCellX + 5, kCellY + 5)), CellColour(2, 0));
    EXPECT_EQ(Rgb(frame.At(600, 290)), CellColour(2, 1));  // cell 3 under the pointer
    EXPECT_EQ(Rgb(frame.At(229, 674)), kSaveTabShown);
    EXPECT_EQ(Rgb(frame.At(1140, 400)), kFrameBackground);
    EXPECT_FALSE(IconShown(frame, kIconX, kIconY));

    // Slot 1: the comment dialog, a typed comment, Yes.
    game.MoveMouse(300, 214);
    game.RunFor(100);
    game.Click(300, 214);
    game.RunFor(800);
    EXPECT_EQ(Rgb(game.LastFrame().At(420, 250)), kSaveQuestion);
    game.TypeText(reinterpret_cast<const char*>(u8"夕暮れ"));
    game.RunFor(300);
    frame = game.LastFrame();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(CellInked(frame, 410, 316, 24, 24, i)) << i;
    EXPECT_FALSE(CellInked(frame, 410, 316, 24, 24, 4));
    game.MoveMouse(kNoteYesX, kNoteYesY);
    game.RunFor(100);
    game.Click(kNoteYesX, kNoteYesY);
    game.RunFor(800);

    // The record, its files, and the cell drawn again with its thumbnail and date.
    FLAG_SET system;
    {
        const std::string bytes = game.Folder().Read("savedata/FLAG000");
        CValueReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_TRUE(system.Read(reader));
    }
    ASSERT_GE(system.tempBytes.size(), 5693u);
    EXPECT_EQ(system.tempBytes[0], 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&system.tempBytes[13])),
              plat::Utf8ToSjis(reinterpret_cast<const char*>(u8"夕暮れ")));
    const std::string thumbnail = game.Folder().Read("savedata/thm001");
    ASSERT_EQ(thumbnail.size(), 80560u);
    frame = game.LastFrame();
    EXPECT_EQ(Rgb(frame.At(kCellX + 5, kCellY + 5)), CellColour(1, 0));
    for (auto [x, y] : {std::pair{0, 0}, {95, 53}, {189, 105}, {40, 90}})
        EXPECT_EQ(Rgb(frame.At(kCellX + 9 + x, kCellY + 10 + y)), ThumbnailPixel(thumbnail, x, y)) << x << "," << y;
    // A pixel of the "2" of 25/03/07 (its foot) and of the "9" of 14:05:09 (its right side).
    EXPECT_EQ(Rgb(frame.At(kCellX + 214 + 4, kCellY + 36 + 8)), SmallDigit(2));
    EXPECT_EQ(Rgb(frame.At(kCellX + 312 + 77 + 7, kCellY + 36 + 5)), SmallDigit(9));

    // Back to the story, which moves on to its second message.
    game.RightClick(640, 300);
    game.RunFor(1500);
    ASSERT_TRUE(IconUp(game));
    game.Click(640, 600);
    game.RunFor(300);
    EXPECT_FALSE(IconUp(game));
    game.RunFor(2500);
    ASSERT_TRUE(IconUp(game));
    EXPECT_LT(InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, 28), 24);

    // The load page, slot 1, the load question, Yes: the first line again.
    game.OnGameThread([] { SetConfigInt("/Config/System", 4); });
    game.RightClick(640, 300);
    game.RunFor(1200);
    frame = game.LastFrame();
    EXPECT_EQ(Rgb(frame.At(100, 60)), kLoadCover);
    EXPECT_EQ(Rgb(frame.At(kCellX + 5, kCellY + 5)), CellColour(1, 0));
    EXPECT_EQ(Rgb(frame.At(kCellX + 9 + 95, kCellY + 10 + 53)), ThumbnailPixel(thumbnail, 95, 53));
    game.MoveMouse(300, 214);
    game.RunFor(100);
    game.Click(300, 214);
    game.RunFor(800);
    EXPECT_EQ(Rgb(game.LastFrame().At(420, 250)), kLoadQuestion);
    game.MoveMouse(kDialogYesX, kDialogYesY);
    game.RunFor(100);
    game.Click(kDialogYesX, kDialogYesY);
    game.RunFor(5000);
    ASSERT_TRUE(IconUp(game));
    EXPECT_EQ(InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, 28), 24);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());

    // A damaged flag file: the load is refused with a message, and the page stays.
    game.Folder().Write("savedata/FLAG001", std::string("VESS"));
    game.RightClick(640, 300);
    game.RunFor(1200);
    game.MoveMouse(300, 214);
    game.RunFor(100);
    game.Click(300, 214);
    game.RunFor(800);
    game.MoveMouse(kDialogYesX, kDialogYesY);
    game.RunFor(100);
    game.Click(kDialogYesX, kDialogYesY);
    game.RunFor(800);
    const std::vector<plat::message_box_recorder::Record> boxes = game.TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("FLAG001"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(Rgb(game.LastFrame().At(100, 60)), kLoadCover);
    EXPECT_TRUE(game.Quit());
    plat::test_clock::ClearLocalTime();
}
