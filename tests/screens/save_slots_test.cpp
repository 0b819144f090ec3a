// The save-slot model: the record's bytes and comments, writing a slot with its files and
// the system file, the quick and automatic rotations, deleting, the bounds, and saves
// that fail part-way.
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "app/game_system_getter.h"
#include "script/flag_set.h"
#include "script/value_file.h"
#include "tests/screens/save_fixture.h"

using namespace save_slots;

namespace {

class SaveSlotsTest : public SaveFixture {
protected:
    // Saves with a counter in value flag 100 and in the record's year.
    bool Save(int counter, const std::function<bool()>& save) {
        flags().valueFlags[100] = SCRIPT_VALUE::Integer(counter);
        SetTime(2000 + counter, 1, 1, 0, 0, 0);
        return save();
    }
    int32_t CounterOfFile(unsigned n) { return ReadFlagFile(n).valueFlags[100].value; }
    // The files of the save folder other than the system file.
    std::map<std::string, std::string> SlotFiles() {
        std::map<std::string, std::string> files = SaveFolder();
        files.erase("FLAG000");
        files.erase("keep");
        return files;
    }

};

}  // namespace

TEST(SaveSlotRecord, BytesAndComments) {
    SAVE_SLOT_HEADER r;
    r.used = 1;
    r.year = 2025;
    r.month = 3;
    r.day = 7;
    r.hour = 14;
    r.minute = 5;
    r.second = 9;
    r.SetComment(std::string(32, 'a'));
    uint8_t bytes[kRecordSize];
    r.Write(bytes);
    std::vector<uint8_t> expected{1, 0xE9, 0x07, 3, 0, 7, 0, 14, 0, 5, 0, 9, 0};
    expected.insert(expected.end(), 32, 'a');
    expected.insert(expected.end(), 2, 0);  // the 33rd byte is the terminator
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + kRecordSize), expected);
    EXPECT_EQ(SAVE_SLOT_HEADER::Read(bytes).GetComment(), std::string(32, 'a'));

    // Written: cut to 32 bytes where a character ends ("あ" is two bytes).
    const struct {
        std::string given, stored;
    } writes[] = {
        {std::string(33, 'a'), std::string(32, 'a')},
        {std::string(30, 'a') + "あ", std::string(30, 'a') + "あ"},
        {std::string(31, 'a') + "あ", std::string(31, 'a')},
        {"", ""},
    };
    for (const auto& w : writes) {
        r.SetComment(w.given);
        EXPECT_EQ(r.GetComment(), w.stored) << w.given;
        EXPECT_EQ(std::count(r.comment.begin() + static_cast<long>(w.stored.size()), r.comment.end(), 0),
                  static_cast<long>(kCommentField - w.stored.size()));
    }
    // Read: within the 34 bytes, cut the same way, also without a terminator.
    const struct {
        std::string field, comment;
    } reads[] = {
        {std::string(34, 'b'), std::string(32, 'b')},
        {std::string(31, 'b') + "あc", std::string(31, 'b')},
        {std::string("ab\0cd", 5) + std::string(29, 'x'), "ab"},
        {std::string("\x82\0AB", 4) + std::string(30, 0), "\x82"},  // a lead byte before the terminator
    };
    for (const auto& c : reads) {
        std::memcpy(r.comment.data(), c.field.data(), kCommentField);
        EXPECT_EQ(r.GetComment(), c.comment);
    }
}

TEST(SaveSlotTable, SlotsPastTheLastAreNeverUsed) {
    // Slot 121 would begin where the last manual slot's word lies.
    std::vector<uint8_t> data(kTableSize, 0);
    CSaveSlotTable table(data);
    table.SetLastManualSlot(0x0101);
    table.SetContinueSlot(0x0101);
    EXPECT_FALSE(table.IsUsed(kSlotCount));
    EXPECT_FALSE(table.AnyUsed(0, kSlotCount + 2));
    EXPECT_EQ(table.Get(kSlotCount).used, 0);
}

