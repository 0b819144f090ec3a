/*
 * Drives the text entry through window messages, as the system's input method would, and checks
 * what it keeps, copies and draws. A test first puts a composition or result into the platform
 * layer and then sends the message that makes CIme fetch it. Text goes in as UTF-8 and comes back
 * as Shift-JIS, so limits and clause offsets count bytes. The run tests also draw: Run calls the
 * renderer's RedrawNow for a frame, and the callback there records that frame and feeds the next
 * composition, or ends it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/render_control.h"
#include "platform/ime.h"
#include "render/ime.h"
#include "render/sprite_layer.h"
#include "tests/frame/view_fixture.h"

TEST(GetSjisPrefixLengthTest, NeverEndsInsideACharacter) {
    // A length of -1 takes the whole text with its terminator, so "abc" gives 4, while -2 gives 0.
    // A cut inside a character goes back to its start: 3 bytes of two double-byte characters give
    // 2, and a lone lead byte gives 0.
    struct Case {
        const char* text;
        int n;
        int expected;
    } cases[] = {
        {"abc", 2, 2},       {"あい", 3, 2},  {"あい", 4, 4},   {"aあ", 2, 1},  {"abc", -1, 4},
        {"abc", -2, 0},      {"abc", 10, 3},  {"ab\0cd", 5, 2}, {"", 3, 0},     {"\x82", 1, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetSjisPrefixLength(c.text, c.n), c.expected) << c.text << " " << c.n;
}

class ImeFixture : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        ime.Create(hwnd);
        edit.maxLength = 6;
        edit.buffer = buffer;
        edit.bufferSize = sizeof buffer;
        ime.BeginInput(&edit);
    }
    void TearDown() override {
        ime.EndInput();
        ViewFixture::TearDown();
    }
    // Only the first call starts a composition; later calls in the same test update the running
    // one. cursor and selected count characters, not bytes.
    void Compose(const char* utf8, int cursor, int selected) {
        if (!ime.IsComposing()) {
            plat::ImeSetComposing(true);
            Send(WM_IME_STARTCOMPOSITION);
        }
        plat::ImeSetComposition(utf8, cursor, selected);
        Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPCLAUSE | GCS_CURSORPOS | GCS_DELTASTART);
    }

    CIme ime;
    IME_EDIT edit;
    char buffer[16];
};

TEST_F(ImeFixture, CompositionIsCutToTheLimitOnACharacterBoundary) {
    // Seven bytes of text ("a" and three double-byte characters) against a limit of six.
    Compose(reinterpret_cast<const char*>(u8"aかなに"), 4, 0);
    EXPECT_EQ(ime.GetState(), 1);
    EXPECT_EQ(ime.GetCompositionText(), "aかな");
    // The cursor came in after all four characters, at byte 7, and must not stay behind the end of
    // the cut text, which has 5 bytes.
    EXPECT_LE(ime.GetCursor(), 5);
    EXPECT_FALSE(ime.IsConverting());
    // Clause offsets beyond the limit stop at the limit.
    std::vector<int32_t> clauses = ime.GetClauses();
    ASSERT_FALSE(clauses.empty());
    // The end offset 7 becomes 6, the limit, and not 5, the length of the cut text.
    EXPECT_EQ(clauses.back(), 6);
}

TEST_F(ImeFixture, ConvertingWhileTheCursorLiesInsideTheText) {
    Compose(reinterpret_cast<const char*>(u8"かな"), 0, 1);
    EXPECT_TRUE(ime.IsConverting());
    // Byte offsets: the one selected character ends at 2, the text at 4.
    EXPECT_EQ(ime.GetClauses(), (std::vector<int32_t>{0, 2, 4}));
}

TEST_F(ImeFixture, ResultFinishesTheEntryAndIsCut) {
    Send(WM_IME_STARTCOMPOSITION);
    plat::ImeSetResult(reinterpret_cast<const char*>(u8"漢字変換"));  // eight bytes
    Send(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTCLAUSE);
    EXPECT_EQ(ime.GetState(), 2);
    EXPECT_EQ(ime.GetCompositionText(), "漢字変");
    // A finished entry ignores further compositions.
    EXPECT_EQ(Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR), 0);
    Send(WM_IME_ENDCOMPOSITION);
    EXPECT_FALSE(ime.IsComposing());
}

TEST_F(ImeFixture, AnEmptiedCompositionFinishesEmpty) {
    Compose("ab", 2, 0);
    // No flag is set, so the message brings no text, and the entry finishes without the "ab" it
    // held.
    Send(WM_IME_COMPOSITION, 0, 0);
    EXPECT_EQ(ime.GetState(), 2);
    EXPECT_EQ(ime.GetCompositionText(), "");
}

TEST_F(ImeFixture, NothingIsAnsweredWhileInactive) {
    // TearDown calls EndInput again, so a second call must do no harm.
    ime.EndInput();
    EXPECT_EQ(Send(WM_IME_STARTCOMPOSITION), 0);
}

namespace {

// A renderer that runs the test's next step each time the IME presents a frame.
struct SteppingRenderer : IRenderControl {
    CCriticalSection lock;
    std::function<void()> onRedraw;
    ICriticalSection* GetRenderLock() override { return &lock; }
    void RedrawNow() override {
        if (onRedraw) onRedraw();
    }
};

uint32_t PixelOf(ILayer& layer, int x, int y) {
    uint32_t pixel;
    std::memcpy(&pixel, layer.GetBits() + layer.GetPixelOffset(x, y), 4);
    return pixel;
}

}  // namespace

// The band's right limit is 100 pixels, its height 24, cells 20 wide; Run draws from
// x = 0.
class ImeRunFixture : public ImeFixture {
protected:
    void SetUp() override {
        ImeFixture::SetUp();
        // Twenty pixels wider than the band, so that drawing past the limit would show in the last
        // two half cells.
        layer.Create(0, 0, 120, 24, -1);
        edit.fontWidth = 20;
        edit.fontHeight = 20;
        edit.cellWidth = 20;
        edit.textColor = 0xFFFFFF;
        edit.backColor = 0x000040;
        edit.clauseTextColor = 0xFFFF00;
        edit.clauseBackColor = 0x800000;
        edit.top = 0;
        edit.right = 100;
        edit.bottom = 24;
        edit.maxLength = 16;
        edit.target = &layer;
        // The base fixture has already begun an entry with a limit of 6; this call begins one with
        // the drawing settings in place.
        ime.BeginInput(&edit);
        SetRenderControl(&renderer);
    }
    // The band's background under each half cell (row 22 lies below the glyphs).
    std::vector<uint32_t> Backgrounds() {
        std::vector<uint32_t> out;
        for (int x = 5; x < 120; x += 10) out.push_back(PixelOf(layer, x, 22));
        return out;
    }
    int InkedPixels(uint32_t colour) {
        int n = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 100; ++x) n += (PixelOf(layer, x, y) & 0xFFFFFF) == colour;
        return n;
    }

    CSpriteLayer layer;
    SteppingRenderer renderer;
};

TEST_F(ImeRunFixture, CompositionIsDrawnAndCopiedWithTheConvertedClauseHighlighted) {
    // Drawing makes the colours opaque; 0 is what the new layer holds where nothing was drawn.
    const uint32_t back = 0xFF000040, clause = 0xFF800000, none = 0;
    std::vector<std::vector<uint32_t>> frames;
    std::vector<std::string> buffers;
    int step = 0;
    // Called from inside Run, once per frame; the fourth call ends the composition, and that lets
    // Run return.
    renderer.onRedraw = [&] {
        frames.push_back(Backgrounds());
        buffers.push_back(buffer);
        switch (step++) {
        case 0:
            EXPECT_GT(InkedPixels(0xFFFFFF), 20);
            Compose(reinterpret_cast<const char*>(u8"かな漢字"), 2, 2);  // converting the last two
            break;
        case 1:
            EXPECT_GT(InkedPixels(0xFFFF00), 20);
            Compose(reinterpret_cast<const char*>(u8"かな漢字a"), 5, 0);  // accepted, typing on
            break;
        case 2: Compose(reinterpret_cast<const char*>(u8"かな漢字ab"), 6, 0); break;
        default: Send(WM_IME_ENDCOMPOSITION);
        }
    };
    Compose(reinterpret_cast<const char*>(u8"かなa"), 3, 0);
    ime.Run(0, 100);
    ASSERT_EQ(frames.size(), 4u);
    EXPECT_EQ(frames[0], (std::vector<uint32_t>{back, back, back, back, back, none, none, none, none, none, none, none}));
    // The two characters before the clause take half cells 0 to 3, the two selected ones 4 to 7.
    EXPECT_EQ(frames[1], (std::vector<uint32_t>{back, back, back, back, clause, clause, clause, clause, none, none, none,
                                                none}));
    // Leaving the conversion copies the text but leaves the layer as it was, until the
    // text changes again.
    EXPECT_EQ(frames[2], frames[1]);
    EXPECT_EQ(frames[3], (std::vector<uint32_t>{back, back, back, back, back, back, back, back, back, back, none, none}));
    EXPECT_EQ(buffers, (std::vector<std::string>{"かなa", "かな漢字", "かな漢字a", "かな漢字ab"}));
}

TEST_F(ImeRunFixture, OnlyWhatFitsTheBandIsCopiedAndDrawnAndNeverHalfACharacter) {
    renderer.onRedraw = [&] { Send(WM_IME_ENDCOMPOSITION); };
    // Nine bytes against eight half cells: the fifth double-byte character does not fit.
    Compose(reinterpret_cast<const char*>(u8"aかなにぬね"), 11, 0);
    ime.Run(0, 80);
    // The "a" and three double-byte characters take 7 half cells; the next character would need
    // the eighth and ninth, so it is dropped whole and the eighth stays undrawn.
    EXPECT_STREQ(buffer, "aかなに");
    EXPECT_EQ(ime.GetCompositionText(), "aかなに");
    const uint32_t back = 0xFF000040, none = 0;
    EXPECT_EQ(Backgrounds(), (std::vector<uint32_t>{back, back, back, back, back, back, back, none, none, none, none,
                                                     none}));
}
