/*
 * Lays out text with DrawStringWith on a small bitmap and checks two results: which cells changed
 * and where the pen stopped. The request carries the pen both ways, since its x and y give the
 * start and are overwritten with the end position. Wrapping is tested twice, once by the drawing
 * code's own right-edge check and once by a rule function that the test passes in. The remaining
 * tests cover colour with blending, and the configuration value that suppresses drawing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "layer_test_util.h"
#include "render/dib.h"
#include "render/font_dib.h"
#include "render/string_draw.h"
#include "tests/core/config_fixture.h"

using namespace layer_test;

namespace {

// Drawn() takes a cell as drawn when its sampled pixel differs from this colour, so no copied
// character may contain it there.
constexpr uint32_t kBackground = 0xFF204060;
constexpr int kHalf = 10;
constexpr int kLine = 20;

// Characters copied whole replace their cells, so the changed cells of an opaque target
// show where characters were drawn. The font's cell is half a character cell wide, so a
// character changes only the half cell at its pen position.
class StringLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        font.Create("ＭＳ ゴシック");
        font.SetSize(kHalf, kLine);
        target.Create(200, 200);
        target.FillRect(0, 0, 200, 200, kBackground, 1);
    }
    // With lineStart 0 the right edge of the area wraps the text; a value of 1 leaves wrapping to
    // the rule given to DrawStringWith. The request points at the fixture's target, so it must not
    // outlive the test.
    STRING_DRAW_PARAM Request(std::string text, int x, int y, RECT area, uint8_t lineStart = 0) {
        STRING_DRAW_PARAM request;
        request.text = std::move(text);
        request.x = x;
        request.y = y;
        request.halfWidth = kHalf;
        request.lineHeight = kLine;
        request.area = area;
        request.lineStartCheck = lineStart;
        request.target = &target;
        return request;
    }
    // The top-left corners of the cells drawn, on the grid of half cells and lines.
    std::set<std::pair<int, int>> Drawn() {
        // One pixel per cell is sampled, which works only for characters copied whole. A blended
        // glyph can leave its corner untouched and would be missed.
        std::set<std::pair<int, int>> drawn;
        for (int y = 0; y < 200; y += kLine)
            for (int x = 0; x < 200; x += kHalf)
                if (PixelAt(target, x, y) != kBackground) drawn.insert({x, y});
        return drawn;
    }

    CFontDIB font;
    CDIB target;
};

}  // namespace

TEST_F(StringLayoutTest, PenAdvancesWrapsAndStopsAtTheBottom) {
    const std::string wide = "　";  // one double-byte blank
    // endX and endY are the pen after the call. In the second case the pen goes from 30 to 40, the
    // right edge, and wraps to (20, 20); two more characters reach 40 again, so it ends at (20,
    // 40). A line fits while y + 20 is at most the bottom: 80 fits in 100, 90 does not.
    struct Case {
        const char* what;
        std::string text;
        int x, y;
        RECT area;
        int endX, endY;
        std::set<std::pair<int, int>> drawn;
    } cases[] = {
        {"a line that reaches the right edge wraps after its last character", "    ", 0, 0, {0, 0, 40, 100}, 0,
         20, {{0, 0}, {10, 0}, {20, 0}, {30, 0}}},
        {"the wrap goes to the area's left edge", "   ", 30, 0, {20, 0, 40, 100}, 20, 40,
         {{30, 0}, {20, 20}, {30, 20}}},
        {"a double-byte character at the edge is drawn where the pen stands, then wraps", wide + wide, 30, 0,
         {0, 0, 40, 100}, 20, 20, {{30, 0}, {0, 20}}},
        {"a first line that does not fit draws nothing and leaves the pen", "  ", 0, 90, {0, 0, 100, 100}, 0, 90,
         {}},
        {"a line ending exactly at the bottom is drawn", "  ", 0, 80, {0, 0, 100, 100}, 20, 80, {{0, 80}, {10, 80}}},
        {"a wrap onto a line ending at the bottom stops the text", "   ", 0, 60, {0, 0, 20, 100}, 0, 80,
         {{0, 60}, {10, 60}}},
        {"a 0 byte ends the text", std::string(" \0 ", 3), 0, 0, {0, 0, 100, 100}, 10, 0, {{0, 0}}},
        {"a lead byte in the last place takes the terminator along", " \x82", 0, 0, {0, 0, 100, 100}, 30, 0,
         {{0, 0}, {10, 0}}},
    };
    for (const Case& c : cases) {
        // Repaints the target, so that cells drawn by the previous case are not counted in this
        // one.
        SetUp();
        STRING_DRAW_PARAM request = Request(c.text, c.x, c.y, c.area);
        DrawStringWith(request, &font, nullptr);
        EXPECT_EQ(request.x, c.endX) << c.what;
        EXPECT_EQ(request.y, c.endY) << c.what;
        EXPECT_EQ(Drawn(), c.drawn) << c.what;
    }
}

TEST_F(StringLayoutTest, WithTheLineStartCheckTheRuleAloneWraps) {
    std::vector<std::pair<int, int>> asked;
    // The position is recorded before any move, so asked shows the pen as each character finds it.
    // The wrap comes at 30 + 20 = 50: the sixth character is asked about at (50, 0) but drawn at
    // (0, 20).
    LineStartRule rule = [&](const char*, int32_t& x, int32_t& y, int cellWidth, int lineHeight, const RECT& area) {
        EXPECT_EQ(cellWidth, 2 * kHalf);
        EXPECT_EQ(lineHeight, kLine);
        asked.push_back({x, y});
        if (x >= area.right + cellWidth) {
            x = area.left;
            y += lineHeight;
        }
    };
    // Characters run past the right edge (30) until the rule moves the pen on.
    STRING_DRAW_PARAM request = Request("      ", 0, 0, {0, 0, 30, 100}, 1);
    DrawStringWith(request, &font, rule);
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}}));
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {0, 20}}));
    EXPECT_EQ(request.x, 10);
    EXPECT_EQ(request.y, 20);
    // The bottom test follows the rule's move.
    SetUp();
    // A right edge of 0 makes the rule wrap at x = 20, so the first character moves at once from
    // (20, 60) to (0, 80). The third is moved to (0, 100), where no line fits, and the pen stays
    // there undrawn.
    request = Request("   ", 20, 60, {0, 0, 0, 100}, 1);
    DrawStringWith(request, &font, rule);
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{0, 80}, {10, 80}}));
    EXPECT_EQ(request.x, 0);
    EXPECT_EQ(request.y, 100);
}

TEST_F(StringLayoutTest, TextIsDrawnInTheRequestedColoursAndMode) {
    STRING_DRAW_PARAM request = Request("■", 0, 0, {0, 0, 100, 100});
    request.colour = 0xFF00FF00;
    // Blending leaves the background where the glyph has no coverage, hence the unchanged corner
    // pixel beside the fully coloured one inside the square.
    request.flags = kGlyphBlend;
    DrawStringWith(request, &font, nullptr);
    EXPECT_EQ(PixelAt(target, 4, 10), 0xFF00FF00u);
    EXPECT_EQ(PixelAt(target, 0, 0), kBackground);
    EXPECT_EQ(request.x, 20);
}

class StringSceneSkipTest : public ConfigFixture {};

TEST_F(StringSceneSkipTest, NothingIsDrawnWhileASceneSkipRuns) {
    StartWith({{"/Config/SceneSkip", 1}});
    CFontDIB font;
    font.Create("ＭＳ ゴシック");
    font.SetSize(20, 20);
    CDIB target;
    target.Create(100, 40);
    target.FillRect(0, 0, 100, 40, kBackground, 1);
    STRING_DRAW_PARAM request;
    request.text = "あいう";
    request.x = 5;
    request.y = 6;
    request.halfWidth = 10;
    request.lineHeight = 20;
    request.area = {0, 0, 100, 40};
    request.target = &target;
    DrawStringWith(request, &font, nullptr);
    // The whole bitmap is compared, and the pen must also stay put: skipped text takes up no
    // space.
    EXPECT_EQ(Pixels(target), std::vector<uint32_t>(100 * 40, kBackground));
    EXPECT_EQ(request.x, 5);
    EXPECT_EQ(request.y, 6);
    // Once the skip is over, the same request draws.
    App().GetConfigStore()->SetInt("/Config/SceneSkip", 0);
    DrawStringWith(request, &font, nullptr);
    // Three double-byte characters of 2 × 10 pixels move the pen from 5 to 65, short of the right
    // edge at 100, so nothing wraps.
    EXPECT_EQ(request.x, 65);
    EXPECT_NE(Pixels(target), std::vector<uint32_t>(100 * 40, kBackground));
}
