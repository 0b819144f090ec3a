#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "layer_test_util.h"
#include "platform/glyph_font.h"
#include "platform/message_box.h"
#include "platform/sjis.h"
#include "render/dib.h"
#include "render/font_dib.h"

using namespace layer_test;

namespace {

const char* const kSquare = "■";  // a glyph that fills its box: full cover inside, none outside
constexpr uint32_t kBackground = 0xFF204060;

// A renderer of the default face at a cell size.
struct Renderer {
    explicit Renderer(int size) {
        font.Create("ＭＳ ゴシック");
        font.SetSize(size, size);
    }
    CFontDIB font;
};

// The glyph of a character as the platform rasterises it, placed as the cell should hold
// it: grey levels by cell pixel, -1 outside the black box.
std::vector<int> ExpectedGreys(plat::GlyphFont* font, uint16_t code) {
    plat::GlyphMetrics metrics;
    uint32_t size = font->GetGlyphGray8(code, &metrics, 0, nullptr);
    std::vector<uint8_t> grey(size);
    EXPECT_EQ(font->GetGlyphGray8(code, &metrics, size, grey.data()), size);
    std::vector<int> cell(CFontDIB::kCellSize * CFontDIB::kCellSize, -1);
    const int top = font->GetTextMetrics().ascent - metrics.originY;
    const size_t pitch = (metrics.blackBoxX + 3) & ~3u;
    for (uint32_t row = 0; row < metrics.blackBoxY; ++row)
        for (uint32_t column = 0; column < metrics.blackBoxX; ++column) {
            int x = metrics.originX + static_cast<int>(column), y = top + static_cast<int>(row);
            if (x >= 0 && y >= 0 && x < CFontDIB::kCellSize && y < CFontDIB::kCellSize)
                cell[y * CFontDIB::kCellSize + x] = grey[row * pitch + column];
        }
    return cell;
}

// Glyph alpha of the cell at (x, y), 0 outside it.
uint32_t CellAlpha(CFontDIB& font, int x, int y) {
    if (x < 0 || y < 0 || x >= CFontDIB::kCellSize || y >= CFontDIB::kCellSize) return 0;
    return PixelAt(*font.GetCell(), x, y) >> 24;
}

}  // namespace

TEST(FontDIBTest, GlyphBoxSitsAtTheAscentAboveTheBaselineWithAlphaFromTheGreyLevel) {
    Renderer r(32);
    const uint32_t colour = 0x80123456;  // the alpha byte is not used
    for (const char* character : {"あ", "g", "ｱ", kSquare}) {
        r.font.RenderGlyph(character, colour, r.font.GetNormalFont());
        auto code = static_cast<uint16_t>(static_cast<unsigned char>(character[0]));
        if (plat::IsSjisLeadByte(static_cast<unsigned char>(code)))
            code = static_cast<uint16_t>(code << 8 | static_cast<unsigned char>(character[1]));
        if (std::string(character) == "ｱ") EXPECT_EQ(code, 0xB1);  // half-width katakana: one byte
        std::vector<int> greys = ExpectedGreys(r.font.GetNormalFont(), code);
        int inked = 0;
        for (int y = 0; y < CFontDIB::kCellSize; ++y)
            for (int x = 0; x < CFontDIB::kCellSize; ++x) {
                const int grey = greys[y * CFontDIB::kCellSize + x];
                const uint32_t pixel = PixelAt(*r.font.GetCell(), x, y);
                if (grey < 0) {
                    ASSERT_EQ(pixel, 0u) << character << " at " << x << "," << y;
                    continue;
                }
                // Inside the box every pixel has the colour, even where the grey level is 0.
                const uint32_t alpha = grey == 64 ? 255 : grey == 32 ? 127 : grey == 0 ? 0 : (grey * 255) >> 6;
                ASSERT_EQ(pixel, alpha << 24 | 0x123456) << character << " at " << x << "," << y;
                inked += grey > 0;
            }
        EXPECT_GT(inked, 20) << character;
    }
    // The square's cover is full inside: level 64 gives alpha 255.
    r.font.RenderGlyph(kSquare, 0xFFFFFF, r.font.GetNormalFont());
    EXPECT_EQ(PixelAt(*r.font.GetCell(), 16, 14), 0xFFFFFFFFu);
}

