// The letter screen: pieces of the letter picture clipped to the picture and the layer,
// revealed one by one and kept until the letter is wiped out through rule 35; the
// closing fade.
#include <gtest/gtest.h>

#include <atomic>

#include "render/render_lock.h"
#include "screens/letter.h"
#include "tests/scene/effect_fixture.h"

using namespace effect_test;

TEST(LetterPieceClip, SourceAndTargetAreClippedTogether) {
    struct Case {
        LETTER_PIECE in;
        bool left;
        LETTER_PIECE out;
    };
    // A 400 × 300 picture onto the 1280 × 720 layer.
    const Case cases[] = {
        {{10, 20, 5, 6, 100, 50}, true, {10, 20, 5, 6, 100, 50}},
        // Past the picture's right and bottom edges.
        {{0, 0, 350, 280, 100, 50}, true, {0, 0, 350, 280, 50, 20}},
        // Past the layer's right and bottom edges.
        {{1250, 700, 0, 0, 100, 50}, true, {1250, 700, 0, 0, 30, 20}},
        // Left of and above the layer: both starts move in.
        {{-10, -5, 0, 0, 100, 50}, true, {0, 0, 10, 5, 90, 45}},
        // Before the picture's start.
        {{100, 100, -20, -30, 100, 50}, true, {120, 130, 0, 0, 80, 20}},
        // Empty, negative, or nothing left after clipping.
        {{0, 0, 0, 0, 0, 50}, false, {}},
        {{0, 0, 0, 0, 100, -1}, false, {}},
        {{0, 0, 400, 0, 100, 50}, false, {}},
        {{1280, 0, 0, 0, 100, 50}, false, {}},
        {{0, 0, -200, 0, 100, 50}, false, {}},
        // Values that would overflow 32-bit sums.
        {{2147483000, 0, 0, 0, 2147483000, 50}, false, {}},
        {{-2147483000, 0, 0, 0, 2147483000, 50}, false, {}},
    };
    for (const Case& c : cases) {
        LETTER_PIECE piece = c.in;
        const std::string what = std::to_string(c.in.x) + "," + std::to_string(c.in.sx) + "," +
                                 std::to_string(c.in.width) + "x" + std::to_string(c.in.height);
        ASSERT_EQ(ClipLetterPiece(piece, 400, 300, 1280, 720), c.left) << what;
        if (!c.left) continue;
        EXPECT_EQ(piece.x, c.out.x) << what;
        EXPECT_EQ(piece.y, c.out.y) << what;
        EXPECT_EQ(piece.sx, c.out.sx) << what;
        EXPECT_EQ(piece.sy, c.out.sy) << what;
        EXPECT_EQ(piece.width, c.out.width) << what;
        EXPECT_EQ(piece.height, c.out.height) << what;
    }
}

namespace {

// The letter picture's pixel: opaque, its colour telling where it was cut from.
uint32_t LetterPixel(int x, int y) { return 0xFF000000u | (static_cast<uint32_t>(x) << 12) | static_cast<uint32_t>(y); }

class LetterTest : public EffectFixture {
protected:
    void SetUp() override {
        // Rules 7 (the pieces') and 35 rise from left to right.
        std::vector<uint8_t> rule(static_cast<size_t>(W) * H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) rule[static_cast<size_t>(y) * W + x] = static_cast<uint8_t>(x * 255 / (W - 1));
        game.extraData.push_back({"07.BIN", rule});
        game.extraData.push_back({"35.BIN", rule});
        EffectFixture::SetUp();
        Fill(AddLayer(CLetter::kPictureLayer), LetterPixel);
        UseTaskList();
        StartDriver();
    }
};

}  // namespace