TEST_F(SaveSlotsTest, WriteSlotStoresTheRecordTheFilesAndTheSystemFile) {
    // A system file with global flags and a part of its own that the save keeps.
    FLAG_SET system;
    system.byteFlags.assign(2000, 0);
    system.byteFlags[10] = 5;
    system.systemVariables[3] = SCRIPT_VALUE::Integer(77);
    std::vector<uint8_t> bytes;
    system.Write(bytes);
    dir.Write("savedata/FLAG000", bytes);

    flags().valueFlags[100] = SCRIPT_VALUE::Integer(42);
    flags().byteFlags[1500] = 1;
    doc->GetSavePointStore()->Set({MakeStoreKey(1, 1), {SCRIPT_VALUE::Integer(42)}});
    doc->SetStatusWord(0x57 | STATUS_ENTRY_OPEN);
    const std::string comment = "はじめて";
    ASSERT_TRUE(saves().WriteSlot(4, &comment));
    EXPECT_TRUE(Messages().empty());

    const SAVE_SLOT_HEADER record = table().Get(4);
    EXPECT_EQ(record.used, 1);
    EXPECT_EQ(std::vector<int>({record.year, record.month, record.day, record.hour, record.minute, record.second}),
              std::vector<int>({2025, 3, 7, 14, 5, 9}));
    EXPECT_EQ(record.GetComment(), comment);
    EXPECT_EQ(table().GetLastManualSlot(), 4);
    EXPECT_EQ(table().GetContinueSlot(), 4);
    EXPECT_EQ(std::vector<int>({ValueFlag(53), ValueFlag(56), ValueFlag(57)}), std::vector<int>({1, 1, 0}));
    EXPECT_EQ(doc->GetStatusWord(), 0x57u | STATUS_ENTRY_OPEN);

    // The slot's flag file was written while a snapshot was being taken and no history
    // entry was open.
    const FLAG_SET slotFlags = ReadFlagFile(5);
    EXPECT_EQ(slotFlags.valueFlags[100].value, 42);
    EXPECT_EQ(static_cast<uint32_t>(slotFlags.systemVariables[SV_STATUS].value), 0x57u | STATUS_SNAPSHOT);
    CKeyedValueStore saved;
    ASSERT_TRUE(ReadFile("SaveData005.dat", saved));
    ASSERT_NE(saved.Find(MakeStoreKey(1, 1)), nullptr);
    EXPECT_EQ(saved.Find(MakeStoreKey(1, 1))->values[0].value, 42);
    CChoiceHistory history;
    EXPECT_TRUE(ReadFile("sel005", history));
    EXPECT_EQ(SaveFile("thm005").size(), kThumbnailFileSize);

    // The system file: the table and the three flags, the global flags merged, the rest kept.
    const FLAG_SET file0 = ReadFlagFile(0);
    EXPECT_TRUE(std::equal(file0.tempBytes.begin(), file0.tempBytes.begin() + kTableSize, flags().tempBytes.begin()));
    EXPECT_EQ(std::vector<int>({file0.valueFlags[53].value, file0.valueFlags[56].value, file0.valueFlags[57].value}),
              std::vector<int>({1, 1, 0}));
    EXPECT_EQ(file0.byteFlags[1500], 1);
    EXPECT_EQ(file0.byteFlags[10], 5);
    EXPECT_EQ(file0.systemVariables[3].value, 77);

    // Nothing of the journal is left.
    EXPECT_EQ(SlotFiles(), (std::map<std::string, std::string>{{"FLAG005", SaveFile("FLAG005")},
                                                                {"SaveData005.dat", SaveFile("SaveData005.dat")},
                                                                {"sel005", SaveFile("sel005")},
                                                                {"thm005", SaveFile("thm005")}}));
}

