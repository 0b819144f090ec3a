// The backlog history (the ring, its entries, the snapshot and jumping back to an
// entry), its family, and the already-read record with its family and file.
#include <filesystem>

#include "core/str_util.h"
#include "core/win_app.h"
#include "core/xml_document.h"
#include "script/already_read_bits.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "script/keyed_value_store.h"
#include "script/value_file.h"
#include "tests/script/script_fixture.h"

namespace {

std::string EndEntry() { return FamilyCall(22, 3); }

std::vector<uint8_t> Bytes(const std::string& text) {
    std::vector<uint8_t> bytes(text.begin(), text.end());
    bytes.push_back(0);
    return bytes;
}

}  // namespace

class HistoryTest : public ScriptFixture {
protected:
    CHistoryBuffer& history() { return *vm().GetHistory(); }
    CAlreadyReadBits& bits() { return *vm().GetAlreadyRead(); }
    // Runs the source with history recording on and answers the integers it pushed.
    std::vector<int32_t> Pushed(const std::string& source) {
        doc->SetStatusBits(STATUS_RECORD);
        EXPECT_EQ(Run(Make(source + "end\n")), 1);
        std::vector<int32_t> pushed;
        for (const SCRIPT_VALUE& v : vm().GetStack()) pushed.push_back(v.value);
        vm().ClearStack();
        return pushed;
    }
};

