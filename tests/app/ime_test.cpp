/*
 * Drives CIme with the window messages that accompany text composition, while the plat::ImeSet
 * calls supply the text those messages announce. The fixture ties an edit with a six-byte limit to
 * the view's window and begins input, without which the messages are answered with 0. Each test
 * then reads back the text, clauses or state that a message leaves.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "app/ime.h"
#include "platform/ime.h"
#include "tests/app/view_fixture.h"

TEST(GetSjisPrefixLengthTest, NeverEndsInsideACharacter) {
    struct Case {
        const char* text;
        // A count in bytes; -1 takes the whole text with its terminator, so "abc" gives 4, while
        // -2 gives 0.
        int n;
        // For "あい" with n = 3 the third byte is only the first half of い, so the result falls back
        // to 2.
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
    void Compose(const char* utf8, int cursor, int selected) {
        // The start message is sent only for the first text; later calls update the composition
        // under way.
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
    EXPECT_LE(ime.GetCursor(), 5);
    EXPECT_FALSE(ime.IsConverting());
    // Clause offsets beyond the limit stop at the limit.
    std::vector<int32_t> clauses = ime.GetClauses();
    ASSERT_FALSE(clauses.empty());
    // The text was cut to 5 bytes, yet the last offset is 6, so a clause may end past the text.
    EXPECT_EQ(clauses.back(), 6);
}

TEST_F(ImeFixture, ConvertingWhileTheCursorLiesInsideTheText) {
    Compose(reinterpret_cast<const char*>(u8"かな"), 0, 1);
    EXPECT_TRUE(ime.IsConverting());
    // Offsets are in bytes, the selection in characters: one selected kana puts the boundary at 2.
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
    // Without a GCS flag the message brings no text, so "ab" is dropped, not kept as a result.
    Send(WM_IME_COMPOSITION, 0, 0);
    EXPECT_EQ(ime.GetState(), 2);
    EXPECT_EQ(ime.GetCompositionText(), "");
}

TEST_F(ImeFixture, NothingIsAnsweredWhileInactive) {
    ime.EndInput();
    EXPECT_EQ(Send(WM_IME_STARTCOMPOSITION), 0);
}
