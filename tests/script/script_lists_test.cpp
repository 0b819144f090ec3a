// Compiled scripts from the script archive and the document's lists of them: loading,
// the tables, damaged files, calls and returns, and the archive's life with the scripts.
#include "core/archive_manager.h"
#include "core/exceptions.h"
#include "tests/script/script_fixture.h"
#include "tools/arctool/arc_writer.h"

class ScriptListsTest : public ScriptFixture {};

TEST_F(ScriptListsTest, TablesAndCodeFollowTheHeader) {
    std::shared_ptr<CScript> s = Make(".save 0, second\npush 1\nsecond:\nend\n");
    EXPECT_EQ(s->GetSavePointCount(), 2u);
    EXPECT_EQ(s->GetChoicePointCount(), 0u);
    EXPECT_EQ(s->GetCodeSize(), 6u);
    EXPECT_EQ(s->GetCodeEnd() - s->GetCodePtr(), 6);  // code at byte 16 of 22
    EXPECT_EQ(*s->GetCodePtr(), 0x32);
    EXPECT_TRUE(s->JumpToSavePoint(1));
    EXPECT_EQ(s->GetPc(), 5u);
    EXPECT_FALSE(s->JumpToSavePoint(2));
    EXPECT_FALSE(s->JumpToChoicePoint(0));
    EXPECT_EQ(s->GetPc(), 5u);
    EXPECT_EQ(s->ReadByte(1), 0);
    EXPECT_EQ(s->GetPc(), 6u);
    EXPECT_EQ(s->ReadByte(1), 0);  // past the end: nothing more, and the pc stays
    EXPECT_EQ(s->GetPc(), 6u);
}

TEST_F(ScriptListsTest, CallingAndReturningBetweenScriptsFromTheArchive) {
    PackScripts({{"A.MES", "push 1\nend\n"}, {"B.MES", "push 2\npush 3\nend\n"}});
    long before = CScript::GetLiveCount();
    std::shared_ptr<CScript> b = doc->LoadScript("b.mes");
    EXPECT_NE(GetScriptArchive(), nullptr);
    doc->SetScript(b);
    EXPECT_EQ(flags().scriptName, "b.mes");
    b->SetPc(5);
    doc->CallScript(doc->LoadScript("a.mes"));
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "a.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 0u);
    EXPECT_EQ(doc->GetLoadedScripts().size(), 2u);
    EXPECT_EQ(CScript::GetLiveCount(), before + 2);

    EXPECT_TRUE(doc->ReturnFromScript());
    EXPECT_EQ(doc->GetCurrentScript(), b);
    EXPECT_EQ(b->GetPc(), 5u);
    EXPECT_EQ(CScript::GetLiveCount(), before + 1);  // a.mes is gone
    EXPECT_EQ(flags().scriptName, "a.mes");          // a return leaves the name
    EXPECT_EQ(doc->GetLoadedScripts().size(), 1u);

    // Returning from the only script lets go of it and reports that nothing is left;
    // the archive goes with the last script and comes back with the next load.
    b.reset();
    EXPECT_FALSE(doc->ReturnFromScript());
    EXPECT_EQ(doc->GetCurrentScript(), nullptr);
    EXPECT_EQ(CScript::GetLiveCount(), before);
    EXPECT_EQ(GetScriptArchive(), nullptr);
    EXPECT_EQ(Run(doc->LoadScript("A.MES")), 1);
    EXPECT_EQ(Top(), SCRIPT_VALUE(0, 1));
}

TEST_F(ScriptListsTest, AttachedScriptsOutliveTheLoadedList) {
    PackScripts({{"A.MES", "end\n"}, {"B.MES", "end\n"}});
    std::shared_ptr<CScript> attached = doc->LoadScript("a.mes");
    attached->SetAttached();
    doc->SetScript(doc->LoadScript("b.mes"));
    doc->CallScript(attached);
    EXPECT_EQ(flags().scriptName, "b.mes");  // an attached script is not named
    EXPECT_EQ(doc->GetLoadedScripts().size(), 1u);
    EXPECT_TRUE(doc->ReturnFromScript());
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "b.mes");
    doc->FreeLoadedScripts();
    EXPECT_TRUE(doc->GetLoadedScripts().empty());
}

TEST_F(ScriptListsTest, MissingAndDamagedScriptsAreRefusedWithTheirName) {
    std::vector<uint8_t> good = Asm(".save s\n.choice s\ns: push 1\nend\n");
    auto damaged = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
        return std::string(bytes.begin(), bytes.end());
    };
    std::vector<arctool::Member> members = {
        {"SHORT.MES", {1, 0, 0}},
        {"SAVES.MES", {}},
        {"CHOICES.MES", {}},
        {"COUNTS.MES", {}},
        {"HUGE.MES", {}},
    };
    auto set = [&](const char* name, const std::string& bytes) {
        for (auto& m : members)
            if (m.name == name) m.data.assign(bytes.begin(), bytes.end());
    };
    set("SAVES.MES", damaged(8, 7));           // past the 6 bytes of code
    set("CHOICES.MES", damaged(12, 0x80000000));
    set("COUNTS.MES", damaged(0, 3));          // the tables run past the file
    set("HUGE.MES", damaged(4, 0xFFFFFFFF));   // so large that 4 × count wraps in 32 bits
    std::vector<uint8_t> archive;
    std::string error;
    ASSERT_TRUE(arctool::BuildArchive(members, arctool::Packing::Lzss, archive, &error)) << error;
    dir.Write("script.arc", archive);

    doc->SetScript(Make("end\n", "caller.mes"));
    doc->GetCurrentScript()->SetLine(12);
    const struct {
        const char* name;
        const char* phrase;
    } cases[] = {
        {"nothere.mes", "ファイルオープンエラー\nnothere.mes"},
        {"short.mes", "スクリプトのヘッダーが足りません（3 バイト）\nshort.mes"},
        {"saves.mes", "スクリプトのセーブポイント 0 の位置 7 がコードの範囲外です\nsaves.mes"},
        {"choices.mes", "スクリプトの選択肢ポイント 0 の位置 2147483648 がコードの範囲外です\nchoices.mes"},
        {"counts.mes", "スクリプトのセーブポイント数 3 と選択肢ポイント数 1 がファイルの大きさ（22 バイト）に合いません\ncounts.mes"},
        {"huge.mes", "選択肢ポイント数 4294967295 がファイルの大きさ"},
    };
    for (const auto& c : cases) {
        try {
            doc->LoadScript(c.name);
            ADD_FAILURE() << c.name << " was loaded";
        } catch (const CExecException& e) {
            EXPECT_NE(e.GetText().find(c.phrase), std::string::npos) << e.GetText();
            EXPECT_NE(e.GetText().find("(12)\ncaller.mes"), std::string::npos) << e.GetText();
        }
    }
    EXPECT_EQ(Messages().size(), 0u);
}