TEST_F(SaveSlotsTest, ElevenQuickSavesKeepTheTenNewest) {
    for (int i = 1; i <= 11; ++i) ASSERT_TRUE(Save(i, [&] { return saves().QuickSave(1); }));
    for (unsigned k = 0; k < 10; ++k) {
        EXPECT_EQ(table().Get(kFirstQuickSlot + k).year, 2000 + 11 - k) << k;
        EXPECT_EQ(CounterOfFile(FileNumber(kFirstQuickSlot + k)), static_cast<int>(11 - k)) << k;
        EXPECT_EQ(SaveFile("thm" + Number(FileNumber(kFirstQuickSlot + k))).size(), kThumbnailFileSize);
    }
    // The first save's files were replaced by the second's; the automatic slots are untouched.
    EXPECT_FALSE(SaveFileExists("FLAG111"));
    EXPECT_FALSE(table().IsUsed(kFirstAutoSlot));
    EXPECT_EQ(table().GetContinueSlot(), kFirstQuickSlot);
    EXPECT_EQ(table().GetLastManualSlot(), 0);
    EXPECT_EQ(std::vector<int>({ValueFlag(53), ValueFlag(56), ValueFlag(57)}), std::vector<int>({1, 1, 1}));
    EXPECT_EQ(SaveFolder().count("save.jnl"), 0u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveSlotsTest, TheRotationCopiesAllFortySevenBytesOfARecord) {
    const std::string comment(kMaxCommentLength, 'c');
    ASSERT_TRUE(saves().WriteSlot(kFirstQuickSlot, &comment));
    // Whatever slot 101 held before in the system file, every byte of it is replaced.
    FLAG_SET file0 = ReadFlagFile(0);
    std::fill_n(file0.tempBytes.begin() + kRecordSize * (kFirstQuickSlot + 1), kRecordSize, 0xFF);
    std::vector<uint8_t> bytes;
    file0.Write(bytes);
    dir.Write("savedata/FLAG000", bytes);
    auto record = [this](unsigned slot) {
        const auto at = flags().tempBytes.begin() + static_cast<std::ptrdiff_t>(kRecordSize * slot);
        return std::vector<uint8_t>(at, at + kRecordSize);
    };
    const std::vector<uint8_t> newest = record(kFirstQuickSlot);
    ASSERT_TRUE(saves().QuickSave(1));
    EXPECT_EQ(record(kFirstQuickSlot + 1), newest);
    EXPECT_EQ(table().Get(kFirstQuickSlot + 1).GetComment(), comment);
}

TEST_F(SaveSlotsTest, AutomaticSavesKeepTheContinueSlotAndQuickSavesTakeIt) {
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(7); }));
    ASSERT_TRUE(Save(2, [&] { return saves().AutoSave(); }));
    ASSERT_TRUE(Save(3, [&] { return saves().AutoSave(); }));
    EXPECT_EQ(table().GetContinueSlot(), 7);
    EXPECT_EQ(table().GetLastManualSlot(), 7);
    EXPECT_EQ(table().Get(kFirstAutoSlot).year, 2003);
    EXPECT_EQ(table().Get(kFirstAutoSlot + 1).year, 2002);
    EXPECT_EQ(CounterOfFile(FileNumber(kFirstAutoSlot + 1)), 2);
    EXPECT_EQ(ValueFlag(57), 0);

    ASSERT_TRUE(Save(4, [&] { return saves().QuickSave(0); }));
    EXPECT_EQ(table().GetContinueSlot(), kFirstQuickSlot);
    EXPECT_EQ(table().GetLastManualSlot(), 7);
    EXPECT_EQ(ValueFlag(57), 1);
}

TEST_F(SaveSlotsTest, AQuickSlotNeverUsedMovesAlongEmpty) {
    for (int i = 1; i <= 4; ++i) ASSERT_TRUE(Save(i, [&] { return saves().QuickSave(1); }));
    // Slot 104 was never used; files numbered 106 are left from elsewhere.
    dir.Write("savedata/FLAG106", "left over");
    ASSERT_TRUE(Save(5, [&] { return saves().QuickSave(1); }));
    EXPECT_TRUE(table().IsUsed(kFirstQuickSlot + 4));
    EXPECT_FALSE(table().IsUsed(kFirstQuickSlot + 5));
    EXPECT_EQ(CounterOfFile(105), 1);
    // The rotation moved number 106 along before number 105, which did not exist, could
    // take its place.
    EXPECT_EQ(SaveFile("FLAG107"), "left over");
    EXPECT_FALSE(SaveFileExists("FLAG106"));
}

