// Killing the game while it saves loses nothing. The sample game saves in four ways
// during play: the quick save from the button bar, a save page slot with a comment, the
// automatic save before the choice, and the already-read record, the system file and the
// settings at a confirmed exit. Each runs in a process of its own (this one forked) on a
// game folder that already holds a save of every kind; the process kills itself
// (SIGKILL) just before one of the changes that the save makes to the save folder's
// names (a rename, a second name, a removal), and the game is started again. After that
// start every file of the save folder is either as it was before the save or as the
// whole save leaves it, and for a save through the journal the four files of every save
// number and the slot table are all the one or all the other: no save is half there,
// and none made before is lost.
//
// A process costs seconds, so each save is killed at the points that matter rather than
// at every change: for a journal save just before its journal lands (the old save must
// stand) and halfway through the renames after it (the next start must finish them);
// for the exit, halfway through its writes. (The automatic save, the quickest to reach,
// is killed at both; the others at the second.)
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/config_accessors.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/win_defs.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;
using testing_support::GameHarness;
using testing_support::TempDir;

namespace {

enum class Act { kEverySave, kQuickSave, kSavePage, kAutoSave, kExit };

struct ActInfo {
    Act act;
    const char* name;
    bool journal;  // lands through the save journal: the whole save or none of it
};
constexpr ActInfo kActs[] = {{Act::kQuickSave, "the quick save", true},
                             {Act::kSavePage, "a save page slot with a comment", true},
                             {Act::kAutoSave, "the automatic save", true},
                             {Act::kExit, "the exit", false}};

// Within a child: the save folder's names changed since the act's save began, and the
// change before which the process kills itself (0: none).
std::string g_saveFolder;
std::vector<std::string> g_changes;  // on the game's thread
int g_killAt = 0;
std::atomic<bool> g_armed{false};

void CountChange(plat::folder_change_test::Change change, const std::string& path) {
    // A folder sync changes no name: the save is killed only before the changes that do.
    if (change == plat::folder_change_test::Change::kSync) return;
    if (!g_armed || path.compare(0, g_saveFolder.size(), g_saveFolder) != 0) return;
    g_changes.push_back(path.substr(g_saveFolder.size()));
    if (static_cast<int>(g_changes.size()) == g_killAt) kill(getpid(), SIGKILL);
}

// The failures the test had when the child was forked, which are the parent's.
int g_partsBefore = 0;

// Ends a child: 0 when it added no failure of its own, else 3.
[[noreturn]] void EndChild() {
    const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
    bool failed = false;
    for (int i = g_partsBefore; i < result->total_part_count(); ++i) failed = failed || result->GetTestPartResult(i).failed();
    std::fflush(nullptr);
    _exit(failed ? 3 : 0);
}

// The bar's quick save button, a save page's first slot, the comment dialog's Yes, the
// exit question's Yes.
constexpr int kQuickSaveX = 461 + 60 * 2 + 25, kBarY = 660 + 30;
constexpr int kSlotX = 300, kSlotY = 214, kNoteYesX = 541, kNoteYesY = 400;
constexpr int kExitYesX = 541, kExitYesY = 320;

void ClickOn(GameHarness& game, int x, int y) {
    game.MoveMouse(x, y);
    game.RunFor(100);
    game.Click(x, y);
}

// The click that starts the save: the changes are counted from it on.
void SavingClickOn(GameHarness& game, int x, int y) {
    game.MoveMouse(x, y);
    game.RunFor(100);
    g_armed = true;
    game.Click(x, y);
}

void QuickSave(GameHarness& game) {
    SavingClickOn(game, kQuickSaveX, kBarY);
    game.RunFor(1000);
}

// From a message, with the right button set to open the save page.
void SaveOnThePage(GameHarness& game) {
    game.RightClick(640, 300);
    game.RunFor(1200);
    ClickOn(game, kSlotX, kSlotY);
    game.RunFor(800);
    game.TypeText("note");
    game.RunFor(300);
    SavingClickOn(game, kNoteYesX, kNoteYesY);
    game.RunFor(1000);
}

void ConfirmedExit(GameHarness& game) {
    game.CloseBox();
    game.RunFor(800);
    SavingClickOn(game, kExitYesX, kExitYesY);
    game.RunFor(5000);
    EXPECT_TRUE(game.Ended()) << "the exit";
}

// Plays up to the act's save, notes (and maybe dies in) the changes it makes, and leaves
// their list in `changesFile`. Runs in the child and ends it.
[[noreturn]] void RunAct(Act act, const std::string& folder, int killAt, const std::string& changesFile) {
    g_saveFolder = folder + "/savedata/";
    g_killAt = killAt;
    plat::folder_change_test::SetHook(&CountChange);
    {
        GameHarness game(folder);
        game.SetConfig("/Config/System", 5);  // the right button opens the save page
        if (act == Act::kAutoSave) game.StartAtScript("choice.mes");
        if (game.Start()) {
            if (act != Act::kAutoSave) {
                EXPECT_TRUE(AtClickWait(game, 0));
            }
            switch (act) {
                case Act::kEverySave:
                    QuickSave(game);
                    SaveOnThePage(game);
                    break;
                case Act::kQuickSave:
                    QuickSave(game);
                    break;
                case Act::kSavePage:
                    SaveOnThePage(game);
                    break;
                case Act::kAutoSave:
                    // The save comes as the choice's script begins, just after start-up;
                    // the choice's display then asks for another.
                    g_armed = true;
                    game.RunFor(1500);
                    break;
                case Act::kExit:
                    // One more message read and a setting changed, so that the exit has
                    // something new to write.
                    game.Click(640, 600);
                    EXPECT_TRUE(AtClickWait(game, 1));
                    game.OnGameThread([] { SetConfigInt("/Config/MesWnd/Speed", 70); });
                    ConfirmedExit(game);
                    break;
            }
            g_armed = false;
            for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
        }
        {
            std::ofstream list(changesFile);
            for (const std::string& name : g_changes) list << name << '\n';
        }
        // Gone as a player's program goes when it is killed just after the save: no exit
        // of its own, which would write the system file again.
        EndChild();
    }
}

// Starts the game on the folder (its start-up finishes what a save left behind) and ends
// it at once, without an exit that would write anything.
[[noreturn]] void Restart(const std::string& folder) {
    GameHarness game(folder);
    game.StartAtTitle();
    EXPECT_TRUE(game.Start());
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << "at the start after the kill: " << box.text;
    EndChild();
}

// Runs `child` in a process of its own: its wait status.
int InChild(const std::function<void()>& child) {
    std::fflush(nullptr);
    g_partsBefore = testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
    const pid_t pid = fork();
    if (pid == 0) {
        child();
        EndChild();
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

using Snapshot = std::map<std::string, std::string>;  // file name → bytes

Snapshot TakeSnapshot(const std::string& saveFolder) {
    Snapshot files;
    for (const auto& entry : fs::directory_iterator(saveFolder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
}

void PutSnapshot(const std::string& saveFolder, const Snapshot& files) {
    fs::remove_all(saveFolder);
    fs::create_directories(saveFolder);
    for (const auto& [name, bytes] : files) std::ofstream(saveFolder + "/" + name, std::ios::binary) << bytes;
}

// The four files of the save numbers and the system file with the slot table.
bool SaveFile(const std::string& name) {
    for (const char* prefix : {"FLAG", "SaveData", "thm", "sel"})
        if (name.rfind(prefix, 0) == 0) return true;
    return false;
}

const std::string* Find(const Snapshot& files, const std::string& name) {
    auto it = files.find(name);
    return it == files.end() ? nullptr : &it->second;
}

bool Same(const std::string* a, const std::string* b) { return a == b || (a && b && *a == *b); }

// Whether, for the files `which` picks, `after` is all `before` or all `whole`.
bool AllOneOrAllOther(const Snapshot& after, const Snapshot& before, const Snapshot& whole,
                      const std::function<bool(const std::string&)>& which) {
    bool allBefore = true, allWhole = true;
    for (const Snapshot* s : {&after, &before, &whole})
        for (const auto& [name, bytes] : *s) {
            if (!which(name)) continue;
            allBefore = allBefore && Same(Find(after, name), Find(before, name));
            allWhole = allWhole && Same(Find(after, name), Find(whole, name));
        }
    return allBefore || allWhole;
}

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// 1-based: the change before which to kill, or 0 when there is none such.
struct SavePlan {
    int journalLands = 0;  // the journal's rename
    int saveEnds = 0;      // the journal's removal: the last change of the save
};

SavePlan PlanOf(const std::vector<std::string>& changes) {
    SavePlan plan;
    for (size_t i = 0; i < changes.size() && !plan.saveEnds; ++i)
        if (changes[i] == "save.jnl") (plan.journalLands ? plan.saveEnds : plan.journalLands) = static_cast<int>(i + 1);
    return plan;
}

}  // namespace

TEST(KillDuringSave, EverySaveIsWholeOldOrWholeNewAfterARestart) {
    const auto began = std::chrono::steady_clock::now();
    plat::test_clock::SetLocalTime({2025, 3, 7, 14, 5, 9});
    TempDir work;
    const std::string folder = work.File("game");
    const std::string saves = folder + "/savedata";
    const std::string changesFile = work.File("changes");

    // The saves made before: one of every kind (the exit's files come with the first exit).
    for (Act act : {Act::kEverySave, Act::kAutoSave}) {
        const int status = InChild([&] { RunAct(act, folder, 0, changesFile); });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "making the first saves: " << status;
    }
    const Snapshot before = TakeSnapshot(saves);

    for (const ActInfo& info : kActs) {
        SCOPED_TRACE(info.name);
        // The save made whole, and the changes it makes. The automatic save is followed by
        // another as the choice opens; its process ends just before that one.
        PutSnapshot(saves, before);
        int status = InChild([&] { RunAct(info.act, folder, 0, changesFile); });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const std::vector<std::string> changes = ReadLines(changesFile);
        const SavePlan plan = PlanOf(changes);
        std::vector<int> killPoints;
        if (info.journal) {
            ASSERT_GT(plan.saveEnds, plan.journalLands) << "the save went through no journal";
            killPoints = {plan.journalLands, (plan.journalLands + plan.saveEnds + 1) / 2};
            // Only the automatic save, the quickest to reach, is also killed before its
            // journal lands; the others go through the same journal.
            if (info.act != Act::kAutoSave) killPoints.erase(killPoints.begin());
            if (plan.saveEnds < static_cast<int>(changes.size())) {
                PutSnapshot(saves, before);
                status = InChild([&] { RunAct(info.act, folder, plan.saveEnds + 1, changesFile); });
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
                // The next start clears away what the next save had begun.
                status = InChild([&] { Restart(folder); });
                ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            }
        } else {
            ASSERT_FALSE(changes.empty()) << "the exit wrote nothing";
            killPoints = {static_cast<int>(changes.size() + 1) / 2};
        }
        const Snapshot whole = TakeSnapshot(saves);
        ASSERT_TRUE(whole != before) << "the save changed nothing";

        for (int killAt : killPoints) {
            SCOPED_TRACE("killed before change " + std::to_string(killAt) + " (" + changes[killAt - 1] + ") of " +
                         std::to_string(changes.size()));
            PutSnapshot(saves, before);
            status = InChild([&] { RunAct(info.act, folder, killAt, changesFile); });
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
            status = InChild([&] { Restart(folder); });
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            const Snapshot after = TakeSnapshot(saves);
            for (const auto& [name, bytes] : after) {
                const bool known = Find(before, name) || Find(whole, name);
                EXPECT_TRUE(known) << name << " is left behind";
                if (known) {
                    EXPECT_TRUE(Same(&bytes, Find(before, name)) || Same(&bytes, Find(whole, name))) << name;
                }
            }
            for (const auto& [name, bytes] : before)
                EXPECT_TRUE(Find(after, name) || !Find(whole, name)) << name << " is lost";
            if (info.journal) {
                EXPECT_TRUE(AllOneOrAllOther(after, before, whole, SaveFile))
                    << "the save files are a mix of the old and the new save";
            }
        }
    }
    plat::test_clock::ClearLocalTime();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    RecordProperty("milliseconds", std::to_string(ms.count()));
}
