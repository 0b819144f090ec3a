// Story text: decoding, what is recorded into the open history entry and when, the
// escapes, the nested run's state on every way out, and the line-start rule.
#include "app/pelmor_app.h"
#include "app/xml_document.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "tests/script/script_fixture.h"

namespace {

std::vector<uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<uint8_t> v;
    for (int b : values) v.push_back(static_cast<uint8_t>(b));
    return v;
}

// The history given capacity by its own family, as a story's first lines do.
const char kHistory[] = "push 4\npush 0\npush 22\nfamily\n";

}  // namespace

class ScriptTextTest : public ScriptFixture {
protected:
    HISTORY_ENTRY* Entry() { return vm().GetHistory()->GetCurrentEntry(); }
    // Runs the source one instruction at a time until the script ends.
    void RunWithStatus(uint32_t status, const std::string& source) {
        doc->SetStatusWord(status);
        EXPECT_EQ(Run(Make(source)), 1);
    }
};

TEST_F(ScriptTextTest, LeadByteRunsAsTextAndCodesDecodeToHiragana) {
    // 82 A0 00 at pc is the text あ without an opcode; 0A 01 02 00 is opcode 10 with ぁあ.
    RunWithStatus(STATUS_RECORD, std::string(kHistory) + "msg \"\\x82\\xA0\"\npush 0\npush 3\npush 22\nfamily\n" +
                                      "db 0x0A, 0x01, 0x02, 0\nend\n");
    ASSERT_EQ(vm().GetHistory()->CountUsedEntries(), 2);
    HISTORY_ENTRY* first = vm().GetHistory()->GetEntry(0);
    HISTORY_ENTRY* second = vm().GetHistory()->GetEntry(1);
    EXPECT_EQ(first->messageText.Bytes(), Bytes({0x82, 0xA0, 0}));
    // The run's bytes, and the 0 that family 22's end of entry adds.
    EXPECT_EQ(first->recordedCode.Bytes(), Bytes({0x82, 0xA0, 0, 0, 0}));
    EXPECT_EQ(second->messageText.Bytes(), Bytes({0x82, 0x9F, 0x82, 0xA0, 0}));
    EXPECT_EQ(second->recordedCode.Bytes(), Bytes({0x0A, 0x01, 0x02, 0x00, 0}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScriptTextTest, EveryByteRecordingRecordsTextOpcodesAndEscapeCodesOnce) {
    // The same lines with and without every-byte recording record the text-producing
    // opcode and the escape's code byte once; the operand bytes of other opcodes only
    // with every-byte recording.
    const std::string body = std::string(kHistory) + U8(u8"text k\"あ\"\nesc 0\nplain \"A\"\npush 258\ndrop3\nend\n");
    for (uint32_t status : {uint32_t{STATUS_RECORD}, uint32_t{STATUS_RECORD | STATUS_RECORD_CODE}}) {
        NewDocument();
        doc->SetStatusWord(status);
        vm().Push({});
        vm().Push({});
        EXPECT_EQ(Run(Make(body)), 1);
        ASSERT_NE(Entry(), nullptr);
        std::vector<uint8_t> expected = Bytes({0x0A, 0x02, 0x00, 0x1C, 0x00, 0x0B, 'A', 0x00});
        if (status & STATUS_RECORD_CODE)
            for (int b : {0x32, 0, 0, 1, 2, 0xFE, 0x00}) expected.push_back(static_cast<uint8_t>(b));  // push 258, drop3, end
        expected.push_back(0);
        EXPECT_EQ(Entry()->recordedCode.Bytes(), expected) << std::hex << status;
        EXPECT_EQ(Entry()->messageText.Bytes(), Bytes({0x82, 0xA0, 0x1C, 0x00, 'A', 0})) << std::hex << status;
    }
}

TEST_F(ScriptTextTest, NothingIsRecordedWhileNoEntryIsCurrent) {
    // Recording is on, but the history has no entries: the text is shown as a script
    // error once and nothing is recorded anywhere.
    RunWithStatus(STATUS_RECORD | STATUS_RECORD_CODE, U8(u8"text k\"あ\"\npush 1\nend\n"));
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "履歴バッファが作成されていません(0)\ntest.mes");
    EXPECT_EQ(doc->GetStatusWord() & STATUS_ENTRY_OPEN, 0u);

    // Entries exist but none has begun: fetches record nothing.
    vm().GetHistory()->Create(2);
    RunWithStatus(STATUS_RECORD | STATUS_RECORD_CODE, "push 1\npush 2\nend\n");
    EXPECT_EQ(vm().GetHistory()->CountUsedEntries(), 0);
    EXPECT_EQ(Entry(), nullptr);
}

TEST_F(ScriptTextTest, LeadByteBeforeTheTerminatorDoesNotSwallowIt) {
    for (const char* source : {"db 0x0A, 0x82, 0\npush 7\nend\n", "msg \"\\x82\"\npush 7\nend\n", "plain \"a\\x82\"\npush 7\nend\n"}) {
        vm().ClearStack();
        EXPECT_EQ(Run(Make(source)), 1) << source;
        EXPECT_EQ(Top(), SCRIPT_VALUE(0, 7)) << source;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScriptTextTest, LineBreakMovesThePenUnlessSceneSkipping) {
    FLAG_SET& f = flags();
    f.systemVariables[SV_AREA_LEFT] = {0, 40};
    f.systemVariables[SV_PEN_X] = {0, 300};
    f.systemVariables[SV_PEN_Y] = {0, 100};
    f.systemVariables[SV_LINE_HEIGHT] = {0, 30};
    RunWithStatus(0, "esc 0\nesc 0\nend\n");
    EXPECT_EQ(f.systemVariables[SV_PEN_X], SCRIPT_VALUE(0, 40));
    EXPECT_EQ(f.systemVariables[SV_PEN_Y], SCRIPT_VALUE(0, 160));

    g_App.GetConfigStore()->SetInt("/Config/SceneSkip", 1);
    RunWithStatus(0, "esc 0\nend\n");
    g_App.GetConfigStore()->SetInt("/Config/SceneSkip", 0);
    EXPECT_EQ(f.systemVariables[SV_PEN_Y], SCRIPT_VALUE(0, 160));

    // A measuring run only starts a new line total.
    RunWithStatus(STATUS_MEASURE_RUN, U8(u8"text k\"あい\"\nesc 0\nplain \"abc\"\nend\n"));
    EXPECT_EQ(doc->GetLineTotals(), (std::vector<int32_t>{4, 3}));
    EXPECT_EQ(doc->GetAttachTotal(), 7);
    EXPECT_EQ(f.systemVariables[SV_PEN_Y], SCRIPT_VALUE(0, 160));

    RunWithStatus(0, "esc 9\npush 1\nend\n");
    EXPECT_EQ(Top(), SCRIPT_VALUE(0, 1));
    std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "不明なエスケープシーケンスが使われています。(0)\ntest.mes");
}

TEST_F(ScriptTextTest, NestedRunShiftsTheAreaAndPutsItBackOnEveryWayOut) {
    FLAG_SET& f = flags();
    const int32_t area[6] = {10, 20, 300, 400, 15, 25};  // 46-51
    auto setArea = [&] {
        for (int i = 0; i < 6; ++i) f.systemVariables[SV_AREA_LEFT + i] = {0, area[i]};
        f.systemVariables[SV_NESTED_X] = {0, 1};
        f.systemVariables[SV_NESTED_Y] = {0, -2};
    };
    auto expectRestored = [&](const char* how) {
        for (int i = 0; i < 6; ++i) EXPECT_EQ(f.systemVariables[SV_AREA_LEFT + i], SCRIPT_VALUE(0, area[i])) << how << " " << i;
        EXPECT_EQ(doc->GetStatusWord() & STATUS_NESTED_RUN, 0u) << how;
    };

    // The nested run sees the shifted pen and area and the run's bit; opcode 0 ends it
    // and the script goes on after it.
    setArea();
    doc->SetStatusWord(0x57);
    doc->SetScript(Make("esc 1\npush 50\nldsv\npush 46\nldsv\npush 47\nldsv\npush 55\nldsv\nend\npush 5\nend\n"));
    ASSERT_EQ(RunUntilCode(1), -1);
    ASSERT_EQ(vm().GetStack().size(), 4u);
    EXPECT_EQ(vm().GetStack()[0], SCRIPT_VALUE(0, 16));
    EXPECT_EQ(vm().GetStack()[1], SCRIPT_VALUE(0, 11));
    EXPECT_EQ(vm().GetStack()[2], SCRIPT_VALUE(0, 18));
    EXPECT_EQ(vm().GetStack()[3], SCRIPT_VALUE(0, 0x57 | STATUS_NESTED_RUN));
    expectRestored("after opcode 0");
    EXPECT_EQ(doc->GetStatusWord(), 0x57u);
    EXPECT_EQ(RunUntilCode(), 1);
    EXPECT_EQ(Top(), SCRIPT_VALUE(0, 5));

    // A code other than the end passes through the escape, which still puts back its state.
    setArea();
    doc->SetScript(Make("esc 1\npush 99\npush 50\nstsv\nret\n"));
    EXPECT_EQ(RunUntilCode(1), CPelmorDoc::DOCUMENT_RETURN);
    expectRestored("after a code passed through");

    // A state that replaced the nested one on the way (a load) is left as it came.
    setArea();
    doc->SetScript(Make("esc 1\npush 0\npush 55\nstsv\npush 99\npush 46\nstsv\nret\n"));
    EXPECT_EQ(RunUntilCode(1), CPelmorDoc::DOCUMENT_RETURN);
    EXPECT_EQ(f.systemVariables[SV_AREA_LEFT], SCRIPT_VALUE(0, 99));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScriptTextTest, NestedRunsTooDeepEndTheInnermostWithAMessage) {
    // Seventeen runs opened one in another: the last is refused and ends the sixteenth;
    // the other fifteen end as written and the script goes on.
    std::string source;
    for (int i = 0; i < 17; ++i) source += "esc 1\n";
    for (int i = 0; i < 15; ++i) source += "end\n";
    EXPECT_EQ(Run(Make(source + "push 1\nend\n")), 1);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{{0, 1}}));
    EXPECT_EQ(doc->GetStatusWord() & STATUS_NESTED_RUN, 0u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"テキストの入れ子が深すぎます(0)\ntest.mes"}));
}

