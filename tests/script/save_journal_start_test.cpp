// The game's start carries out the journal of a save that a crash interrupted before the
// start-up script reads anything, and clears away what a save left before its journal;
// a damaged system file is kept aside and made again from the slots before then too.
#include "script/flag_set.h"
#include "script/save_journal.h"
#include "script/value_file.h"
#include "tests/script/document_fixture.h"

namespace {

class SaveJournalStartTest : public DocumentFixture {};

}  // namespace

TEST_F(SaveJournalStartTest, TheStartFinishesAnInterruptedSave) {
    dir.Write("savedata/FLAG005", "old");
    dir.Write("savedata/thm009.new", "a save that never reached its journal");
    // Only the names a save stages are its leftovers.
    const struct {
        const char* name;
        bool removed;
    } others[] = {{"FLAG001.new", true},   {"sel120.new", true},  {"SaveData007.dat.new", true},
                  {"FLAG00x.new", false},  {"thm12z.new", false}, {"notes.new", false},
                  {"FLAG0001.new", false}, {"sel12.new", false}};
    for (const auto& o : others) dir.Write(std::string("savedata/") + o.name, "");
    {
        CSaveTransaction transaction;
        ASSERT_TRUE(transaction.Put(SaveFileKind::kFlag, 5, {'n', 'e', 'w'}));
        // The journal is written; the process is "killed" before the first rename.
        save_journal_test::StopAfterSteps(1);
        transaction.Commit();
        save_journal_test::StopAfterSteps(-1);
    }
    ASSERT_TRUE(dir.Exists("savedata/save.jnl"));
    ASSERT_EQ(dir.Read("savedata/FLAG005"), "old");

    StartGame("end\n");
    EXPECT_EQ(dir.Read("savedata/FLAG005"), "new");
    EXPECT_FALSE(dir.Exists("savedata/save.jnl"));
    EXPECT_FALSE(dir.Exists("savedata/FLAG005.new"));
    EXPECT_FALSE(dir.Exists("savedata/thm009.new"));
    for (const auto& o : others) EXPECT_EQ(dir.Exists(std::string("savedata/") + o.name), !o.removed) << o.name;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveJournalStartTest, TheStartKeepsADamagedSystemFileAsideAndMakesItAgain) {
    // Slot 0's flag file with the table of its save (5693 temp bytes): slot 0 used, saved
    // in 2025, and the continue word naming it.
    FLAG_SET slot;
    slot.tempBytes.assign(5693, 0);
    slot.tempBytes[0] = 1;
    slot.tempBytes[1] = 0xE9;
    slot.tempBytes[2] = 0x07;
    slot.valueFlags.resize(58);
    std::vector<uint8_t> bytes;
    slot.Write(bytes);
    dir.Write("savedata/FLAG001", bytes);
    dir.Write("savedata/SaveData001.dat", std::string(4, '\0'));
    dir.Write("savedata/sel001", "");
    const std::string cut = std::string(bytes.begin(), bytes.begin() + 300);
    dir.Write("savedata/FLAG000", cut);

    StartGame("end\n");
    EXPECT_EQ(dir.Read("savedata/FLAG000.damaged"), cut);
    const std::string made = dir.Read("savedata/FLAG000");
    FLAG_SET system;
    CValueReader reader(reinterpret_cast<const uint8_t*>(made.data()), made.size());
    ASSERT_TRUE(system.Read(reader)) << reader.GetError();
    EXPECT_EQ(system.tempBytes, slot.tempBytes);
    EXPECT_EQ(system.valueFlags[53].value, 1);
    EXPECT_EQ(system.valueFlags[56].value, 1);
    EXPECT_EQ(system.valueFlags[57].value, 0);
    EXPECT_EQ(Messages().size(), 1u);
}
