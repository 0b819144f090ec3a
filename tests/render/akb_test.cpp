// The AKB decoder: its LZSS stream, round trips through the encoder with both pixel
// forms, the alpha rule, the fill outside the stored rectangle, and damaged files.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>

#include "akb_test_util.h"
#include "core/lzss.h"
#include "layer_test_util.h"
#include "render/akb.h"
#include "render/akb_lzss.h"

using namespace akb_test;
using namespace layer_test;

namespace {

// Takes the decoder's output piece by piece. Put may be called many times for one stream, so each
// piece is appended to what came before.
class CCollect : public IAkbOutput {
public:
    void Put(const uint8_t* b, size_t n) override { bytes.insert(bytes.end(), b, b + n); }
    Bytes bytes;
};

// Runs the bare LZSS decoder without any picture around it. The default limit is so high that it
// amounts to none. The returned count must agree with the bytes handed to the collector, and this
// is checked on every call.
Bytes DecodeStream(const Bytes& stream, uint64_t limit = UINT64_MAX) {
    CCollect collect;
    uint64_t count = AkbLzssDecode(stream.data(), stream.size(), limit, collect);
    EXPECT_EQ(count, collect.bytes.size());
    return collect.bytes;
}

// Overwrites four bytes with the low byte first; the vector must already reach that far. The value
// is shifted as unsigned, so a negative number gives its two's complement bytes: -1 becomes FF FF
// FF FF.
void PutI32(Bytes& bytes, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// The stored rectangle takes up bytes 16 to 31 of the header, outside the compressed stream, so a
// test can move it without encoding the picture again.
void PutRect(Bytes& bytes, RECT r) {
    PutI32(bytes, 16, r.left);
    PutI32(bytes, 20, r.top);
    PutI32(bytes, 24, r.right);
    PutI32(bytes, 28, r.bottom);
}

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Right and bottom are exclusive, so {7, 0, 8, 24} is a single column. An empty or inverted
// rectangle contains no point at all.
bool Inside(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

}  // namespace

TEST(AkbLzssTest, AgreesWithTheArchiveDecoderOnAnyStream) {
    // Every byte string is a stream; long ones cross the decoder's hand-over chunks and
    // wrap the ring many times, early references read the ring's initial zeros.
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{2}, size_t{17}, size_t{5000}, size_t{60000}}) {
            // Seeded from the values in the trace, so a failing stream can be made again.
            std::mt19937 random(seed * 1000 + static_cast<uint32_t>(size));
            Bytes stream(size);
            for (uint8_t& b : stream) b = static_cast<uint8_t>(random());
            // The extra byte keeps the buffer from being empty when the maximum is 0, and it would
            // let output beyond the maximum show up as a difference.
            Bytes expected(LzssMaxOutput(size) + 1);
            // LzssDecode is a separate decoder for the same format and serves as the reference.
            // The buffer is then cut to the bytes it really wrote.
            expected.resize(LzssDecode(stream.data(), stream.size(), expected.data(), expected.size()));

            SCOPED_TRACE("seed " + std::to_string(seed) + ", " + std::to_string(size) + " bytes");
            EXPECT_EQ(DecodeStream(stream), expected);
            // A limit stops the output exactly there.
            size_t half = expected.size() / 2;
            // Half of the output can fall inside a reference, so the decoder has to cut a copy
            // short and not just stop between two items.
            EXPECT_EQ(DecodeStream(stream, half), Bytes(expected.begin(), expected.begin() + half));
        }
    }
}

// A flag byte, read from its lowest bit, tells literals (1) from references (0). A reference is
// two bytes: the first and the high half of the second give the ring position, the low half gives
// the length minus 3. So EE F2 means position 0xFEE = 4078 and length 5. The copy reads bytes it
// has just written, which turns one 'A' into six. In the second stream flag 0x02 puts the
// reference first and the literal second.
TEST(AkbLzssTest, ReferencesRepeatFreshBytesAndReadZerosFromTheUnwrittenRing) {
    // A literal, then a reference one byte back (ring position 4078) of five bytes.
    EXPECT_EQ(DecodeStream({0x01, 'A', 0xEE, 0xF2}), Bytes(6, 'A'));
    // Ring position 100 has not been written: three zeros; then a literal.
    EXPECT_EQ(DecodeStream({0x02, 100, 0x00, 'z'}), (Bytes{0, 0, 0, 'z'}));
    // A reference cut in half ends the stream.
    EXPECT_EQ(DecodeStream({0x01, 'q', 0x05}), Bytes{'q'});
}

