// The screen effects that move pictures: the raster waves, the aurora, the turning
// tiles, event scene 67, the random pictures, the rings and the wait marks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <random>

#include "render/dib.h"
#include "render/multiply_table.h"
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"
#include "scene/aurora.h"
#include "scene/dizzy.h"
#include "scene/effect_random.h"
#include "scene/ev67.h"
#include "scene/random_pictures.h"
#include "scene/raster_effects.h"
#include "scene/ripple.h"
#include "scene/wait_eff.h"
#include "tests/scene/effect_fixture.h"

using namespace effect_test;

namespace {

class EffectPicturesTest : public EffectFixture {
protected:
    Pixels Screen() {
        Pixels pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(ScreenPixel(x, y));
        return pixels;
    }
    static Pixels Picture(int index) {
        Pixels pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(PicturePixel(index, x, y));
        return pixels;
    }
};

// The shift of row y in the colour rasters' first frame: the phase has moved on by one
// for the frame and by one per row.
int FirstFrameShift(int y) { return static_cast<int>(std::sin((y + 2) * 3.141592 / 180.0) * 24.0); }

uint32_t Coded(int x, int y) { return 0x80000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y & 0xFF); }

}  // namespace

TEST(RasterWave, ShiftsEachRowAlongTheSineOverBlack) {
    constexpr int kWide = W + 48;
    CDIB source, target;
    source.Create(kWide, H);
    target.Create(kWide, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < kWide; ++x) {
            *reinterpret_cast<uint32_t*>(source.GetBits() + source.GetPixelOffset(x, y)) = Coded(x, y);
            *reinterpret_cast<uint32_t*>(target.GetBits() + target.GetPixelOffset(x, y)) = 0x40ABCDEFu;
        }
    double phase = 0.0;
    RasterWave(phase, &target, &source);
    EXPECT_EQ(phase, 1.0 + H);
    auto at = [&](int x, int y) { return *reinterpret_cast<uint32_t*>(target.GetBits() + target.GetPixelOffset(x, y)); };
    for (int y : {0, 50, 88, 200, 270, 719}) {
        const int shift = FirstFrameShift(y);
        SCOPED_TRACE("row " + std::to_string(y) + ", shift " + std::to_string(shift));
        for (int x = 0; x < kWide; ++x) {
            const int from = x - shift;
            uint32_t expected;
            if (from >= 0 && from < kWide)
                expected = Coded(from, y);
            else
                expected = x < W ? 0x40000000u : 0x40ABCDEFu;  // black over the screen's width only
            ASSERT_EQ(at(x, y), expected) << x;
        }
    }
    EXPECT_GT(FirstFrameShift(88), 20);
    EXPECT_LT(FirstFrameShift(270), -20);
}

TEST(ColorRasterNoise, CyclesThroughSixColoursIn3072Frames) {
    const std::pair<int, uint32_t> colours[] = {{0, 0x000000},    {256, 0x7F0000},  {512, 0xFF0000},
                                                {768, 0x80007F},  {1536, 0xFFFFFF}, {2560, 0x0000FF},
                                                {3071, 0x000001}, {3072, 0x000000}, {3072 + 512, 0xFF0000}};
    for (const auto& [counter, colour] : colours) EXPECT_EQ(CColorRasterNoise::ColorAt(counter), colour) << counter;
}

// The red picture waves over black: each display pixel is the picture's alpha at its
// shifted place, blended as red over black; the rule reveal brings the display up over
// 128 frames.
TEST_F(EffectPicturesTest, TheColourRasterWavesARedPictureOverBlack) {
    CColorRaster raster;
    raster.Create();
    raster.Start();
    raster.Update(1, 640);
    CSpriteLayer* display = raster.GetDisplay();
    for (int y : {0, 88, 270}) {
        for (int x : {0, 1, 100, 1000, 1279}) {
            const int a = (x + 24 - FirstFrameShift(y)) % 256;  // the picture's alpha is its column
            const uint32_t red = MultiplyTable[a][255] + MultiplyTable[255 - a][0];
            EXPECT_EQ(PixelOf(display, x, y) & 0x00FFFFFFu, red << 16) << x << ", " << y;
        }
    }
    for (int i = 2; i <= 128; ++i) raster.Update(i, 640);
    EXPECT_EQ(display->IsVisible(), 1);
    EXPECT_EQ(display->GetAlpha(), 255);
    EXPECT_EQ(display->GetAnimeCount(), 0);
    EXPECT_TRUE(Messages().empty());
}

