// The save family: records to and from the value flags (kept inside them), groups,
// erasing, the two stores, save-data files and the call-stack records.
#include "core/save_file_names.h"
#include "script/func_save.h"
#include "script/history_buffer.h"
#include "script/keyed_value_store.h"
#include "tests/script/script_fixture.h"

class FuncSaveTest : public ScriptFixture {
protected:
    CKeyedValueStore& store() { return *doc->GetCurrentStore(); }
    CKeyedValueStore& savePoint() { return *doc->GetSavePointStore(); }
    // Runs the family calls and answers the integers they pushed.
    std::vector<int32_t> Pushed(const std::string& calls) {
        EXPECT_EQ(Run(Make(calls + "end\n")), 1);
        std::vector<int32_t> pushed;
        for (const SCRIPT_VALUE& v : vm().GetStack()) pushed.push_back(v.value);
        vm().ClearStack();
        return pushed;
    }
};

TEST_F(FuncSaveTest, RecordsToAndFromTheValueFlags) {
    flags().valueFlags = {SCRIPT_VALUE::String("a"), SCRIPT_VALUE::Integer(2), SCRIPT_VALUE(1, 5, "c"), {}, {}, {}};
    // 4: record 3:7 := value flags 0-2; count 0 stores an empty record.
    EXPECT_TRUE(Pushed(FamilyCall(27, 4, {0, 3, 3, 7}) + FamilyCall(27, 4, {0, 0, 3, 2}) + FamilyCall(27, 4, {4, 1, 3, 9})).empty());
    ASSERT_NE(store().Find(0x00030007), nullptr);
    EXPECT_EQ(store().Find(0x00030007)->values.size(), 3u);
    EXPECT_TRUE(store().Find(0x00030002)->values.empty());

    // 2: copies a record's values to value flags 3-5; pushes whether it was found.
    EXPECT_EQ(Pushed(FamilyCall(27, 2, {3, 3, 7}) + FamilyCall(27, 2, {0, 3, 2}) + FamilyCall(27, 2, {0, 3, 8})),
              (std::vector<int32_t>{1, 1, 0}));
    EXPECT_EQ(std::vector<SCRIPT_VALUE>(flags().valueFlags.begin() + 3, flags().valueFlags.end()),
              (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::String("a"), SCRIPT_VALUE::Integer(2), SCRIPT_VALUE(1, 5, "c")}));
    EXPECT_EQ(flags().valueFlags[0], SCRIPT_VALUE::String("a"));  // the empty record changed nothing

    // 3: the group's items in ascending order; texts stay.
    EXPECT_EQ(Pushed(FamilyCall(27, 3, {0, 3}) + FamilyCall(27, 3, {0, 4})), (std::vector<int32_t>{3, 0}));
    EXPECT_EQ(flags().valueFlags[0], SCRIPT_VALUE(0, 2, "a"));
    EXPECT_EQ(flags().valueFlags[1], SCRIPT_VALUE::Integer(7));
    EXPECT_EQ(flags().valueFlags[2], SCRIPT_VALUE(0, 9, "c"));
    EXPECT_TRUE(Messages().empty());

    // 5, 6, 7: erase one, a group, all; groups and items are cut to 16 bits.
    Pushed(FamilyCall(27, 4, {0, 1, 0x12345, 0x10001}) + FamilyCall(27, 5, {3, 7}));
    EXPECT_NE(store().Find(0x23450001), nullptr);
    EXPECT_EQ(store().Find(0x00030007), nullptr);
    Pushed(FamilyCall(27, 6, {3}));
    EXPECT_EQ(store().GetRecords().size(), 1u);
    Pushed(FamilyCall(27, 7));
    EXPECT_TRUE(store().GetRecords().empty());
}

