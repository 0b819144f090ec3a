// The area-average stretch: exact averages with fractional overlaps, every row layout,
// the locks, and rectangles that do not lie inside their layers.
#include <gtest/gtest.h>

#include "render/layer_stretch.h"
#include "tests/render/layer_test_util.h"

using namespace layer_test;

// Weights become whole numbers once widths are scaled: a source column is 2 units wide and a
// target pixel 3. The left pixel then takes column 0 with weight 2 and column 1 with weight 1, the
// right one column 1 with weight 1 and column 2 with weight 2, in both rows, which gives the
// divisor 6.
TEST(LayerStretch, EachTargetPixelIsTheAreaAverageOfWhatItCovers) {
    for (Layout layout : {Layout::BottomUp, Layout::BottomUpDC, Layout::TopDown}) {
        // 3 × 2 onto 2 × 1: each target pixel covers one and a half columns and both rows.
        TestLayer source = MakeLayer(layout, 3, 2);
        TestLayer target = MakeLayer(layout, 4, 2);
        FillGuardPattern(*target, 7);
        // Taken before the stretch from a pixel right of and below the 2 × 1 target rectangle, so
        // a write past either edge shows up.
        const uint32_t guard = PixelAt(*target, 3, 1);
        // The last column has alpha 0 but real colour. Leaving such pixels out would make the
        // right pixel (90 + 12) / 2 = 51 instead of 81.
        const uint32_t rows[2][3] = {{0xFF000000, 0xFF5A5A5A, 0x00B4B4B4}, {0xFF0C0C0C, 0xFF0C0C0C, 0x000C0C0C}};
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) SetPixelAt(*source, x, y, rows[y][x]);
        ASSERT_TRUE(StretchHalftone(target.get(), 1, 0, 2, 1, source.get(), 0, 0, 3, 2)) << LayoutName(layout);
        // Left: (2 × 0 + 1 × 90 + 3 × 12) / 6 = 21, alpha 255. Right: (1 × 90 + 2 × 180 +
        // 3 × 12) / 6 = 81, alpha (255 + 255) / 6 = 85: the transparent pixels weigh in.
        EXPECT_EQ(PixelAt(*target, 1, 0), 0xFF151515u) << LayoutName(layout);
        EXPECT_EQ(PixelAt(*target, 2, 0), 0x55515151u) << LayoutName(layout);
        EXPECT_EQ(PixelAt(*target, 3, 1), guard);
        EXPECT_EQ(source.record->locks, source.record->unlocks);
        EXPECT_GE(target.record->locks, 1);
    }
}

TEST(LayerStretch, AUniformPictureStaysUniformAndEnlargingRepeatsPixels) {
    TestLayer source = MakeLayer(Layout::BottomUp, 1280, 720);
    source->FillRect(0, 0, 1280, 720, 0x80336699, 1);
    // Neither scale is whole (1280 / 190 is about 6.74, 720 / 106 about 6.79), so pixels are
    // shared between neighbours. Weights that did not add up exactly to the divisor would shift
    // the uniform value.
    TestLayer target = MakeLayer(Layout::BottomUp, 190, 106);
    ASSERT_TRUE(StretchHalftone(target.get(), 0, 0, 190, 106, source.get(), 0, 0, 1280, 720));
    for (uint32_t pixel : Pixels(*target)) ASSERT_EQ(pixel, 0x80336699u);

    TestLayer small = MakeLayer(Layout::TopDown, 2, 1);
    SetPixelAt(*small, 0, 0, 0xFF000000);
    SetPixelAt(*small, 1, 0, 0xFFFFFFFF);
    // Each target pixel covers half of one source pixel, so its average is that pixel's value and
    // no grey appears at the border between the two.
    TestLayer large = MakeLayer(Layout::TopDown, 4, 1);
    ASSERT_TRUE(StretchHalftone(large.get(), 0, 0, 4, 1, small.get(), 0, 0, 2, 1));
    EXPECT_EQ(Pixels(*large), (std::vector<uint32_t>{0xFF000000, 0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF}));
}

TEST(LayerStretch, RectanglesOutsideTheirLayersDrawNothing) {
    TestLayer source = MakeLayer(Layout::BottomUp, 8, 8);
    TestLayer target = MakeLayer(Layout::BottomUp, 4, 4);
    FillGuardPattern(*target, 3);
    const std::vector<uint32_t> before = Pixels(*target);
    // Target x, y, width, height, then the same for the source. In order: 0 + 5 passes width 4, x
    // is negative, source 1 + 8 passes 8, target width 0, source height 0, source 7 + 2 passes 8.
    const int cases[][8] = {
        {0, 0, 5, 4, 0, 0, 8, 8}, {-1, 0, 4, 4, 0, 0, 8, 8}, {0, 0, 4, 4, 1, 0, 8, 8},
        {0, 0, 0, 4, 0, 0, 8, 8}, {0, 0, 4, 4, 0, 0, 8, 0},  {0, 0, 4, 4, 0, 7, 8, 2},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(StretchHalftone(target.get(), c[0], c[1], c[2], c[3], source.get(), c[4], c[5], c[6], c[7]));
    // Compared after all the refused calls, so a partial write before a refusal would fail here
    // even though the call returned false.
    EXPECT_EQ(Pixels(*target), before);
    EXPECT_FALSE(StretchHalftone(nullptr, 0, 0, 1, 1, source.get(), 0, 0, 1, 1));
}