TEST(AkbTest, RoundTripsWithFourAndThreeBytePixels) {
    struct Case {
        const char* name;
        bool rgb;
        Layout layout;
        // The offset places the picture in the layer, while the rectangle is in the picture's own
        // coordinates and doesn't move with it.
        int x, y;
        bool hasRect;
        RECT rect;
        int width = 40, height = 24;
    } cases[] = {
        {"4 bytes, whole, bottom-up", false, Layout::BottomUp, 0, 0, false, {}},
        {"4 bytes, part, top-down, offset", false, Layout::TopDown, 5, 3, true, {2, 1, 37, 20}},
        {"3 bytes, whole, DIB section, offset", true, Layout::BottomUpDC, 1, 2, false, {}},
        {"3 bytes, part, top-down", true, Layout::TopDown, 0, 4, true, {3, 3, 39, 24}},
        {"one column", false, Layout::BottomUp, 2, 2, true, {7, 0, 8, 24}},
        {"one row", true, Layout::TopDown, 2, 2, true, {0, 9, 40, 10}},
        // Larger than the decoder's hand-over chunk.
        {"4 bytes, large", false, Layout::BottomUp, 3, 1, true, {1, 2, 299, 199}, 300, 200},
        {"3 bytes, large", true, Layout::TopDown, 0, 0, false, {}, 300, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three-byte pixels carry no alpha, so in that form the whole picture gets a single alpha
        // value. With a varying alpha the round trip could not give back equal pixels.
        akbtool::Picture picture = MakePicture(c.width, c.height, 7, c.rgb ? 0xC0 : -1);
        akbtool::AkbOptions options;
        options.rgb = c.rgb;
        options.hasRect = c.hasRect;
        options.rect = c.rect;
        Bytes file = Encode(picture, options);
        RECT r = c.hasRect ? c.rect : RECT{0, 0, c.width, c.height};

        // The layer is 10 columns and 6 rows larger than the picture, so each offset in the table
        // leaves a margin. The guard layer gets the same pattern and is not decoded into; it tells
        // what the pixels outside the rectangle must still be.
        TestLayer layer = MakeLayer(c.layout, c.width + 10, c.height + 6);
        FillGuardPattern(*layer, 1);
        TestLayer guard = MakeLayer(c.layout, c.width + 10, c.height + 6);
        FillGuardPattern(*guard, 1);

        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        ASSERT_EQ(akb.Check(), "");
        // Starts with values that no case stores, so a rectangle that Decode didn't fill in would
        // show.
        RECT out{-9, -9, -9, -9};
        ASSERT_TRUE(akb.Decode(layer.get(), c.x, c.y, &out, 0));
        // The rectangle comes back in picture coordinates, without the offset x, y.
        EXPECT_TRUE(SameRect(out, r));
        EXPECT_EQ(layer.record->locks, layer.record->unlocks);
        int wrong = 0;
        for (int y = 0; y < layer->GetHeight(); ++y) {
            for (int x = 0; x < layer->GetWidth(); ++x) {
                bool stored = Inside(r, x - c.x, y - c.y);
                uint32_t want = stored ? picture.At(x - c.x, y - c.y) : PixelAt(*guard, x, y);
                // All wrong pixels are counted, but just the first three are printed, so a broken
                // decoder doesn't flood the log.
                if (PixelAt(*layer, x, y) != want && ++wrong <= 3)
                    ADD_FAILURE() << "pixel (" << x << ", " << y << ") " << std::hex << PixelAt(*layer, x, y)
                                  << ", wanted " << want;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AkbTest, ThreeBytePixelsTakeTheFlagsAlphaWhateverTheLayerHeld) {
    akbtool::Picture picture = MakePicture(30, 20, 3);  // alpha varies in the picture
    akbtool::AkbOptions options;
    options.rgb = true;
    options.alpha = 0x80;
    Bytes file = Encode(picture, options);
    // The flags are a 32-bit number at offset 8 with the low byte first. Their lowest byte holds
    // the alpha, and 0x40 in byte 11 is bit 30, set in this file of three-byte pixels.
    ASSERT_EQ(file[8], 0x80);
    ASSERT_EQ(file[11], 0x40);

    TestLayer layer = MakeLayer(Layout::BottomUp, 30, 20);
    // Random contents give the layer varying alpha values, so an alpha left over from the layer
    // would fail the comparison below.
    FillRandom(*layer, 11);
    CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_TRUE(akb.Decode(layer.get(), 0, 0, nullptr, 0));
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_EQ(PixelAt(*layer, x, y), (picture.At(x, y) & 0x00FFFFFFu) | 0x80000000u) << x << ", " << y;
}

TEST(AkbTest, FillCoversThePictureOutsideTheStoredRectangle) {
    struct Case {
        const char* name;
        RECT rect;
    } cases[] = {
        {"empty rectangle", {5, 5, 5, 9}},
        {"inverted rectangle", {12, 8, 4, 2}},
        {"inner rectangle", {3, 2, 15, 7}},
        {"top band only", {0, 0, 20, 5}},
        {"left strip only", {6, 0, 20, 10}},
        {"right strip of one column", {0, 0, 19, 10}},
    };
    const uint32_t fill = 0x80112233;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        akbtool::Picture picture = MakePicture(20, 10, 5);
        akbtool::AkbOptions options;
        options.hasRect = true;
        options.rect = c.rect;
        options.fill = true;
        options.fillColor = fill;
        Bytes file = Encode(picture, options);
        // An inverted rectangle counts as empty too: {12, 8, 4, 2} has a width of 4 - 12 = -8.
        // With no pixels to store, the file is the header alone.
        bool empty = c.rect.right - c.rect.left < 1 || c.rect.bottom - c.rect.top < 1;
        if (empty) {
            EXPECT_EQ(file.size(), CAkb::kHeaderSize);
        }

        TestLayer layer = MakeLayer(Layout::TopDown, 26, 14);
        FillGuardPattern(*layer, 2);
        TestLayer guard = MakeLayer(Layout::TopDown, 26, 14);
        FillGuardPattern(*guard, 2);
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        RECT out{};
        ASSERT_TRUE(akb.Decode(layer.get(), 2, 3, &out, 0));
        // The rectangle is reported just as it is stored, even when it is inverted.
        EXPECT_TRUE(SameRect(out, c.rect));
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 26; ++x) {
                int px = x - 2, py = y - 3;
                // Three outcomes: outside the 20 x 10 picture the layer keeps its pixel, inside
                // the stored rectangle the picture shows, and the rest of the picture takes the
                // fill. The fill must not spread over the whole layer.
                uint32_t want = PixelAt(*guard, x, y);
                if (px >= 0 && px < 20 && py >= 0 && py < 10)
                    want = !empty && Inside(c.rect, px, py) ? picture.At(px, py) : fill;
                ASSERT_EQ(PixelAt(*layer, x, y), want) << x << ", " << y;
            }
        }
    }
}

TEST(AkbTest, ModeOneLeavesOutATransparentFill) {
    akbtool::Picture picture = MakePicture(12, 8, 9);
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = {2, 2, 10, 6};
    options.fill = true;
    // Alpha 0 but white colour bits, so a fill that was written can be told from one that was left
    // out.
    options.fillColor = 0x00FFFFFF;
    Bytes file = Encode(picture, options);
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TestLayer layer = MakeLayer(Layout::BottomUp, 12, 8);
        FillGuardPattern(*layer, 3);
        TestLayer guard = MakeLayer(Layout::BottomUp, 12, 8);
        FillGuardPattern(*guard, 3);
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        ASSERT_TRUE(akb.Decode(layer.get(), 0, 0, nullptr, mode));
        // Both corners lie outside the stored rectangle and show what became of the fill: mode 1
        // keeps the layer's pixel, modes 0 and 2 write the colour with its alpha of 0. The pixel
        // at (5, 4) lies inside and is decoded in every mode.
        EXPECT_EQ(PixelAt(*layer, 0, 0), mode == 1 ? PixelAt(*guard, 0, 0) : 0x00FFFFFFu);
        EXPECT_EQ(PixelAt(*layer, 11, 7), mode == 1 ? PixelAt(*guard, 11, 7) : 0x00FFFFFFu);
        EXPECT_EQ(PixelAt(*layer, 5, 4), picture.At(5, 4));
    }
    // An opaque fill is written in mode 1 too.
    Bytes opaque = file;
    // The fill colour stands at offset 12 of the header, so it can be changed without encoding
    // again.
    PutI32(opaque, 12, static_cast<int32_t>(0xFF102030u));
    TestLayer layer = MakeLayer(Layout::BottomUp, 12, 8);
    CAkb akb(opaque.data(), static_cast<uint32_t>(opaque.size()));
    ASSERT_TRUE(akb.Decode(layer.get(), 0, 0, nullptr, 1));
    EXPECT_EQ(PixelAt(*layer, 0, 0), 0xFF102030u);
}

