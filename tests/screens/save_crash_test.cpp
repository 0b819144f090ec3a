// Saves killed at random moments. A forked writer makes numbered, quick and automatic
// saves one after the other, each marked by a counter in its flags, its save store, its
// choice file, the colour of its thumbnail and the year of its record, and reports each
// save that returned with the time it took. The test lets it land a random number of
// saves (none to two), kills it with SIGKILL a random part of one save's time later,
// carries the journal out as the next start would, and checks that the system file is
// whole, that every used slot's four files carry the counter of its record, that the
// last reported save is there, and that every slot loads. The moment of the kill is
// counted in the writer's own saves, so a busy machine changes where kills fall, not
// whether the checks hold.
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

// What the writer reports through its pipe: first {0, true, 0} once it runs, then each
// save with its counter, whether it landed and how long it took.
struct SaveReport {
    int counter;
    bool saved;
    long long micros;
};

class SaveCrashTest : public SaveFixture {
protected:
    // The writer: never returns; each save is reported to the pipe as it returns.
    [[noreturn]] void Writer(int first, int pipeOut) {
        TestSaveDialog page;
        const SaveReport ready{0, true, 0};
        if (write(pipeOut, &ready, sizeof ready) != sizeof ready) _exit(3);
        for (int counter = first;; ++counter) {
            const auto start = std::chrono::steady_clock::now();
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
            const SaveReport report{
                counter, saved,
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count()};
            if (write(pipeOut, &report, sizeof report) != sizeof report) _exit(3);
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
    int next = 1, landedRounds = 0;
    long long oneSave = 0;  // the writer's last save, in microseconds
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
        SaveReport report{-1, false, 0};
        ASSERT_EQ(read(pipes[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
        ASSERT_EQ(report.counter, 0);
        // The saves to let land, then the kill a random part of a save's time later: in
        // the middle of the next save, or at its very start or end.
        int lastReported = 0;
        for (int landed = std::uniform_int_distribution<int>(0, 2)(random); landed > 0;) {
            ASSERT_EQ(read(pipes[0], &report, sizeof report), static_cast<ssize_t>(sizeof report));
            ASSERT_TRUE(report.saved) << "save " << report.counter << " failed";
            lastReported = report.counter;
            oneSave = report.micros;
            --landed;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(
            std::uniform_int_distribution<long long>(0, std::max<long long>(oneSave, 1000))(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
        while (read(pipes[0], &report, sizeof report) == sizeof report) {
            ASSERT_TRUE(report.saved) << "save " << report.counter << " failed";
            lastReported = report.counter;
        }
        close(pipes[0]);
        const int newest = CheckSaves(lastReported, round);
        if (newest >= next) ++landedRounds;
        next = std::max(next, newest) + 1;
        next = std::max(next, lastReported + 1);
    }
    // Kills fell in the middle of saves, before and after their journals.
    EXPECT_GT(m_StagedLeft, 0);
    RecordProperty("rounds with a save landed", std::to_string(landedRounds));
    RecordProperty("one save (us)", std::to_string(oneSave));
    RecordProperty("rounds with a journal left", std::to_string(m_JournalsLeft));
    RecordProperty("rounds with staged files left", std::to_string(m_StagedLeft));
}
