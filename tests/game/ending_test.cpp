// The sample game's ending as a player sees it: a letter that comes in two pieces, the
// second beside the first, wiped away from the bottom up; then the staff roll (variant
// 3: the title cards, then the 2800-row credits rising), cut short by cancel, and the
// title again. The pictures are coded (sample/pictures/coded/letter.txt, staff*_t.txt):
// flat colours a pixel tells apart.
#include <gtest/gtest.h>

#include <cstdint>

#include "script/pelmor_doc.h"
#include "tests/game/frame_probe.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"
#include "tests/support/sample_game_start.h"

using testing_support::GameHarness;

namespace {

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }
uint32_t At(const GameHarness::Frame& frame, int x, int y) { return Rgb(frame.At(x, y)); }

// The letter's two sheets on screen: the top and bottom of each, left of their ink.
constexpr uint32_t kFirstSheet = 0xF4ECD8, kSecondSheet = 0xD8E8F4;
struct Probe {
    int x, y;
};
constexpr Probe kFirst[] = {{220, 70}, {220, 350}}, kSecond[] = {{220, 370}, {220, 650}};

bool Shows(const GameHarness::Frame& frame, const Probe (&probes)[2], uint32_t colour) {
    return At(frame, probes[0].x, probes[0].y) == colour && At(frame, probes[1].x, probes[1].y) == colour;
}

// Band k of the credits (rows 100k to 100k + 99) and the name bar in its middle (rows
// 100k + 40 to 100k + 59, x 440-839).
uint32_t Band(int k) { return static_cast<uint32_t>(9 * k) << 16 | 0x20u << 8 | static_cast<uint32_t>(0x40 + 6 * k); }
constexpr uint32_t kName = 0xE8E8E8;
// The roll's row that stands at screen row y when its top is at `top`, and what a
// probe at x sees there.
uint32_t RollAt(int top, int x, int y) {
    const int row = y - top;
    if (row % 100 >= 40 && row % 100 < 60 && x >= 440 && x < 840) return kName;
    return Band(row / 100);
}

// Value flag n of the scripts.
int ValueFlag(GameHarness& game, size_t n) {
    int value = -1;
    game.OnGameThread([&] { value = GetDocument()->GetFlagStore()->valueFlags.at(n).value; });
    return value;
}

// The title's ground (title_bg.txt).
constexpr uint32_t kTitleGround = 0x1A2440;

// Variant 3's roll starts to move 11,966 ms in, and its first row rises onto the screen
// 28 ms later (top 720 − 28 × 2800 / 76,134, truncated: 719).
constexpr uint32_t kFirstRowShows = 11994;

}  // namespace