TEST(FontDIBTest, FontsTakeTheCellHeightAndHalfTheCellWidth) {
    Renderer r(28);
    const plat::TextMetrics& normal = r.font.GetNormalFont()->GetTextMetrics();
    EXPECT_EQ(normal.height, 28);
    EXPECT_EQ(normal.ascent + normal.descent, 28);
    EXPECT_EQ(normal.averageCharWidth, 14);
    const plat::TextMetrics& bold = r.font.GetBoldFont()->GetTextMetrics();
    EXPECT_EQ(bold.height, 26);
    EXPECT_EQ(bold.averageCharWidth, 12);
    EXPECT_EQ(bold.weight, 700);
    EXPECT_EQ(r.font.GetWidth(), 28);
    EXPECT_EQ(r.font.GetHeight(), 28);
    // A full-width character advances twice a half-width one.
    plat::GlyphMetrics wide, narrow;
    r.font.GetNormalFont()->GetGlyphGray8(0x82A0, &wide, 0, nullptr);
    r.font.GetNormalFont()->GetGlyphGray8('A', &narrow, 0, nullptr);
    EXPECT_EQ(wide.cellIncX, 28);
    EXPECT_EQ(narrow.cellIncX, 14);
}

TEST(FontDIBTest, FaceKeepsItsNameUnlessAnInstalledFontSpellsItOtherwise) {
    CFontDIB missing;
    missing.Create("ＭＳ ゴシック");
    EXPECT_EQ(missing.GetFaceName(), "ＭＳ ゴシック");
    CFontDIB installed;
    installed.Create("ipa gothic");
    EXPECT_EQ(installed.GetFaceName(), "IPAGothic");
    // At most 31 bytes, and never half a character: fifteen double-byte characters.
    CFontDIB longName;
    longName.Create("あいうえおかきくけこさしすせそたちつてと");
    EXPECT_EQ(longName.GetFaceName(), "あいうえおかきくけこさしすせそ");
}

TEST(FontDIBTest, GlyphsLargerThanTheCellAreCutAtItsEdges) {
    Renderer r(300);
    r.font.RenderGlyph(kSquare, 0xFFFFFF, r.font.GetNormalFont());
    // The square starts inside the cell and runs out of it to the right and bottom.
    EXPECT_EQ(PixelAt(*r.font.GetCell(), 127, 127), 0xFFFFFFFFu);
    EXPECT_EQ(PixelAt(*r.font.GetCell(), 0, 0), 0u);
}

TEST(FontDIBTest, OutlineRimsTheFaceWhichSitsOnePixelRightAndDown) {
    for (uint32_t blend : {0u, kGlyphBlend}) {
        Renderer r(32);
        CDIB target;
        target.Create(64, 64);
        target.FillRect(0, 0, 64, 64, kBackground, 1);
        const int x = 10, y = 12;
        // Channels of 0 and 255 survive the blends of overlapping edge passes unrounded.
        r.font.DrawChar(kSquare, x, y, 0xFFFFFF, 0x0000FF, &target, kGlyphOutline | kGlyphShadow | blend);
        r.font.RenderGlyph(kSquare, 0xFFFFFF, r.font.GetNormalFont());
        int faces = 0, rims = 0;
        for (int gy = 0; gy < 40; ++gy)
            for (int gx = 0; gx < 40; ++gx) {
                const uint32_t pixel = PixelAt(target, x + 1 + gx, y + 1 + gy);
                if (CellAlpha(r.font, gx, gy) == 255) {
                    ASSERT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu) << gx << "," << gy;
                    ++faces;
                    continue;
                }
                // Uncovered by the face but within one pixel of a full pixel of it: rim.
                bool nearFull = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) nearFull |= CellAlpha(r.font, gx + dx, gy + dy) == 255;
                if (nearFull && CellAlpha(r.font, gx, gy) == 0) {
                    ASSERT_EQ(pixel & 0xFFFFFF, 0x0000FFu) << gx << "," << gy;
                    ++rims;
                }
            }
        EXPECT_GT(faces, 100);
        EXPECT_GT(rims, 40);
        // Far from the glyph: a copy leaves the first rectangle transparent, a blend keeps
        // the target.
        EXPECT_EQ(PixelAt(target, x, y), blend ? kBackground : 0u);
        EXPECT_EQ(PixelAt(target, x + 31, y + 31), kBackground);
    }
}

