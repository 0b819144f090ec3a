// The save journal: a quick save stopped after any of its steps lands whole or not at
// all once the next start has carried the journal out; damaged journals, renames that
// fail while it is carried out, and moving the files of one number to another.
#include <unistd.h>

#include <filesystem>

#include "tests/screens/save_fixture.h"

using namespace save_slots;

namespace {

class SaveJournalTest : public SaveFixture {
protected:
    // The save folder exactly as the map has it.
    void RestoreFolder(const std::map<std::string, std::string>& files) {
        for (const auto& [name, bytes] : SaveFolder()) {
            if (!files.count(name)) {
                ASSERT_EQ(unlink(SavePath(name).c_str()), 0);
            }
        }
        for (const auto& [name, bytes] : files) dir.Write("savedata/" + name, bytes);
    }
    void Stage(SaveFileKind kind, unsigned n, const std::string& bytes, int stopAfter) {
        CSaveTransaction transaction;
        ASSERT_TRUE(transaction.Put(kind, n, std::vector<uint8_t>(bytes.begin(), bytes.end())));
        save_journal_test::StopAfterSteps(stopAfter);
        transaction.Commit();
        save_journal_test::StopAfterSteps(-1);
    }

};

}  // namespace

TEST_F(SaveJournalTest, AQuickSaveStoppedAfterAnyStepLandsWholeOrNotAtAll) {
    // Three quick saves, so that the save moves the files of three numbers along.
    for (int i = 1; i <= 3; ++i) {
        flags().valueFlags[100] = SCRIPT_VALUE::Integer(i);
        ASSERT_TRUE(saves().QuickSave(1));
    }
    ASSERT_TRUE(saves().WriteSlot(0));
    const std::map<std::string, std::string> before = SaveFolder();
    const FLAG_SET flagsBefore = flags();
    flags().valueFlags[100] = SCRIPT_VALUE::Integer(11);
    ASSERT_TRUE(saves().QuickSave(1));
    const std::map<std::string, std::string> after = SaveFolder();
    ASSERT_NE(after, before);

    int old = 0, landed = 0;
    for (int stop = 0; stop < 200; ++stop) {
        RestoreFolder(before);
        flags() = flagsBefore;
        flags().valueFlags[100] = SCRIPT_VALUE::Integer(11);
        save_journal_test::StopAfterSteps(stop);
        saves().QuickSave(1);
        save_journal_test::StopAfterSteps(-1);
        const bool journalLeft = SaveFileExists("save.jnl");
        const bool finished = !journalLeft && SaveFolder() == after;
        RecoverSaveJournal();  // the next start
        const std::map<std::string, std::string> now = SaveFolder();
        ASSERT_TRUE(now == before || now == after) << "stopped after " << stop << " steps";
        if (journalLeft) {
            EXPECT_EQ(now, after) << "stopped after " << stop << " steps";
        }
        (now == before ? old : landed) += 1;
        if (finished) break;
    }
    // Stops before the journal leave the old saves; after it, the new one lands.
    EXPECT_GT(old, 12);  // the twelve files moved along, and the journal
    EXPECT_GT(landed, 1);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveJournalTest, ADamagedJournalIsShownAndTheFilesStand) {
    dir.Write("savedata/FLAG001", "old");
    Stage(SaveFileKind::kFlag, 1, "new", 1);  // the journal is written, nothing is renamed
    ASSERT_TRUE(SaveFileExists("save.jnl"));
    ASSERT_EQ(SaveFile("FLAG001.new"), "new");
    std::string journal = SaveFile("save.jnl");
    for (size_t at : {size_t{0}, size_t{9}, journal.size() - 1}) {
        std::string damaged = journal;
        damaged[at] ^= 0x40;
        dir.Write("savedata/save.jnl", damaged);
        dir.Write("savedata/FLAG001.new", "new");
        RecoverSaveJournal();
        const std::vector<std::string> shown = Messages();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find("save.jnl は壊れているため読み込めません"), std::string::npos) << shown[0];
        EXPECT_EQ(SaveFolder(), (std::map<std::string, std::string>{{"FLAG001", "old"}, {"keep", ""}}));
    }
}

TEST_F(SaveJournalTest, ARenameThatFailsIsCarriedOutAtTheNextStart) {
    // A folder where the file should go makes its rename fail.
    ASSERT_TRUE(std::filesystem::create_directories(SavePath("FLAG005/inside")));
    Stage(SaveFileKind::kFlag, 5, "saved", -1);
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].find("ファイル名の変更に失敗しました\nold:"), 0u);
    EXPECT_NE(shown[0].find("FLAG005.new\nnew:"), std::string::npos);
    EXPECT_TRUE(SaveFileExists("save.jnl"));

    std::filesystem::remove_all(SavePath("FLAG005"));
    RecoverSaveJournal();
    EXPECT_EQ(SaveFolder(), (std::map<std::string, std::string>{{"FLAG005", "saved"}, {"keep", ""}}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveJournalTest, RenameSaveFilesMovesTheFilesThatExist) {
    for (const char* name : {"FLAG003", "SaveData003.dat", "sel003"}) dir.Write("savedata/" + std::string(name), name);
    dir.Write("savedata/thm009", "kept");
    dir.Write("savedata/FLAG009", "replaced");
    RenameSaveFiles(3, 9);
    EXPECT_EQ(SaveFolder(), (std::map<std::string, std::string>{{"FLAG009", "FLAG003"},
                                                               {"SaveData009.dat", "SaveData003.dat"},
                                                               {"sel009", "sel003"},
                                                               {"thm009", "kept"},
                                                               {"keep", ""}}));
    EXPECT_TRUE(Messages().empty());
}