// The torn screen: rows shifted by 80 × the sine of 21, 41, 61 … degrees over black,
// and sprite layer 0 exactly as it was once the step ends.
TEST_F(EffectPicturesTest, TheRasterNoiseLeavesTheScreenAsItFoundIt) {
    CRasterNoise noise;
    noise.Create();
    noise.Start();
    const int shift = static_cast<int>(std::sin(21 * 3.141592 / 180.0) * 80.0);
    ASSERT_EQ(shift, 28);
    EXPECT_EQ(PixelOf(Layer(kScreenLayer), 28, 0), ScreenPixel(0, 0));
    EXPECT_EQ(PixelOf(Layer(kScreenLayer), 27, 0), ScreenPixel(27, 0) & 0xFF000000u);
    EXPECT_NE(FirstDifference(Snapshot(Layer(kScreenLayer)), Screen()), "");
    noise.End();
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Screen()), "");
}

// Every fourth frame the aurora moves one pixel to the left, its first column wrapping
// round to the last.
TEST_F(EffectPicturesTest, TheAuroraDriftsLeftEveryFourthFrame) {
    CAurora aurora;
    aurora.Create();
    aurora.Start();
    auto* texture = dynamic_cast<CSpriteTexture*>(aurora.GetAurora());
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->IsVisible(), 1);
    EXPECT_EQ(texture->GetAdditive(), 1);
    EXPECT_EQ(texture->GetScale().x, 2.0f);
    EXPECT_EQ(texture->GetRotation(), 8.0f);
    const Pixels before = Snapshot(texture);
    for (int i = 1; i <= 3; ++i) aurora.Update(i, 640);
    EXPECT_EQ(FirstDifference(Snapshot(texture), before), "");
    aurora.Update(4, 640);
    const Pixels after = Snapshot(texture);
    for (int y : {0, 300, 719}) {
        for (int x = 0; x < W - 1; ++x) ASSERT_EQ(after[y * W + x], before[y * W + x + 1]);
        EXPECT_EQ(after[y * W + W - 1], before[y * W]);
    }
}

// With the draws given: pattern 23 (quadrants 3, 2, 1, 0), then the cell within the
// quadrant, the tile's scale and the countdown to the next tile.
TEST_F(EffectPicturesTest, DizzyTilesFollowTheirDraws) {
    std::deque<uint32_t> draws = {
        23 + 24 * 1000,       // the pattern
        5, 2,                 // column 5, row 2 of quadrant 3: cell (5, 8)
        1,                    // scale 2
        EffectRandom::kDrawRange - 1,  // 191932354 mod 16 = 2: next tile in 18 frames
        13, 6 * 3 + 4,        // quadrant 2: column 10 + 3, row 6 + 4
        0,                    // scale 1
        15,                   // 31 frames
    };
    SetEffectDrawSource([&] {
        if (draws.empty()) return 0u;
        const uint32_t d = draws.front();
        draws.pop_front();
        return d;
    });
    CDizzy dizzy;
    dizzy.Create();
    dizzy.Update(1, 640);
    const DIZZY_TILE* first = dizzy.GetTile(5, 8);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dizzy.TileCount(), 1);
    EXPECT_EQ(first->first->GetPosition().x, 320);
    EXPECT_EQ(first->first->GetPosition().y, 488);
    EXPECT_EQ(first->first->GetScale().x, 2.0f);
    EXPECT_EQ(first->second->GetScale().y, 2.0f);
    EXPECT_EQ(first->first->IsVisible(), 1);
    for (int frame = 2; frame <= 18; ++frame) dizzy.Update(frame, 640);
    EXPECT_EQ(dizzy.TileCount(), 1);
    dizzy.Update(19, 640);
    ASSERT_NE(dizzy.GetTile(13, 10), nullptr);
    EXPECT_EQ(dizzy.GetTile(13, 10)->first->GetScale().x, 1.0f);
    EXPECT_TRUE(draws.empty());
    // Half-way the tile is at its fullest; it turns as it ages.
    for (int frame = 20; frame <= 256; ++frame) dizzy.Update(frame, 640);
    EXPECT_EQ(first->first->GetAlpha(), 128);
    dizzy.Update(257, 640);
    EXPECT_FLOAT_EQ(first->first->GetRotation(), 0.0f);  // age 256
    EXPECT_FLOAT_EQ(first->second->GetRotation(), -360.0f - 256.0f * 360.0f / 300.0f);
}

