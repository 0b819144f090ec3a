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
    // A journal of one entry that puts the staged file of flag file `number` in place.
    static std::string PutJournal(unsigned number) {
        std::string bytes = std::string("VSJ1") + std::string("\1\0\0\0", 4) +
                            std::string{0, static_cast<char>(SaveFileKind::kFlag), static_cast<char>(number & 0xFF),
                                        static_cast<char>(number >> 8)};
        uint32_t hash = 2166136261u;
        for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(hash >> (8 * i));
        return bytes;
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

TEST_F(SaveJournalTest, AJournalNamesFileNumbersUpTo999) {
    dir.Write("savedata/FLAG999.new", "new");
    dir.Write("savedata/save.jnl", PutJournal(999));
    RecoverSaveJournal();
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SaveFolder(), (std::map<std::string, std::string>{{"FLAG999", "new"}, {"keep", ""}}));

    dir.Write("savedata/save.jnl", PutJournal(1000));
    RecoverSaveJournal();
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("save.jnl は壊れているため読み込めません"), std::string::npos) << shown[0];
    EXPECT_NE(shown[0].find("1000"), std::string::npos) << shown[0];
    EXPECT_FALSE(SaveFileExists("save.jnl"));
}

namespace {
std::vector<std::string> g_steps;
std::string g_folder;
void NoteStep(plat::folder_change_test::Change change, const std::string& path) {
    using plat::folder_change_test::Change;
    static const char* const kNames[] = {"write", "rename", "link", "remove", "sync"};
    std::string step = kNames[static_cast<int>(change)];
    if (change != Change::kSync) step += " " + path.substr(path.find_last_of('/') + 1);
    if (path.compare(0, g_folder.size(), g_folder) == 0) g_steps.push_back(step);
}
}  // namespace

TEST_F(SaveJournalTest, ASaveStagesItsFilesThenTheJournalThenRenamesSyncsAndRemovesIt) {
    dir.Write("savedata/FLAG002", "moved");
    g_folder = SavePath("");
    g_folder.pop_back();  // the folder's own syncs too
    g_steps.clear();
    plat::folder_change_test::SetHook(&NoteStep);
    {
        CSaveTransaction transaction;
        transaction.RenameSaveFiles(2, 3);
        ASSERT_TRUE(transaction.Put(SaveFileKind::kFlag, 1, {'n', 'e', 'w'}));
        EXPECT_TRUE(transaction.Commit());
    }
    plat::folder_change_test::SetHook(nullptr);
    EXPECT_EQ(g_steps, (std::vector<std::string>{
                           "write FLAG001.new",                                          // staged whole
                           "link FLAG003.new",                                           // the moved file's new name
                           "sync",                                                       // both last
                           "write save.jnl", "sync",                                     // the save has happened
                           "rename FLAG001", "remove FLAG002", "rename FLAG003", "sync",  // carried out, made durable
                           "remove save.jnl",
                       }));
    EXPECT_EQ(SaveFolder(), (std::map<std::string, std::string>{{"FLAG001", "new"}, {"FLAG003", "moved"}, {"keep", ""}}));
    EXPECT_TRUE(Messages().empty());
}

namespace {
int g_folderSyncs = 0;
void CountFolderSync(plat::folder_change_test::Change change, const std::string&) {
    if (change == plat::folder_change_test::Change::kSync) ++g_folderSyncs;
}
}  // namespace

// A slot save stages five files: each new file is synced, their names once together
// before the journal, then the journal and its name, then the renames: nine syncs.
TEST_F(SaveJournalTest, ASlotSaveSyncsNineTimes) {
    ASSERT_TRUE(saves().WriteSlot(0));  // the first save also makes the system file
    plat::atomic_file_test::Reset();
    g_folderSyncs = 0;
    plat::folder_change_test::SetHook(&CountFolderSync);
    const bool saved = saves().WriteSlot(1);
    plat::folder_change_test::SetHook(nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(plat::atomic_file_test::FileSyncs(), 6);  // five staged files and the journal
    EXPECT_EQ(g_folderSyncs, 3);
    EXPECT_FALSE(SaveFileExists("save.jnl"));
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