TEST_F(ScriptTextTest, NestedRunRecordsItsEscapeAndClosesWithAZero) {
    doc->SetStatusWord(STATUS_RECORD);
    doc->SetScript(Make(std::string(kHistory) + U8(u8"text k\"あ\"\nesc 1\ntext k\"い\"\nend\nend\n")));
    EXPECT_EQ(RunUntilCode(), 1);
    ASSERT_NE(Entry(), nullptr);
    // esc 1 records its opcode and code byte, the nested text its bytes, and the end of
    // the run a 0; the nested text stays out of the message text.
    EXPECT_EQ(Entry()->recordedCode.Bytes(), Bytes({0x0A, 0x02, 0x00, 0x1C, 0x01, 0x0A, 0x04, 0x00, 0x00, 0}));
    EXPECT_EQ(Entry()->messageText.Bytes(), Bytes({0x82, 0xA0, 0}));
}

TEST_F(ScriptTextTest, EntryWithANestedRunReplaysWholeWithEveryByteRecorded) {
    // The entry's recorded code is replayed as the backlog rows do: all the main text
    // draws (4 bytes: あ and う), not only what stands before the nested run's end.
    for (uint32_t status : {uint32_t{STATUS_RECORD}, uint32_t{STATUS_RECORD | STATUS_RECORD_CODE}}) {
        NewDocument();
        doc->SetStatusWord(status);
        doc->SetScript(Make(std::string(kHistory) + U8(u8"text k\"あ\"\nesc 1\ntext k\"い\"\nend\ntext k\"う\"\nend\n")));
        EXPECT_EQ(RunUntilCode(), 1);
        ASSERT_NE(Entry(), nullptr);
        std::vector<uint8_t> replay = Bytes({0, 0, 0, 0, 0, 0, 0, 0});  // no save or choice points
        const std::vector<uint8_t>& code = Entry()->recordedCode.Bytes();
        replay.insert(replay.end(), code.begin(), code.end());
        CScript recorded;
        recorded.LoadBytes("entry", replay);
        EXPECT_EQ(doc->RunAttachScript(recorded, 0), 4) << std::hex << status;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScriptTextTest, ClosingMarksMayStandTwoPastTheRightEdge) {
    const RECT area{40, 0, 100, 720};
    const char* mark = "。";
    int32_t x = 99, y = 10;
    vm().CheckLineStart(mark, x, y, 20, 30, area);  // inside the area: nothing
    EXPECT_EQ(x, 99);
    x = 100;
    vm().CheckLineStart(mark, x, y, 20, 30, area);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(vm().GetLineStartHold(), 0);
    x = 120;
    vm().CheckLineStart(mark, x, y, 20, 30, area);
    EXPECT_EQ(x, 120);
    EXPECT_EQ(vm().GetLineStartHold(), 1);
    x = 140;
    vm().CheckLineStart(mark, x, y, 20, 30, area);
    EXPECT_EQ(x, 40);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(vm().GetLineStartHold(), 0);

    // Any other character past the edge wraps; so do the one-byte ones.
    for (const char* other : {"あ", "A", "\x81"}) {
        x = 100;
        y = 10;
        vm().CheckLineStart(other, x, y, 20, 30, area);
        EXPECT_EQ(x, 40) << other;
        EXPECT_EQ(y, 40) << other;
    }
    // Every mark of the rule.
    for (const char* m : {"）", "〕", "］", "｝", "〉", "》", "」", "』", "】", "。", "、", "・", "？", "！", "”", "’"}) {
        x = 100;
        y = 10;
        vm().CheckLineStart(m, x, y, 20, 30, area);
        EXPECT_EQ(x, 100) << m;
    }
}
