// Values and the opcodes that compute with them, run by the machine: arithmetic that
// wraps and never traps, the mixed-type rules of addition and comparison, logical
// operators that test for exactly 1, and the word store's clamp.
#include "tests/script/script_fixture.h"

namespace {

struct ValueCase {
    const char* source;
    SCRIPT_VALUE expected;
};

}  // namespace

class ScriptValueTest : public ScriptFixture {};

TEST_F(ScriptValueTest, OpcodesComputeTheDesignsValues) {
    flags().wordFlags.resize(2);
    const ValueCase cases[] = {
        {"push 7\npush 2\nsub", {0, 5}},
        {"push -7\npush 2\ndiv", {0, -3}},
        {"push -7\npush 2\nmod", {0, -1}},
        {"push 6\npush 7\nmul", {0, 42}},
        {"push 2\npush 1\nland", {0, 0}},
        {"push 1\npush 1\nland", {0, 1}},
        {"push 2\npush 0\nlor", {0, 0}},
        {"push 0\npush 1\nlor", {0, 1}},
        {"push 12\npush 10\nand", {0, 8}},
        {"push 12\npush 10\nor", {0, 14}},
        {"pushs \"a\"\npush 1\nand", {0, 0}},
        // Bit operators want two integers: a string on either side gives the empty value.
        {"push 12\npushs \"a\"\nor", {0, 0}},
        {"pushs \"a\"\npush 12\nor", {0, 0}},
        {"push 12\npushs \"a\"\nand", {0, 0}},
        {"push -1\npush 0\nlt", {0, 1}},
        {"push -1\npush 0\ngt", {0, 0}},
        {"push 3\npush 3\nle", {0, 1}},
        {"push 2\npush 3\nge", {0, 0}},
        // Comparisons look at the integers whatever the types; equality at the types first.
        {"pushs \"z\"\npush 0\nge", {0, 1}},
        {"push 0\npushs \"\"\neq", {0, 0}},
        {"pushs \"ab\"\npushs \"ab\"\neq", {0, 1}},
        {"pushs \"ab\"\npushs \"ac\"\nne", {0, 1}},
        {"push 5\npush 5\nne", {0, 0}},
        // Addition follows its left operand.
        {"pushs \"ab\"\npush 5\nadd", {1, 0, "ab"}},
        {"push 5\npushs \"ab\"\nadd", {0, 5}},
        {"pushs \"ab\"\npushs \"cd\"\nadd", {1, 0, "abcd"}},
        {"pushs \"x\"\npush 1\nsub", {0, 0}},
        // Nothing a script computes stops the program.
        {"push 5\npush 0\ndiv", {0, 0}},
        {"push 5\npush 0\nmod", {0, 0}},
        {"push -2147483648\npush -1\ndiv", {0, INT32_MIN}},
        {"push -2147483648\npush -1\nmod", {0, 0}},
        {"push 2147483647\npush 1\nadd", {0, INT32_MIN}},
        {"push -2147483648\npush 1\nsub", {0, INT32_MAX}},
        {"push 65536\npush 65536\nmul", {0, 0}},
        {"push 4294967295", {0, -1}},
        // The word store keeps the low 16 bits of a value clamped at 0.
        {"push -5\npush 0\nstwf\npush 0\nldwf", {0, 0}},
        {"push 70000\npush 1\nstwf\npush 1\nldwf", {0, 4464}},
    };
    for (const ValueCase& c : cases) {
        vm().ClearStack();
        EXPECT_EQ(Run(Make(std::string(c.source) + "\nend\n")), CPelmorDoc::DOCUMENT_END_SCRIPT) << c.source;
        ASSERT_EQ(vm().GetStack().size(), 1u) << c.source;
        EXPECT_EQ(Top(), c.expected) << c.source << " gave {" << Top().type << ", " << Top().value << ", " << Top().text << "}";
    }
    EXPECT_TRUE(Messages().empty());
}

TEST(ScriptValueBits, AStringOperandGivesTheEmptyValueWhateverItsInteger) {
    // A string read back from a save keeps the integer it was written with.
    const SCRIPT_VALUE text(1, 12, "a"), number = SCRIPT_VALUE::Integer(10);
    for (const auto& [l, r] : {std::pair{text, number}, std::pair{number, text}, std::pair{text, text}}) {
        EXPECT_EQ(SCRIPT_VALUE::BitAnd(l, r), SCRIPT_VALUE()) << l.type << r.type;
        EXPECT_EQ(SCRIPT_VALUE::BitOr(l, r), SCRIPT_VALUE()) << l.type << r.type;
    }
}

TEST_F(ScriptValueTest, RandomFollowsTheMersenneTwisterOfItsSeed) {
    vm().SetRandomSeed(20240611);
    ASSERT_EQ(Run(Make("push 100\nrand\npush 100\nrand\npush 0\nrand\npush -1\nrand\nend\n")), 1);
    std::mt19937 reference(20240611);
    uint32_t first = reference(), second = reference();
    reference();  // n = 0 still takes a draw
    uint32_t fourth = reference();
    ASSERT_EQ(vm().GetStack().size(), 4u);
    EXPECT_EQ(vm().GetStack()[0].value, static_cast<int32_t>(first % 100));
    EXPECT_EQ(vm().GetStack()[1].value, static_cast<int32_t>(second % 100));
    EXPECT_EQ(vm().GetStack()[2].value, 0);
    EXPECT_EQ(vm().GetStack()[3].value, static_cast<int32_t>(fourth % 0xFFFFFFFFu));  // n taken as unsigned
}

TEST_F(ScriptValueTest, PoppingAnEmptyStackIsShownAndGivesTheDefault) {
    ASSERT_EQ(Run(Make("push 3\nadd\nend\n")), 1);
    EXPECT_EQ(Top(), SCRIPT_VALUE(0, 3));
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "スタックが存在しません(0)\ntest.mes");
}
