// The small command families in the running game: numbers drawn as text, the full-screen
// fade, settings read with a default's type, a family that only takes its arguments,
// waits that Ctrl ends or not, and the screen shake's copies.
#include <gtest/gtest.h>

#include <string>

#include "app/config_accessors.h"
#include "app/pelmor_app.h"
#include "app/xml_document.h"
#include "platform/win_defs.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "script/flag_set.h"
#include "script/func_small.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_vm.h"
#include "tests/script/script_fixture.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// Runs short scripts in a whole game and checks what they leave in the flags, layers, settings and
// stack. A script stores 1 in a value flag with Mark when it reaches a point; the test polls that
// flag through RunUntil and Marked, then looks at the document inside OnGameThread. Where the test
// must act in the middle of a script, the script loops on a flag until the test sets it. This call
// comes first in the scripts because Mark needs the value flags to exist.
const std::string kFlags = FamilyCall(14, 0, {100, 10, 10, 16});
// The script circles here instead of ending, so its state is still there when the test looks. The
// label may stand once in a script.
const std::string kIdle = "idle:\njmp idle\n";

// Value flag n is 1.
bool Marked(size_t n) {
    // Polling starts before the script has made its flags, so a missing store or a list that is
    // too short counts as not marked.
    FLAG_SET* flags = GetDocument()->GetFlagStore();
    return flags && flags->valueFlags.size() > n && flags->valueFlags[n].value == 1;
}
// stvf takes the index from the top of the stack and the value below it. Tests use the same order
// to keep a family's answer: the answer is already on the stack, and an index and stvf follow.
std::string Mark(int n) { return "push 1\npush " + std::to_string(n) + "\nstvf\n"; }

}  // namespace