TEST_F(SaveSlotsTest, DeletingClearsTheFlagsThatDependedOnTheSlot) {
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(2); }));
    ASSERT_TRUE(Save(2, [&] { return saves().QuickSave(1); }));
    ASSERT_TRUE(Save(3, [&] { return saves().QuickSave(1); }));
    ASSERT_TRUE(Save(4, [&] { return saves().WriteSlot(5); }));
    ASSERT_TRUE(Save(5, [&] { return saves().AutoSave(); }));
    const auto files = SlotFiles();
    auto flagsOnDisk = [&] {
        const FLAG_SET file0 = ReadFlagFile(0);
        return std::vector<int>({file0.valueFlags[53].value, file0.valueFlags[56].value, file0.valueFlags[57].value});
    };

    // The continue slot: continue is off although other saves exist.
    ASSERT_TRUE(saves().DeleteSlot(5));
    EXPECT_FALSE(table().IsUsed(5));
    EXPECT_EQ(table().GetLastManualSlot(), 0);
    EXPECT_EQ(flagsOnDisk(), std::vector<int>({1, 0, 1}));
    // Slot 100: quick load is off although slot 101 is used.
    ASSERT_TRUE(saves().DeleteSlot(100));
    EXPECT_TRUE(table().IsUsed(101));
    EXPECT_EQ(flagsOnDisk(), std::vector<int>({1, 0, 0}));
    // Automatic saves and empty slots cannot be deleted.
    EXPECT_FALSE(saves().DeleteSlot(110));
    EXPECT_FALSE(saves().DeleteSlot(100));
    EXPECT_EQ(g_DialogScript.kindsAsked, std::vector<int>({5, 5}));
    ASSERT_TRUE(saves().DeleteSlot(101));
    ASSERT_TRUE(saves().DeleteSlot(2));
    // The automatic save is still there.
    EXPECT_EQ(flagsOnDisk(), std::vector<int>({1, 0, 0}));
    EXPECT_EQ(std::vector<int>({ValueFlag(53), ValueFlag(56), ValueFlag(57)}), std::vector<int>({1, 0, 0}));
    // The records and flags are the file's; every file stays on disk.
    EXPECT_TRUE(std::equal(flags().tempBytes.begin(), flags().tempBytes.end(), ReadFlagFile(0).tempBytes.begin()));
    EXPECT_EQ(SlotFiles(), files);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveSlotsTest, ADeleteKeepsTheFlagsOfTheLastSlotsOfEachRange) {
    // Slot 3 and one other; deleting 3 leaves flag 53 (a save exists) and 57 (a quick
    // save exists) as the other slot has them.
    const struct {
        unsigned other;
        int saveExists, quickSaveExists;
    } cases[] = {{kSceneSkipSlot - 1, 1, 0}, {kFirstAutoSlot - 1, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other);
        flags().tempBytes.assign(kTableSize, 0);
        for (unsigned slot : {3u, c.other}) {
            SAVE_SLOT_HEADER record;
            record.used = 1;
            table().Set(slot, record);
        }
        flags().valueFlags[kSaveExistsFlag] = SCRIPT_VALUE::Integer(1);
        flags().valueFlags[kQuickSaveExistsFlag] = SCRIPT_VALUE::Integer(1);
        std::vector<uint8_t> bytes;
        flags().Write(bytes);
        dir.Write("savedata/FLAG000", bytes);

        ASSERT_TRUE(saves().DeleteSlot(3));
        EXPECT_EQ(ValueFlag(kSaveExistsFlag), c.saveExists);
        EXPECT_EQ(ValueFlag(kQuickSaveExistsFlag), c.quickSaveExists);
        const FLAG_SET file0 = ReadFlagFile(0);
        EXPECT_EQ(file0.valueFlags[kSaveExistsFlag].value, c.saveExists);
        EXPECT_EQ(file0.valueFlags[kQuickSaveExistsFlag].value, c.quickSaveExists);
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveSlotsTest, DeletesGoAheadOnlyWhenConfirmedOrSwitchedOff) {
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(3); }));
    const std::string system = SaveFile("FLAG000");
    // Create's result, the run's answer, and whether the delete goes ahead.
    const struct {
        int created, answer;
        bool deletes;
    } cases[] = {{-1, 0, false}, {1, 1, false}, {1, -1, false}, {1, 0, true}, {0, 1, true}};
    for (const auto& c : cases) {
        for (bool all : {false, true}) {
            dir.Write("savedata/FLAG000", system);
            g_DialogScript = {c.created, c.answer, {}};
            EXPECT_EQ(all ? saves().DeleteAll() : saves().DeleteSlot(3), c.deletes) << c.created << c.answer << all;
            EXPECT_EQ(g_DialogScript.kindsAsked, std::vector<int>({all ? 3 : 5}));
            EXPECT_EQ(table().IsUsed(3), !c.deletes);
            EXPECT_EQ(SaveFile("FLAG000") == system, !c.deletes);
        }
    }
}

TEST_F(SaveSlotsTest, DeleteAllEmptiesTheTableAndKeepsTheFilesAndTheContinueWord) {
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(9); }));
    ASSERT_TRUE(Save(2, [&] { return saves().QuickSave(1); }));
    ASSERT_TRUE(Save(3, [&] { return saves().AutoSave(); }));
    const auto files = SlotFiles();
    ASSERT_TRUE(saves().DeleteAll());
    EXPECT_FALSE(table().AnyUsed(0, kSlotCount));
    EXPECT_EQ(table().GetContinueSlot(), kFirstQuickSlot);
    EXPECT_EQ(table().GetLastManualSlot(), 0);
    const FLAG_SET file0 = ReadFlagFile(0);
    EXPECT_TRUE(std::equal(flags().tempBytes.begin(), flags().tempBytes.end(), file0.tempBytes.begin()));
    for (size_t i : {53, 56, 57}) {
        EXPECT_EQ(ValueFlag(i), 0) << i;
        EXPECT_EQ(file0.valueFlags[i].value, 0) << i;
    }
    EXPECT_EQ(SlotFiles(), files);
}