TEST_F(LetterTest, PiecesAddUpUntilTheLetterIsWipedOutThroughRule35) {
    CLetter letter;
    ASSERT_EQ(letter.CreateParts(), 1);
    CSpriteLayer* layer = letter.GetLayer();
    EXPECT_EQ(PixelOf(layer, 640, 360), 0u);
    letter.OpenAnimation();
    EXPECT_EQ(layer->IsVisible(), 1);
    letter.ShowPiece(10, 20, 300, 400, 100, 50, 4, 7);
    letter.ShowPiece(600, 500, 0, 0, 40, 30, 4, 7);
    // Each piece where it was put, cut from where it was said; the rest transparent.
    EXPECT_EQ(PixelOf(layer, 10, 20), LetterPixel(300, 400));
    EXPECT_EQ(PixelOf(layer, 109, 69), LetterPixel(399, 449));
    EXPECT_EQ(PixelOf(layer, 110, 20), 0u);
    EXPECT_EQ(PixelOf(layer, 600, 500), LetterPixel(0, 0));
    EXPECT_EQ(PixelOf(layer, 639, 529), LetterPixel(39, 29));
    EXPECT_EQ(PixelOf(layer, 640, 530), 0u);
    // A piece past the layer's corner is cut at it; an empty one draws nothing.
    letter.ShowPiece(1270, 715, 0, 0, 100, 100, 2, 7);
    EXPECT_EQ(PixelOf(layer, 1279, 719), LetterPixel(9, 4));
    letter.ShowPiece(0, 0, 0, 0, 0, 100, 2, 7);
    letter.ShowPiece(0, 0, 0, 0, 100, 0, 2, 7);
    EXPECT_EQ(PixelOf(layer, 0, 0), 0u);
    EXPECT_EQ(tasks.Count(), 0u);

    // The wipe passes through states where the left has gone and the right not yet.
    std::atomic<bool> partial{false};
    StopDriver();
    StartDriver([&](int) {
        if (tasks.Count() == 0) return;
        const uint32_t left = PixelOf(layer, 12, 22) >> 24, right = PixelOf(layer, 630, 520) >> 24;
        if (left != right) partial = true;
    });
    letter.Clear();
    EXPECT_TRUE(partial.load());
    EXPECT_EQ(layer->GetLoadedRule(), CLetter::kClearRule);
    // Empty, shown and opaque as a sprite, ready for the next letter.
    EXPECT_EQ(PixelOf(layer, 10, 20), 0u);
    EXPECT_EQ(PixelOf(layer, 600, 500), 0u);
    EXPECT_EQ(layer->IsVisible(), 1);
    EXPECT_EQ(layer->GetAlpha(), 255);
    letter.ShowPiece(600, 500, 0, 0, 40, 30, 2, 7);
    EXPECT_EQ(PixelOf(layer, 600, 500), LetterPixel(0, 0));
    EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(LetterTest, TheCloseFadesTheLetterOutAndHidesIt) {
    CLetter letter;
    ASSERT_EQ(letter.CreateParts(), 1);
    CSpriteLayer* layer = letter.GetLayer();
    // Not shown: nothing to fade.
    letter.CloseAnimation();
    EXPECT_EQ(layer->IsVisible(), 0);
    letter.OpenAnimation();
    letter.ShowPiece(0, 0, 0, 0, 100, 100, 2, 7);
    std::vector<int> alphas;
    std::mutex seen;
    StopDriver();
    StartDriver([&](int) {
        if (tasks.Count() == 0) return;
        std::lock_guard<std::mutex> lock(seen);
        alphas.push_back(layer->GetAlpha());
    });
    letter.CloseAnimation();
    StopDriver();
    EXPECT_EQ(layer->IsVisible(), 0);
    ASSERT_GE(alphas.size(), 10u);
    EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend()));
    EXPECT_GT(alphas.front(), 200);
    EXPECT_EQ(alphas.back(), 0);
    // The pieces stay on the hidden layer until its parts go.
    EXPECT_EQ(PixelOf(layer, 0, 0), LetterPixel(0, 0));
    letter.ReleaseParts();
    EXPECT_EQ(letter.GetLayer(), nullptr);
}
