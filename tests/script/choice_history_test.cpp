// The choice history: records of identical states that refer back, moving through the
// records with the choice family, forgetting the path after a different choice, the
// choice file (exact bytes, round trip, damaged files) and the choice display's call.
#include <filesystem>

#include "app/pelmor_app.h"
#include "app/save_file_names.h"
#include "script/choice_display.h"
#include "script/choice_history.h"
#include "script/func_select.h"
#include "script/keyed_value_store.h"
#include "script/value_file.h"
#include "tests/script/script_fixture.h"

namespace {

std::vector<uint8_t> ToBytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

uint32_t U32At(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A flag set of a few flags whose byte flag 0 is `mark`.
FLAG_SET FlagsMarked(uint8_t mark) {
    FLAG_SET flags;
    flags.scriptName = "story.mes";
    flags.byteFlags = {mark, 0, 0};
    flags.wordFlags = {1, 2};
    flags.valueFlags = {SCRIPT_VALUE::Integer(4), SCRIPT_VALUE::String("v")};
    flags.tempBytes = {9};
    return flags;
}

class FakeDisplay : public IChoiceDisplay {
public:
    int32_t RunChoice() override {
        ++runs;
        GetDocument()->GetChoiceHistory()->SetChoice(answer);
        return answer;
    }
    int32_t answer = 0;
    int runs = 0;
};

}  // namespace

class ChoiceHistoryTest : public ScriptFixture {
protected:
    void SetUp() override {
        ScriptFixture::SetUp();
        doc->CreateChoiceHistory();
    }
    void TearDown() override {
        SetChoiceDisplay(nullptr);
        ScriptFixture::TearDown();
    }
    CChoiceHistory& history() { return *doc->GetChoiceHistory(); }
    // Adds records whose byte flag 0 is 0, 1, ... and whose choice is 10, 11, ...
    void AddMarked(int count) {
        for (int k = 0; k < count; ++k) {
            doc->GetCurrentStore()->Set({MakeStoreKey(1, static_cast<uint16_t>(k)), {}});
            FLAG_SET flags = FlagsMarked(static_cast<uint8_t>(k));
            flags.systemVariables[SV_CHOICE_POINT] = SCRIPT_VALUE::Integer(100 + k);
            history().Add(flags, *doc->GetCurrentStore());
            history().SetChoice(10 + k);
        }
    }
    // Runs the family calls; answers the code that stopped them (1 at the end).
    int RunCalls(const std::string& calls) { return Run(Make(calls + "end\n")); }
    std::vector<uint8_t> ChoiceFile(unsigned n) { return ToBytes(dir.Read("savedata/sel" + FormatNumber(n))); }
    static std::string FormatNumber(unsigned n) {
        char text[8];
        std::snprintf(text, sizeof text, "%03u", n);
        return text;
    }
};

TEST_F(ChoiceHistoryTest, IdenticalChoicePointsReferToTheEarlierRecord) {
    flags().byteFlags.assign(2, 0);
    // Choice points 0 and 1 pass with the same flags (only variable 54 differs); the store
    // changes between them; choice point 2 follows a changed byte flag.
    const std::string source = ".choice a, b, c\npush 5\npush 0\nstbf\na: choicepoint 0\n" + FamilyCall(27, 4, {0, 0, 1, 1}) +
                               "b: choicepoint 1\npush 6\npush 0\nstbf\nc: choicepoint 2\nend\n";
    ASSERT_EQ(Run(Make(source)), 1);
    ASSERT_EQ(history().GetRecordCount(), 3u);
    EXPECT_EQ(history().GetCurrentIndex(), 2);
    const CHOICE_RECORD& first = *history().GetRecord(0);
    const CHOICE_RECORD& second = *history().GetRecord(1);
    const CHOICE_RECORD& third = *history().GetRecord(2);
    EXPECT_EQ(first.reference, nullptr);
    EXPECT_EQ(second.reference, &first);
    EXPECT_EQ(third.reference, nullptr);
    EXPECT_EQ(&second.Resolve(), &first);
    EXPECT_EQ(first.byteFlags, (std::vector<uint8_t>{5, 0}));
    EXPECT_TRUE(second.byteFlags.empty());  // held by the record it refers to
    EXPECT_EQ(third.byteFlags, (std::vector<uint8_t>{6, 0}));
    EXPECT_EQ(first.scriptName, flags().scriptName);
    // Save data, choice value and choice point stay each record's own.
    EXPECT_EQ(first.choicePoint, SCRIPT_VALUE::Integer(0));
    EXPECT_EQ(second.choicePoint, SCRIPT_VALUE::Integer(1));
    EXPECT_EQ(first.saveData.Find(0x00010001), nullptr);
    EXPECT_NE(second.saveData.Find(0x00010001), nullptr);
    EXPECT_NE(second.saveData.Find(0xFFFF0000), nullptr);  // with the call stack
    EXPECT_EQ(first.choiceValue, -1);
    // The save-point store was taken at the choice point too.
    EXPECT_EQ(*doc->GetSavePointStore(), *doc->GetCurrentStore());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ChoiceHistoryTest, WhatMakesARecordIdentical) {
    const FLAG_SET base = FlagsMarked(1);
    history().Add(base, *doc->GetCurrentStore());
    struct Case {
        const char* what;
        void (*change)(FLAG_SET&);
        bool identical;
    };
    const Case cases[] = {
        {"choice point", [](FLAG_SET& f) { f.systemVariables[SV_CHOICE_POINT] = SCRIPT_VALUE::Integer(3); }, true},
        {"temp flags", [](FLAG_SET& f) { f.tempBytes = {1, 2}; }, true},
        {"a string's integer", [](FLAG_SET& f) { f.valueFlags[1].value = 8; }, true},
        {"one byte flag", [](FLAG_SET& f) { f.byteFlags[2] = 1; }, false},
        {"byte flag count", [](FLAG_SET& f) { f.byteFlags.push_back(0); }, false},
        {"word flag", [](FLAG_SET& f) { f.wordFlags[0] = 7; }, false},
        {"word flag count", [](FLAG_SET& f) { f.wordFlags.pop_back(); }, false},
        {"system variable", [](FLAG_SET& f) { f.systemVariables[SV_STATUS] = SCRIPT_VALUE::Integer(1); }, false},
        {"system variable count", [](FLAG_SET& f) { f.systemVariables.pop_back(); }, false},
        {"value flag type", [](FLAG_SET& f) { f.valueFlags[0] = SCRIPT_VALUE::String(""); }, false},
        {"value flag text", [](FLAG_SET& f) { f.valueFlags[1].text = "w"; }, false},
        {"value flag count", [](FLAG_SET& f) { f.valueFlags.push_back({}); }, false},
        {"script name", [](FLAG_SET& f) { f.scriptName = "other.mes"; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FLAG_SET changed = base;
        c.change(changed);
        EXPECT_EQ(history().FindIdentical(0, changed) != nullptr, c.identical);
    }
    EXPECT_EQ(history().FindIdentical(1, base), nullptr);
    EXPECT_EQ(history().FindIdentical(-1, base), nullptr);
    // Through a reference, the flags of the record referred to count.
    history().Add(base, *doc->GetCurrentStore());
    EXPECT_EQ(history().FindIdentical(1, base), history().GetRecord(1));
    EXPECT_EQ(history().GetRecord(1)->reference, history().GetRecord(0));
}

TEST_F(ChoiceHistoryTest, GoingBackRestoresARecordAndADifferentChoiceForgetsTheRest) {
    for (bool differentChoice : {false, true}) {
        SCOPED_TRACE(differentChoice);
        history().Clear();
        AddMarked(5);
        flags().tempBytes = {42};
        // From record 4 back to record 2, each step restoring the record it reaches.
        EXPECT_EQ(RunCalls(FamilyCall(1, 3)), CPelmorDoc::DOCUMENT_RESTORE);
        EXPECT_EQ(RunCalls(FamilyCall(1, 3)), CPelmorDoc::DOCUMENT_RESTORE);
        ASSERT_EQ(history().GetCurrentIndex(), 2);
        const CHOICE_RECORD& record = *history().GetRecord(2);
        EXPECT_EQ(flags().byteFlags, record.byteFlags);
        EXPECT_EQ(flags().valueFlags, record.valueFlags);
        EXPECT_EQ(flags().tempBytes, (std::vector<uint8_t>{42}));  // the temp flags stay
        EXPECT_EQ(flags().systemVariables[SV_CHOICE_POINT], SCRIPT_VALUE::Integer(102));
        EXPECT_TRUE(doc->TestSystemFlag(STATUS_FROM_CHOICE));
        EXPECT_TRUE(doc->TestSystemFlag(STATUS_SNAPSHOT));
        EXPECT_EQ(*doc->GetCurrentStore(), record.saveData);
        EXPECT_EQ(*doc->GetSavePointStore(), record.saveData);

        // The same choice as before keeps the later records; another forgets them.
        history().SetChoice(differentChoice ? 99 : 12);
        EXPECT_EQ(history().GetRecordCount(), differentChoice ? 3u : 5u);
        EXPECT_EQ(history().GetRecord(2)->choiceValue, differentChoice ? 99 : 12);
        EXPECT_EQ(history().GetCurrentIndex(), 2);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ChoiceHistoryTest, MovingPastEitherEndOrWithoutRecordsDoesNothing) {
    AddMarked(3);
    history().SetCurrentIndex(0);
    EXPECT_EQ(RunCalls(FamilyCall(1, 3)), 1);
    history().SetCurrentIndex(2);
    EXPECT_EQ(RunCalls(FamilyCall(1, 4)), 1);
    EXPECT_EQ(history().GetCurrentIndex(), 2);
    // 5 goes to the current record; after clearing, which keeps the index, nothing.
    EXPECT_EQ(RunCalls(FamilyCall(1, 5)), CPelmorDoc::DOCUMENT_RESTORE);
    EXPECT_EQ(flags().byteFlags[0], 2);
    EXPECT_EQ(RunCalls(FamilyCall(1, 1) + FamilyCall(1, 5)), 1);
    EXPECT_EQ(history().GetRecordCount(), 0u);
    EXPECT_EQ(history().GetCurrentIndex(), 2);
    // A choice with no current record changes nothing; the next record starts afresh.
    history().SetChoice(5);
    EXPECT_EQ(history().Add(FlagsMarked(0), *doc->GetCurrentStore()), 0);
    EXPECT_EQ(history().GetRecord(0)->choiceValue, -1);
    // An index read from a file may stand at the end of the range.
    history().SetCurrentIndex(INT32_MIN);
    EXPECT_EQ(RunCalls(FamilyCall(1, 3)), 1);
    history().SetCurrentIndex(INT32_MAX);
    EXPECT_EQ(RunCalls(FamilyCall(1, 4)), 1);
    EXPECT_EQ(history().Add(FlagsMarked(0), *doc->GetCurrentStore()), 1);
    EXPECT_EQ(history().GetRecord(1)->reference, history().GetRecord(0));
}

TEST_F(ChoiceHistoryTest, TheChoiceFileBytes) {
    // An empty history is its count and its current index, which clearing keeps.
    history().SetCurrentIndex(4);
    ASSERT_TRUE(CFuncSelect().SaveHistory(1));
    EXPECT_EQ(ChoiceFile(1), (std::vector<uint8_t>{0, 0, 0, 0, 4, 0, 0, 0}));

    FLAG_SET flags;
    flags.scriptName = "a";
    flags.byteFlags = {1};
    flags.wordFlags = {0x0203};
    flags.systemVariables.clear();
    CKeyedValueStore empty;
    history().Add(flags, empty);
    history().Add(flags, empty);
    history().SetChoice(2);
    ASSERT_TRUE(CFuncSelect().SaveHistory(2));
    const std::vector<uint8_t> expected = {
        2, 0, 0, 0, 1, 0, 0, 0,  // count, current index
        42, 0, 0, 0, 13, 0, 0, 0,  // the sizes
        // A full record: kind, choice value -1, name, byte flags, word flags, no system
        // variables or value flags, the choice point {0, 0, ""}, an empty store.
        0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 'a', 1, 0, 0, 0, 1, 1, 0, 0, 0, 3, 2, 0, 0, 0, 0, 0, 0, 0, 0,  //
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        // A record that refers to record 0: kind, index, choice value 2, an empty store.
        1, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ChoiceFile(2), expected);

    // Names are cut to what the length byte holds.
    history().Clear();
    flags.scriptName = std::string(300, 'n');
    history().Add(flags, empty);
    ASSERT_TRUE(CFuncSelect().SaveHistory(3));
    const std::vector<uint8_t> file = ChoiceFile(3);
    EXPECT_EQ(file[12 + 5], 255);
    ASSERT_TRUE(CFuncSelect().LoadHistory(3));
    EXPECT_EQ(history().GetRecord(0)->scriptName, std::string(255, 'n'));
    EXPECT_TRUE(Messages().empty());

    // A file that cannot be made is shown and answers false.
    std::filesystem::remove_all(dir.File("savedata"));
    dir.Write("savedata", "a file");
    EXPECT_FALSE(CFuncSelect().SaveHistory(3));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind(GetChoiceFileName(3) + " が作成出来ません。\n", 0), 0u) << shown[0];
}

TEST_F(ChoiceHistoryTest, TheChoiceFileRoundTrips) {
    AddMarked(2);
    FLAG_SET same = FlagsMarked(1);
    same.systemVariables[SV_CHOICE_POINT] = SCRIPT_VALUE::String("x");
    history().Add(same, *doc->GetCurrentStore());  // refers to record 1, at a point of its own
    FLAG_SET samePoint = FlagsMarked(0);
    samePoint.systemVariables[SV_CHOICE_POINT] = SCRIPT_VALUE::Integer(100);
    history().Add(samePoint, *doc->GetCurrentStore());  // refers to record 0, at its point
    ASSERT_EQ(history().GetRecord(2)->reference, history().GetRecord(1));
    history().SetCurrentIndex(1);
    EXPECT_EQ(RunCalls(FamilyCall(1, 6, {7})), 1);

    // The size table gives the length of each record as written. A reference carries no
    // choice point, so only the record at the point of the one it refers to keeps it.
    const std::vector<uint8_t> file = ChoiceFile(7);
    ASSERT_EQ(U32At(file, 0), 4u);
    size_t at = 8 + 4 * 4;
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(file[at], i < 3 ? 0 : 1);  // the kind begins each record
        at += U32At(file, 8 + 4 * i);
    }
    EXPECT_EQ(at, file.size());

    // What each record reads as: its own flags or those it refers to, with its own
    // choice value, save data and choice point.
    std::vector<CHOICE_RECORD> before;
    for (size_t i = 0; i < 4; ++i) {
        before.push_back(history().GetRecord(i)->Resolve());
        before.back().reference = nullptr;
        before.back().choiceValue = history().GetRecord(i)->choiceValue;
        before.back().saveData = history().GetRecord(i)->saveData;
        before.back().choicePoint = history().GetRecord(i)->choicePoint;
    }
    NewDocument();
    doc->CreateChoiceHistory();
    EXPECT_EQ(RunCalls(FamilyCall(1, 7, {7})), 1);
    ASSERT_EQ(history().GetRecordCount(), 4u);
    EXPECT_EQ(history().GetCurrentIndex(), 1);
    EXPECT_EQ(history().GetRecord(2)->reference, nullptr);
    EXPECT_EQ(history().GetRecord(3)->reference, history().GetRecord(0));
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const CHOICE_RECORD& read = *history().GetRecord(i);
        const CHOICE_RECORD& own = read.Resolve();
        const CHOICE_RECORD& was = before[i];
        EXPECT_EQ(read.choiceValue, was.choiceValue);
        EXPECT_EQ(read.saveData, was.saveData);
        EXPECT_EQ(read.choicePoint, was.choicePoint);
        EXPECT_EQ(own.scriptName, was.scriptName);
        EXPECT_EQ(own.byteFlags, was.byteFlags);
        EXPECT_EQ(own.wordFlags, was.wordFlags);
        EXPECT_EQ(own.systemVariables, was.systemVariables);
        EXPECT_EQ(own.valueFlags, was.valueFlags);
    }
    EXPECT_EQ(history().GetRecord(2)->choicePoint, SCRIPT_VALUE::String("x"));
    EXPECT_EQ(history().GetRecord(3)->choicePoint, SCRIPT_VALUE::Integer(100));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ChoiceHistoryTest, ARecordLoadedFromTheChoiceFileResumesAtItsOwnChoicePoint) {
    // Two passes with the same flags at choice points 0 and 1 (the second record refers
    // to the first); the history goes through the choice file; going to the current
    // record resumes at point 1, as it does without the file. Temp byte 0, which going
    // to a record leaves alone, tells the passes apart.
    const std::string source = ".save s\n.choice p0, p1\n"
                               "s: push 0\nldtb\njz first\n" + FamilyCall(1, 8) +
                               "first: push 1\npush 0\nsttb\nchoicepoint 0\n"
                               "p0: push 0\nldtb\npush 2\neq\njz second\npush 100\nend\n"
                               "second: choicepoint 1\n"
                               "p1: push 0\nldtb\npush 2\neq\njz store\npush 101\nend\n"
                               "store: push 2\npush 0\nsttb\n" +
                               FamilyCall(1, 6, {7}) + FamilyCall(1, 1) + FamilyCall(1, 7, {7}) + FamilyCall(1, 5) + "end\n";
    PackScripts({{"TEST.MES", source}});
    flags().tempBytes.assign(1, 0);
    ASSERT_EQ(Run(Make(source)), CPelmorDoc::DOCUMENT_RESTORE);
    ASSERT_EQ(history().GetRecordCount(), 2u);
    EXPECT_EQ(flags().systemVariables[SV_CHOICE_POINT], SCRIPT_VALUE::Integer(1));
    doc->RestoreCallStack(*doc->GetCurrentStore());
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(101)}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ChoiceHistoryTest, AFailedLoadLeavesTheHistoryAsItWas) {
    AddMarked(3);
    FLAG_SET again = FlagsMarked(1);
    again.systemVariables[SV_CHOICE_POINT] = SCRIPT_VALUE::Integer(101);
    history().Add(again, *doc->GetCurrentStore());  // written as a reference to record 1
    ASSERT_TRUE(CFuncSelect().SaveHistory(4));
    const std::vector<uint8_t> good = ChoiceFile(4);
    history().Clear();
    AddMarked(2);
    history().SetCurrentIndex(0);
    const CHOICE_RECORD* kept = history().GetRecord(1);
    auto unchanged = [&] {
        EXPECT_EQ(history().GetRecordCount(), 2u);
        EXPECT_EQ(history().GetRecord(1), kept);
        EXPECT_EQ(history().GetCurrentIndex(), 0);
    };

    const std::string name = GetChoiceFileName(5);
    EXPECT_FALSE(CFuncSelect().LoadHistory(5));
    EXPECT_EQ(Messages(), (std::vector<std::string>{name + " が存在しません"}));
    unchanged();

    // Every cut of a good file (read from memory, as the loader reads the file's bytes),
    // and one through the file.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        CValueReader reader(good.data(), cut);
        EXPECT_FALSE(history().Read(reader)) << cut;
        EXPECT_TRUE(reader.Failed()) << cut;
        unchanged();
    }
    dir.Write("savedata/sel005", std::vector<uint8_t>(good.begin(), good.end() - 1));
    EXPECT_FALSE(CFuncSelect().LoadHistory(5));
    EXPECT_EQ(Messages().size(), 1u);
    unchanged();

    // Records that do not point back, an unknown kind, counts past the file.
    const size_t fourth = 8 + 4 * 4 + U32At(good, 8) + U32At(good, 12) + U32At(good, 16);
    ASSERT_EQ(good[fourth], 1);
    struct Case {
        const char* what;
        size_t at;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"reference to itself", fourth + 1, {3, 0, 0, 0}},
        {"reference forward", fourth + 1, {9, 0, 0, 0}},
        {"unknown kind", fourth, {2}},
        {"record count", 0, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"byte flag count", 8 + 16 + 1 + 4 + 1 + 9, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bad = good;
        std::copy(c.bytes.begin(), c.bytes.end(), bad.begin() + static_cast<ptrdiff_t>(c.at));
        dir.Write("savedata/sel005", bad);
        EXPECT_FALSE(CFuncSelect().LoadHistory(5));
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("壊れている"), std::string::npos) << shown[0];
        unchanged();
    }
    // Kind 2 is neither a whole record nor one that refers back, also in place of a
    // whole record whose bytes would read as one.
    std::vector<uint8_t> kind2 = good;
    ASSERT_EQ(kind2[8 + 16], 0);
    kind2[8 + 16] = 2;
    dir.Write("savedata/sel005", kind2);
    EXPECT_FALSE(CFuncSelect().LoadHistory(5));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("24 バイト目の選択肢 0 の種類 2 が不正です"), std::string::npos) << shown[0];
    unchanged();

    dir.Write("savedata/sel005", good);
    EXPECT_TRUE(CFuncSelect().LoadHistory(5));
    EXPECT_EQ(history().GetRecordCount(), 4u);
}