TEST_F(SaveSlotsTest, FlagsTooSmallForTheTableRefuseEverySlotOperation) {
    for (auto [temps, values] : {std::pair<size_t, size_t>{kTableSize - 1, 256}, {kTableSize, 57}}) {
        SizeFlags(4000, 1000, temps, values);
        const auto folder = SaveFolder();
        const std::vector<std::function<bool()>> operations = {
            [&] { return saves().WriteSlot(0); }, [&] { return saves().QuickSave(1); }, [&] { return saves().AutoSave(); },
            [&] { return saves().DeleteSlot(0); }, [&] { return saves().DeleteAll(); }, [&] { return loads().LoadSlot(0); },
            [&] { return loads().QuickLoad(); },  [&] { return loads().Continue(); },
        };
        for (const auto& operation : operations) {
            EXPECT_EQ(CodeOf([&] { EXPECT_FALSE(operation()); }), -1);
            const std::vector<std::string> shown = Messages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_NE(shown[0].find("フラグが足りない"), std::string::npos);
        }
        EXPECT_EQ(SaveFolder(), folder);
    }
    SizeFlags(4000, 1000, kTableSize, 256);
    EXPECT_FALSE(saves().WriteSlot(kSlotCount));
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_FALSE(SaveFileExists("FLAG122"));
}

TEST_F(SaveSlotsTest, ASaveThatFailsChangesNothingOnDisk) {
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(0); }));
    ASSERT_TRUE(Save(2, [&] { return saves().QuickSave(1); }));
    // Each of the files a quick save writes, the thumbnail and the journal included.
    for (const char* name : {"sel101", "FLAG101", "SaveData101.dat", "FLAG000", "thm101", "save.jnl"}) {
        const std::string blocker = std::string(name) + (std::string(name) == "save.jnl" ? "" : ".new");
        const auto before = SaveFolder();
        // A folder in the way makes the write fail when it is put in place.
        ASSERT_TRUE(plat::MakeDirectory(SavePath(blocker)));
        flags().valueFlags[53] = SCRIPT_VALUE::Integer(9);
        doc->SetStatusWord(0x57 | STATUS_ENTRY_OPEN);

        EXPECT_FALSE(Save(3, [&] { return saves().QuickSave(1); })) << name;
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u) << name;
        EXPECT_NE(shown[0].find(std::string(name) + " が作成出来ません"), std::string::npos) << shown[0];
        ASSERT_EQ(rmdir(SavePath(blocker).c_str()), 0);
        EXPECT_EQ(SaveFolder(), before) << name;
        // The table and the flags are the system file's again.
        const FLAG_SET file0 = ReadFlagFile(0);
        EXPECT_TRUE(std::equal(flags().tempBytes.begin(), flags().tempBytes.end(), file0.tempBytes.begin()));
        EXPECT_EQ(ValueFlag(53), 1);
        EXPECT_EQ(table().Get(kFirstQuickSlot).year, 2002);
        EXPECT_EQ(doc->GetStatusWord(), 0x57u | STATUS_ENTRY_OPEN);
    }
    // A rotation whose move fails is reported, and the save goes on.
    ASSERT_TRUE(plat::MakeDirectory(SavePath("FLAG102.new")));
    EXPECT_TRUE(Save(4, [&] { return saves().QuickSave(1); }));
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("ファイル名の変更に失敗しました\nold:"), 0u) << shown[0];
    EXPECT_EQ(CounterOfFile(101), 4);
}

TEST_F(SaveSlotsTest, TheSystemFileIsGrownToHoldTheTable) {
    // Written by a script before it sized the flags: too short for the table.
    FLAG_SET system;
    system.tempBytes.assign(10, 7);
    system.valueFlags.resize(3);
    std::vector<uint8_t> bytes;
    system.Write(bytes);
    dir.Write("savedata/FLAG000", bytes);
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(1); }));
    FLAG_SET file0 = ReadFlagFile(0);
    ASSERT_EQ(file0.tempBytes.size(), kTableSize);
    EXPECT_TRUE(CSaveSlotTable(file0.tempBytes).IsUsed(1));
    EXPECT_EQ(file0.valueFlags.size(), kQuickSaveExistsFlag + 1);
    EXPECT_EQ(file0.valueFlags[kSaveExistsFlag].value, 1);
}