// With generators of their own: the first tile on frame 1, then one every 16-31 frames,
// each round of four through all four quadrants; a tile lives 512 frames.
TEST_F(EffectPicturesTest, DizzyTilesComeEvery16To31FramesThroughAllQuadrants) {
    for (uint32_t seed : {1u, 77u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 seeds(seed);
        SetEffectSeedSource([&] { return static_cast<uint32_t>(seeds()); });
        CDizzy dizzy;
        dizzy.Create();
        std::vector<int> frames, quadrants;
        std::vector<bool> taken(CDizzy::kRows * CDizzy::kColumns, false);
        int firstCell = -1, firstGone = 0;
        for (int frame = 1; frame <= 514; ++frame) {
            dizzy.Update(frame, 640);
            for (int r = 0; r < CDizzy::kRows; ++r)
                for (int c = 0; c < CDizzy::kColumns; ++c) {
                    const int cell = r * CDizzy::kColumns + c;
                    const bool now = dizzy.GetTile(c, r) != nullptr;
                    if (now && !taken[cell]) {
                        frames.push_back(frame);
                        quadrants.push_back(r < 6 ? (c < 10 ? 0 : 1) : (c < 10 ? 3 : 2));
                        if (firstCell < 0) firstCell = cell;
                    }
                    if (!now && taken[cell] && cell == firstCell && !firstGone) firstGone = frame;
                    taken[cell] = now;
                }
        }
        ASSERT_GE(frames.size(), 16u);
        EXPECT_EQ(frames[0], 1);
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_GE(frames[i] - frames[i - 1], 16);
            EXPECT_LE(frames[i] - frames[i - 1], 31);
        }
        for (size_t round = 0; round + 4 <= quadrants.size(); round += 4) {
            std::vector<int> four(quadrants.begin() + round, quadrants.begin() + round + 4);
            std::sort(four.begin(), four.end());
            EXPECT_EQ(four, (std::vector<int>{0, 1, 2, 3})) << "round " << round / 4;
        }
        // The first tile goes once its two 256-frame steps are over.
        EXPECT_GE(firstGone, 510);
        EXPECT_LE(firstGone, 513);
        EXPECT_LE(dizzy.TileCount(), 32);
    }
}