TEST_F(ChoiceHistoryTest, TheChoiceSetAndTheDisplay) {
    AddMarked(1);
    vm().GetOptionLists()[7].push_back(CHOICE_OPTION{nullptr, 0, 1});
    // 0 begins set 7 afresh; the option opcode fills it; 2 runs the display.
    const std::string source = FamilyCall(1, 0, {7}) + "push 11\noption after\nplain \"x\"\nend\nafter:\n" + FamilyCall(1, 2);
    EXPECT_EQ(RunCalls(source), 1);
    EXPECT_EQ(vm().GetChoiceSetId(), 7);
    ASSERT_EQ(vm().GetOptionLists()[7].size(), 1u);
    EXPECT_EQ(vm().GetOptionLists()[7][0].value, 11);
    // Without a display nothing is chosen.
    ASSERT_EQ(vm().GetStack().size(), 1u);
    EXPECT_EQ(vm().GetStack().back(), SCRIPT_VALUE::Integer(0));
    vm().ClearStack();

    FakeDisplay display;
    display.answer = 12;
    SetChoiceDisplay(&display);
    EXPECT_EQ(RunCalls(FamilyCall(1, 2)), 1);
    EXPECT_EQ(display.runs, 1);
    EXPECT_EQ(vm().GetStack().back(), SCRIPT_VALUE::Integer(12));
    EXPECT_EQ(history().GetRecord(0)->choiceValue, 12);
}

TEST_F(ChoiceHistoryTest, ResumingAtTheChoicePoint) {
    // The save point, then the choice point that variable 54 names.
    const auto script = Make(".save s\n.choice c0, c1\n" + FamilyCall(1, 8) +
                             "push 111\nend\nc0: push 222\nend\ns:\nc1: push 333\nend\n");
    doc->SetScript(script);
    doc->SetSystemInt(SV_SAVE_POINT, 0);
    doc->StoreCallStack(*doc->GetCurrentStore());
    doc->SetSystemInt(SV_CHOICE_POINT, 1);
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(333)}));
    vm().ClearStack();

    // A choice point the script does not have is shown; the script goes on from its save point.
    script->SetPc(0);
    doc->SetSystemInt(SV_CHOICE_POINT, 5);
    EXPECT_EQ(RunUntilCode(), CPelmorDoc::DOCUMENT_END_SCRIPT);
    EXPECT_EQ(vm().GetStack(), (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(333)}));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"選択肢ポイント 5 はこのスクリプトにありません(0)\ntest.mes"}));
}
