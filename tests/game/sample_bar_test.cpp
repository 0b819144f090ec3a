// The sample game's button bar as a player uses it: the bar under the window, a hovered
// button's cell and balloon, automatic reading switched on by a click, and the quick save
// and quick load.
#include <gtest/gtest.h>

#include <cstdint>

#include "render/sprite_layer.h"
#include "scene/mes_button.h"
#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// Bar button i's cell on screen, and a point of its fill clear of its label and of the
// tail of its balloon.
int ButtonLeft(int i) { return 461 + 60 * i; }
constexpr int kBarTop = 660;
int FillX(int i) { return ButtonLeft(i) + 8; }
constexpr int kFillY = kBarTop + 20;

// The sample sheet's cells: normal a dark blue, hovered a light blue, lit a gold.
bool NormalCell(uint32_t p) { return Red(p) < 90 && Green(p) < 100 && Blue(p) < 120; }
bool HoveredCell(uint32_t p) { return Blue(p) > 120 && Blue(p) > Red(p) + 50; }
bool LitCell(uint32_t p) { return Red(p) > 150 && Green(p) > 120 && Blue(p) < 100; }

}  // namespace

TEST(SampleBar, TheBarSlidesInAndAutomaticReadingRunsFromItsButton) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(AtClickWait(game, 0));
    game.RunFor(50);
    // The bar lies under the window, its buttons in their normal cells.
    EXPECT_TRUE(NormalCell(game.LastFrame().At(FillX(7), kFillY)));

    // Hidden by the hide button, the window and the bar go; a click brings them back, the
    // bar sliding up from below the screen.
    game.Click(1167 + 22, 464 + 38 + 22);
    game.RunFor(600);
    bool barShown = true;
    game.OnGameThread([&] { barShown = CMesButton::GetButtonSprite(7)->IsVisible(); });
    EXPECT_FALSE(barShown);
    game.Click(640, 300);
    std::vector<int> tops;
    for (int i = 0; i < 300; i += 5) {
        game.RunFor(5);
        int y = 0;
        game.OnGameThread([&] { y = CMesButton::GetButtonSprite(7)->GetPosition().y; });
        if (tops.empty() || tops.back() != y) tops.push_back(y);
    }
    ASSERT_GE(tops.size(), 3u);
    EXPECT_EQ(tops.front(), 720);
    EXPECT_EQ(tops.back(), kBarTop);
    for (size_t i = 1; i < tops.size(); ++i) EXPECT_LT(tops[i], tops[i - 1]);

    // The pointer on automatic reading: its hovered cell and its balloon, which sits over
    // it ("文章の自動再生を開始します": 234 wide, the balloon 294, its left at 686, top 597).
    game.MoveMouse(ButtonLeft(7) + 25, kBarTop + 30);
    game.RunFor(100);
    auto frame = game.LastFrame();
    EXPECT_TRUE(HoveredCell(frame.At(FillX(7), kFillY)));
    const uint32_t balloon = frame.At(686 + 20, 597 + 40);
    EXPECT_TRUE(Red(balloon) < 70 && Green(balloon) < 80 && Blue(balloon) < 100) << std::hex << balloon;

    // A click: the button is lit and the story moves on by itself, the second line after
    // 500 ms and 125 per character left (11 characters, 22 bytes: 1,750 ms).
    game.Click(ButtonLeft(7) + 25, kBarTop + 30);
    ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 1; }, 500));
    const uint32_t start = game.Now();
    game.RunFor(200);
    EXPECT_TRUE(LitCell(game.LastFrame().At(FillX(7), kFillY)));
    ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 2; }, 3000));
    EXPECT_GE(game.Now() - start, 1750u);
    EXPECT_LE(game.Now() - start, 1750u + 20);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