TEST_F(FuncSaveTest, WritesStayInsideTheValueFlags) {
    flags().valueFlags = {SCRIPT_VALUE::Integer(1), SCRIPT_VALUE::Integer(2), SCRIPT_VALUE::Integer(3)};
    store().Set({0x00010001, {SCRIPT_VALUE::String("x"), SCRIPT_VALUE::String("y"), SCRIPT_VALUE::String("z")}});
    store().Set({0x00010002, {}});
    store().Set({0x00010003, {}});
    EXPECT_EQ(Pushed(FamilyCall(27, 2, {2, 1, 1}) + FamilyCall(27, 3, {1, 1}) + FamilyCall(27, 2, {-5, 1, 1})),
              (std::vector<int32_t>{1, 3, 1}));
    EXPECT_EQ(flags().valueFlags,
              (std::vector<SCRIPT_VALUE>{SCRIPT_VALUE::Integer(1), SCRIPT_VALUE::Integer(1), SCRIPT_VALUE(0, 2, "x")}));
    EXPECT_EQ(Messages().size(), 3u);  // once for each command that reached past them

    // Reading past them stores what lies inside.
    Pushed(FamilyCall(27, 4, {1, 0x7FFFFFFF, 2, 0}));
    EXPECT_EQ(store().Find(0x00020000)->values.size(), 2u);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FuncSaveTest, StoresAndFiles) {
    store().Set({0x00050000, {SCRIPT_VALUE::Integer(5)}});
    Pushed(FamilyCall(27, 11) + FamilyCall(27, 0, {2}));  // save-point store := current, then written
    EXPECT_EQ(savePoint(), store());
    CKeyedValueStore file;
    ASSERT_TRUE(file.LoadFile(GetSaveDataFileName(2)));
    EXPECT_EQ(file, store());

    store().Clear();
    savePoint().Clear();
    Pushed(FamilyCall(27, 1, {2}));
    EXPECT_EQ(store(), file);
    EXPECT_EQ(savePoint(), file);

    // A missing file empties both; a damaged one changes neither.
    dir.Write("savedata/SaveData004.dat", std::string("\5\0\0\0", 4));
    Pushed(FamilyCall(27, 1, {4}));
    EXPECT_EQ(store(), file);
    EXPECT_EQ(Messages().size(), 1u);
    Pushed(FamilyCall(27, 1, {3}));
    EXPECT_TRUE(store().GetRecords().empty());
    EXPECT_TRUE(savePoint().GetRecords().empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FuncSaveTest, CallStackRecords) {
    PackScripts({{"A.MES", "push 0\nend\n"}, {"B.MES", ".save 0, 0, later\npush 0\nlater:\nend\n"}});
    store().Set({0xFFFF0007, {}});  // a stale record of the group goes with the others
    doc->SetScript(doc->LoadScript("a.mes"));
    doc->GetCurrentScript()->SetPc(5);
    doc->CallScript(doc->LoadScript("b.mes"));
    doc->SetSystemInt(SV_SAVE_POINT, 2);
    doc->StoreCallStack(store());
    doc->StoreCallStack(store());
    const std::vector<KEYED_VALUES> expected = {
        {0xFFFF0000, {SCRIPT_VALUE::String("a.mes"), SCRIPT_VALUE::Integer(5), SCRIPT_VALUE::Integer(0)}},
        {0xFFFF0001, {SCRIPT_VALUE::String("b.mes"), SCRIPT_VALUE::Integer(2), SCRIPT_VALUE::Integer(1)}},
    };
    EXPECT_EQ(store().GetRecords(), expected);

    // Rebuilding: a.mes current at its pc, b.mes called on it at pc 0 until resumed.
    doc->SetScript(doc->LoadScript("b.mes"));
    doc->RestoreCallStack(store());
    ASSERT_EQ(doc->GetLoadedScripts().size(), 2u);
    EXPECT_EQ(doc->GetLoadedScripts()[0]->GetName(), "a.mes");
    EXPECT_EQ(doc->GetLoadedScripts()[0]->GetPc(), 5u);
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "b.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 0u);
    ASSERT_EQ(doc->GetCallStack().size(), 1u);
    EXPECT_EQ(doc->GetCallStack()[0].returnPc, 5u);
    doc->ResumeSavePoint();
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 5u);  // save point 2: "later"
    EXPECT_TRUE(Messages().empty());

    // A store without records changes nothing.
    CKeyedValueStore none;
    doc->RestoreCallStack(none);
    EXPECT_EQ(doc->GetCurrentScript()->GetName(), "b.mes");
    EXPECT_EQ(doc->GetCurrentScript()->GetPc(), 5u);
}

TEST_F(FuncSaveTest, AHistoryEntryKeepsTheStoreAndTheCallStack) {
    vm().GetHistory()->Create(2);
    store().Set({0x00010001, {SCRIPT_VALUE::Integer(3)}});
    doc->SetStatusBits(STATUS_RECORD);
    doc->SetSystemInt(SV_SAVE_POINT, 4);
    ASSERT_EQ(Run(Make("text \"a\"\nend\n")), 1);
    HISTORY_ENTRY* entry = vm().GetHistory()->GetCurrentEntry();
    ASSERT_NE(entry, nullptr);
    const std::vector<KEYED_VALUES> expected = {
        {0x00010001, {SCRIPT_VALUE::Integer(3)}},
        {0xFFFF0000, {SCRIPT_VALUE::String("test.mes"), SCRIPT_VALUE::Integer(4), SCRIPT_VALUE::Integer(1)}},
    };
    EXPECT_EQ(entry->saveData.GetRecords(), expected);
    EXPECT_EQ(store().GetRecords().size(), 1u);  // the live store keeps no call stack
}