TEST(AkbTest, DamagedFilesAreRefusedAndLeaveTheLayerAlone) {
    const Bytes good = Encode(MakePicture(8, 6, 1));
    // Naming a base makes this a difference picture. Its header is 64 bytes long: the usual 32 and
    // then a field of 32 bytes for the name.
    akbtool::AkbOptions plus;
    plus.baseName = "base.akb";
    const Bytes goodPlus = Encode(MakePicture(8, 6, 1), plus);
    // Takes the bytes by value, so each case damages its own copy and the good file stays as it
    // was.
    auto patched = [](Bytes bytes, auto change) {
        change(bytes);
        return bytes;
    };
    auto withRect = [&](RECT r) { return patched(good, [r](Bytes& b) { PutRect(b, r); }); };
    auto withName = [&](const char* name) {
        // The terminator is copied as well. Without it, an empty name would change nothing and
        // "base.akb" would stay in the field.
        return patched(goodPlus, [name](Bytes& b) { std::memcpy(b.data() + 32, name, std::strlen(name) + 1); });
    };
    struct Case {
        const char* name;
        Bytes file;
        const char* message;
    } cases[] = {
        {"rectangle left of the picture", withRect({-1, 0, 8, 6}),
         "the stored rectangle (-1, 0, 8, 6) begins outside the 8 x 6 picture"},
        {"rectangle above the top", withRect({0, -1, 8, 5}), "begins outside the 8 x 6"},
        {"rectangle of extreme numbers", withRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}), "begins outside the 8 x 6"},
        {"difference header cut", Bytes(goodPlus.begin(), goodPlus.begin() + 40),
         "the file ends inside its header (40 of 64 bytes)"},
        {"difference without a base", withName(""), "the difference picture names no base picture"},
        {"difference with only an extension", withName(".akb"), "names no base picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAkb akb(c.file.data(), static_cast<uint32_t>(c.file.size()));
        // These files still count as pictures: the magic and the length of the common header are
        // right, and the damage is left for Check to describe.
        ASSERT_TRUE(akb.IsPicture());
        // The messages in the table may be just a part of the full text, so they are searched for
        // and not compared.
        EXPECT_NE(akb.Check().find(c.message), std::string::npos) << akb.Check();
        TestLayer layer = MakeLayer(Layout::TopDown, 10, 8);
        FillGuardPattern(*layer, 4);
        std::vector<uint32_t> before = Pixels(*layer);
        EXPECT_FALSE(akb.Decode(layer.get(), 0, 0, nullptr, 0));
        EXPECT_EQ(Pixels(*layer), before);
    }

    // Not pictures at all.
    Bytes otherMagic = patched(good, [](Bytes& b) { b[3] = '-'; });
    // In turn: one byte less than the 32-byte header, a wrong fourth byte in the magic, and no
    // bytes at all. In the last case data() may be null, so the length has to be looked at before
    // the bytes.
    for (const Bytes& file : {Bytes(good.begin(), good.begin() + 31), otherMagic, Bytes{}}) {
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        EXPECT_FALSE(akb.IsPicture());
        EXPECT_NE(akb.Check(), "");
    }
}

