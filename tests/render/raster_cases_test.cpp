// Worked values of every raster operation on 4 × 3 layers, for bottom-up and top-down
// layers and for mixes of the two. Each case fills a 2 × 2 rectangle of the target with D
// (target pixels (1, 1) to (2, 2)), the matching source rectangle with S (source pixels
// (2, 0) to (3, 1)) and, for the mix of two pictures, the second source's rectangle at the
// target's coordinates with S2; everything else holds guard values. After the operation
// the rectangle must hold the expected pixel and nothing else may have changed.
#include <gtest/gtest.h>

#include <functional>
#include <tuple>

#include "layer_test_util.h"

using namespace layer_test;

namespace {

// The target rectangle leaves columns 0 and 3 and row 0 as guards and ends on the last row; the
// source rectangle starts on the first row and ends on the last column. The two origins differ in
// both coordinates, so an operation that used one layer's position for the other would read or
// write guard values.
constexpr int X = 1, Y = 1, W = 2, H = 2, SX = 2, SY = 0;

// Passed by value, but it holds references, so a case works on the test's own layers. It owns
// nothing and is used only during the call.
struct Layers {
    ILayer& t;
    ILayer& s;
    // Read only by the MixTwo cases, the one operation here that takes two sources.
    ILayer& s2;
};

// One operation with its input pixels and its worked result. The rectangle is uniform, so one
// pixel value describes all four. The last field has a default, which lets the many cases without
// a second source leave it out.
struct RasterCase {
    const char* name;
    // Pixels read as 0xAARRGGBB. "AlphaBlend alpha 128" puts 0x80FF0000 over 0x400000FF: red is
    // 255 × 128 / 255 = 128, blue 255 × 127 / 255 = 127 and the target's alpha stays, giving
    // 0x4080007F. Operations that work on the target alone have 0 here.
    uint32_t source;
    // The pixel before the operation. Its alpha usually differs from the source's, so copying
    // alpha and keeping it give different results: "Copy whole" yields 0x12345678, "Copy colour"
    // 0x9A345678 from the same two pixels.
    uint32_t target;
    // A callable lets operations with quite different parameters share one table. The lambdas
    // capture nothing, because the rectangle constants are at namespace scope.
    std::function<void(Layers)> run;
    // Products are floored one by one, before they are added. In "Multiply opacity 128" the red
    // result is 200 × 255 / 255 = 200, yet mixing it with the target's 200 gives floor(200 × 128 /
    // 255) + floor(200 × 127 / 255) = 100 + 99 = 199, or 0xC7. Green goes from 100 to floor(100 ×
    // 128 / 255) = 50 and mixes to 25 + 49 = 74, or 0x4A. Rounding, or dividing the sum once,
    // would break such cases.
    uint32_t expected;
    // For "MixTwo 64" the first source weighs 64 and this one 191. Red, set only in the first,
    // becomes 64 (0x40); green and alpha, set only here, become 191 (0xBF). The target's old pixel
    // has no part in the result 0xBF40BF40.
    uint32_t second = 0;
};

// Sources are opaque unless the case is about their alpha; targets carry alpha 0x80 so
// that "alpha kept" shows.
const RasterCase kCases[] = {
    // Copies.
    {"Copy whole", 0x12345678, 0x9ABCDEF0, [](Layers l) { l.t.Copy(X, Y, W, H, &l.s, SX, SY, 1); }, 0x12345678},
    {"Copy colour", 0x12345678, 0x9ABCDEF0, [](Layers l) { l.t.Copy(X, Y, W, H, &l.s, SX, SY, 0); }, 0x9A345678},
    {"Copy whole=2 is colour", 0x12345678, 0x9ABCDEF0, [](Layers l) { l.t.Copy(X, Y, W, H, &l.s, SX, SY, 2); },
     0x9A345678},
    {"CopyOpaque transparent", 0x00345678, 0x9ABCDEF0, [](Layers l) { l.t.CopyOpaque(X, Y, W, H, &l.s, SX, SY); },
     0x9ABCDEF0},
    {"CopyOpaque alpha 1", 0x01345678, 0x9ABCDEF0, [](Layers l) { l.t.CopyOpaque(X, Y, W, H, &l.s, SX, SY); },
     0x01345678},
    {"CopyInverted", 0x00102030, 0x80FFFFFF, [](Layers l) { l.t.CopyInverted(X, Y, W, H, &l.s, SX, SY); },
     0x80EFDFCF},

    // Alpha blends.
    {"AlphaBlend alpha 0", 0x00FFFFFF, 0x80102030, [](Layers l) { l.t.AlphaBlend(X, Y, W, H, &l.s, SX, SY); },
     0x80102030},
    {"AlphaBlend alpha 255", 0xFF405060, 0x80102030, [](Layers l) { l.t.AlphaBlend(X, Y, W, H, &l.s, SX, SY); },
     0x80405060},
    {"AlphaBlend alpha 128", 0x80FF0000, 0x400000FF, [](Layers l) { l.t.AlphaBlend(X, Y, W, H, &l.s, SX, SY); },
     0x4080007F},
    {"AlphaBlendOpacity 255", 0x80FF0000, 0x400000FF,
     [](Layers l) { l.t.AlphaBlendOpacity(X, Y, W, H, &l.s, SX, SY, 255); }, 0x4080007F},
    {"AlphaBlendOpacity 128", 0xFFFF0000, 0x400000FF,
     [](Layers l) { l.t.AlphaBlendOpacity(X, Y, W, H, &l.s, SX, SY, 128); }, 0x4080007F},
    {"AlphaBlendOpacity weight 0", 0x64FF0000, 0x400000FF,
     [](Layers l) { l.t.AlphaBlendOpacity(X, Y, W, H, &l.s, SX, SY, 1); }, 0x400000FF},
    {"CrossFade 255 copies alpha too", 0x12345678, 0x9ABCDEF0,
     [](Layers l) { l.t.CrossFade(X, Y, W, H, &l.s, SX, SY, 255, 0); }, 0x12345678},
    {"CrossFade above 255", 0x12345678, 0x9ABCDEF0,
     [](Layers l) { l.t.CrossFade(X, Y, W, H, &l.s, SX, SY, 300, 0); }, 0x12345678},
    {"CrossFade 128 colour", 0x00FFFFFF, 0xFF000000,
     [](Layers l) { l.t.CrossFade(X, Y, W, H, &l.s, SX, SY, 128, 0); }, 0xFF808080},
    {"CrossFade 128 with alpha", 0x00FFFFFF, 0xFF000000,
     [](Layers l) { l.t.CrossFade(X, Y, W, H, &l.s, SX, SY, 128, 1); }, 0x7F808080},
    {"MixTwo 255", 0x12345678, 0x9ABCDEF0,
     [](Layers l) { l.t.MixTwo(X, Y, W, H, &l.s, SX, SY, 255, &l.s2); }, 0x12345678, 0xFF000000},
    {"MixTwo 64", 0x00FF00FF, 0x9ABCDEF0,
     [](Layers l) { l.t.MixTwo(X, Y, W, H, &l.s, SX, SY, 64, &l.s2); }, 0xBF40BF40, 0xFF00FF00},

    // Blend modes; at opacity 255 over an opaque source the result is f itself.
    {"Multiply", 0xFFFF8040, 0x80C86432, [](Layers l) { l.t.Multiply(X, Y, W, H, &l.s, SX, SY, 255); }, 0x80C8320C},
    {"Multiply opacity 128", 0xFFFF8040, 0x80C86432,
     [](Layers l) { l.t.Multiply(X, Y, W, H, &l.s, SX, SY, 128); }, 0x80C74A1E},
    {"Multiply opacity 300 as 255", 0xFFFF8040, 0x80C86432,
     [](Layers l) { l.t.Multiply(X, Y, W, H, &l.s, SX, SY, 300); }, 0x80C8320C},
    {"Subtract never wraps", 0xFF0AC880, 0x80326480, [](Layers l) { l.t.Subtract(X, Y, W, H, &l.s, SX, SY, 255); },
     0x80280000},
    {"Screen", 0xFFFF8000, 0x80646464, [](Layers l) { l.t.Screen(X, Y, W, H, &l.s, SX, SY, 255); }, 0x80FFB264},
    {"Screen source alpha 128", 0x80FF8000, 0x80646464, [](Layers l) { l.t.Screen(X, Y, W, H, &l.s, SX, SY, 255); },
     0x80B18A63},
    {"Screen source alpha 0", 0x00FF8000, 0x80646464, [](Layers l) { l.t.Screen(X, Y, W, H, &l.s, SX, SY, 255); },
     0x80646464},
    {"Overlay", 0xFFC83280, 0x806480C8, [](Layers l) { l.t.Overlay(X, Y, W, H, &l.s, SX, SY, 255); }, 0x809C33C9},
    {"ColorDodge", 0xFFFF8000, 0x800A64C8, [](Layers l) { l.t.ColorDodge(X, Y, W, H, &l.s, SX, SY, 255); },
     0x80FFC8C8},
    {"ColorBurn", 0xFF0080FF, 0x80C8640A, [](Layers l) { l.t.ColorBurn(X, Y, W, H, &l.s, SX, SY, 255); }, 0x8000000A},
    {"Darken", 0xFF0AC880, 0x80326480, [](Layers l) { l.t.Darken(X, Y, W, H, &l.s, SX, SY, 255); }, 0x800A6480},
    {"Lighten", 0xFF0AC880, 0x80326480, [](Layers l) { l.t.Lighten(X, Y, W, H, &l.s, SX, SY, 255); }, 0x8032C880},
    {"SoftLight", 0xFF4080C8, 0x808040FF, [](Layers l) { l.t.SoftLight(X, Y, W, H, &l.s, SX, SY, 255); },
     0x805B40FF},
    {"SoftLight extremes", 0xFF00FF7F, 0x80C8C801, [](Layers l) { l.t.SoftLight(X, Y, W, H, &l.s, SX, SY, 255); },
     0x809DE101},
    {"HardLight", 0xFF6480FF, 0x80C8C8C8, [](Layers l) { l.t.HardLight(X, Y, W, H, &l.s, SX, SY, 255); },
     0x809CC9FF},
    {"Exclusion", 0xFFFF8000, 0x80FF804D, [](Layers l) { l.t.Exclusion(X, Y, W, H, &l.s, SX, SY, 255); },
     0x8000804D},

    // Alpha channel.
    {"CopyAlpha", 0x7F000000, 0xFF112233, [](Layers l) { l.t.CopyAlpha(X, Y, W, H, &l.s, SX, SY); }, 0x7F112233},
    {"CopyAlphaScaled 0.5 truncates", 0xFF000000, 0x10112233,
     [](Layers l) { l.t.CopyAlphaScaled(X, Y, W, H, &l.s, SX, SY, 0.5f); }, 0x7F112233},
    {"CopyAlphaScaled 1.0", 0xFE000000, 0x10112233,
     [](Layers l) { l.t.CopyAlphaScaled(X, Y, W, H, &l.s, SX, SY, 1.0f); }, 0xFE112233},
    {"CopyAlphaScaled below 0", 0xFF000000, 0x10112233,
     [](Layers l) { l.t.CopyAlphaScaled(X, Y, W, H, &l.s, SX, SY, -0.1f); }, 0x10112233},
    {"CopyAlphaLevel 0 clears", 0xFF000000, 0x10112233,
     [](Layers l) { l.t.CopyAlphaLevel(X, Y, W, H, &l.s, SX, SY, 0); }, 0x00112233},
    {"CopyAlphaLevel 128", 0xFF000000, 0x10112233,
     [](Layers l) { l.t.CopyAlphaLevel(X, Y, W, H, &l.s, SX, SY, 128); }, 0x80112233},
    {"CopyAlphaLevel below 0", 0xFF000000, 0x10112233,
     [](Layers l) { l.t.CopyAlphaLevel(X, Y, W, H, &l.s, SX, SY, -1); }, 0x10112233},
    {"AddAlpha saturates", 0x64000000, 0xC8112233, [](Layers l) { l.t.AddAlpha(X, Y, W, H, &l.s, SX, SY); },
     0xFF112233},
    {"AddAlpha", 0x14000000, 0x0A112233, [](Layers l) { l.t.AddAlpha(X, Y, W, H, &l.s, SX, SY); }, 0x1E112233},
    {"MultiplyAlpha", 0x80000000, 0x80112233, [](Layers l) { l.t.MultiplyAlpha(X, Y, W, H, &l.s, SX, SY); },
     0x40112233},
    {"MultiplyAlpha of 0", 0x80000000, 0x00112233, [](Layers l) { l.t.MultiplyAlpha(X, Y, W, H, &l.s, SX, SY); },
     0x00112233},
    {"AddAlphaLevel 128", 0xFF000000, 0x0A112233,
     [](Layers l) { l.t.AddAlphaLevel(X, Y, W, H, &l.s, SX, SY, 128); }, 0x8A112233},
    {"AddAlphaLevel 255 saturates", 0xFF000000, 0x0A112233,
     [](Layers l) { l.t.AddAlphaLevel(X, Y, W, H, &l.s, SX, SY, 255); }, 0xFF112233},
    {"AlphaToGrey", 0x80123456, 0x00FFFFFF, [](Layers l) { l.t.AlphaToGrey(X, Y, W, H, &l.s, SX, SY); },
     0xFF808080},
    {"SetAlpha", 0, 0x80102030, [](Layers l) { l.t.SetAlpha(X, Y, W, H, 0x40); }, 0x40102030},
    {"HalveAlpha", 0, 0x81102030, [](Layers l) { l.t.HalveAlpha(X, Y, W, H); }, 0x40102030},

    // Colour keys: the key's alpha and the source's alpha do not matter.
    {"ColorKeyCopy key", 0x00FF00FF, 0x80102030,
     [](Layers l) { l.t.ColorKeyCopy(X, Y, W, H, &l.s, SX, SY, 0xFFFF00FF); }, 0x80102030},
    {"ColorKeyCopy other", 0x00FF00FE, 0x80102030,
     [](Layers l) { l.t.ColorKeyCopy(X, Y, W, H, &l.s, SX, SY, 0xFFFF00FF); }, 0x80FF00FE},
    {"ColorKeyBlend key", 0xFFFF00FF, 0x80102030,
     [](Layers l) { l.t.ColorKeyBlend(X, Y, W, H, &l.s, SX, SY, 0x00FF00FF); }, 0x80102030},
    {"ColorKeyBlend other", 0x80FF0000, 0x400000FF,
     [](Layers l) { l.t.ColorKeyBlend(X, Y, W, H, &l.s, SX, SY, 0x00FF00FF); }, 0x4080007F},
    {"MaskFromKey key", 0x00FF00FF, 0x80102030,
     [](Layers l) { l.t.MaskFromKey(X, Y, W, H, &l.s, SX, SY, 0xFFFF00FF, 0x12345678); }, 0x12345678},
    {"MaskFromKey other", 0xFFFF00FE, 0x80102030,
     [](Layers l) { l.t.MaskFromKey(X, Y, W, H, &l.s, SX, SY, 0xFFFF00FF, 0x12345678); }, 0},

    // Over composition: its four cases, with and without opacity.
    {"AlphaOver transparent source", 0x00FF0000, 0x800000FF,
     [](Layers l) { l.t.AlphaOver(X, Y, W, H, &l.s, SX, SY); }, 0x800000FF},
    {"AlphaOver opaque source", 0xFFFF0000, 0x800000FF, [](Layers l) { l.t.AlphaOver(X, Y, W, H, &l.s, SX, SY); },
     0xFFFF0000},
    {"AlphaOver transparent target", 0x80112233, 0x00FFFFFF,
     [](Layers l) { l.t.AlphaOver(X, Y, W, H, &l.s, SX, SY); }, 0x80112233},
    {"AlphaOver opaque target", 0x80FF0000, 0xFF0000FF, [](Layers l) { l.t.AlphaOver(X, Y, W, H, &l.s, SX, SY); },
     0xFF80007F},
    {"AlphaOver both partial", 0x80FF0000, 0x800000FF, [](Layers l) { l.t.AlphaOver(X, Y, W, H, &l.s, SX, SY); },
     0xBFAA0055},
    {"AlphaOverOpacity both partial", 0x80FF0000, 0x800000FF,
     [](Layers l) { l.t.AlphaOverOpacity(X, Y, W, H, &l.s, SX, SY, 128); }, 0xBF55002B},
    {"AlphaOverOpacity 0 both partial", 0x80FF0000, 0x800000FF,
     [](Layers l) { l.t.AlphaOverOpacity(X, Y, W, H, &l.s, SX, SY, 0); }, 0xBF000000},
    {"AlphaOverOpacity opaque source ignores opacity", 0xFFFF0000, 0x800000FF,
     [](Layers l) { l.t.AlphaOverOpacity(X, Y, W, H, &l.s, SX, SY, 0); }, 0xFFFF0000},
    {"AlphaOverOpacity opaque target ignores opacity", 0x80FF0000, 0xFF0000FF,
     [](Layers l) { l.t.AlphaOverOpacity(X, Y, W, H, &l.s, SX, SY, 128); }, 0xFF80007F},
    {"AlphaOverOpacity transparent source leaves the target", 0x00FF0000, 0x800000FF,
     [](Layers l) { l.t.AlphaOverOpacity(X, Y, W, H, &l.s, SX, SY, 128); }, 0x800000FF},
    {"AlphaOverOpacity onto a transparent target gives the source", 0x80112233, 0x00FFFFFF,
     [](Layers l) { l.t.AlphaOverOpacity(X, Y, W, H, &l.s, SX, SY, 128); }, 0x80112233},

    // Colour filters.
    {"HalveTowardColor", 0, 0x80102030, [](Layers l) { l.t.HalveTowardColor(X, Y, W, H, 0x00FF0000); },
     0x80871018},
    {"HalveTowardColor 0", 0, 0x80102030, [](Layers l) { l.t.HalveTowardColor(X, Y, W, H, 0); }, 0x80081018},
    {"HalveRGB", 0, 0x80FFFFFF, [](Layers l) { l.t.HalveRGB(X, Y, W, H); }, 0x807F7F7F},
    {"Invert", 0, 0x80102030, [](Layers l) { l.t.Invert(X, Y, W, H); }, 0x80EFDFCF},
    {"Grey of white is 254", 0, 0x80FFFFFF, [](Layers l) { l.t.Grey(X, Y, W, H); }, 0x80FEFEFE},
    {"Grey of red", 0, 0xFFFF0000, [](Layers l) { l.t.Grey(X, Y, W, H); }, 0xFF4C4C4C},
    {"Grey of black", 0, 0x40000000, [](Layers l) { l.t.Grey(X, Y, W, H); }, 0x40000000},
    {"ToneMap of white is sepia", 0, 0x80FFFFFF, [](Layers l) { l.t.ToneMap(X, Y, W, H); }, 0x80EFC790},
    {"ToneMap of black", 0, 0x40000000, [](Layers l) { l.t.ToneMap(X, Y, W, H); }, 0x40000000},

    // Fills.
    {"ClearRect", 0, 0x80102030, [](Layers l) { l.t.ClearRect(X, Y, W, H); }, 0},
    {"FillRect whole", 0, 0x80102030, [](Layers l) { l.t.FillRect(X, Y, W, H, 0x12345678, 1); }, 0x12345678},
    {"FillRect whole=2", 0, 0x80102030, [](Layers l) { l.t.FillRect(X, Y, W, H, 0x12345678, 2); }, 0x12345678},
    {"FillRect colour", 0, 0x80102030, [](Layers l) { l.t.FillRect(X, Y, W, H, 0x12345678, 0); }, 0x80345678},
    {"FillARGB alpha 0", 0, 0x80102030, [](Layers l) { l.t.FillARGB(X, Y, W, H, 0x00FFFFFF); }, 0x80102030},
    {"FillARGB alpha 255", 0, 0x80FFFFFF, [](Layers l) { l.t.FillARGB(X, Y, W, H, 0xFF123456); }, 0x80123456},
    {"FillARGB darkens", 0, 0x80FFFFFF, [](Layers l) { l.t.FillARGB(X, Y, W, H, 0x80000000); }, 0x807F7F7F},
    {"FillARGB colour", 0, 0x800000FF, [](Layers l) { l.t.FillARGB(X, Y, W, H, 0x80FF0000); }, 0x8080007F},
};

using LayoutPair = std::tuple<Layout, Layout>;

// Carries no state of its own; it only gives the test a pair of layouts, the target's first and
// the source's second.
class RasterCasesTest : public testing::TestWithParam<LayoutPair> {};

// Writes one value into a W × H block at the given corner. Only the corner varies, so the blocks
// in the three layers always have the same size. It has to follow the guard fill, which would
// otherwise overwrite it.
void SetRect(ILayer& layer, int x, int y, uint32_t value) {
    for (int j = 0; j < H; ++j)
        for (int i = 0; i < W; ++i) SetPixelAt(layer, x + i, y + j, value);
}

}  // namespace

