// Decoded pictures of a table of AKB files against fingerprints of what this decoder
// wrote when the table was made: a faster decoder must leave every byte of the layer as
// it was, inside the picture and around it. Random streams reach what the encoder never
// makes (references into the unwritten ring, lengths up to 18 at every distance).
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "akb_test_util.h"
#include "layer_test_util.h"
#include "render/akb.h"

using namespace akb_test;
using namespace layer_test;

namespace {

// Stores the value lowest byte first, so 0x80123456 becomes 56 34 12 80. The caller must leave
// four bytes from `at`.
void PutI32(Bytes& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A header of the given picture and flags followed by `streamBytes` random bytes.
Bytes RandomStreamPicture(int width, int height, uint32_t flags, uint32_t fill, RECT r, size_t streamBytes,
                          uint32_t seed) {
    Bytes file(CAkb::kHeaderSize + streamBytes);
    std::memcpy(file.data(), "AKB ", 4);
    // Width and height are 16-bit, low byte first: 301 is 0x012D and is stored as 2D 01.
    file[4] = static_cast<uint8_t>(width), file[5] = static_cast<uint8_t>(width >> 8);
    file[6] = static_cast<uint8_t>(height), file[7] = static_cast<uint8_t>(height >> 8);
    PutI32(file, 8, flags);
    PutI32(file, 12, fill);
    // Right and bottom are exclusive: {4, 0, 5, 300} is a single column of 300 rows.
    PutI32(file, 16, static_cast<uint32_t>(r.left));
    PutI32(file, 20, static_cast<uint32_t>(r.top));
    PutI32(file, 24, static_cast<uint32_t>(r.right));
    PutI32(file, 28, static_cast<uint32_t>(r.bottom));
    // Raw generator output is used because the standard fixes it, whereas the distributions may
    // differ between libraries. The expected fingerprints depend on these exact bytes.
    std::mt19937 rng(seed);
    for (size_t i = CAkb::kHeaderSize; i < file.size(); ++i) file[i] = static_cast<uint8_t>(rng());
    return file;
}

Bytes Encoded(int width, int height, uint32_t seed, bool rgb, int alpha, bool hasRect, RECT rect, bool fill,
              uint32_t fillColor) {
    akbtool::AkbOptions options;
    options.rgb = rgb;
    options.alpha = alpha;
    options.hasRect = hasRect;
    options.rect = rect;
    options.fill = fill;
    options.fillColor = fillColor;
    // Three-byte pictures are made with the same alpha that goes into the options; four-byte ones
    // pass -1 instead.
    return Encode(MakePicture(width, height, seed, rgb ? (alpha < 0 ? 0x7F : alpha) : -1), options);
}

// One picture, where it goes and what the whole layer must then contain.
struct Case {
    const char* name;
    Bytes file;
    Layout layout;
    // Most layers are larger than their picture so that a border remains. The first case puts 301
    // × 77 at (3, 2) in 310 × 80, leaving 3 columns left, 6 right, 2 rows above and 1 below.
    int layerWidth, layerHeight, x, y, mode;
    // Covers the entire layer, border included, so it also changes with the layer size, the
    // position and the guard tag.
    uint64_t expected;
};

}  // namespace

TEST(PictureReferenceTest, DecodedPicturesEqualTheReferenceTable) {
    // Flag bits for the hand-built headers; the encoded cases set the same choices through their
    // options instead.
    const uint32_t kFill = 0x80000000u, kRgb = 0x40000000u;
    const Case cases[] = {
        {"4 bytes, whole, bottom-up", Encoded(301, 77, 1, false, -1, false, {}, false, 0), Layout::BottomUp, 310, 80,
         3, 2, 0, 0x8ee2669ee33a8cd8ull},
        {"3 bytes, whole, top-down", Encoded(299, 61, 2, true, 0xC3, false, {}, false, 0), Layout::TopDown, 300, 64, 0,
         1, 0, 0xb3176b5c9f0162a2ull},
        {"4 bytes, rectangle and fill, DIB section", Encoded(123, 45, 3, false, -1, true, {7, 5, 120, 41}, true,
                                                              0x80123456u),
         Layout::BottomUpDC, 130, 50, 4, 3, 0, 0x266c4c90a42ede04ull},
        {"3 bytes, rectangle, transparent fill in mode 1",
         Encoded(97, 33, 4, true, 0x10, true, {1, 2, 96, 30}, true, 0x00ABCDEFu), Layout::TopDown, 100, 40, 2, 5, 1,
         0xceb7b95211ae2f7full},
        {"4 bytes, larger than the hand-over chunk", Encoded(640, 200, 5, false, -1, true, {3, 1, 637, 199}, true,
                                                              0xFF000000u),
         Layout::BottomUp, 640, 200, 0, 0, 2, 0x85231aa7292b12aeull},
        {"random stream, 4 bytes", RandomStreamPicture(37, 23, 0, 0, {0, 0, 37, 23}, 1500, 6), Layout::BottomUp, 40,
         25, 1, 1, 0, 0x7b0f5f0b17339e3eull},
        {"random stream, 3 bytes with a fill", RandomStreamPicture(41, 29, kFill | kRgb | 0x44, 0xFF102030u,
                                                                   {3, 4, 38, 27}, 1500, 7),
         Layout::TopDown, 45, 30, 2, 1, 0, 0x629fd14c466c22f8ull},
        {"random stream, one column", RandomStreamPicture(9, 300, kRgb | 0xFF, 0, {4, 0, 5, 300}, 400, 8),
         Layout::BottomUp, 9, 300, 0, 0, 0, 0xcc77bd3e892c4d9bull},
        {"random stream, odd width over many rows", RandomStreamPicture(301, 113, 0, 0, {0, 0, 301, 113}, 50000, 9),
         Layout::TopDown, 301, 113, 0, 0, 0, 0x5495b52737a38f98ull},
        {"random stream, 3 bytes, odd width over many rows",
         RandomStreamPicture(303, 117, kRgb | 0x80, 0, {0, 0, 303, 117}, 40000, 10), Layout::BottomUpDC, 303, 117, 0,
         0, 0, 0x3711b619e234a80aull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestLayer layer = MakeLayer(c.layout, c.layerWidth, c.layerHeight);
        // Must come before Decode: the guard values around the picture are part of the
        // fingerprint, and a stray write changes it.
        FillGuardPattern(*layer, 9);
        CAkb akb(c.file.data(), static_cast<uint32_t>(c.file.size()));
        // A refused picture ends the whole test here, with the decoder's own check result in the
        // message, since a fingerprint of an undecoded layer would say nothing.
        ASSERT_TRUE(akb.Decode(layer.get(), c.x, c.y, nullptr, c.mode)) << akb.Check();
        // Pixels reads in image order, so the layout alone does not alter the fingerprint.
        const uint64_t got = Fingerprint(Pixels(*layer));
        // A mismatch does not stop the remaining cases. The value is printed in hexadecimal, the
        // form the table uses.
        EXPECT_EQ(got, c.expected) << std::hex << "0x" << got;
    }
}