// Without an explicit rectangle the stored one begins at the picture's corner, so an offset of -1
// puts its first column or row outside the layer. Such a start is refused as a whole, unlike a
// rectangle that runs over the right or bottom edge, which is cut. A missing layer is refused too.
TEST(AkbTest, StoredRectangleMustBeginInsideTheLayer) {
    const Bytes file = Encode(MakePicture(8, 6, 2));
    struct Case {
        int layerWidth, layerHeight, x, y;
    } cases[] = {{20, 20, -1, 0}, {20, 20, 0, -1}, {20, 20, INT_MIN, 0}};
    for (const Case& c : cases) {
        TestLayer layer = MakeLayer(Layout::BottomUp, c.layerWidth, c.layerHeight);
        FillGuardPattern(*layer, 5);
        std::vector<uint32_t> before = Pixels(*layer);
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        EXPECT_FALSE(akb.Decode(layer.get(), c.x, c.y, nullptr, 0)) << "at " << c.x << ", " << c.y;
        EXPECT_EQ(Pixels(*layer), before);
    }
    CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
    EXPECT_FALSE(akb.Decode(nullptr, 0, 0, nullptr, 0));
}

// What reaches past the layer's right or bottom edge is not written, and what lies
// inside comes out as a whole decode would give it; the fill stays inside too.
TEST(AkbTest, StoredRectangleIsCutToTheLayer) {
    for (bool rgb : {false, true}) {
        akbtool::Picture picture = MakePicture(23, 17, 12, rgb ? 0x90 : -1);
        akbtool::AkbOptions options;
        options.rgb = rgb;
        options.hasRect = true;
        options.rect = {2, 3, 21, 15};
        options.fill = true;
        options.fillColor = 0xFF0A0B0Cu;
        const Bytes file = Encode(picture, options);
        struct Case {
            // In the case {25, 19, 24, 0} the stored rectangle begins at 24 + 2 = 26, to the right
            // of a layer 25 wide. Decode still succeeds; just the picture's column 0, which is all
            // fill, lands in the layer's last column. The case {30, 30, 10, 20} is cut on both
            // sides at once, since the picture would reach to 33 and 37.
            int layerWidth, layerHeight, x, y;
        } cases[] = {{20, 17, 0, 0}, {23, 12, 0, 0}, {9, 8, 3, 2}, {25, 19, 24, 0}, {30, 30, 10, 20}};
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(rgb ? "3 bytes, " : "4 bytes, ") + std::to_string(c.layerWidth) + " x " +
                         std::to_string(c.layerHeight) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
            TestLayer layer = MakeLayer(Layout::TopDown, c.layerWidth, c.layerHeight);
            FillGuardPattern(*layer, 6);
            TestLayer guard = MakeLayer(Layout::TopDown, c.layerWidth, c.layerHeight);
            FillGuardPattern(*guard, 6);
            CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
            ASSERT_TRUE(akb.Decode(layer.get(), c.x, c.y, nullptr, 0));
            for (int y = 0; y < c.layerHeight; ++y)
                for (int x = 0; x < c.layerWidth; ++x) {
                    const int px = x - c.x, py = y - c.y;
                    uint32_t want = PixelAt(*guard, x, y);
                    if (px >= 0 && px < 23 && py >= 0 && py < 17)
                        want = Inside(options.rect, px, py) ? picture.At(px, py) : options.fillColor;
                    ASSERT_EQ(PixelAt(*layer, x, y), want) << x << ", " << y;
                }
        }
    }
}

