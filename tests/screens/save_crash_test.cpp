// Saves killed at random moments. A forked writer makes numbered, quick and automatic
// saves one after the other, each marked by a counter in its flags, its save store, its
// choice file, the colour of its thumbnail and the year of its record, and reports each
// save that returned. The test kills it with SIGKILL after a random time, carries the
// journal out as the next start would, and checks that the system file is whole, that
// every used slot's four files carry the counter of its record, that the last reported
// save is there, and that every slot loads.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "render/dibdc.h"
#include "tests/screens/save_fixture.h"

using namespace save_slots;

namespace {

constexpr size_t kCounterFlag = 100;
constexpr uint32_t kCounterKey = MakeStoreKey(1, 1);

uint32_t ColourOf(int counter) { return 0xFF000000u | ((static_cast<uint32_t>(counter) * 2654435761u) >> 8); }

class SaveCrashTest : public SaveFixture {
protected:
    // The writer: never returns; each save that returned is written to the pipe.
    [[noreturn]] void Writer(int first, int pipeOut) {
        TestSaveDialog page;
        // A zero first says the writer is running, so that the kill's random moment is
        // counted from its first save and not from the fork, whose time a busy machine
        // stretches far beyond one save's.
        const int ready = 0;
        if (write(pipeOut, &ready, sizeof ready) != sizeof ready) _exit(3);
        for (int counter = first;; ++counter) {
            flags().valueFlags[kCounterFlag] = SCRIPT_VALUE::Integer(counter);
            doc->GetSavePointStore()->Set({kCounterKey, {SCRIPT_VALUE::Integer(counter)}});
            doc->GetChoiceHistory()->SetCurrentIndex(counter);
            page.capture.FillRect(0, 0, 1280, 720, ColourOf(counter), 1);
            SetTime(counter, 1, 1, 0, 0, 0);
            bool saved = false;
            switch (counter % 4) {
                case 0:
                    saved = page.WriteSlot(static_cast<unsigned>(counter / 4 % 3));
                    break;
                case 1:
                case 3:
                    saved = page.QuickSave(1);
                    break;
                default:
                    saved = page.AutoSave();
                    break;
            }
            if (saved && write(pipeOut, &counter, sizeof counter) != sizeof counter) _exit(3);
        }
    }

    // Checks the save folder as the next start finds it; answers the newest counter.
    int CheckSaves(int lastReported, int round) {
        // What the kill left for the start to finish or clear away.
        if (SaveFileExists("save.jnl")) ++m_JournalsLeft;
        for (const auto& [name, bytes] : SaveFolder())
            if (name.find(".new") != std::string::npos) {
                ++m_StagedLeft;
                break;
            }
        RecoverSaveJournal();
        TestLoadDialog loads;
        EXPECT_TRUE(loads.ReadSlotTable(true)) << "round " << round;
        // A copy: each load below replaces the flag store.
        FLAG_SET tableFlags = flags();
        const CSaveSlotTable table(tableFlags.tempBytes);
        int newest = 0;
        for (unsigned slot = 0; slot < kSceneSkipSlot; ++slot) {
            if (!table.IsUsed(slot)) continue;
            const int counter = table.Get(slot).year;
            newest = std::max(newest, counter);
            const unsigned n = FileNumber(slot);
            const std::string where = "round " + std::to_string(round) + ", slot " + std::to_string(slot);
            EXPECT_EQ(ReadFlagFile(n).valueFlags[kCounterFlag].value, counter) << where;
            CKeyedValueStore store;
            EXPECT_TRUE(ReadFile("SaveData" + Number(n) + ".dat", store)) << where;
            const KEYED_VALUES* record = store.Find(kCounterKey);
            EXPECT_TRUE(record && record->values[0].value == counter) << where;
            CChoiceHistory history;
            EXPECT_TRUE(ReadFile("sel" + Number(n), history)) << where;
            EXPECT_EQ(history.GetCurrentIndex(), counter) << where;
            const std::string thumbnail = SaveFile("thm" + Number(n));
            EXPECT_EQ(thumbnail.size(), kThumbnailFileSize) << where;
            if (thumbnail.size() >= 4) {
                uint32_t pixel;
                std::memcpy(&pixel, thumbnail.data(), 4);
                EXPECT_EQ(pixel & 0xFFFFFF, ColourOf(counter) & 0xFFFFFF) << where;
            }
            // The slot loads, and with it its counter.
            EXPECT_EQ(CodeOf([&] { loads.LoadSaveNumber(n); }), CPelmorDoc::DOCUMENT_RESTORE) << where;
            EXPECT_EQ(ValueFlag(kCounterFlag), counter) << where;
        }
        // The last save that returned has landed (a later one may have too).
        EXPECT_GE(newest, lastReported) << "round " << round;
        EXPECT_FALSE(SaveFileExists("save.jnl"));
        for (const auto& [name, bytes] : SaveFolder()) {
            EXPECT_EQ(name.find(".new"), std::string::npos) << name << " left in round " << round;
            EXPECT_EQ(name.find(".tmp"), std::string::npos) << name << " left in round " << round;
        }
        EXPECT_TRUE(Messages().empty()) << "round " << round;
        return newest;
    }

    int m_JournalsLeft = 0;
    int m_StagedLeft = 0;
};

}  // namespace

TEST_F(SaveCrashTest, SavesKilledAtRandomMomentsLeaveWholeSlots) {
    std::random_device seedSource;
    const unsigned seed = seedSource();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    // The time of one save here, so that the kills fall at every stage of the first few
    // saves whatever the disk.
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(saves().QuickSave(1));
    ASSERT_TRUE(saves().AutoSave());
    const auto oneSave = std::max<long long>(
        1000, std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count() / 2);
    ASSERT_TRUE(saves().DeleteAll());
    int next = 1, landedRounds = 0;
    constexpr int kRounds = 60;
    for (int round = 0; round < kRounds && !HasFailure(); ++round) {
        int pipes[2];
        ASSERT_EQ(pipe2(pipes, O_CLOEXEC), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipes[0]);
            Writer(next, pipes[1]);
        }
        close(pipes[1]);
        int ready = -1;
        ASSERT_EQ(read(pipes[0], &ready, sizeof ready), static_cast<ssize_t>(sizeof ready));
        ASSERT_EQ(ready, 0);
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<long long>(0, 3 * oneSave)(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
        int counter = 0, lastReported = 0;
        while (read(pipes[0], &counter, sizeof counter) == sizeof counter) lastReported = counter;
        close(pipes[0]);
        const int newest = CheckSaves(lastReported, round);
        if (newest >= next) ++landedRounds;
        next = std::max(next, newest) + 1;
        next = std::max(next, lastReported + 1);
    }
    // Many rounds got a save through before the kill.
    EXPECT_GT(landedRounds, kRounds / 4);
    // Kills fell in the middle of saves, before and after their journals.
    EXPECT_GT(m_StagedLeft, 0);
    RecordProperty("one save (us)", std::to_string(oneSave));
    RecordProperty("rounds with a journal left", std::to_string(m_JournalsLeft));
    RecordProperty("rounds with staged files left", std::to_string(m_StagedLeft));
}
