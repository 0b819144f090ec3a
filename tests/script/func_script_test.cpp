// The script family: jump, call and attach between the scripts of the archive.
#include "core/exceptions.h"
#include "tests/script/script_fixture.h"

namespace {

class FuncScriptTest : public ScriptFixture {};

std::vector<int32_t> Values(const std::vector<SCRIPT_VALUE>& stack) {
    std::vector<int32_t> values;
    for (const SCRIPT_VALUE& v : stack) values.push_back(v.value);
    return values;
}

}  // namespace

TEST_F(FuncScriptTest, JumpCallAndAttachPassControlAndTreatTheStackAsTheyShould) {
    struct Case {
        int sub;
        std::vector<int32_t> stack;  // after both scripts ran: 7 before the change, 5 in b, 9 after it
        std::string name;            // the flag store's script name
        size_t attached;
    };
    const Case cases[] = {
        {0, {5}, "b.mes", 0},        // a jump: nothing to come back to
        {1, {5, 9}, "b.mes", 0},     // a call: back after it, the 7 gone
        {2, {7, 5, 9}, "a.mes", 1},  // an attach keeps the stack and is not named
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sub);
        NewDocument();
        PackScripts({{"A.MES", "push 7\npushs \"b.mes\"\n" + FamilyCall(21, c.sub) + "push 9\nend\n"},
                     {"B.MES", "push 5\nend\n"}});
        EXPECT_EQ(Run(doc->LoadScript("a.mes")), CPelmorDoc::DOCUMENT_END_SCRIPT);
        EXPECT_EQ(Values(vm().GetStack()), c.stack);
        EXPECT_EQ(flags().scriptName, c.name);
        EXPECT_EQ(doc->GetAttachedScripts().size(), c.attached);
        EXPECT_EQ(doc->GetCurrentScript(), nullptr);
    }
}

TEST_F(FuncScriptTest, AScriptThatIsNotThereEndsPlayWithItsName) {
    PackScripts({{"A.MES", "pushs \"nowhere.mes\"\n" + FamilyCall(21, 0) + "end\n"}});
    try {
        Run(doc->LoadScript("a.mes"));
        FAIL() << "the jump went through";
    } catch (const CExecException& e) {
        EXPECT_NE(e.GetText().find("nowhere.mes"), std::string::npos) << e.GetText();
    }
}