// Runs the whole table for one pair of layouts. The checks do not stop at a failure, so one run
// reports every case that is wrong, each under its name.
TEST_P(RasterCasesTest, WorkedValuesInsideTheRectangleAndNothingOutside) {
    const auto [targetLayout, sourceLayout] = GetParam();
    for (const RasterCase& c : kCases) {
        SCOPED_TRACE(c.name);
        // New layers for each case keep one operation's result, and its lock counts, out of the
        // next.
        TestLayer target = MakeLayer(targetLayout, 4, 3);
        TestLayer source = MakeLayer(sourceLayout, 4, 3);
        // Shares the source's layout; only the target may be stored differently.
        TestLayer second = MakeLayer(sourceLayout, 4, 3);
        // The tags differ, so a pixel taken from the wrong layer can be recognised: at (0, 0) the
        // three hold 0x5A000007, 0x5A100007 and 0x5A200007.
        FillGuardPattern(*target, 0);
        FillGuardPattern(*source, 1);
        FillGuardPattern(*second, 2);
        // The guard values of the whole target are the starting point for the expected picture;
        // the loop below replaces the four pixels of the rectangle.
        std::vector<uint32_t> expected = Pixels(*target);
        SetRect(*target, X, Y, c.target);
        SetRect(*source, SX, SY, c.source);
        // Placed at the target's corner, not the source's, because MixTwo is given no separate
        // position for its second source.
        SetRect(*second, X, Y, c.second);
        // The vector is in image order with rows of 4, whatever the layout, so the rectangle sits
        // at indices 5, 6, 9 and 10; j = 1, i = 0 gives (1 + 1) × 4 + 1 = 9.
        for (int j = 0; j < H; ++j)
            for (int i = 0; i < W; ++i) expected[(Y + j) * 4 + X + i] = c.expected;
        // Taken after the rectangles are in place, so the comparison below covers them as well as
        // the guards around them.
        const std::vector<uint32_t> sourceBefore = Pixels(*source);
        const std::vector<uint32_t> secondBefore = Pixels(*second);

        c.run({*target, *source, *second});

        // A single comparison of all 12 pixels catches both a wrong value inside the rectangle and
        // a write outside it.
        EXPECT_EQ(Pixels(*target), expected);
        EXPECT_EQ(Pixels(*source), sourceBefore);
        EXPECT_EQ(Pixels(*second), secondBefore);
        // Locks must be given back, however many an operation takes. The equality also holds for
        // operations that never touch the source, where both of its counts stay 0.
        EXPECT_EQ(target.record->locks, target.record->unlocks);
        EXPECT_EQ(source.record->locks, source.record->unlocks);
    }
}

// Two pairs with equal row order and two with opposite order. In the mixed pairs the pitches have
// opposite signs, so an operation that stepped both layers by one pitch would walk one of them the
// wrong way and read or write the wrong rows.
INSTANTIATE_TEST_SUITE_P(Layouts, RasterCasesTest,
                         testing::Values(LayoutPair{Layout::BottomUp, Layout::BottomUp},
                                         LayoutPair{Layout::TopDown, Layout::TopDown},
                                         LayoutPair{Layout::BottomUp, Layout::TopDown},
                                         LayoutPair{Layout::TopDown, Layout::BottomUpDC}),
                         [](const testing::TestParamInfo<LayoutPair>& info) {
                             // Gives names such as BottomUp_from_TopDown. GoogleTest needs them
                             // unique and made of letters, digits and underscores. The first part
                             // is turned into a std::string because two C strings cannot be joined
                             // with +.
                             return std::string(LayoutName(std::get<0>(info.param))) + "_from_" +
                                    LayoutName(std::get<1>(info.param));
                         });
