// The machine's opcodes over variables, functions, options, save and choice points, and
// what it does with scripts that are wrong: bad indexes, missing frames, jumps out of
// the code, running off its end, unknown families.
#include "script/flag_set.h"
#include "tests/script/script_fixture.h"

class ScriptVMTest : public ScriptFixture {
protected:
    void SizeFlags() {
        flags().byteFlags.resize(4);
        flags().wordFlags.resize(4);
        flags().tempBytes.resize(8);
        flags().valueFlags.resize(2);
    }
};

TEST_F(ScriptVMTest, VariablesOfEveryKind) {
    SizeFlags();
    ASSERT_EQ(Run(Make(R"(
        push 300
        push 1
        stbf            ; low 8 bits
        push 0x12345678
        push 1
        sttd            ; temp bytes 4-7, little-endian
        push -2
        push 0
        sttw            ; temp bytes 0-1
        push 513
        push 3
        sttb            ; temp byte 3
        pushs "abc"
        push 3
        stsv            ; type, integer and text
        pushs "v"
        push 1
        stvf
        push 1
        ldbf
        push 1
        ldtd
        push 2
        ldtw
        push 4
        ldtb
        push 0
        ldtw
        push 3
        ldsv
        push 1
        ldvf
        end
    )")),
              1);
    const std::vector<SCRIPT_VALUE> expected = {{0, 44},     {0, 0x12345678}, {0, 0x5678}, {0, 0x78},
                                                {0, 0xFFFE}, {1, 0, "abc"},   {1, 0, "v"}};
    EXPECT_EQ(vm().GetStack(), expected);
    EXPECT_EQ(flags().tempBytes, (std::vector<uint8_t>{0xFE, 0xFF, 0, 1, 0x78, 0x56, 0x34, 0x12}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScriptVMTest, BadIndexesAreShownReadsGiveTheDefaultAndWritesAreSkipped) {
    SizeFlags();
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {
        {"push 4\nldbf", "バイトフラグ 4 は範囲外のため読み込めません"},
        {"push -1\nldwf", "ワードフラグ -1 は範囲外のため読み込めません"},
        {"push 56\nldsv", "システム変数 56 は範囲外のため読み込めません"},
        {"push 2\nldvf", "値フラグ 2 は範囲外のため読み込めません"},
        {"push 8\nldtb", "テンポラリフラグ 8 は範囲外のため読み込めません"},
        {"push 4\nldtw", "テンポラリフラグ 4 は範囲外のため読み込めません"},
        {"push 2\nldtd", "テンポラリフラグ 2 は範囲外のため読み込めません"},
        {"push -1\nldtb", "テンポラリフラグ -1 は範囲外のため読み込めません"},
        {"push 0\nldloc", "ローカル変数 0 を読み込もうとしましたが、関数の中ではありません"},
        {"push 9\npush 4\nstbf\npush 0", "バイトフラグ 4 は範囲外のため書き込めません"},
        {"push 9\npush -2147483648\nsttd\npush 0", "テンポラリフラグ -2147483648 は範囲外のため書き込めません"},
        {"push 9\npush 1073741824\nsttd\npush 0", "テンポラリフラグ 1073741824 は範囲外のため書き込めません"},
        {"push 9\npush 0\nstloc\npush 0", "ローカル変数 0 に書き込もうとしましたが、関数の中ではありません"},
    };
    for (const auto& c : cases) {
        vm().ClearStack();
        EXPECT_EQ(Run(Make(std::string(c.source) + "\nend\n")), 1) << c.source;
        EXPECT_EQ(vm().GetStack().size(), 1u) << c.source;
        EXPECT_EQ(Top(), SCRIPT_VALUE()) << c.source;
        std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u) << c.source;
        EXPECT_EQ(shown[0], std::string(c.shown) + "(0)\ntest.mes");
    }
    EXPECT_EQ(flags().byteFlags, std::vector<uint8_t>(4));
    EXPECT_EQ(flags().tempBytes, std::vector<uint8_t>(8));
}

TEST_F(ScriptVMTest, TempElementsThatStraddleTheAreaEndAreOutOfRange) {
    // Five bytes: u16 element 2 and i32 element 1 begin inside the area and end past it.
    flags().tempBytes.assign(5, 0);
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {
        {"push 2\nldtw", "テンポラリフラグ 2 は範囲外のため読み込めません"},
        {"push 1\nldtd", "テンポラリフラグ 1 は範囲外のため読み込めません"},
        {"push -1\npush 2\nsttw\npush 0", "テンポラリフラグ 2 は範囲外のため書き込めません"},
        {"push -1\npush 1\nsttd\npush 0", "テンポラリフラグ 1 は範囲外のため書き込めません"},
    };
    for (const auto& c : cases) {
        vm().ClearStack();
        EXPECT_EQ(Run(Make(std::string(c.source) + "\nend\n")), 1) << c.source;
        EXPECT_EQ(vm().GetStack(), std::vector<SCRIPT_VALUE>{SCRIPT_VALUE()}) << c.source;
        EXPECT_EQ(Messages(), std::vector<std::string>{std::string(c.shown) + "(0)\ntest.mes"}) << c.source;
        EXPECT_EQ(flags().tempBytes, std::vector<uint8_t>(5)) << c.source;
    }
}

TEST_F(ScriptVMTest, FunctionsTakeTheirArgumentsAsLocalsAndReturnAfterTheCall) {
    flags().valueFlags.resize(1);
    ASSERT_EQ(Run(Make(R"(
            push 2          ; argument count
            push 7          ; id
            defn after
            push 1
            ldloc           ; the first argument pushed
            push 0
            ldloc           ; the last one
            sub
            push 0
            stvf
            ret
        after:
            push 10
            push 3
            push 7
            call
            push 0
            ldvf
            push 99
            call            ; not defined
            push 1
            push 7
            defn again      ; defined already: the first stays
            ret
        again:
            push 40
            push 2
            push 7
            call
            push 0
            ldvf
            end
    )")),
              1);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{{0, 7}, {0, 38}}));
    EXPECT_EQ(doc->GetLocalFrameCount(), 0u);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"Liblary ID:99 は登録されていない関数です(0)\ntest.mes",
                                                     "Liblary ID:7 は既に登録されている関数です(0)\ntest.mes"}));
}

