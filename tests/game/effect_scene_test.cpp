// A scene of the sample game with screen effects, as a script plays it through the
// game-function family: snow over two messages, stopped and the screen pictures brought
// back, then the spiral of effect 11 untwisting into the next picture. The game runs in
// the game harness; what is checked is the presented frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "render/layer.h"
#include "render/sprite_layer.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"
#include "tests/script/script_fixture.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// The rows above the message window, which nothing but the scene's pictures covers.
constexpr int kSceneRows = 440;
constexpr int kWidth = 1280;

// Family 29's screen-picture call with a name: sub-command 12, op, name.
std::string PictureCall(int op, const std::string& name) {
    return "pushs \"" + name + "\"\npush " + std::to_string(op) + "\npush 12\npush 29\nfamily\n";
}

// Value flag `flag` := 1, then a wait of 600 ms (family 26, sub-command 0) while the test
// looks at the frame.
std::string Mark(int flag) { return "push 1\npush " + std::to_string(flag) + "\nstvf\n" + FamilyCall(26, 0, {600}); }

std::string Message(const std::string& text, int id) {
    return "text \"" + text + "\"\n" + FamilyCall(2, 3, {0, id}) + "push 0\nstvf\n" + FamilyCall(22, 3);
}

// Flags, backlog, the window, the sample's numbered layers (0 on screen, 1 the text, 2
// the background, 3 the picture cache, 6 staging) and the message window's text.
std::string Setup() {
    return FamilyCall(14, 0, {4000, 1000, 5693, 256}) + FamilyCall(22, 0, {64}) + FamilyCall(24, 0, {1024}) +
           "push 55\nldsv\npush 0x80\nor\npush 55\nstsv\n" + FamilyCall(26, 3) +
           FamilyCall(19, 0, {0, 1280, 720, 0, 1}) + FamilyCall(19, 0, {1, 1280, 720, -1, 0}) +
           FamilyCall(19, 0, {2, 1280, 720, -1, 0}) + FamilyCall(19, 0, {3, 1280, 720, -1, 0}) +
           FamilyCall(19, 0, {6, 1280, 720, 1, 1}) + FamilyCall(19, 10, {0}) + FamilyCall(10, 0, {28, 28}) +
           "push 2\npush 29\nstsv\npush 28\npush 30\nstsv\npush 36\npush 31\nstsv\npush 0\npush 32\nstsv\n"
           "push 0xFFFFFF\npush 33\nstsv\npush 28\npush 34\nstsv\npush 32\npush 35\nstsv\n" +
           FamilyCall(2, 1);
}

// Value flag 1: the first picture is on screen; 2: the snow has started; 3: it has
// stopped and the pictures are back; 4: effect 11 has started; 5: it has stopped.
std::string Scene() {
    return Setup() + PictureCall(0, "bg_sample.akb") + FamilyCall(29, 12, {2}) + FamilyCall(29, 12, {3, 0}) +
           Mark(1) + FamilyCall(29, 1001, {0, 1}) + Mark(2) + Message(U8(u8"雪が降りはじめた。"), 0) +
           Message(U8(u8"白い粒が画面を覆っていく。"), 1) + FamilyCall(29, 1001, {1}) + FamilyCall(29, 12, {2}) +
           FamilyCall(29, 12, {3, 16}) + Mark(3) + PictureCall(0, "ev67_04.akb") + FamilyCall(29, 1001, {0, 11}) +
           Mark(4) + Message(U8(u8"景色が渦に溶けた。"), 2) + FamilyCall(29, 1001, {1}) + Mark(5) + "idle:\njmp idle\n";
}

bool Marked(size_t n) {
    FLAG_SET* flags = GetDocument()->GetFlagStore();
    return flags && flags->valueFlags.size() > n && flags->valueFlags[n].value == 1;
}

// Clicks the story on until value flag `n` is set.
bool ClickUntilMarked(GameHarness& game, size_t n) {
    for (int i = 0; i < 20; ++i) {
        if (game.RunUntil([n] { return Marked(n); }, 400)) return true;
        game.Click(640, 600);
    }
    return false;
}

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFF; }

// Pixels of the scene's rows that differ from `before` and are grey at a level of 249
// or more: snow of effect 1.
double SnowShare(const GameHarness::Frame& now, const GameHarness::Frame& before) {
    int snow = 0;
    for (int y = 0; y < kSceneRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t p = Rgb(now.At(x, y));
            const uint32_t g = p & 0xFF;
            if (p != Rgb(before.At(x, y)) && p == (g << 16 | g << 8 | g) && g >= 249) ++snow;
        }
    return static_cast<double>(snow) / (kSceneRows * kWidth);
}

// Where the scene's rows of two frames first differ, or "".
std::string FirstDifference(const GameHarness::Frame& a, const GameHarness::Frame& b) {
    for (int y = 0; y < kSceneRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (Rgb(a.At(x, y)) != Rgb(b.At(x, y)))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
    return "";
}

// The scene's rows of the background that sprite layer 2 holds, as a frame.
GameHarness::Frame Background(GameHarness& game) {
    GameHarness::Frame frame;
    frame.width = kWidth;
    frame.height = kSceneRows;
    frame.pixels.resize(static_cast<size_t>(kWidth) * kSceneRows);
    game.OnGameThread([&] {
        ILayer* layer = GetDocument()->FindSpriteLayer(2)->GetLayer();
        layer->Lock();
        for (int y = 0; y < kSceneRows; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint8_t* p = layer->GetPixel(x, y);
                frame.pixels[static_cast<size_t>(y) * kWidth + x] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
            }
        layer->Unlock();
    });
    return frame;
}

}  // namespace

TEST(EffectSceneTest, SnowOverTwoMessagesThenTheSpiralIntoTheNextPicture) {
    GameHarness game;
    game.SetStartScript(Scene());
    ASSERT_TRUE(game.Start());

    ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 5000));
    game.RunFor(100);
    const GameHarness::Frame first = game.LastFrame();
    ASSERT_EQ(first.width, kWidth);

    // Effect 1 turns the pixels whose generator level is 249-255 grey: 7 in 256.
    ASSERT_TRUE(game.RunUntil([] { return Marked(2); }, 2000));
    game.RunFor(500);
    const double share = SnowShare(game.LastFrame(), first);
    EXPECT_NEAR(share, 7.0 / 256, 0.002);

    // Stopped, and the pictures composed and faded in again: no snow is left.
    ASSERT_TRUE(ClickUntilMarked(game, 3));
    game.RunFor(100);
    EXPECT_EQ(FirstDifference(game.LastFrame(), first), "");

    // 64 frames after effect 11 starts, the next picture is on screen unchanged.
    ASSERT_TRUE(game.RunUntil([] { return Marked(4); }, 2000));
    const uint32_t start = game.Now();
    game.RunFor(32 * 15);
    const GameHarness::Frame twisted = game.LastFrame();
    game.RunUntil(start + 64 * 15 + 100);
    const GameHarness::Frame next = game.LastFrame();
    EXPECT_EQ(FirstDifference(next, Background(game)), "");
    EXPECT_NE(FirstDifference(next, first), "") << "the next picture is a different one";
    EXPECT_NE(FirstDifference(twisted, next), "") << "half way the picture is still turned";
    ASSERT_TRUE(ClickUntilMarked(game, 5));
    game.RunFor(100);
    // The stop leaves the picture the spiral ended on.
    EXPECT_EQ(FirstDifference(game.LastFrame(), next), "");
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