// A stored rectangle that reaches past the picture's edges: the layer shows as much of
// it as it holds.
TEST(AkbTest, StoredRectangleReachingPastThePictureIsShownInTheLayer) {
    const akbtool::Picture wide = MakePicture(14, 9, 13);
    Bytes file = Encode(wide);
    // Width and height start at offsets 4 and 6 with the low byte first, so for sizes this small
    // one byte each is enough.
    file[4] = 10;  // the picture says 10 × 7; its rectangle still says 14 × 9
    file[6] = 7;
    CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
    ASSERT_EQ(akb.Check(), "");
    // The layer is wider than the picture claims to be: columns 10 and 11 must show pixels of the
    // rectangle from beyond the picture's edge. Rows 7 and 8 fall outside the layer and are cut.
    TestLayer layer = MakeLayer(Layout::BottomUp, 12, 7);
    ASSERT_TRUE(akb.Decode(layer.get(), 0, 0, nullptr, 0));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(PixelAt(*layer, x, y), wide.At(x, y)) << x << ", " << y;
}

// The stream ends early: the pixels it reached come out of it, the others keep what the
// layer held, and all of them pass through the delta filter and the alpha rule, as the
// decoder of the original game leaves them.
TEST(AkbTest, StreamThatEndsEarlyShowsWhatItGives) {
    for (bool rgb : {false, true}) {
        const int w = 21, h = 13, bpp = rgb ? 3 : 4;
        akbtool::AkbOptions options;
        options.rgb = rgb;
        options.hasRect = true;
        options.rect = {1, 2, 1 + w, 2 + h};
        const Bytes whole = Encode(MakePicture(24, 16, 14, rgb ? 0x31 : -1), options);
        const Bytes stream(whole.begin() + CAkb::kHeaderSize, whole.end());
        // From no stream at all to one that lacks its last byte. The cuts pay no heed to items or
        // pixels, so the output may end in the middle of a pixel.
        for (size_t keep : {size_t{0}, size_t{1}, size_t{7}, stream.size() / 3, stream.size() - 1}) {
            SCOPED_TRACE(std::string(rgb ? "3 bytes, " : "4 bytes, ") + std::to_string(keep) + " stream bytes");
            const Bytes file(whole.begin(), whole.begin() + CAkb::kHeaderSize + keep);
            // Decodes the shortened stream by itself to learn which bytes the picture decoder has
            // to work with.
            const Bytes given = DecodeStream(Bytes(stream.begin(), stream.begin() + keep));

            TestLayer layer = MakeLayer(Layout::BottomUp, 26, 18);
            FillRandom(*layer, 15);
            // What the layer must hold: its own pixels, the bytes the stream gave laid in
            // from the rectangle's bottom row up, then the deltas and the alpha undone.
            std::vector<uint32_t> expected = Pixels(*layer);
            // Gives the four bytes of the layer pixel under a picture position. The 3 added to x
            // and y is the offset passed to Decode below, and 26 is the layer's width.
            auto at = [&](int x, int y) -> uint8_t* {
                return reinterpret_cast<uint8_t*>(&expected[static_cast<size_t>(y + 3) * 26 + x + 3]);
            };
            for (size_t i = 0; i < given.size() && i < size_t{w} * h * bpp; ++i) {
                // Rows follow each other without padding, the bottom row first. With three bytes a
                // row takes 21 * 3 = 63, so byte 64 is row 1, column byte 1: the middle byte of
                // the pixel at the left edge, in picture row 15 - 1 - 1 = 13.
                const size_t row = i / (size_t{w} * bpp), column = i % (size_t{w} * bpp);
                at(options.rect.left + static_cast<int>(column / bpp),
                   options.rect.bottom - 1 - static_cast<int>(row))[column % bpp] = given[i];
            }
            const int l = options.rect.left, t = options.rect.top;
            // Each byte of the top row adds the byte one pixel to its left, so the row has to be
            // undone from left to right. Sums wrap at 256: 200 + 100 gives 44.
            for (int x = 1; x < w; ++x)
                for (int c = 0; c < 4; ++c) at(l + x, t)[c] = static_cast<uint8_t>(at(l + x, t)[c] + at(l + x - 1, t)[c]);
            // The other rows add the pixel above, so the top row must be finished first and the
            // rows taken downwards. Pixels the stream didn't reach take part with the layer's old
            // bytes.
            for (int y = 1; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    for (int c = 0; c < 4; ++c)
                        at(l + x, t + y)[c] = static_cast<uint8_t>(at(l + x, t + y)[c] + at(l + x, t + y - 1)[c]);
            // The sums above ran over the fourth byte too, which three-byte pixels don't store.
            // The alpha from the flags replaces it last.
            if (rgb)
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) at(l + x, t + y)[3] = 0x31;

            CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
            // A short stream is not damage: Check finds nothing wrong and Decode succeeds.
            ASSERT_EQ(akb.Check(), "");
            ASSERT_TRUE(akb.Decode(layer.get(), 3, 3, nullptr, 0));
            EXPECT_EQ(Pixels(*layer), expected);
        }
    }
}