TEST_F(ScriptVMTest, ScriptsStayAliveWhileFunctionsAndOptionsReferToThem) {
    flags().valueFlags.resize(1);
    long before = CScript::GetLiveCount();
    // The defining script ends and is let go by the document; its function and its
    // option keep it, and calling the function runs its body.
    ASSERT_EQ(Run(Make(U8(u8R"(
            push 0
            push 5
            defn after
            push 123
            push 0
            stvf
            ret
        after:
            push 9
            option past
            msg "選択肢"
        past:
            end
    )"), "lib.mes")),
              1);
    EXPECT_EQ(doc->GetCurrentScript(), nullptr);
    EXPECT_EQ(CScript::GetLiveCount(), before + 1);
    ASSERT_EQ(vm().GetOptionLists()[-1].size(), 1u);
    const CHOICE_OPTION& option = vm().GetOptionLists()[-1][0];
    EXPECT_EQ(option.value, 9);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(option.GetCodePtr())), "選択肢");

    // A view of the option's code runs its text up to the end that follows it.
    auto view = std::make_shared<CScript>();
    view->LoadView("Attach Script", *option.script, option.pc);
    EXPECT_EQ(view->GetCodePtr(), option.GetCodePtr());
    EXPECT_EQ(view->GetCodeEnd(), option.script->GetCodeEnd());
    doc->SetStatusWord(STATUS_MEASURE_RUN);
    vm().ExecuteInstruction(view);
    EXPECT_EQ(doc->GetAttachTotal(), 6);
    EXPECT_THROW(vm().ExecuteInstruction(view), CPelmorDoc::tagDOCUMENT_CODE);
    doc->SetStatusWord(0);
    view.reset();

    ASSERT_EQ(Run(Make("push 5\ncall\npush 0\nldvf\nend\n", "main.mes")), 1);
    EXPECT_EQ(Top(), SCRIPT_VALUE(0, 123));

    // Only the machine's reset lets go of it.
    vm().Reset();
    EXPECT_EQ(CScript::GetLiveCount(), before);
}

TEST_F(ScriptVMTest, LocalFramesGoWithTheCallStack) {
    // A function that ends its script (opcode 0) leaves its frame; making a script
    // current clears every frame, as the call stack they belong to is emptied.
    ASSERT_EQ(Run(Make("push 1\npush 3\ndefn after\nend\nafter:\npush 8\npush 3\ncall\nend\n")), 1);
    EXPECT_EQ(doc->GetLocalFrameCount(), 1u);
    doc->SetScript(Make("end\n"));
    EXPECT_EQ(doc->GetLocalFrameCount(), 0u);
}

