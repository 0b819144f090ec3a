// The sample game's backlog as a player uses it: the wheel rolled back at the third
// message opens it, a voiced row plays its voice again, and a row's jump button restarts
// the story at that line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "tests/game/frame_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

constexpr int kTextLeft = 260, kTextTop = 464 + 60, kCell = 28, kLine = 36;
constexpr int kFirstLineLength = 24;
// The backlog's rows: 207 apart from y 34; the voice button's cell in the coded sheet.
int RowTop(int r) { return 34 + 207 * r; }
constexpr uint32_t kVoiceButton = 0x293D64;  // part 9, normal

CMesWnd* Window() {
    CGameSystem* hub = FindGameSystem();
    return hub ? hub->GetMesWnd() : nullptr;
}

bool AtClickWait(GameHarness& game, int id) {
    return game.RunUntil([id] { return Window() && Window()->IsClickWaitRunning() && MesMessageId == id; }, 20000);
}

double Rms(const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

bool RowInked(const GameHarness::Frame& frame, int r) {
    for (int y = RowTop(r); y < RowTop(r) + 200; y += 2)
        for (int x = 136; x < 976; x += 2)
            if (Ink(frame.At(x, y))) return true;
    return false;
}

}  // namespace

TEST(SampleBacklog, TheWheelOpensItAVoicedRowPlaysAgainAndTheJumpRestartsThere) {
    GameHarness game;
    // Only the voices sound; the jump back asks nothing.
    game.SetConfig("/Config/Music/Enable", 0);
    game.SetConfig("/Config/Effect/Enable", 0);
    game.SetConfig("/Config/Dialog/08/Enable", 0);
    ASSERT_TRUE(game.Start());
    for (int id = 0; id < 3; ++id) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.Click(640, 300);
    }
    // The third entry is his voiced line; its voice (3 s) is let finish.
    ASSERT_TRUE(AtClickWait(game, 3));
    game.RunFor(3500);
    game.TakeSound();
    game.RunFor(300);
    EXPECT_LT(Rms(game.TakeSound()), 5.0);

    game.Wheel(640, 300, true);
    game.RunFor(1000);
    const GameHarness::Frame frame = game.LastFrame();
    EXPECT_TRUE(RowInked(frame, 2));
    EXPECT_EQ(frame.At(30, RowTop(2) + 45) & 0xFFFFFF, kVoiceButton);
    EXPECT_NE(frame.At(30, RowTop(0) + 45) & 0xFFFFFF, kVoiceButton);
    EXPECT_NE(frame.At(30, RowTop(1) + 45) & 0xFFFFFF, kVoiceButton);

    // A click on the voiced row plays its voice again.
    game.Click(500, RowTop(2) + 100);
    game.RunFor(200);
    game.TakeSound();
    game.RunFor(500);
    EXPECT_GT(Rms(game.TakeSound()), 100.0);
    game.RunFor(3000);

    // Row 0's jump button: the story starts again at its first line.
    game.Click(1040, RowTop(0) + 90);
    ASSERT_TRUE(AtClickWait(game, 0));
    game.RunFor(100);
    EXPECT_EQ(InkedCells(game.LastFrame(), kTextLeft, kTextTop, kCell, kLine, kFirstLineLength + 2),
              kFirstLineLength);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}