TEST_F(SaveSlotsTest, ADamagedSystemFileIsKeptAsideAndMadeAgainFromTheSlots) {
    flags().byteFlags[1500] = 1;  // a global flag, in the first save only
    ASSERT_TRUE(Save(1, [&] { return saves().WriteSlot(2); }));
    flags().byteFlags[1500] = 0;
    ASSERT_TRUE(Save(2, [&] { return saves().QuickSave(1); }));
    ASSERT_TRUE(Save(3, [&] { return saves().AutoSave(); }));
    ASSERT_TRUE(Save(4, [&] { return saves().WriteSlot(5); }));
    // The newest save, whose files are gone but its flag file.
    ASSERT_TRUE(Save(5, [&] { return saves().WriteSlot(7); }));
    ASSERT_EQ(unlink(SavePath("SaveData008.dat").c_str()), 0);
    const std::string good = SaveFile("FLAG000");
    const std::string cut = good.substr(0, good.size() / 2);
    dir.Write("savedata/FLAG000", cut);
    const auto damaged = SaveFolder();

    // At the start, or at the first save when the file was damaged later; a second
    // damaged file is kept beside the first.
    const struct {
        const char* when;
        bool atStart;
        const char* keptAs;
    } cases[] = {{"at the start", true, "FLAG000.damaged"}, {"at the first save", false, "FLAG000.damaged2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        RemoveSaveFiles([&](const std::string& name) { return damaged.count(name) || name.find(".damaged") != std::string::npos; });
        for (const auto& [name, bytes] : damaged) dir.Write("savedata/" + name, bytes);
        if (c.atStart) RepairDamagedSystemFile();

        ASSERT_TRUE(Save(6, [&] { return saves().WriteSlot(9); }));
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("壊れていたため"), std::string::npos) << shown[0];
        EXPECT_NE(shown[0].find(std::string("\\") + c.keptAs + " に残して"), std::string::npos) << shown[0];
        EXPECT_EQ(SaveFile(c.keptAs), cut);
        EXPECT_EQ(SaveFile("FLAG000.damaged"), cut);

        // The newest save's table, without the slot whose files are gone, and the new save.
        for (unsigned slot = 0; slot < kSceneSkipSlot; ++slot)
            EXPECT_EQ(table().IsUsed(slot), slot == 2 || slot == 5 || slot == 9 || slot == 100 || slot == 110) << slot;
        EXPECT_EQ(table().Get(2).year, 2001);
        EXPECT_EQ(table().Get(5).year, 2004);
        const FLAG_SET file0 = ReadFlagFile(0);
        EXPECT_TRUE(std::equal(flags().tempBytes.begin(), flags().tempBytes.begin() + kTableSize, file0.tempBytes.begin()));
        EXPECT_EQ(std::vector<int>({file0.valueFlags[53].value, file0.valueFlags[56].value, file0.valueFlags[57].value}),
                  std::vector<int>({1, 1, 1}));
        EXPECT_EQ(file0.byteFlags[1500], 1);

        // The other slots load, each its own save.
        for (auto [slot, counter] : {std::pair{2u, 1}, {100u, 2}, {110u, 3}, {5u, 4}}) {
            EXPECT_EQ(CodeOf([&] { slot < kFirstQuickSlot ? loads().LoadSlot(slot) : loads().LoadPanel(slot); }),
                      CPelmorDoc::DOCUMENT_RESTORE)
                << slot;
            EXPECT_EQ(ValueFlag(100), counter) << slot;
        }
        EXPECT_TRUE(Messages().empty());
    }

    // Without a slot's flag file there is nothing to make it from: the folder holds no
    // saves, and the next save makes the system file.
    RemoveSaveFiles([](const std::string& name) { return name.find(".damaged") != std::string::npos; });
    dir.Write("savedata/FLAG000", cut);
    ASSERT_TRUE(Save(7, [&] { return saves().WriteSlot(0); }));
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(SaveFile("FLAG000.damaged3"), cut);
    EXPECT_TRUE(table().IsUsed(0));
    EXPECT_FALSE(table().AnyUsed(1, kSlotCount));
}