// A rectangle without pixels stores nothing: whatever follows the header is not read
// into the layer, and the fill still covers the picture.
TEST(AkbTest, ZeroWidthRectangleStillDecodesAndFills) {
    Bytes file = Encode(MakePicture(6, 5, 16));
    PutRect(file, {3, 1, 3, 4});
    // Replaces all the flags, leaving the fill alone. The compressed pixels still follow the
    // header, although the rectangle now has a width of 0 and a height of 3.
    PutI32(file, 8, static_cast<int32_t>(CAkb::FLAG_FILL));
    PutI32(file, 12, static_cast<int32_t>(0xFF314159u));
    TestLayer layer = MakeLayer(Layout::TopDown, 8, 7);
    FillGuardPattern(*layer, 8);
    TestLayer guard = MakeLayer(Layout::TopDown, 8, 7);
    FillGuardPattern(*guard, 8);
    CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
    RECT out{};
    ASSERT_TRUE(akb.Decode(layer.get(), 1, 2, &out, 0));
    EXPECT_TRUE(SameRect(out, RECT{3, 1, 3, 4}));
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 8; ++x) {
            // The 6 x 5 picture decoded at (1, 2) covers columns 1 to 6 and rows 2 to 6, and with
            // nothing stored all of it takes the fill.
            const bool picture = x >= 1 && x < 7 && y >= 2 && y < 7;
            ASSERT_EQ(PixelAt(*layer, x, y), picture ? 0xFF314159u : PixelAt(*guard, x, y)) << x << ", " << y;
        }
}