TEST_F(HistoryTest, ARingOfThreeAfterFiveEntriesKeepsTheLastThreeInOrder) {
    std::string source = FamilyCall(22, 0, {3});
    for (int k = 1; k <= 5; ++k) source += "plain \"" + std::to_string(k) + "\"\n" + EndEntry();
    Pushed(source);
    ASSERT_EQ(history().GetEntryCount(), 3u);
    EXPECT_EQ(history().GetCurrentIndex(), 2);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(history().GetEntry(i)->messageText.Bytes(), Bytes(std::to_string(i + 3)));
    EXPECT_EQ(CountBackLogEntries(), 3);
    ASSERT_NE(GetBackLogText(2), nullptr);
    EXPECT_EQ(*GetBackLogText(2), Bytes("5"));
    EXPECT_EQ(GetBackLogScript(3), nullptr);
    EXPECT_EQ(GetBackLogScript(-1), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HistoryTest, EntriesOpenOnceAndCloseOnce) {
    // Two starts open one entry; an end with none open appends nothing.
    Pushed(FamilyCall(22, 0, {4}) + FamilyCall(22, 2) + FamilyCall(22, 2) + "text \"a\"\n" + EndEntry() + EndEntry());
    EXPECT_EQ(history().CountUsedEntries(), 1);
    EXPECT_EQ(history().GetCurrentIndex(), 0);
    EXPECT_EQ(history().GetEntry(0)->recordedCode.Bytes(), (std::vector<uint8_t>{0x0A, 'a', 0, 0, 0}));
    EXPECT_FALSE(doc->TestSystemFlag(STATUS_ENTRY_OPEN));

    // 4 counts used entries; 5 and 7 identify an entry's bytes and name, 6 its voice.
    history().GetEntry(0)->SetName("name");
    history().GetEntry(1)->voiceFlag = 1;
    const std::vector<int32_t> pushed = Pushed(FamilyCall(22, 4) + FamilyCall(22, 5, {0}) + FamilyCall(22, 5, {-1}) +
                                               FamilyCall(22, 5, {1}) + FamilyCall(22, 6, {1}) + FamilyCall(22, 6, {4}) +
                                               FamilyCall(22, 7, {0}) + FamilyCall(22, 7, {1}));
    ASSERT_EQ(pushed.size(), 8u);
    EXPECT_EQ(pushed[0], 1);
    EXPECT_NE(pushed[1], 0);
    EXPECT_EQ(pushed[2], 0);
    EXPECT_EQ(pushed[3], 0);  // i equal to the number of used entries
    EXPECT_EQ(pushed[4], 1);
    EXPECT_EQ(pushed[5], 0);
    EXPECT_NE(pushed[6], 0);
    EXPECT_EQ(pushed[7], 0);

    // After a reset no entry is used, though the entries keep their snapshots.
    EXPECT_EQ(Pushed(FamilyCall(22, 1) + FamilyCall(22, 4)), (std::vector<int32_t>{0}));
    EXPECT_EQ(history().GetCurrentIndex(), -1);
    EXPECT_FALSE(history().GetEntry(0)->flagSet.systemVariables.empty());
    EXPECT_TRUE(history().GetEntry(0)->name.empty());
    EXPECT_EQ(history().GetEntry(1)->voiceFlag, 0);
}

TEST_F(HistoryTest, TheSnapshotHoldsTheSnapshotBitAndNoOpenEntry) {
    history().Create(2);
    // Whatever the live word held, the snapshot has 0x1000 set and 0x100 clear; the live
    // word has 0x1000 clear afterwards and 0x100 as before.
    for (uint32_t live : {STATUS_RECORD | STATUS_ENTRY_OPEN, STATUS_RECORD | STATUS_SNAPSHOT, uint32_t{STATUS_RECORD}}) {
        SCOPED_TRACE(live);
        doc->SetStatusWord(live);
        ASSERT_TRUE(history().Advance());
        const uint32_t snapshot = static_cast<uint32_t>(history().GetCurrentEntry()->flagSet.systemVariables[SV_STATUS].value);
        EXPECT_EQ(snapshot, (live | STATUS_SNAPSHOT) & ~STATUS_ENTRY_OPEN);
        EXPECT_EQ(doc->GetStatusWord(), live & ~STATUS_SNAPSHOT);
    }
    CHistoryBuffer none;
    EXPECT_FALSE(none.Advance());
}

TEST_F(HistoryTest, JumpBackRebuildsTheStateOfTheChosenEntry) {
    PackScripts({{"STORY.MES", ".save here\npush 7\npush 3\nstbf\ntext \"a\"\n" + EndEntry() +
                                   "here: savepoint 0\npush 9\npush 3\nstbf\npush 1\npush 1001\nstbf\n"
                                   "text \"b\"\n" + EndEntry() + "end\n"}});
    flags().byteFlags.assign(1002, 0);
    FLAG_SET system;  // the system flag file, whose global flags the jump keeps
    system.byteFlags.assign(1002, 0);
    std::vector<uint8_t> file;
    system.Write(file);
    dir.Write("savedata/FLAG000", file);
    doc->GetCurrentStore()->Set({0x00010001, {SCRIPT_VALUE::Integer(1)}});
    history().Create(4);
    doc->SetStatusBits(STATUS_RECORD);
    doc->SetScript(doc->LoadScript("story.mes"));
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    doc->GetCurrentStore()->Set({0x00010002, {SCRIPT_VALUE::Integer(2)}});
    App().GetConfigStore()->SetInt("/Config/OneMes", 1);

    // Outside the entries nothing happens.
    history().JumpBack(-1);
    history().JumpBack(4);
    EXPECT_EQ(flags().byteFlags[3], 9);

    const HISTORY_ENTRY first = *history().GetEntry(0);
    try {
        history().JumpBack(0);
        ADD_FAILURE() << "no document code";
    } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
        EXPECT_EQ(code, CPelmorDoc::DOCUMENT_RESTORE);
        EXPECT_EQ(doc->HandleDocumentCode(code), 1);
    }
    EXPECT_EQ(flags(), first.flagSet);
    EXPECT_EQ(flags().byteFlags[3], 7);
    EXPECT_EQ(flags().byteFlags[1001], 0);
    EXPECT_EQ(*doc->GetCurrentStore(), first.saveData);
    EXPECT_EQ(doc->GetCurrentStore()->Find(0x00010002), nullptr);
    EXPECT_EQ(App().GetConfigStore()->GetInt("/Config/OneMes", -1), 0);
    // The global flag set after the entry was merged into the system file first.
    FLAG_SET merged;
    const std::string bytes = dir.Read("savedata/FLAG000");
    CValueReader reader(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_TRUE(merged.Read(reader));
    EXPECT_EQ(merged.byteFlags[1001], 1);
    // The scripts were rebuilt from the entry's call stack: the story from its start, at
    // the save point once resumed.
    ASSERT_NE(doc->GetCurrentScript(), nullptr);
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "story.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(HistoryTest, AlreadyReadBitsAreMostSignificantFirst) {
    // 9 bits take 2 bytes; bit 8 is 0x80 of byte 1.
    EXPECT_EQ(Pushed(FamilyCall(24, 0, {9}) + FamilyCall(24, 4, {8}) + FamilyCall(24, 4, {2}) + FamilyCall(24, 5, {8}) +
                     FamilyCall(24, 5, {9}) + FamilyCall(24, 5, {-1}) + FamilyCall(24, 4, {-3})),
              (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{0x20, 0x80}));
    EXPECT_TRUE(Messages().empty());

    // Growing keeps the bytes and adds zeros; shrinking cuts; 1 clears and keeps the size.
    Pushed(FamilyCall(24, 0, {24}));
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{0x20, 0x80, 0}));
    Pushed(FamilyCall(24, 0, {8}));
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{0x20}));
    Pushed(FamilyCall(24, 1));
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{0}));
    Pushed(FamilyCall(24, 0, {-20}));
    EXPECT_TRUE(bits().Empty());

    // Beyond the record: nothing is touched, the test answers unread, each is shown.
    Pushed(FamilyCall(24, 0, {8}));
    doc->SetScript(Make("push 1\nline\n" + FamilyCall(24, 4, {8}) + FamilyCall(24, 5, {8}) + "end\n", "adv.mes"));
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_EQ(vm().GetStack().back().value, 0);
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{0}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "既読バッファを超えて登録しようとしています。 n = 8 adv = adv.mes  line = 1",
                              "既読バッファを超えてチェックしようとしています。 n = 8  adv = adv.mes line = 1",
                          }));
}

