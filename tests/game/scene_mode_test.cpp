// The scene replay in the sample game: a start-up script of the test's own marks scenes
// seen (byte flags 3101-3110) and opens the extras on the scene replay. The sheets are
// coded pictures (sample/pictures/coded/scenemode_p.txt, scene_thumb*.txt), each piece
// and state in a colour of its own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "frame/api_mouse.h"
#include "frame/input.h"
#include "platform/win_defs.h"
#include "script/pelmor_doc.h"
#include "tests/support/coded_sheet.h"
#include "tests/game/extras_script.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;
using namespace extras_script;

namespace {

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }
uint32_t At(const GameHarness::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }
// Whether each channel lies within `tolerance` of the colour's.
bool Near(uint32_t pixel, uint32_t rgb, int tolerance) {
    for (int shift : {0, 8, 16})
        if (std::abs(static_cast<int>((pixel >> shift) & 0xFF) - static_cast<int>((rgb >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}
bool Holds(const GameHarness::Frame& frame, int x, int y, int w, int h, uint32_t rgb) {
    for (int j = y; j < y + h; ++j)
        for (int i = x; i < x + w; ++i)
            if (At(frame, i, j) == rgb) return true;
    return false;
}

int SlotX(int s) { return 173 + 319 * (s % 3); }
int SlotY(int s) { return 204 + 192 * (s / 3); }
const uint32_t kLocked = Rgb(0x30, 0x34, 0x3C), kBackground = Rgb(0x1C, 0x24, 0x34);
const uint32_t kHoverRim = Rgb(0x78, 0xA0, 0xDC);
uint32_t Thumb(int scene) { return Rgb(20 + 20 * scene, 80, 160); }
// Preview frame f of a scene.
uint32_t Frame(int scene, int f) {
    return f == 0 ? Rgb(200, 0, 10 * scene) : f == 1 ? Rgb(0, 200, 10 * scene) : Rgb(10 * scene, 0, 200);
}
// The percent digits are drawn in colours of their own: digit d is (232, 236, 240 - d).
uint32_t PercentDigit(int d) { return Rgb(232, 236, 240 - d); }
// Inside a slot's picture, clear of the rims and above the locked slot's label.
uint32_t SlotMiddle(const GameHarness::Frame& frame, int s) { return At(frame, SlotX(s) + 150, SlotY(s) + 24); }

std::string Seen(std::initializer_list<int> scenes) {
    std::string s;
    for (int scene : scenes) s += ByteFlag(3101 + scene);
    return s;
}

}  // namespace

TEST(SceneReplay, NothingSeenShowsLockedSlotsAndZeroPercentAndDecidesNothing) {
    GameHarness game;
    game.SetStartScript(std::string(kSetUp) + Extras(1));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    const GameHarness::Frame& frame = game.LastFrame();
    for (int s = 0; s < 6; ++s) EXPECT_EQ(SlotMiddle(frame, s), kLocked) << s;
    EXPECT_TRUE(Holds(frame, 961, 98, 72, 77, PercentDigit(0)));
    EXPECT_FALSE(Holds(frame, 906, 98, 55, 77, PercentDigit(0)));
    // A locked slot takes no decide and shows no preview.
    game.Click(SlotX(1) + 150, SlotY(1) + 80);
    game.RunFor(600);
    EXPECT_EQ(SystemInt(game, 20), kInExtras);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 1), kLocked);
    // Cancel ends the extras with -1.
    game.RightClick(640, 100);
    game.RunFor(1000);
    EXPECT_EQ(SystemInt(game, 20), -1);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(SceneReplay, AHoveredSceneHoldsEachFrameASecondAndCrossFadesOverTheNext) {
    GameHarness game;
    game.SetStartScript(std::string(kSetUp) + Seen({0, 2}) + Extras(1));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(SlotMiddle(frame, 0), Thumb(0));
    EXPECT_EQ(SlotMiddle(frame, 1), kLocked);
    EXPECT_EQ(SlotMiddle(frame, 2), Thumb(2));
    // 2 of 10: 20 %.
    EXPECT_TRUE(Holds(frame, 961, 98, 55, 77, PercentDigit(0)));
    EXPECT_TRUE(Holds(frame, 906, 98, 55, 77, PercentDigit(2)));

    // The preview lies over the slot: its first frame at once, within the hover rim.
    const uint32_t hovered = game.Now();
    game.MoveMouse(SlotX(2) + 150, SlotY(2) + 80);
    game.RunFor(40);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 2), Frame(2, 0));
    EXPECT_EQ(At(game.LastFrame(), SlotX(2) + 2, SlotY(2) + 80), kHoverRim);
    struct Step {
        uint32_t at;
        uint32_t rgb;
        int tolerance;
    };
    // Half a second into the first cross-fade, then each frame after its fade (the task's
    // 15 ms steps let a frame begin up to a step late, and that adds up).
    const Step steps[] = {{1000, Rgb(100, 100, 20), 6},
                          {1540, Frame(2, 1), 0},
                          {3570, Frame(2, 2), 0},
                          {5600, Frame(2, 0), 0}};
    for (const Step& step : steps) {
        game.RunUntil(hovered + step.at);
        const uint32_t pixel = SlotMiddle(game.LastFrame(), 2);
        EXPECT_TRUE(Near(pixel, step.rgb, step.tolerance)) << step.at << ": " << std::hex << pixel;
    }
    // Off the slot the preview goes, and the thumbnail shows again.
    game.MoveMouse(640, 100);
    game.RunFor(100);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 2), Thumb(2));

    // Deciding the seen scene ends the extras with its index and keeps the page.
    game.Click(SlotX(2) + 150, SlotY(2) + 80);
    game.RunFor(1000);
    EXPECT_EQ(SystemInt(game, 20), 2);
    EXPECT_EQ(SystemInt(game, 17), 0);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(SceneReplay, TheSecondPageHoldsFourSlotsAndOpensFromTheRecordedPageClamped) {
    GameHarness game;
    // Scenes 7 and 10 (page 1's first and fourth); a page beyond the last opens the last.
    game.SetStartScript(std::string(kSetUp) + Seen({6, 9}) + SystemVariable(17, 5) + Extras(1));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(SlotMiddle(frame, 0), Thumb(6));
    EXPECT_EQ(SlotMiddle(frame, 1), kLocked);
    EXPECT_EQ(SlotMiddle(frame, 3), Thumb(9));
    EXPECT_EQ(SlotMiddle(frame, 4), kBackground);
    EXPECT_EQ(SlotMiddle(frame, 5), kBackground);
    // Page button 2 shows the page, the next arrow is disabled.
    // (Each read inside its top left corner, clear of its label: page button 2 is part 1,
    // the next arrow part 3.)
    EXPECT_EQ(At(frame, 1148 + 2, 382 + 2), coded_sheet::Part(1, coded_sheet::kPressed));
    EXPECT_EQ(At(frame, 1148 + 2, 430 + 2), coded_sheet::Part(3, coded_sheet::kUnavailable));

    // The wheel turns back but never past the pages.
    game.MoveMouse(640, 100);
    game.OnGameThread([] { GetInput()->GetMouse()->SetWheel(-120); });
    game.RunFor(300);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 0), Thumb(6));
    game.OnGameThread([] { GetInput()->GetMouse()->SetWheel(120); });
    game.RunFor(300);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 0), kLocked);
    game.OnGameThread([] { GetInput()->GetMouse()->SetWheel(120); });
    game.RunFor(300);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 0), kLocked);
    // The next-page arrow back to page 2, and the keys: Right from nothing goes to slot
    // 0, Down onto slot 3, Return decides scene 10.
    game.Click(1148 + 40, 430 + 28);
    game.RunFor(300);
    EXPECT_EQ(SlotMiddle(game.LastFrame(), 3), Thumb(9));
    game.MoveMouse(640, 100);
    game.RunFor(100);
    game.PressKey(VK_RIGHT);
    game.RunFor(200);
    game.PressKey(VK_DOWN);
    game.RunFor(200);
    game.PressKey(VK_RETURN);
    game.RunFor(1000);
    EXPECT_EQ(SystemInt(game, 20), 9);
    EXPECT_EQ(SystemInt(game, 17), 1);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(SceneReplay, TabsSwitchTheExtrasAndRecordTheTab) {
    struct Case {
        int tabY;  // where the tab lies
        int tab;   // system variable 19 afterwards
    };
    for (const Case& c : {Case{196, 0}, Case{460, 2}}) {
        GameHarness game;
        // The scene replay opens on page 2; a tab sets the page back to 0.
        game.SetStartScript(std::string(kSetUp) + ByteFlag(3002) + ByteFlag(3004) + SystemVariable(17, 1) +
                            Extras(1));
        ASSERT_TRUE(game.Start());
        game.RunUntil(2000);
        game.Click(80, c.tabY + 64);
        game.RunFor(1500);
        EXPECT_EQ(SystemInt(game, 19), c.tab);
        EXPECT_EQ(SystemInt(game, 17), 0);
        // The next screen runs (the gallery's locked cells, or the music room); its back
        // or cancel ends the extras.
        EXPECT_EQ(SystemInt(game, 20), kInExtras) << c.tab;
        game.RightClick(640, 100);
        game.RunFor(1000);
        game.RightClick(640, 100);
        game.RunFor(1000);
        EXPECT_NE(SystemInt(game, 20), kInExtras) << c.tab;
        EXPECT_EQ(SystemInt(game, 20), -1);
        EXPECT_TRUE(game.TakeMessageBoxes().empty());
    }
}

TEST(SceneReplay, AnUnavailableTabIsDisabledAndTakesNoDecide) {
    GameHarness game;
    game.SetStartScript(std::string(kSetUp) + ByteFlag(3004) + Extras(1));
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    // The gallery tab in its disabled row, the music tab normal, the own tab current.
    // (Parts 8, 10 and 9, each read inside its top left corner, clear of its label.)
    EXPECT_EQ(At(game.LastFrame(), 3, 196 + 3), coded_sheet::Part(8, coded_sheet::kUnavailable));
    EXPECT_EQ(At(game.LastFrame(), 3, 460 + 3), coded_sheet::Part(10, coded_sheet::kNormal));
    EXPECT_EQ(At(game.LastFrame(), 3, 328 + 3), coded_sheet::Part(9, coded_sheet::kPressed));
    game.Click(80, 196 + 64);
    game.RunFor(800);
    EXPECT_EQ(SystemInt(game, 20), kInExtras);
    EXPECT_EQ(SystemInt(game, 19), 0);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