TEST(AkbTest, RandomDamageNeverReadsOrWritesOutOfBounds) {
    akbtool::AkbOptions options;
    options.hasRect = true;
    options.rect = {1, 1, 15, 11};
    options.fill = true;
    options.fillColor = 0xFF000000;
    const Bytes good = Encode(MakePicture(16, 12, 4), options);
    // A fixed seed makes the same 400 files in every run.
    std::mt19937 random(99);
    for (int round = 0; round < 400; ++round) {
        Bytes file = good;
        int changes = 1 + static_cast<int>(random() % 4);
        // One to four bytes are overwritten, anywhere in header or stream. About a quarter of the
        // files are then cut as well, possibly down to nothing.
        for (int k = 0; k < changes; ++k) file[random() % file.size()] = static_cast<uint8_t>(random());
        if (random() % 4 == 0) file.resize(random() % file.size());
        TestLayer layer = MakeLayer(round % 2 ? Layout::TopDown : Layout::BottomUp, 20, 16);
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        // The result is not checked by itself, since a changed byte may leave a file that decodes.
        // Just the link to Check is: a complaint there rules out success here.
        bool decoded = akb.Decode(layer.get(), 2, 1, nullptr, 0);
        // The sanitizers watch the reads and writes; a file found damaged is never decoded.
        if (!akb.Check().empty()) {
            EXPECT_FALSE(decoded);
        }
    }
}

TEST(AkbTest, BaseNameDropsTheStoredExtension) {
    struct Case {
        std::string stored;
        std::string base;
    } cases[] = {
        {"bg01.png", "bg01.akb"},
        {"bg01.akb", "bg01.akb"},
        {"bg01", "bg01.akb"},
        {"a.b.c", "a.akb"},
        {std::string(32, 'n'), std::string(32, 'n') + ".akb"},  // no terminator within its 32 bytes
    };
    // The name is cut at its first dot, not its last, before the extension is added: "a.b.c"
    // becomes "a.akb".
    for (const Case& c : cases) {
        Bytes file = Encode(MakePicture(4, 4, 1), {});
        file[3] = '+';
        // Turns a plain file into a difference picture by hand: '+' in the magic, then 32 zero
        // bytes between the header and the stream. The zeros end any shorter name, while a name of
        // 32 bytes fills the field and must be read by its length.
        file.insert(file.begin() + 32, 32, 0);
        std::memcpy(file.data() + 32, c.stored.data(), c.stored.size());
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        EXPECT_TRUE(akb.IsDifference());
        EXPECT_EQ(akb.GetBaseName(), c.base);
        EXPECT_EQ(akb.Check(), "");
    }
}