// Width is a minimum that pads with zeros and never cuts: 1234 in width 2 stays whole. Negative
// widths pad nothing, and 40 is held to 32 digits. The number is read as unsigned, so -1 prints as
// 4294967295, and full-width digits, two bytes each, appear for 1 but not for 2.
TEST(FuncValueTest, NumbersInTheirWidthAndDigits) {
    struct Case {
        int32_t n, width, fullWidth;
        std::string text;
    } cases[] = {
        {7, 3, 0, "007"},
        {7, 3, 1, "\x82\x4F\x82\x4F\x82\x56"},
        {-1, 0, 0, "4294967295"},
        {1234, 2, 0, "1234"},
        {5, -4, 0, "5"},
        {5, 40, 0, std::string(31, '0') + "5"},
        {5, 0, 2, "5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CFuncValue::FormatNumber(c.n, c.width, c.fullWidth), c.text) << c.n << " " << c.width << " " << c.fullWidth;
}

TEST(FuncValueTest, ANumberIsDrawnAtThePenAndMovesIt) {
    // Half-width digits advance half a 28-pixel cell each, full-width ones a whole cell.
    // The pen's conversion (variables 34 and 35) moves it neither across nor down.
    for (int fullWidth : {0, 1}) {
        GameHarness game;
        // The pen starts at (100, 200) with a cell of 28 by 36. Variable 41 asks for three digits,
        // so the 7 is drawn as 007, and variable 40 chooses half or full width.
        game.SetStartScript(kFlags + FamilyCall(19, 0, {1, 1280, 720, -1, 0}) + FamilyCall(10, 0, {28, 28}) +
                            "push 1\npush 53\nstsv\npush 28\npush 30\nstsv\npush 36\npush 31\nstsv\n"
                            "push 28\npush 34\nstsv\npush 36\npush 35\nstsv\n"
                            "push 0xFFFFFF\npush 33\nstsv\npush 0\npush 46\nstsv\npush 0\npush 47\nstsv\n"
                            "push 1280\npush 48\nstsv\npush 720\npush 49\nstsv\npush 100\npush 50\nstsv\n"
                            "push 200\npush 51\nstsv\npush 3\npush 41\nstsv\npush " +
                            std::to_string(fullWidth) + "\npush 40\nstsv\n" + FamilyCall(11, 0, {7}) + Mark(1) +
                            kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
        int penX = 0, inked = 0;
        // The document is read on the game's own thread, and the results are copied to locals so
        // that the checks can follow outside.
        game.OnGameThread([&] {
            penX = GetDocument()->GetSystemInt(SV_PEN_X);
            ILayer* layer = GetDocument()->FindSpriteLayer(1)->GetLayer();
            for (int y = 200; y < 236; ++y)
                for (int x = 100; x < 100 + 3 * 28; ++x)
                    if (layer->GetPixel(x, y)[3] != 0) ++inked;
        });
        // Three digits move the pen from 100 to 100 + 3 * 14 = 142 in half width and to 100 + 3 *
        // 28 = 184 in full width.
        EXPECT_EQ(penX, 100 + 3 * (fullWidth ? 28 : 14)) << fullWidth;
        EXPECT_GT(inked, 30) << fullWidth;
    }
}

// A number in a line is drawn as the story text around it is: on the line's baseline (the
// pen's conversion down, 40 - 34 = 6 pixels here) and with the text's outline. 「あと３日」
// written as one text and as text, number and text ink the same pixels.
TEST(FuncValueTest, ANumberInALineSitsOnItsBaselineWithTheTextsOutline) {
    auto set = [](int variable, long long value) {
        return "push " + std::to_string(value) + "\npush " + std::to_string(variable) + "\nstsv\n";
    };
    GameHarness game;
    // The whole text is written at y = 100 and the pieces at y = 300, both from x = 100. Variable
    // 40 makes the digit full-width to match the one in the text, and variable 41 is 0 so that no
    // zeros are added.
    game.SetStartScript(kFlags + FamilyCall(19, 0, {1, 1280, 720, -1, 0}) + FamilyCall(10, 0, {28, 28}) + set(53, 1) +
                        set(30, 28) + set(31, 40) + set(34, 28) + set(35, 34) + set(29, 2) + set(32, 0) +
                        set(33, 0xFFFFFF) + set(46, 0) + set(47, 0) + set(48, 1280) + set(49, 720) + set(40, 1) +
                        set(41, 0) + set(50, 100) + set(51, 100) + "text \"" + U8(u8"あと３日") + "\"\n" +
                        set(50, 100) + set(51, 300) + "text \"" + U8(u8"あと") + "\"\n" + FamilyCall(11, 0, {3}) +
                        "text \"" + U8(u8"日") + "\"\n" + Mark(1) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
    int differing = 0, inked = 0;
    game.OnGameThread([&] {
        ILayer* layer = GetDocument()->FindSpriteLayer(1)->GetLayer();
        // The area starts 10 pixels above and to the left of the pen and ends one cell after the
        // four characters, so that the outline is compared too.
        for (int y = 90; y < 160; ++y)
            for (int x = 90; x < 100 + 5 * 28; ++x) {
                const auto* whole = reinterpret_cast<const uint32_t*>(layer->GetPixel(x, y));
                // The same spot in the second line, which was written 200 pixels lower.
                const auto* parts = reinterpret_cast<const uint32_t*>(layer->GetPixel(x, y + 200));
                inked += (*whole >> 24) != 0;
                differing += *whole != *parts;
            }
    });
    // Two blank areas would also be equal, so the comparison counts only if enough was drawn.
    EXPECT_GT(inked, 300);
    EXPECT_EQ(differing, 0);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(FuncScreenTest, TheFadeWithFramesBelowOneIsImmediate) {
    // Black at once, then sub-command 1 with the frames; 4 tells whether it shows. Eight
    // frames of 15 ms take their time; -5 is taken as 0, no frames to wait for.
    for (int frames : {-5, 8}) {
        GameHarness game;
        // Sub-command 4 is asked before and after the fade, and its answers are kept in flags 2
        // and 3. Mark(1) and Mark(4) enclose the fade, so the time between them is the time the
        // script waited for it.
        game.SetStartScript(kFlags + FamilyCall(20, 0, {0, 0}) + FamilyCall(20, 4) + "push 2\nstvf\n" + Mark(1) +
                            FamilyCall(20, 1, {frames}) + FamilyCall(20, 4) + "push 3\nstvf\n" + Mark(4) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
        const uint32_t start = game.Now();
        ASSERT_TRUE(game.RunUntil([] { return Marked(4); }, 2000));
        if (frames < 0)
            EXPECT_LT(game.Now() - start, 60u);
        else
            EXPECT_GE(game.Now() - start, 8 * 15u);
        int before = -1, after = -1;
        game.OnGameThread([&] {
            before = GetDocument()->GetFlagStore()->valueFlags[2].value;
            after = GetDocument()->GetFlagStore()->valueFlags[3].value;
        });
        EXPECT_EQ(before, 1) << frames;
        EXPECT_EQ(after, 0) << frames;
    }
}

TEST(FuncXmlTest, ASettingIsReadAsTheDefaultsType) {
    GameHarness game;
    // The script waits for flag 9 so that the setting exists before it is read. A read pushes the
    // default, the path and sub-command 0; the kind of the default decides the kind of the answer.
    // Sub-command 1 stores the value pushed before the path.
    game.SetStartScript(kFlags + "wait:\npush 9\nldvf\njz wait\n" + "push 5\npushs \"/Config/Test/Value\"\npush 0\npush 25\nfamily\n" +
                        "push 2\nstvf\n" + "pushs \"none\"\npushs \"/Config/Test/Value\"\npush 0\npush 25\nfamily\n" +
                        "push 3\nstvf\n" + "push 5\npushs \"/Config/Test/Missing\"\npush 0\npush 25\nfamily\n" +
                        "push 4\nstvf\n" + "push 77\npushs \"/Config/Test/Stored\"\npush 1\npush 25\nfamily\n" + Mark(1) +
                        kIdle);
    ASSERT_TRUE(game.Start());
    game.OnGameThread([] {
        g_App.GetConfigStore()->SetString("/Config/Test/Value", "12abc");
        GetDocument()->GetFlagStore()->valueFlags[9] = SCRIPT_VALUE::Integer(1);
    });
    ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
    game.OnGameThread([] {
        const std::vector<SCRIPT_VALUE>& v = GetDocument()->GetFlagStore()->valueFlags;
        EXPECT_EQ(v[2].type, SCRIPT_VALUE::kInteger);
        EXPECT_EQ(v[2].value, 12) << "the numeric reading of the stored text";
        EXPECT_EQ(v[3].type, SCRIPT_VALUE::kString);
        EXPECT_EQ(v[3].text, "12abc");
        EXPECT_EQ(v[4].value, 5);
        // The fallback of 0 differs from 77, so the value must have been stored.
        EXPECT_EQ(GetConfigInt("/Config/Test/Stored", 0), 77);
    });
}

TEST(FuncAnimeTest, TakesItsArgumentsAndSubCommandSixNone) {
    // Three numbers are on the stack before the call. Sub-command 0 takes one, 1 and 9 take two,
    // and 6 and 7 leave all three.
    struct Case {
        int sub;
        size_t left;
    } cases[] = {{0, 2}, {1, 1}, {9, 1}, {6, 3}, {7, 3}};
    for (const Case& c : cases) {
        GameHarness game;
        game.SetStartScript(kFlags + "push 1\npush 2\npush 3\npush " + std::to_string(c.sub) + "\npush 13\nfamily\n" +
                            Mark(1) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
        size_t left = 0;
        // Mark uses up both numbers it pushes, so the count is what the family left.
        game.OnGameThread([&] { left = GetDocument()->GetScriptVM()->GetStack().size(); });
        EXPECT_EQ(left, c.left) << c.sub;
    }
}

TEST(FuncWaitTest, CtrlEndsOnlyTheSkippableWait) {
    for (int sub : {0, 1}) {
        GameHarness game;
        game.SetStartScript(kFlags + Mark(1) + FamilyCall(28, sub, {1000, 1}) + Mark(2) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
        const uint32_t start = game.Now();
        // The key goes down once the script has passed Mark(1), so the wait of 1000 ms is what it
        // can cut short. Sub-command 1 must end within 20 ms; sub-command 0 must run its full
        // time.
        game.HoldKey(VK_LCONTROL);
        ASSERT_TRUE(game.RunUntil([] { return Marked(2); }, 3000));
        if (sub == 1)
            EXPECT_LE(game.Now() - start, 20u);
        else
            EXPECT_GE(game.Now() - start, 999u);
    }
}

TEST(FuncShakeTest, TwoCopiesTrembleBetweenBeginAndEndAndAStepAloneDoesNothing) {
    GameHarness game;
    // The first step comes before sub-command 0 has made the copies and must create nothing. After
    // flag 9 the shake begins and takes two steps, and after flag 10 it is ended twice, where the
    // second end finds nothing left to remove.
    game.SetStartScript(kFlags + FamilyCall(3, 1, {8, 6}) + Mark(1) + "wait1:\npush 9\nldvf\njz wait1\n" +
                        FamilyCall(3, 0) + FamilyCall(3, 1, {8, 6}) + FamilyCall(3, 1, {-4, 2}) + Mark(2) +
                        "wait2:\npush 10\nldvf\njz wait2\n" + FamilyCall(3, 2) + FamilyCall(3, 2) + Mark(3) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Marked(1); }, 2000));
    game.OnGameThread([] {
        EXPECT_EQ(GetDocument()->FindSpriteLayer(100), nullptr);
        EXPECT_EQ(GetDocument()->FindSpriteLayer(101), nullptr);
        GetDocument()->GetFlagStore()->valueFlags[9] = SCRIPT_VALUE::Integer(1);
    });
    const uint32_t start = game.Now();
    ASSERT_TRUE(game.RunUntil([] { return Marked(2); }, 2000));
    // Each step makes the script wait, so two steps take at least twice kStepMs.
    EXPECT_GE(game.Now() - start, 2 * CFuncShake::kStepMs);
    game.OnGameThread([] {
        CSpriteLayer* front = GetDocument()->FindSpriteLayer(100);
        CSpriteLayer* back = GetDocument()->FindSpriteLayer(101);
        // A failed ASSERT leaves just this lambda. Flag 10 is then never set, and the wait for
        // Mark(3) below fails as well.
        ASSERT_NE(front, nullptr);
        ASSERT_NE(back, nullptr);
        // The position is the last step's own offset, not a sum: after (8, 6) and (-4, 2) it is -4
        // and not 4.
        EXPECT_EQ(front->GetPosition().x, -4);
        EXPECT_EQ(front->GetPosition().y, 2);
        // The back copy went halfway back from where it was: (0, 0), then (0, 0) again.
        EXPECT_EQ(back->GetPosition().x, 0);
        EXPECT_TRUE(front->IsVisible());
        EXPECT_EQ(front->GetPriority(), 1);
        EXPECT_EQ(back->GetPriority(), 0);
        ILayer* layer = front->GetLayer();
        layer->Lock();
        // Read at the centre of the picture, with the layer locked for the access: the front copy
        // is half transparent (128 of 255), so the back copy shows through.
        EXPECT_EQ(layer->GetPixel(640, 360)[3], 128);
        layer->Unlock();
        GetDocument()->GetFlagStore()->valueFlags[10] = SCRIPT_VALUE::Integer(1);
    });
    ASSERT_TRUE(game.RunUntil([] { return Marked(3); }, 2000));
    game.OnGameThread([] {
        EXPECT_EQ(GetDocument()->FindSpriteLayer(100), nullptr);
        EXPECT_EQ(GetDocument()->FindSpriteLayer(101), nullptr);
    });
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