TEST(FontDIBTest, ShadowLiesOnePixelRightAndDownUnderTheFace) {
    Renderer r(32);
    CDIB target;
    target.Create(64, 64);
    target.FillRect(0, 0, 64, 64, kBackground, 1);
    const int x = 10, y = 12;
    r.font.DrawChar(kSquare, x, y, 0xFFFFFF, 0x000080, &target, kGlyphShadow);
    r.font.RenderGlyph(kSquare, 0xFFFFFF, r.font.GetNormalFont());
    int faces = 0, shadows = 0;
    for (int gy = 0; gy < 40; ++gy)
        for (int gx = 0; gx < 40; ++gx) {
            const uint32_t pixel = PixelAt(target, x + gx, y + gy);
            if (CellAlpha(r.font, gx, gy) == 255) {
                ASSERT_EQ(pixel & 0xFFFFFF, 0xFFFFFFu);
                ++faces;
            } else if (CellAlpha(r.font, gx, gy) == 0 && CellAlpha(r.font, gx - 1, gy - 1) == 255) {
                ASSERT_EQ(pixel & 0xFFFFFF, 0x000080u) << gx << "," << gy;
                ++shadows;
            } else if (CellAlpha(r.font, gx, gy) == 0 && CellAlpha(r.font, gx - 1, gy - 1) == 0 &&
                       CellAlpha(r.font, gx + 1, gy) == 0) {
                ASSERT_EQ(pixel, kBackground) << gx << "," << gy;  // nothing else is touched
            }
        }
    EXPECT_GT(faces, 100);
    EXPECT_GT(shadows, 20);
}

TEST(FontDIBTest, BlankGlyphClearsItsCellOnlyWhenCopying) {
    for (const char* blank : {" ", "　"}) {
        Renderer r(20);
        CDIB target;
        target.Create(40, 40);
        target.FillRect(0, 0, 40, 40, kBackground, 1);
        r.font.DrawChar(blank, 5, 6, 0xFFFFFF, 0, &target, kGlyphBlend);
        EXPECT_EQ(Pixels(target), std::vector<uint32_t>(40 * 40, kBackground));
        r.font.DrawChar(blank, 5, 6, 0xFFFFFF, 0, &target, 0);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inCell = x >= 5 && x < 25 && y >= 6 && y < 26;
                ASSERT_EQ(PixelAt(target, x, y), inCell ? 0u : kBackground) << x << "," << y;
            }
    }
}

TEST(FontDIBTest, CharactersReachingOutOfTheTargetDrawTheirPartInside) {
    Renderer r(24);
    CDIB whole, corner;
    whole.Create(60, 60);
    corner.Create(20, 20);
    // The same character at the same place of the picture: the corner layer holds the
    // part of the big one from (20, 20) on.
    r.font.DrawChar("字", 14, 13, 0xFFFFFF, 0x0000FF, &whole, kGlyphOutline);
    r.font.DrawChar("字", -6, -7, 0xFFFFFF, 0x0000FF, &corner, kGlyphOutline);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) ASSERT_EQ(PixelAt(corner, x, y), PixelAt(whole, x + 20, y + 20));
    r.font.DrawChar("字", 10, 10, 0xFFFFFF, 0x0000FF, &corner, kGlyphShadow);
    r.font.DrawChar("字", 1 << 30, -(1 << 30), 0xFFFFFF, 0x0000FF, &corner, 0);
}

TEST(FontDIBTest, AMissingFontDrawsNothingAndIsReportedOnce) {
    ResetFontFailureReport();
    plat::message_box_recorder::Take();
    Renderer r(5000);  // no font is made at a size beyond any use
    EXPECT_EQ(r.font.GetNormalFont(), nullptr);
    EXPECT_EQ(r.font.GetBoldFont(), nullptr);
    CFontDIB other;
    other.Create("ＭＳ ゴシック");
    EXPECT_EQ(other.SetSize(6000, 6000), 1);
    std::vector<plat::message_box_recorder::Record> boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "フォントの作成に失敗しました");
    CDIB target;
    target.Create(16, 16);
    target.FillRect(0, 0, 16, 16, kBackground, 1);
    r.font.DrawChar(" ", 0, 0, 0xFFFFFF, 0, &target, 0);
    r.font.DrawChar("あ", 0, 0, 0xFFFFFF, 0, &target, kGlyphOutline);
    EXPECT_EQ(Pixels(target), std::vector<uint32_t>(16 * 16, kBackground));
    ResetFontFailureReport();
}

TEST(FontDIBTest, RenderersOfDifferentThreadsDrawAlike) {
    // Each thread owns its renderer (and so its fonts); none shares FreeType state.
    auto drawLines = [] {
        Renderer r(24);
        CDIB target;
        target.Create(24 * 12, 24);
        std::vector<uint32_t> pixels;
        for (int line = 0; line < 20; ++line) {
            int x = 0;
            for (const char* c = "吾輩は猫である名前はまだ"; *c; c += 2, x += 24)
                r.font.DrawChar(c, x, 0, 0xFFFFFF, 0, &target, kGlyphOutline);
            pixels = Pixels(target);
        }
        return pixels;
    };
    const std::vector<uint32_t> alone = drawLines();
    std::vector<uint32_t> first, second;
    std::thread a([&] { first = drawLines(); });
    std::thread b([&] { second = drawLines(); });
    a.join();
    b.join();
    EXPECT_EQ(first, alone);
    EXPECT_EQ(second, alone);
}