TEST_F(ScriptVMTest, SaveAndChoicePointsNoteTheirIdsWhenTheScriptHasThem) {
    ASSERT_EQ(Run(Make(".save a, b\n.choice b\na: savepoint 1\nb: choicepoint 0\nsavepoint 2\nchoicepoint 1\nend\n")), 1);
    EXPECT_EQ(flags().systemVariables[SV_SAVE_POINT], SCRIPT_VALUE(0, 1));
    EXPECT_EQ(flags().systemVariables[SV_CHOICE_POINT], SCRIPT_VALUE(0, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"セーブポイント 2 はこのスクリプトにありません(0)\ntest.mes",
                                                     "選択肢ポイント 1 はこのスクリプトにありません(0)\ntest.mes"}));
}

TEST_F(ScriptVMTest, ScriptsThatLeaveTheirCodeEndWithAMessage) {
    const struct {
        const char* source;
        const char* shown;
    } cases[] = {
        {"push 1\n", "スクリプトの終わりを越えて実行しようとしています（test.mes）"},
        {"op 50\ndb 0, 1\n", "スクリプトの終わりを越えて実行しようとしています（test.mes）"},
        {"db 10, 97, 98\n", "スクリプトの終わりを越えて実行しようとしています（test.mes）"},
        {"jmp 1000\nend\n", "ジャンプ先 1000 がスクリプトの範囲外です"},
        {"push 0\njz 4294967295\nend\n", "ジャンプ先 4294967295 がスクリプトの範囲外です"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Run(Make(c.source)), CPelmorDoc::DOCUMENT_END_SCRIPT) << c.source;
        std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u) << c.source;
        EXPECT_EQ(shown[0], std::string(c.shown) + "(0)\ntest.mes") << c.source;
    }
    // A jump to the very end is allowed and then runs off it.
    EXPECT_EQ(Run(Make("jmp fin\nfin:\n")), 1);
    EXPECT_EQ(Messages(),
              std::vector<std::string>{"スクリプトの終わりを越えて実行しようとしています（test.mes）(0)\ntest.mes"});
}

TEST_F(ScriptVMTest, StringsAndTheStackEndTheScriptJustPastTheirBound) {
    // A string may reach the bound exactly; one byte more ends the script, and the
    // script's caller goes on.
    doc->SetScript(Make("push 1\nend\n"));
    doc->CallScript(
        Make("pushs \"y\"\nadd\npush 0\nstsv\npush 0\nldsv\npushs \"z\"\nadd\npush 2\nend\n", "long.mes"));
    vm().Push(SCRIPT_VALUE::String(std::string(CScriptVM::kMaxStringLength - 1, 'x')));
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"文字列の長さが 16777216 バイトを超えました(0)\nlong.mes"}));
    EXPECT_EQ(flags().systemVariables[0].text.size(), CScriptVM::kMaxStringLength);
    EXPECT_TRUE(vm().GetStack().empty());
    ASSERT_TRUE(doc->ReturnFromScript());
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_EQ(Top(), SCRIPT_VALUE::Integer(1));

    // The stack may hold as many values as the bound; one more ends the script and
    // empties it.
    vm().ClearStack();
    for (size_t i = 1; i < CScriptVM::kMaxStackValues; ++i) vm().Push({});
    EXPECT_EQ(Run(Make("push 1\npush 2\nend\n")), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_TRUE(vm().GetStack().empty());
    EXPECT_EQ(Messages(), (std::vector<std::string>{"スタックに積まれた値が 1048576 個を超えました(0)\ntest.mes"}));
}

TEST_F(ScriptVMTest, FamiliesByIdAndTheErrorFormat) {
    // An unassigned opcode does nothing; line numbers appear in the messages; unknown
    // family ids are shown and leave the stack as it was; three values are dropped by
    // opcode 254.
    ASSERT_EQ(Run(Make("push 12\nline\nop 100\npush 1\npush 4\nfamily\npush 30\nfamily\npush 1\npush 2\npush 3\ndrop3\nend\n")), 1);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{{0, 1}}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"登録されていないファンクションの呼び出しです(12)\ntest.mes",
                                                     "登録されていないファンクションの呼び出しです(12)\ntest.mes"}));
}
