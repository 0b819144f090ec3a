/*
 * Checks how Shift-JIS codes become Unicode characters and how fonts are found and turned into
 * grey glyph bitmaps. Glyphs are fetched in two calls: one with no buffer returns the byte count
 * and fills the metrics, the next fills a buffer of that size. The tests need IPAGothic installed
 * and ＭＳ ゴシック absent; Create must still give a font for the absent face.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/glyph_font.h"
#include "platform/sjis.h"

TEST(SjisCodeTest, CodesMapToTheirUnicodeCharacters) {
    struct Case {
        uint16_t code;
        char32_t expected;
    } cases[] = {
        {'A', U'A'},         {0xB1, U'\uFF71'},   // half-width katakana is one byte
        {0x82A0, U'\u3042'}, {0x8140, U'\u3000'}, {0x81A1, U'\u25A0'}, {0x889F, U'\u4E9C'},
        {0x8200, 0},         {0x82FF, 0},         // not characters of the page
    };
    // Zero is the answer for a code that has no character.
    for (const Case& c : cases) EXPECT_EQ(plat::SjisCodeToUnicode(c.code), c.expected) << std::hex << c.code;
}

TEST(GlyphFontTest, GreyBitmapIsAskedForItsSizeThenFetched) {
    plat::FontRequest request;
    request.sjisFace = "ＭＳ ゴシック";
    request.height = 24;
    request.width = 12;
    std::unique_ptr<plat::GlyphFont> font = plat::GlyphFont::Create(request);
    ASSERT_TRUE(font);
    plat::GlyphMetrics metrics;
    const uint32_t size = font->GetGlyphGray8(0x82A0, &metrics, 0, nullptr);
    ASSERT_GT(size, 0u);
    // Rows padded to four bytes.
    EXPECT_EQ(size, ((metrics.blackBoxX + 3) & ~3u) * metrics.blackBoxY);
    std::vector<uint8_t> grey(size);
    // A buffer one byte short is refused with an error, not filled in part.
    EXPECT_EQ(font->GetGlyphGray8(0x82A0, &metrics, size - 1, grey.data()), plat::kGlyphError);
    EXPECT_EQ(font->GetGlyphGray8(0x82A0, &metrics, size, grey.data()), size);
    uint8_t darkest = 0;
    for (uint8_t level : grey) darkest = std::max(darkest, level);
    EXPECT_EQ(darkest, 64);  // 65 levels, 64 for full cover
    // A space has no pixels.
    EXPECT_EQ(font->GetGlyphGray8(' ', &metrics, 0, nullptr), 0u);
    EXPECT_EQ(font->GetGlyphGray8(0x8140, &metrics, 0, nullptr), 0u);
}

TEST(GlyphFontTest, OnlyInstalledFamiliesAreFound) {
    EXPECT_EQ(plat::FindJapaneseFontFamily("IPAGothic"), "IPAGothic");
    // The family is also known by its Japanese name, and the answer keeps the spelling asked for.
    EXPECT_EQ(plat::FindJapaneseFontFamily("IPAゴシック"), "IPAゴシック");
    EXPECT_EQ(plat::FindJapaneseFontFamily("ＭＳ ゴシック"), "");
    EXPECT_EQ(plat::FindJapaneseFontFamily(""), "");
}

TEST(GlyphFontTest, BoldOfARegularFaceIsEmboldened) {
    auto inkOf = [](int weight) {
        plat::FontRequest request;
        request.sjisFace = "ＭＳ ゴシック";
        request.height = 24;
        request.width = 12;
        request.weight = weight;
        std::unique_ptr<plat::GlyphFont> font = plat::GlyphFont::Create(request);
        EXPECT_TRUE(font);
        // ASSERT cannot be used in a lambda that returns a value, so a missing font is reported
        // above and counts as no ink.
        if (!font) return 0;
        plat::GlyphMetrics metrics;
        std::vector<uint8_t> grey(font->GetGlyphGray8(0x90B6, &metrics, 0, nullptr));  // 生
        font->GetGlyphGray8(0x90B6, &metrics, static_cast<uint32_t>(grey.size()), grey.data());
        int ink = 0;
        for (uint8_t level : grey) ink += level;
        return ink;
    };
    // Vertical stems one pixel wider: clearly more ink.
    EXPECT_GT(inkOf(700), inkOf(400) * 5 / 4);
}