TEST_F(HistoryTest, TheAlreadyReadFile) {
    const std::string name = App().GetSaveDirectory() + "onemes.dat";
    // Without a size, neither load nor save touches the file.
    Pushed(FamilyCall(24, 2) + FamilyCall(24, 3));
    EXPECT_EQ(Messages(), (std::vector<std::string>(2, "既読バッファが作成されていません(0)\ntest.mes")));
    EXPECT_FALSE(dir.Exists("savedata/onemes.dat"));
    Pushed(FamilyCall(24, 0, {32}) + FamilyCall(24, 2));
    EXPECT_EQ(Messages(), (std::vector<std::string>{name + " が存在しません(0)\ntest.mes"}));

    // Saved as the bytes it holds; a shorter file changes only the bytes it has, a
    // longer one is read as far as the record reaches.
    bits().GetBytes() = {1, 2, 3, 4};
    Pushed(FamilyCall(24, 3));
    EXPECT_EQ(dir.Read("savedata/onemes.dat"), std::string("\x01\x02\x03\x04", 4));
    dir.Write("savedata/onemes.dat", std::string("\xFF", 1));
    Pushed(FamilyCall(24, 2));
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{0xFF, 2, 3, 4}));
    dir.Write("savedata/onemes.dat", std::string("\x09\x08\x07\x06\x05", 5));
    Pushed(FamilyCall(24, 2));
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{9, 8, 7, 6}));
    EXPECT_TRUE(Messages().empty());

    // A file that cannot be made is shown; the record stays.
    std::filesystem::remove_all(dir.File("savedata"));
    dir.Write("savedata", "a file");
    Pushed(FamilyCall(24, 3));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(name + " が作成出来ません。\n", 0), 0u) << shown[0];
    EXPECT_EQ(bits().GetBytes(), (std::vector<uint8_t>{9, 8, 7, 6}));
}
