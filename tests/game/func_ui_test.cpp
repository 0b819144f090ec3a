// The window and input family (26) in the running game: waiting for a click or for a
// time that Ctrl, Shift and the skips cut short, asking the input singleton, and the
// input singleton's skip switches.
#include <gtest/gtest.h>

#include "frame/input.h"
#include "platform/win_defs.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"
#include "tests/script/script_fixture.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// Value flag 1 := 1 marks the wait's start and value flag 2 := 1 its end; then the game
// idles.
std::string Waiting(int t, bool skipIgnored = false) {
    std::string source = FamilyCall(14, 0, {100, 10, 10, 8});
    if (skipIgnored) source += "push 55\nldsv\npush 0x4000\nor\npush 55\nstsv\n";
    return source + "push 1\npush 1\nstvf\n" + FamilyCall(26, 0, {t}) + "push 1\npush 2\nstvf\nidle:\njmp idle\n";
}

int32_t ValueFlag(GameHarness& game, size_t n) {
    int32_t value = 0;
    game.OnGameThread([&] { value = GetDocument()->GetFlagStore()->valueFlags[n].value; });
    return value;
}

bool ValueFlagSet(size_t n) {
    FLAG_SET* flags = GetDocument()->GetFlagStore();
    return flags && flags->valueFlags.size() > n && flags->valueFlags[n].value == 1;
}

// How long the wait took, from its start to its end.
uint32_t WaitLength(GameHarness& game) {
    EXPECT_TRUE(game.RunUntil([] { return ValueFlagSet(1); }, 2000));
    const uint32_t start = game.Now();
    EXPECT_TRUE(game.RunUntil([] { return ValueFlagSet(2); }, 5000));
    return game.Now() - start;
}

}  // namespace

TEST(FuncUiTest, ATimedWaitEndsAtOnceUnderCtrlUnlessSkipsAreIgnored) {
    struct Case {
        bool ctrl, ignored;
        uint32_t least, most;
    } cases[] = {{false, false, 500, 502}, {true, false, 0, 2}, {true, true, 500, 502}};
    for (const Case& c : cases) {
        GameHarness game;
        game.SetStartScript(Waiting(500, c.ignored));
        ASSERT_TRUE(game.Start());
        if (c.ctrl) game.HoldKey(VK_LCONTROL);
        const uint32_t length = WaitLength(game);
        EXPECT_GE(length, c.least) << c.ctrl << c.ignored;
        EXPECT_LE(length, c.most) << c.ctrl << c.ignored;
    }
}

TEST(FuncUiTest, AClickWaitEndsWithTheClicksRelease) {
    GameHarness game;
    game.SetStartScript(Waiting(0));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return ValueFlagSet(1); }, 2000));
    game.RunFor(300);
    EXPECT_EQ(ValueFlag(game, 2), 0) << "still waiting";
    game.Click(100, 100, 120);
    game.RunFor(100);
    EXPECT_EQ(ValueFlag(game, 2), 0) << "pressed, not released";
    game.RunFor(100);
    EXPECT_EQ(ValueFlag(game, 2), 1);
}

TEST(FuncUiTest, InputsAndTheSkipSwitches) {
    GameHarness game;
    game.SetStartScript(FamilyCall(14, 0, {10, 10, 10, 8}) + "wait:\npush 1\nldvf\njz wait\n" + FamilyCall(26, 1, {259}) +
                        "push 3\nstvf\n" + FamilyCall(26, 4, {5}) + "push 1\npush 2\nstvf\nidle:\njmp idle\n");
    ASSERT_TRUE(game.Start());
    game.HoldKey(VK_LCONTROL);
    game.OnGameThread([] { GetDocument()->GetFlagStore()->valueFlags[1] = SCRIPT_VALUE::Integer(1); });
    ASSERT_TRUE(game.RunUntil([] { return ValueFlagSet(2); }, 2000));
    EXPECT_EQ(ValueFlag(game, 3), 1) << "Ctrl (259) was held";
    int skip = 0, readSkip = 0;
    game.OnGameThread([&] {
        skip = GetInput()->GetSkip();
        readSkip = GetInput()->GetReadSkip();
    });
    EXPECT_EQ(skip, 1);
    EXPECT_EQ(readSkip, 1);
    game.ReleaseKey(VK_LCONTROL);
}
