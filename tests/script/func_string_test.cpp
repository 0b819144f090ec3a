/*
 * Draws short strings through CFuncString onto a small bitmap and checks which cells changed and
 * where the pen stopped. SetUp fills the bitmap with one colour, and Request aims a drawing at it.
 * Drawn then reads the result back, so it must run after DrawString.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>

#include "render/dib.h"
#include "render/font_dib.h"
#include "script/func_string.h"
#include "tests/script/script_fixture.h"

namespace {

constexpr uint32_t kBackground = 0xFF204060;

class FuncStringTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        font.Create("ＭＳ ゴシック");
        font.SetSize(10, 20);  // a cell as wide as a half cell: each character changes its own
        // Wider than the 40-pixel text area, so a character placed past the edge still leaves a
        // mark.
        target.Create(100, 60);
        target.FillRect(0, 0, 100, 60, kBackground, 1);
    }
    STRING_DRAW_PARAM Request(const char* text) {
        STRING_DRAW_PARAM request;
        request.text = text;
        request.halfWidth = 10;
        request.lineHeight = 20;
        request.area = {0, 0, 40, 60};
        request.lineStartCheck = 1;
        request.target = &target;
        return request;
    }
    // The pen positions at which characters were drawn.
    std::set<std::pair<int, int>> Drawn() {
        std::set<std::pair<int, int>> drawn;
        // Samples one pixel per 10 × 20 cell, its top left corner.
        for (int y = 0; y < 60; y += 20)
            for (int x = 0; x < 100; x += 10) {
                uint32_t pixel;
                std::memcpy(&pixel, target.GetPixel(x, y), 4);
                if (pixel != kBackground) drawn.insert({x, y});
            }
        return drawn;
    }

    CFontDIB font;
    CDIB target;
};

}  // namespace

TEST_F(FuncStringTest, TheMachinesLineStartRuleKeepsClosingMarksOnTheirLine) {
    STRING_DRAW_PARAM request = Request("ああああ。");
    CFuncString().DrawString(request, &font);
    // The third character wraps; the full stop after the fourth stays past the edge.
    EXPECT_EQ(Drawn(), (std::set<std::pair<int, int>>{{0, 0}, {20, 0}, {0, 20}, {20, 20}, {40, 20}}));
    // The full stop starts at 40 and advances two half widths: 40 + 2 * 10 = 60.
    EXPECT_EQ(request.x, 60);
    EXPECT_EQ(request.y, 20);
    EXPECT_EQ(vm().GetLineStartHold(), 0);
}

TEST_F(FuncStringTest, WithoutAFontNothingIsDrawn) {
    STRING_DRAW_PARAM request = Request("あ");
    // A nonzero start would reveal a pen reset to 0.
    request.x = 7;
    CFuncString().DrawString(request);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(request.x, 7);
}
