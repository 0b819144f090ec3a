// The full-screen blends run several pixels at a time; their results must equal the
// per-pixel table formulas for every pixel, whatever the row length, start and data.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "layer_test_util.h"
#include "render/multiply_table.h"

using namespace layer_test;

namespace {

// Channel 0 is the lowest byte and channel 3 is alpha; the cast drops the bytes above the chosen
// one.
uint8_t Channel(uint32_t pixel, int c) { return static_cast<uint8_t>(pixel >> (8 * c)); }

// The value is not masked: above 255 it would spill into the next channel. Weighted relies on its
// two table entries, with weights e and 255 - e, adding up to at most 255.
uint32_t WithChannel(uint32_t pixel, int c, unsigned value) {
    return (pixel & ~(0xFFu << (8 * c))) | (value << (8 * c));
}

// T[e][s.c] + T[255 - e][d.c] on the first `channels` channels.
uint32_t Weighted(uint32_t s, uint32_t d, unsigned e, int channels) {
    // Updating d in place is fine because each step reads only the channel it replaces. With 3
    // channels the alpha of d comes back unchanged.
    for (int c = 0; c < channels; ++c)
        d = WithChannel(d, c, MultiplyTable[e][Channel(s, c)] + MultiplyTable[255 - e][Channel(d, c)]);
    return d;
}

// Pairs a call under test with a one-pixel formula for the same operation; the test loop applies
// the formula to each pixel of the rectangle.
struct RowCase {
    std::string name;
    std::function<void(ILayer& t, ILayer& s, ILayer& s2, int x, int w)> run;
    // The expected target pixel from source, second source and target pixel.
    std::function<uint32_t(uint32_t s, uint32_t s2, uint32_t d)> expected;
};

std::vector<RowCase> Cases() {
    std::vector<RowCase> cases;
    for (int opacity : {1, 77, 128, 254, 255}) {
        // The lambdas are called after this loop has ended, so they capture the opacity by value;
        // a reference would dangle.
        cases.push_back({"AlphaBlendOpacity " + std::to_string(opacity),
                         [opacity](ILayer& t, ILayer& s, ILayer&, int x, int w) {
                             // The source starts one column to the right of the target, so the two
                             // rows never begin at the same x.
                             t.AlphaBlendOpacity(x, 0, w, 4, &s, x + 1, 0, opacity);
                         },
                         [opacity](uint32_t s, uint32_t, uint32_t d) {
                             // The weight is the source's alpha scaled by the opacity through the
                             // table, and the target's own alpha is kept.
                             return Weighted(s, d, MultiplyTable[opacity][s >> 24], 3);
                         }});
    }
    cases.push_back({"AlphaBlend",
                     [](ILayer& t, ILayer& s, ILayer&, int x, int w) { t.AlphaBlend(x, 0, w, 4, &s, x + 1, 0); },
                     [](uint32_t s, uint32_t, uint32_t d) { return Weighted(s, d, s >> 24, 3); }});
    // Level 0 cannot be listed here: MixTwo must then leave the target alone, while its formula
    // would give the second source.
    for (int level : {1, 100, 254}) {
        for (int withAlpha : {0, 1}) {
            cases.push_back({"CrossFade " + std::to_string(level) + " " + std::to_string(withAlpha),
                             [=](ILayer& t, ILayer& s, ILayer&, int x, int w) {
                                 t.CrossFade(x, 0, w, 4, &s, x + 1, 0, level, withAlpha);
                             },
                             [=](uint32_t s, uint32_t, uint32_t d) { return Weighted(s, d, level, withAlpha ? 4 : 3); }});
        }
        cases.push_back({"MixTwo " + std::to_string(level),
                         [=](ILayer& t, ILayer& s, ILayer& s2, int x, int w) {
                             t.MixTwo(x, 0, w, 4, &s, x + 1, 0, level, &s2);
                         },
                         [=](uint32_t s, uint32_t s2, uint32_t) { return Weighted(s, s2, level, 4); }});
    }
    for (uint32_t argb : {0x01FFFFFFu, 0x80000000u, 0x7F12C456u, 0xFE808080u}) {
        // The name shows the colour in decimal, so 0x80000000 appears in a failure as 2147483648.
        cases.push_back({"FillARGB " + std::to_string(argb),
                         [argb](ILayer& t, ILayer&, ILayer&, int x, int w) { t.FillARGB(x, 0, w, 4, argb); },
                         [argb](uint32_t, uint32_t, uint32_t d) { return Weighted(argb, d, argb >> 24, 3); }});
    }
    return cases;
}

}  // namespace

TEST(RasterRows, BlocksOfPixelsGiveThePerPixelFormula) {
    for (const RowCase& c : Cases()) {
        for (int x = 0; x < 3; ++x) {
            // Widths from 1 to 13 give rows shorter than a block as well as blocks with various
            // remainders. The last source column read is 2 + 12 + 1 = 15, inside the 17, so
            // clipping never shortens a row.
            for (int w = 1; w <= 13; ++w) {
                SCOPED_TRACE(c.name + " at " + std::to_string(x) + " width " + std::to_string(w));
                TestLayer target = MakeLayer(Layout::BottomUp, 17, 4);
                TestLayer source = MakeLayer(Layout::TopDown, 17, 4);
                TestLayer second = MakeLayer(Layout::BottomUp, 17, 4);
                FillRandom(*target, 10 + w);
                FillRandom(*source, 20 + w);
                FillRandom(*second, 30 + w);
                // A run of transparent source pixels at the start of row 1.
                for (int i = x + 1; i < x + 5; ++i) SetPixelAt(*source, i, 1, PixelAt(*source, i, 1) & 0x00FFFFFFu);
                // Starts as a copy of the target, so pixels outside columns x to x + w - 1 are
                // expected to stay as they were.
                std::vector<uint32_t> expected = Pixels(*target);
                for (int j = 0; j < 4; ++j) {
                    for (int i = x; i < x + w; ++i) {
                        uint32_t& d = expected[j * 17 + i];
                        d = c.expected(PixelAt(*source, i + 1, j), PixelAt(*second, i, j), d);
                    }
                }
                c.run(*target, *source, *second, x, w);
                // Stops the whole test at the first mismatch, so one wrong formula does not report
                // every later width.
                ASSERT_EQ(Pixels(*target), expected);
            }
        }
    }
}