// Event scene 67: each picture is revealed over 168 frames and then left in sprite
// layer 0; after the 672 frames of the step the last picture is there.
TEST_F(EffectPicturesTest, EventScene67ShowsItsFourPicturesAndEndsOnTheLast) {
    UseTaskList();
    CEv67 scene;
    scene.Create();
    CSpriteLayer* screen = Layer(kScreenLayer);
    screen->AddAnimeCommand(CustomStep(&scene, 672));
    CSpriteAnime set;
    set.AddSprite(screen);
    set.Play(0, 0, 15, 0);
    EXPECT_EQ(scene.GetIndex(), 1);
    EXPECT_EQ(scene.GetDisplay()->IsVisible(), 1);
    int frame = 0;
    auto tickTo = [&](int last) {
        while (frame < last) set.Tick(), ++frame;
    };
    tickTo(167);
    EXPECT_EQ(FirstDifference(Snapshot(screen), Screen()), "");
    for (int k = 1; k <= 3; ++k) {
        tickTo(168 * k);
        EXPECT_EQ(FirstDifference(Snapshot(screen), Picture(67 + k)), "") << "picture " << k;
        EXPECT_EQ(scene.GetIndex(), k + 1);
    }
    tickTo(671);
    EXPECT_EQ(FirstDifference(Snapshot(screen), Picture(70)), "");  // the third, still
    tickTo(672);
    EXPECT_EQ(FirstDifference(Snapshot(screen), Picture(71)), "");
    EXPECT_EQ(screen->GetAnimeCount(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST(RandomPictures, OffsetsPlaceThePartThatStaysOnScreen) {
    struct Case {
        uint32_t b, c;
        RANDOM_PLACEMENT place;
    };
    const Case cases[] = {
        {0, 199, {0, 99, 100, 0, 1180, 621}},  // offsets -100 and 99
        {100, 100, {0, 0, 0, 0, 1280, 720}},
        {EffectRandom::kDrawRange - 1, 200 * 5 + 37, {54, 0, 0, 63, 1226, 657}},  // 54 and -63
    };
    for (const Case& c : cases) {
        const RANDOM_PLACEMENT p = PlaceRandomPicture(c.b, c.c);
        EXPECT_EQ(p.dx, c.place.dx);
        EXPECT_EQ(p.dy, c.place.dy);
        EXPECT_EQ(p.sx, c.place.sx);
        EXPECT_EQ(p.sy, c.place.sy);
        EXPECT_EQ(p.w, c.place.w);
        EXPECT_EQ(p.h, c.place.h);
    }
}

// With draws b = 200 (offset -100), c = 199 (offset 99) and e = 0: the first event
// picture, masked by "eff05.akb" and toned to sepia, lands from its (100, 0) at (0, 99)
// of the staging layer, 1180 × 621 of it.
TEST_F(EffectPicturesTest, ARandomEventPictureLandsAtItsOffsets) {
    std::deque<uint32_t> draws = {200, 199, 28 * 7};
    SetEffectDrawSource([&] {
        const uint32_t d = draws.empty() ? 0 : draws.front();
        if (!draws.empty()) draws.pop_front();
        return d;
    });
    CRandomEv effect;
    effect.Create();
    CSpriteLayer* staging = Layer(kStagingLayer);
    EXPECT_EQ(staging->IsVisible(), 1);
    effect.Update(1, 640);
    // The same operations on one pixel: the picture's colour under the mask's alpha,
    // toned, laid over transparent black.
    auto expected = [](int sx, int sy) {
        CDIB b, over;
        b.Create(1, 1);
        over.Create(1, 1);
        *reinterpret_cast<uint32_t*>(b.GetBits()) =
            (MaskPixel(sx, sy) & 0xFF000000u) | (PicturePixel(2, sx, sy) & 0x00FFFFFFu);
        b.ToneMap(0, 0, 1, 1);
        over.AlphaOver(0, 0, 1, 1, &b, 0, 0);
        return *reinterpret_cast<uint32_t*>(over.GetBits());
    };
    EXPECT_EQ(PixelOf(staging, 0, 99), expected(100, 0));
    EXPECT_EQ(PixelOf(staging, 1179, 719), expected(1279, 620));
    EXPECT_NE(expected(1279, 620), 0u);
    EXPECT_EQ(PixelOf(staging, 1180, 99), 0u);
    EXPECT_EQ(PixelOf(staging, 0, 98), 0u);
    EXPECT_TRUE(Messages().empty());
    effect.Release();
    EXPECT_EQ(staging->IsVisible(), 0);
}

// The random backgrounds whiten the screen over 128 frames: the fade sprite ends
// opaque white and stays for the script; the staging layer is hidden.
TEST_F(EffectPicturesTest, RandomBackgroundsWhitenTheScreen) {
    SetEffectDrawSource([] { return 0u; });
    CRandomBG effect;
    effect.Create();
    auto* fade = dynamic_cast<CSpriteLayer*>(doc->GetFadeSprite());
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->IsVisible(), 1);
    EXPECT_EQ(fade->GetAlpha(), 0);
    for (int i = 1; i <= 64; ++i) effect.Update(i, 128);
    EXPECT_GT(fade->GetAlpha(), 100);
    EXPECT_LT(fade->GetAlpha(), 160);
    EXPECT_NE(PixelOf(Layer(kStagingLayer), 640, 360), 0u);
    effect.End();
    EXPECT_EQ(fade->GetAlpha(), 255);
    EXPECT_EQ(fade->IsVisible(), 1);
    EXPECT_EQ(PixelOf(fade, 10, 10), 0xFFFFFFFFu);
    EXPECT_EQ(Layer(kStagingLayer)->IsVisible(), 0);
    EXPECT_TRUE(Messages().empty());
}

// Ring k becomes current on frame 5k + 1 and is fully there four frames later.
TEST_F(EffectPicturesTest, RingKBecomesCurrentOnFrame5kPlus1) {
    CRipple ripple;
    ripple.Create();
    for (int k = 0; k < CRipple::kRings; ++k) EXPECT_EQ(ripple.GetRing(k)->GetAlpha(), 0);
    for (int frame = 1; frame <= 40; ++frame) {
        ripple.Update(frame, 128);
        const int expected = std::min((frame - 1) / 5, CRipple::kRings - 1);
        ASSERT_EQ(ripple.GetCurrent(), expected) << frame;
        if (frame <= 25 && (frame - 1) % 5 == 4) {
            EXPECT_EQ(ripple.GetRing(expected)->GetAlpha(), 255) << frame;
        }
    }
    ripple.End();
    for (int k = 0; k < CRipple::kRings; ++k) EXPECT_EQ(ripple.GetRing(k)->IsVisible(), 0);
}

// The row of wait marks grows at frames 40, 80, 120 and 160 of its 199 and ends whole,
// centred on the screen.
TEST_F(EffectPicturesTest, TheWaitMarksGrowEvery40FramesAndEndComplete) {
    CWaitEff marks;
    marks.Create();
    auto strip = [&] {
        Pixels rows;
        CSpriteLayer* screen = Layer(kScreenLayer);
        screen->Lock();
        for (int y = CWaitEff::kRowY; y < CWaitEff::kRowY + CWaitEff::kCell; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(screen->GetBits() + screen->GetPixelOffset(0, y));
            rows.insert(rows.end(), row, row + W);
        }
        screen->Unlock();
        return rows;
    };
    const auto cell = [](int cellX, int x, int y) {
        return 0xFF000000u | static_cast<uint32_t>((cellX + x) / 108 * 40) << 16 | static_cast<uint32_t>(y);
    };
    marks.Start();
    EXPECT_EQ(PixelOf(Layer(kScreenLayer), 586, 306), cell(324, 0, 0));
    std::vector<int> changed;
    Pixels last = strip();
    for (int i = 1; i <= 198; ++i) {
        marks.Update(i, 199);
        Pixels now = strip();
        if (now != last) changed.push_back(i);
        last = std::move(now);
    }
    EXPECT_EQ(changed, (std::vector<int>{40, 80, 120, 160}));
    marks.End();
    const Pixels row = strip();
    for (int y = 0; y < CWaitEff::kCell; y += 17)
        for (int x = 0; x < W; ++x) {
            uint32_t expected = ScreenPixel(x, CWaitEff::kRowY + y);
            if (x >= 424 && x < 748) expected = cell(0, x - 424, y);
            if (x >= 748 && x < 856) expected = cell(432, x - 748, y);
            ASSERT_EQ(row[y * W + x], expected) << x << ", " << y;
        }
}
