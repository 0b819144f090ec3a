// The event-picture gallery in the sample game, as a player meets it: a start-up script
// of the test's own shows event pictures through the screen pictures (so the registry
// records them), then opens the extras (the title screen, whose extras page would open
// them in the game, is not there yet). Each piece of the gallery's sheets has a colour of
// its own (sample/pictures/make_gallery.sh), so probes tell which digit or thumbnail
// lies where.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "frame/api_mouse.h"
#include "frame/input.h"
#include "media/wave_manager.h"
#include "platform/win_defs.h"
#include "screens/omake_parts.h"
#include "script/cg_registry.h"
#include "script/cg_table.h"
#include "script/func_music.h"
#include "script/pelmor_doc.h"
#include "tests/game/extras_script.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"
#include "tools/akbtool/akb_writer.h"

using testing_support::GameHarness;
using namespace extras_script;

namespace {

uint32_t Rgb(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

// Whether any pixel of the rectangle has exactly the colour.
bool Holds(const GameHarness::Frame& frame, int x, int y, int w, int h, uint32_t rgb) {
    for (int j = y; j < y + h && j < frame.height; ++j)
        for (int i = x; i < x + w && i < frame.width; ++i)
            if ((frame.At(i, j) & 0xFFFFFF) == rgb) return true;
    return false;
}
uint32_t At(const GameHarness::Frame& frame, int x, int y) { return frame.At(x, y) & 0xFFFFFF; }

uint32_t PercentDigit(int d) { return Rgb(255, 240, 16 * d); }
uint32_t LargeDigit(int d) { return Rgb(240, 255, 16 * d); }
uint32_t SmallDigit(int d) { return Rgb(220, 220, 16 * d + 8); }
const uint32_t kSlash = Rgb(240, 255, 200), kPercentSign = Rgb(255, 240, 200);
const uint32_t kLocked = Rgb(60, 60, 70);
uint32_t PageThumb(int p, int b) { return Rgb(32 * p + 16, 20 * b + 10, 192); }
// (The green stops at 255 from variation 8 on.)
uint32_t GroupThumb(int g, int v) { return Rgb(32, std::min(255, 128 + 16 * v), 64 + g); }

int CellX(int b) { return 172 + 239 * (b % 4); }
int CellY(int b) { return 182 + 139 * (b / 4); }

// Shows a base picture with an overlay in slot 3 (or none) and draws the screen:
// sub-command 12, ops 0, 1 and 2.
std::string Show(const std::string& base, const std::string& overlay = {}) {
    std::string s = "    pushs \"" + base + "\"\n    push 0\n    push 12\n    push 29\n    family\n";
    if (!overlay.empty())
        s += "    push 3\n    push 0\n    pushs \"" + overlay + "\"\n    push 1\n    push 12\n    push 29\n    family\n";
    return s + "    push 2\n    push 12\n    push 29\n    family\n";
}
// Marks one picture seen: sub-command 12, op 13.
std::string Seen(int id) {
    return "    push " + std::to_string(id) + "\n    push 13\n    push 12\n    push 29\n    family\n";
}
// The extras from the gallery (sub-command 30); the script ends after them.
const char* kGallery = "    push 30\n    push 29\n    family\n    push 20\n    stsv\nend\n";

// Picture 67-1 of its own: only its 800 × 480 middle stored, a blue field with a yellow
// disc, so that the ground it is composed on shows round it.
std::vector<uint8_t> MiddleOnlyPicture() {
    akbtool::Picture picture;
    picture.width = 1280;
    picture.height = 720;
    picture.pixels.assign(1280 * 720, 0xFF1E5AA0);
    for (int y = 300; y < 420; ++y)
        for (int x = 580; x < 700; ++x) picture.At(x, y) = 0xFFF0C83C;
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = {240, 120, 1040, 600};
    options.fill = true;
    options.fillColor = 0xFF000000;
    std::vector<uint8_t> bytes;
    std::string error;
    EXPECT_TRUE(akbtool::EncodeAkb(picture, options, bytes, &error)) << error;
    return bytes;
}

// Opens the viewer of the gallery's cell at once, as a script asks for it.
std::string OpenViewer(int page, int cell) {
    return SystemVariable(16, 1) + SystemVariable(18, 16 * page + cell) + SystemVariable(17, 0);
}

// A right click, and the second the screens take to answer it.
void Cancel(GameHarness& game) {
    game.RightClick(640, 360);
    game.RunFor(1000);
}

}  // namespace

TEST(Gallery, SeenThumbnailsCountersAndPercentThenTheViewerComposesThePicture) {
    GameHarness game;
    // 7-1 with its keyed overlay (id 2; the group's first, id 0, stays unseen), twelve of
    // group 2's 34 (ids 11-22), and 67-1 alone (id 45, the first of group 3).
    std::string script = kSetUp + Show("ev07_01.akb", "ev07_01_h01.akb");
    for (int id = 11; id <= 22; ++id) script += Seen(id);
    script += Show("ev67_01.akb") + kGallery;
    game.SetStartScript(script);
    ASSERT_TRUE(game.Start());
    game.RunUntil(3000);
    GameHarness::Frame frame = game.LastFrame();
    ASSERT_FALSE(frame.pixels.empty());
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;

    // Group 0: variation 2's thumbnail from the group's own sheet, and 1 / 5.
    EXPECT_EQ(At(frame, CellX(0) + 100, CellY(0) + 50), GroupThumb(0, 2));
    EXPECT_TRUE(Holds(frame, CellX(0) + 156, CellY(0) + 98, 28, 27, LargeDigit(1)));
    EXPECT_TRUE(Holds(frame, CellX(0) + 187, CellY(0) + 107, 23, 23, SmallDigit(5)));
    // Group 1: nothing seen, locked.
    EXPECT_EQ(At(frame, CellX(1) + 10, CellY(1) + 10), kLocked);
    // Group 2: the page sheet's thumbnail and 12 / 34, each with its tens digit.
    EXPECT_EQ(At(frame, CellX(2) + 100, CellY(2) + 40), PageThumb(0, 2));
    EXPECT_TRUE(Holds(frame, CellX(2) + 133, CellY(2) + 95, 28, 27, LargeDigit(1)));
    EXPECT_TRUE(Holds(frame, CellX(2) + 156, CellY(2) + 98, 28, 27, LargeDigit(2)));
    EXPECT_TRUE(Holds(frame, CellX(2) + 173, CellY(2) + 99, 28, 27, kSlash));
    EXPECT_TRUE(Holds(frame, CellX(2) + 187, CellY(2) + 107, 18, 23, SmallDigit(3)));
    EXPECT_TRUE(Holds(frame, CellX(2) + 205, CellY(2) + 107, 23, 23, SmallDigit(4)));
    // Group 3: the page sheet's thumbnail, 1 / 4 with no tens digit.
    EXPECT_EQ(At(frame, CellX(3) + 100, CellY(3) + 40), PageThumb(0, 3));
    EXPECT_FALSE(Holds(frame, CellX(3) + 133, CellY(3) + 95, 23, 3, LargeDigit(0)));
    // The cells below are locked.
    EXPECT_EQ(At(frame, CellX(4) + 10, CellY(4) + 10), kLocked);
    // 14 of 647 seen: 2 %, one digit at 961 and the sign at 1019.
    EXPECT_TRUE(Holds(frame, 961, 98, 72, 77, PercentDigit(2)));
    EXPECT_TRUE(Holds(frame, 1019, 98, 72, 77, kPercentSign));
    for (int d = 0; d < 10; ++d) EXPECT_FALSE(Holds(frame, 906, 98, 55, 77, PercentDigit(d))) << d;

    // The seen cell opens the viewer: five variations on two rows from (166, 222), the
    // third seen, the others locked.
    game.Click(CellX(0) + 117, CellY(0) + 67);
    game.RunFor(1500);
    frame = game.LastFrame();
    EXPECT_EQ(At(frame, 166 + 478 + 100, 222 + 50), GroupThumb(0, 2));
    EXPECT_EQ(At(frame, 166 + 10, 222 + 10), kLocked);
    EXPECT_EQ(At(frame, 166 + 10, 222 + 139 + 10), kLocked);

    // Its thumbnail shows the picture full screen: the room, the overlay's glow and figure
    // over it, and the room through the overlay's green.
    game.Click(166 + 478 + 117, 222 + 67);
    game.RunFor(1500);
    frame = game.LastFrame();
    EXPECT_EQ(At(frame, 990, 260), Rgb(250, 210, 120));  // the base's window
    EXPECT_EQ(At(frame, 300, 300), Rgb(255, 236, 170));  // the overlay's glow
    EXPECT_EQ(At(frame, 630, 650), Rgb(200, 40, 60));    // the overlay's figure
    EXPECT_EQ(At(frame, 100, 650), Rgb(90, 60, 40));     // the floor, through the green

    // Cancel goes back to the grid, a second one back to the gallery, a third ends the
    // extras with -1.
    Cancel(game);
    EXPECT_EQ(At(game.LastFrame(), 166 + 10, 222 + 10), kLocked);
    Cancel(game);
    EXPECT_EQ(At(game.LastFrame(), CellX(2) + 100, CellY(2) + 40), PageThumb(0, 2));
    Cancel(game);
    // The extras have returned and the script has gone on to its end.
    EXPECT_TRUE(game.Ended());
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(Gallery, ScriptsOpenAGroupsViewerAtOnceWithoutASound) {
    GameHarness game;
    const int first = GetCGTable()[27].first;
    std::string script = std::string(kSetUp) + Seen(first) + Seen(first + 6) + SystemVariable(16, 1) +
                         SystemVariable(18, 35) + kGallery;
    game.SetStartScript(script);
    ASSERT_TRUE(game.Start());
    bool sounded = false;
    for (uint32_t t = 200; t <= 2500; t += 20) {
        game.RunUntil(t);
        game.OnGameThread([&] {
            CFuncEffect effects;
            if (IWaveManager* channel = effects.GetChannel(4)) sounded = sounded || channel->IsPlaying();
        });
    }
    EXPECT_FALSE(sounded);
    // Group 27's seven variations from (166, 222): the first and the last seen.
    const GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(At(frame, 166 + 100, 222 + 50), GroupThumb(27, 0));
    EXPECT_EQ(At(frame, 166 + 239 * 2 + 100, 222 + 139 + 50), GroupThumb(27, 6));
    EXPECT_EQ(At(frame, 166 + 239 + 10, 222 + 10), kLocked);
    EXPECT_EQ(SystemInt(game, 16), 0);
    // Back to the gallery: it shows page 3 (group 27 is its cell 3).
    Cancel(game);
    EXPECT_EQ(At(game.LastFrame(), CellX(3) + 100, CellY(3) + 40), PageThumb(2, 3));
    EXPECT_EQ(At(game.LastFrame(), CellX(0) + 10, CellY(0) + 10), kLocked);
}

TEST(GalleryViewer, PagesOfTwelveWithTheirNumberAndArrows) {
    GameHarness game;
    // Group 2 (34 variations, three pages): its first two and its last seen.
    std::string script = std::string(kSetUp) + Seen(11) + Seen(12) + Seen(44) + OpenViewer(0, 2) + kGallery;
    game.SetStartScript(script);
    ASSERT_TRUE(game.Start());
    game.RunUntil(2500);
    GameHarness::Frame frame = game.LastFrame();
    // Twelve cells from (166, 152): the first two seen, the others locked.
    EXPECT_EQ(At(frame, 166 + 100, 152 + 50), GroupThumb(2, 0));
    EXPECT_EQ(At(frame, 166 + 239 + 100, 152 + 50), GroupThumb(2, 1));
    EXPECT_EQ(At(frame, 166 + 239 * 3 + 10, 152 + 139 * 2 + 10), kLocked);
    // The bar: page 1 of 3.
    EXPECT_TRUE(Holds(frame, 620, 655 + 12, 28, 27, LargeDigit(1)));
    EXPECT_TRUE(Holds(frame, 637, 655 + 16, 28, 27, kSlash));
    EXPECT_TRUE(Holds(frame, 669, 655 + 24, 23, 23, SmallDigit(3)));
    // The wheel down turns to page 2, the next arrow to page 3: ten cells, the last seen.
    game.MoveMouse(640, 20);
    game.OnGameThread([] { GetInput()->GetMouse()->SetWheel(-120); });
    game.RunFor(500);
    EXPECT_TRUE(Holds(game.LastFrame(), 620, 655 + 12, 28, 27, LargeDigit(2)));
    game.Click(889, 655 + 30);
    game.RunFor(500);
    frame = game.LastFrame();
    EXPECT_TRUE(Holds(frame, 620, 655 + 12, 28, 27, LargeDigit(3)));
    EXPECT_EQ(At(frame, 166 + 239 + 100, 152 + 139 * 2 + 50), GroupThumb(2, 33));
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(GalleryViewer, OneCellInTheMiddleHasNoArrowsAndDownGoesToBack) {
    GameHarness game;
    const int first = GetCGTable()[12].first;
    std::string script = std::string(kSetUp) + Seen(first) + OpenViewer(1, 0) + kGallery;
    game.SetStartScript(script);
    ASSERT_TRUE(game.Start());
    game.RunUntil(2500);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(At(frame, 524 + 100, 291 + 50), GroupThumb(12, 0));
    for (int d = 0; d < 10; ++d) EXPECT_FALSE(Holds(frame, 597, 655, 100, 50, LargeDigit(d))) << d;
    // Down onto the cell, Down onto back, and Return leaves the viewer for the gallery's
    // page 2, which holds the group.
    game.PressKey(VK_DOWN);
    game.RunFor(300);
    game.PressKey(VK_DOWN);
    game.RunFor(300);
    game.PressKey(VK_RETURN);
    game.RunFor(1000);
    EXPECT_EQ(At(game.LastFrame(), CellX(0) + 100, CellY(0) + 40), PageThumb(1, 0));
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(GalleryViewer, SteppingThroughTheSeenPicturesAndBackToTheGrid) {
    GameHarness game;
    game.WriteFile("ev67_01.akb", MiddleOnlyPicture());
    // Seen: 7-1 with its overlay (id 2) and alone (3), 3-1 (5) and 67-1 (45).
    std::string script = std::string(kSetUp) + Show("ev07_01.akb", "ev07_01_h01.akb") + Show("ev07_01.akb") +
                         Seen(5) + Show("ev67_01.akb") + OpenViewer(0, 0) + kGallery;
    game.SetStartScript(script);
    ASSERT_TRUE(game.Start());
    game.RunUntil(2500);
    // Group 0's five cells from (166, 222); the third shows its picture.
    EXPECT_EQ(At(game.LastFrame(), 166 + 478 + 100, 222 + 50), GroupThumb(0, 2));
    game.Click(166 + 478 + 117, 222 + 67);
    game.RunFor(1000);
    EXPECT_EQ(At(game.LastFrame(), 630, 650), Rgb(200, 40, 60));
    // Right: 7-1 alone, the floor where the figure was.
    game.PressKey(VK_RIGHT);
    game.RunFor(1000);
    EXPECT_EQ(At(game.LastFrame(), 630, 650), Rgb(90, 60, 40));
    // Right: the next group's picture; Right: 67-1, over white round its middle.
    game.PressKey(VK_RIGHT);
    game.RunFor(1000);
    game.PressKey(VK_RIGHT);
    game.RunFor(1000);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(At(frame, 100, 100), Rgb(255, 255, 255));
    EXPECT_EQ(At(frame, 300, 200), Rgb(0x1E, 0x5A, 0xA0));
    EXPECT_EQ(At(frame, 640, 360), Rgb(0xF0, 0xC8, 0x3C));
    // Past the last seen picture: the grid of group 3 (four cells from (166, 291)).
    game.PressKey(VK_RIGHT);
    game.RunFor(1000);
    EXPECT_EQ(At(game.LastFrame(), 166 + 100, 291 + 50), GroupThumb(3, 0));
    // Back from 67-1 through 3-1 and 7-1's two, and before the first: group 0's grid.
    game.Click(166 + 117, 291 + 67);
    game.RunFor(1000);
    for (int i = 0; i < 3; ++i) {
        game.PressKey(VK_LEFT);
        game.RunFor(1000);
    }
    EXPECT_EQ(At(game.LastFrame(), 630, 650), Rgb(200, 40, 60));
    game.PressKey(VK_LEFT);
    game.RunFor(1000);
    EXPECT_EQ(At(game.LastFrame(), 166 + 478 + 100, 222 + 50), GroupThumb(0, 2));
    // Two cancels: out of the viewer, then out of the extras.
    Cancel(game);
    EXPECT_EQ(At(game.LastFrame(), CellX(0) + 100, CellY(0) + 50), GroupThumb(0, 2));
    Cancel(game);
    EXPECT_TRUE(game.Ended());
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(Gallery, PageSevenHoldsTheLastEightGroupsAndKeysStayOnThem) {
    GameHarness game;
    const int first = GetCGTable()[76].first;
    std::string script = std::string(kSetUp) + Seen(first) + kGallery;
    game.SetStartScript(script);
    ASSERT_TRUE(game.Start());
    game.RunUntil(2000);
    // Page button 7.
    game.Click(1188, 221 + 46 * 6 + 21);
    game.RunFor(600);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_EQ(At(frame, CellX(4) + 100, CellY(4) + 40), PageThumb(6, 4));
    for (int b : {0, 7}) EXPECT_EQ(At(frame, CellX(b) + 10, CellY(b) + 10), kLocked) << b;
    for (int b = 8; b < 12; ++b) {
        EXPECT_NE(At(frame, CellX(b) + 10, CellY(b) + 10), kLocked) << b;
        EXPECT_NE(At(frame, CellX(b) + 3, CellY(b) + 3), Rgb(230, 230, 240)) << b;
    }
    // The pointer on cell 4 (seen: the hover frame shows), Down keeps it there.
    const uint32_t hover = Rgb(255, 220, 60);
    game.MoveMouse(CellX(4) + 117, CellY(4) + 67);
    game.RunFor(300);
    EXPECT_EQ(At(game.LastFrame(), CellX(4) + 3, CellY(4) + 60), hover);
    game.PressKey(VK_DOWN);
    game.RunFor(300);
    EXPECT_EQ(At(game.LastFrame(), CellX(4) + 3, CellY(4) + 60), hover);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(Gallery, ThePercentNumberFromItsLastDigit) {
    struct Case {
        int from, to;  // the ids seen
        std::vector<int> digits;  // from the last, at 961, 906, 851
    };
    // 46 of 647 are 7 %, all of them 100 % (the seen groups of the first page show their
    // page sheet's thumbnails, the others lie on the last page).
    for (const Case& c : {Case{600, 646, {7}}, Case{0, 647, {0, 0, 1}}}) {
        GameHarness game;
        std::string script = kSetUp;
        for (int id = c.from; id < c.to; ++id) script += Seen(id);
        game.SetStartScript(script + kGallery);
        ASSERT_TRUE(game.Start());
        game.RunUntil(2000 + 3 * (c.to - c.from));
        const GameHarness::Frame frame = game.LastFrame();
        EXPECT_TRUE(Holds(frame, 1019, 98, 72, 77, kPercentSign)) << c.to;
        for (size_t i = 0; i < 3; ++i) {
            const int x = 961 - 55 * static_cast<int>(i);
            for (int d = 0; d < 10; ++d) {
                const bool expected = i < c.digits.size() && c.digits[i] == d;
                EXPECT_EQ(Holds(frame, x, 98, 55, 77, PercentDigit(d)), expected) << c.to << " at " << x << ": " << d;
            }
        }
        EXPECT_TRUE(game.TakeMessageBoxes().empty());
    }
}

TEST(Gallery, TheScreensOwnTabIsNeverAvailable) {
    GameHarness game;
    game.SetStartScript(std::string(kSetUp) + kGallery);
    ASSERT_TRUE(game.Start());
    game.RunUntil(1500);
    game.OnGameThread([] {
        struct Parts : IOmakeParts {};
        Parts parts;
        FLAG_SET* flags = GetDocument()->GetFlagStore();
        ASSERT_EQ(CurrentExtrasMode, 0);
        for (int flag : {kGalleryTabFlag, kSceneTabFlag, kMusicTabFlag}) flags->byteFlags[flag] = 0;
        EXPECT_FALSE(parts.IsTabAvailable(0));
        EXPECT_FALSE(parts.IsTabAvailable(1));
        EXPECT_FALSE(parts.IsTabAvailable(2));
        EXPECT_TRUE(parts.IsTabAvailable(7));
        for (int flag : {kGalleryTabFlag, kSceneTabFlag, kMusicTabFlag}) flags->byteFlags[flag] = 1;
        EXPECT_FALSE(parts.IsTabAvailable(0));
        EXPECT_TRUE(parts.IsTabAvailable(1));
        EXPECT_TRUE(parts.IsTabAvailable(2));
        CurrentExtrasMode = 2;
        EXPECT_TRUE(parts.IsTabAvailable(0));
        EXPECT_FALSE(parts.IsTabAvailable(2));
        CurrentExtrasMode = 0;
    });
}