TEST(SampleEnding, TheLetterAddsUpItsPiecesTheRollRisesAndCancelGoesBackToTheTitle) {
    GameHarness game;
    testing_support::StartAt(game.Folder(), "ending.mes");
    ASSERT_TRUE(game.Start());

    // The first piece comes in from the top on black, and waits for a click.
    ASSERT_TRUE(game.RunUntil([&] { return Rgb(game.LastFrame().At(kFirst[0].x, kFirst[0].y)) == kFirstSheet; }, 5000));
    EXPECT_NE(At(game.LastFrame(), kFirst[1].x, kFirst[1].y), kFirstSheet);
    // The ending's jump back goes to the real title's script.
    testing_support::StartAtTitle(game.Folder());
    game.RunFor(1000);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_TRUE(Shows(frame, kFirst, kFirstSheet));
    EXPECT_EQ(At(frame, kSecond[0].x, kSecond[0].y), 0u);
    EXPECT_EQ(At(frame, kSecond[1].x, kSecond[1].y), 0u);
    EXPECT_EQ(At(frame, 100, 100), 0u);

    // A click brings the second piece, which joins the first.
    game.Click(640, 700);
    ASSERT_TRUE(game.RunUntil([&] { return Shows(game.LastFrame(), kSecond, kSecondSheet); }, 3000));
    game.RunFor(500);
    frame = game.LastFrame();
    EXPECT_TRUE(Shows(frame, kFirst, kFirstSheet));
    EXPECT_TRUE(Shows(frame, kSecond, kSecondSheet));
    // Their ink.
    EXPECT_EQ(At(frame, 300, 112), 0x5A4030u);
    EXPECT_EQ(At(frame, 300, 412), 0x304A6Au);

    // Another click wipes the letter away through rule 35, whose black bottom goes
    // first: as the second sheet's bottom begins to go, the first sheet's top still shows
    // whole.
    game.Click(640, 700);
    ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), kSecond[1].x, kSecond[1].y) != kSecondSheet; }, 3000));
    EXPECT_EQ(At(game.LastFrame(), kFirst[0].x, kFirst[0].y), kFirstSheet);
    ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), kFirst[0].x, kFirst[0].y) == 0u; }, 1000));
    EXPECT_EQ(At(game.LastFrame(), kSecond[1].x, kSecond[1].y), 0u);

    // The staff roll: variant 3's three title cards fade in one after another, each to
    // its full colours (its ground, and the band where its title stands).
    struct Card {
        uint32_t ground, band;
    };
    for (const Card& card : {Card{0x601830, 0xE0B0C0}, Card{0x184830, 0xB0E0C0}, Card{0x182860, 0xB0C0E0}}) {
        ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), 100, 100) == card.ground; }, 6000)) << std::hex << card.ground;
        EXPECT_EQ(At(game.LastFrame(), 640, 360), card.band);
    }
    // The moment the roll's first row rises onto the screen (row 719 differs from row
    // 718, which the fading third card covers alike) tells when the roll started.
    ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), 100, 719) != At(game.LastFrame(), 100, 718); }, 5000));
    const uint32_t start = game.LastFrameTime() - kFirstRowShows;
    EXPECT_EQ(At(game.LastFrame(), 100, 717), At(game.LastFrame(), 100, 718));

    // 50,033 ms in, the roll's top stands at -680: screen row y shows its row 680 + y.
    game.RunUntil(start + 50034);
    ASSERT_EQ(game.LastFrameTime(), start + 50033);
    frame = game.LastFrame();
    for (const Probe p : {Probe{100, 0}, {100, 19}, {100, 20}, {100, 119}, {100, 120}, {640, 59}, {640, 60},
                          {640, 79}, {640, 80}, {100, 500}, {100, 719}})
        EXPECT_EQ(At(frame, p.x, p.y), RollAt(-680, p.x, p.y)) << p.x << "," << p.y;

    // Cancel (status bit 0x800 is set by the ending) ends the roll at once, and the game
    // goes back to its title.
    game.RightClick(640, 360);
    ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), 100, 100) == kTitleGround; }, 5000));
    EXPECT_LT(game.Now(), start + 60000);
    EXPECT_EQ(ValueFlag(game, 21), 1);
    EXPECT_EQ(SystemInt(game, 55) & 0x800, 0);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}

// The ending played a second time in the same run, as a player who reaches it again after
// the title does: it makes nothing twice, so it comes again whole, without a message,
// and goes back to the title as before.
TEST(SampleEnding, ASecondEndingInTheSameRunPlaysAsTheFirst) {
    GameHarness game;
    testing_support::StartAt(game.Folder(), "ending.mes");
    ASSERT_TRUE(game.Start());
    constexpr uint32_t kFirstCard = 0x601830;
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass == 1 ? "the first ending" : "the second ending");
        ASSERT_TRUE(game.RunUntil([&] { return Shows(game.LastFrame(), kFirst, kFirstSheet) && At(game.LastFrame(), 100, 100) == 0u; }, 8000));
        // The second time the jump back goes to the real title's script; the first time
        // the start's own title script brings the ending straight back.
        if (pass == 2) testing_support::StartAtTitle(game.Folder());
        game.RunFor(500);
        game.Click(640, 700);
        ASSERT_TRUE(game.RunUntil([&] { return Shows(game.LastFrame(), kSecond, kSecondSheet); }, 3000));
        game.RunFor(500);
        game.Click(640, 700);
        ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), 100, 100) == kFirstCard; }, 8000));
        game.RightClick(640, 360);
        for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    }
    ASSERT_TRUE(game.RunUntil([&] { return At(game.LastFrame(), 100, 100) == kTitleGround; }, 5000));
    EXPECT_EQ(ValueFlag(game, 21), 1);
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(game.Quit());
}
