// The game's start carries out the journal of a save that a crash interrupted before the
// start-up script reads anything, and clears away what a save left before its journal.
#include "script/save_journal.h"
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
