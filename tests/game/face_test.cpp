// The sample story's face sequences as a player sees them: the evening coming over the
// background a little into its line, and her face beside the window on her named line,
// coming in with the window and changing to a smile half a second later; afterwards the
// saved state names her new face. Her face stands beside her line only: not beside the
// unnamed lines after it, nor beside a new game's lines after a return to the title.
#include <gtest/gtest.h>

#include <string>

#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "tests/game/frame_probe.h"
#include "tests/game/message_window_probe.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

constexpr int kWindowTop = 464;
constexpr int kTextLeft = 260, kTextTop = kWindowTop + 60, kCell = 28, kLine = 36;

uint32_t Rgb(uint32_t pixel) { return pixel & 0xFFFFFFu; }

// Her faces (the sample's coded pictures), drawn at 0.4 from (-80, 380): the face spans
// screen x 0-280 and y 484-685, the collar from y 686 down.
constexpr uint32_t kFirstFace = 0xF2D0B8, kSecondFace = 0xD8A888, kFirstCollar = 0x3060A0, kSecondCollar = 0x40A060;
constexpr uint32_t kBlush = 0xF08080;
// The evening's sky over the background's.
constexpr uint32_t kEveningSky = 0xE69138;

bool Icon(const GameHarness::Frame& frame) { return IconShown(frame, 1137, kWindowTop + 124); }

// Either of her faces, or its collar, at the face's place beside the window.
bool FaceShown(const GameHarness::Frame& frame) {
    for (uint32_t colour : {kFirstFace, kSecondFace})
        if (Rgb(frame.At(100, 550)) == colour) return true;
    for (uint32_t colour : {kFirstCollar, kSecondCollar})
        if (Rgb(frame.At(100, 700)) == colour) return true;
    return false;
}

// Moves the story on from message `id` once it waits for its click.
void ClickAt(GameHarness& game, int id) {
    ASSERT_TRUE(AtClickWait(game, id)) << id;
    game.RunFor(300);
    game.Click(640, 300);
}

std::string RecordText(GameHarness& game, uint16_t group) {
    std::string text = "(none)";
    game.OnGameThread([&] {
        const KEYED_VALUES* r = FindDocument()->GetCurrentStore()->Find(MakeStoreKey(group, 0));
        if (r && !r->values.empty()) text = r->values[0].text;
    });
    return text;
}

}  // namespace

TEST(SampleGameFaces, TheEveningComesAndHerFaceChangesAfterItsDelay) {
    GameHarness game;
    ASSERT_TRUE(game.Start());

    // Three messages of narration (the second line's two halves) before the evening's.
    for (int message = 0; message < 3; ++message) {
        ASSERT_TRUE(game.RunUntil([&] { return Icon(game.LastFrame()); }, 10000)) << message;
        game.Click(640, 600);
        ASSERT_TRUE(game.RunUntil([&] { return !Icon(game.LastFrame()); }, 2000)) << message;
    }
    // The evening's line: the sky is still the day's at its start, the evening's soon after.
    EXPECT_NE(Rgb(game.LastFrame().At(10, 10)), kEveningSky);
    ASSERT_TRUE(game.RunUntil([&] { return Rgb(game.LastFrame().At(10, 10)) == kEveningSky; }, 1500));
    ASSERT_TRUE(game.RunUntil([&] { return Icon(game.LastFrame()); }, 10000));
    game.Click(640, 600);

    // Her line: the window comes back with her face; the sequence's delay counts from
    // when the window is open.
    ASSERT_TRUE(game.RunUntil([&] { return Rgb(game.LastFrame().At(100, 550)) == kFirstFace; }, 3000));
    const uint32_t open = game.Now();
    game.RunUntil(open + 300);
    GameHarness::Frame frame = game.LastFrame();
    // At 0.4 at its place: the face from x 0 to 280 and from y 484, the collar below;
    // over the window's frame, under the text.
    EXPECT_EQ(Rgb(frame.At(3, 600)), kFirstFace);
    EXPECT_EQ(Rgb(frame.At(276, 600)), kFirstFace);
    EXPECT_NE(Rgb(frame.At(285, 600)), kFirstFace);
    EXPECT_EQ(Rgb(frame.At(100, 488)), kFirstFace);
    EXPECT_NE(Rgb(frame.At(100, 480)), kFirstFace);
    EXPECT_EQ(Rgb(frame.At(100, 700)), kFirstCollar);
    EXPECT_TRUE(CellInked(frame, kTextLeft, kTextTop, kCell, kLine, 0));

    // Half a second after the start the face cross-fades to her second one with a smile.
    game.RunUntil(open + 450);
    EXPECT_EQ(Rgb(game.LastFrame().At(100, 550)), kFirstFace);
    game.RunUntil(open + 900);
    frame = game.LastFrame();
    EXPECT_EQ(Rgb(frame.At(100, 550)), kSecondFace);
    EXPECT_EQ(Rgb(frame.At(36, 604)), kBlush);
    EXPECT_EQ(Rgb(frame.At(100, 700)), kSecondCollar);

    // After the message the saved state names her new face.
    ASSERT_TRUE(game.RunUntil([&] { return Icon(game.LastFrame()); }, 10000));
    game.Click(640, 600);
    game.RunFor(200);
    EXPECT_EQ(RecordText(game, 90), "c_face01.akb");
    EXPECT_EQ(RecordText(game, 91), "c_face01_e1.akb");

    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}

// The return to the title here goes straight on to a new game (sample_game_start.h).
TEST(SampleGameFaces, HerFaceStandsBesideHerLineOnly) {
    GameHarness game;
    ASSERT_TRUE(game.Start());
    for (int id : {0, 1, 2, 3}) ClickAt(game, id);
    ASSERT_TRUE(AtClickWait(game, 4));
    game.RunFor(300);
    ASSERT_TRUE(FaceShown(game.LastFrame())) << "her line";

    // Back to the title during her line, and a new game: its lines have no face.
    game.OnGameThread([] {
        plat::PostMessage(FindView()->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
        FindDocument()->AppEventOp(1, CAppEvent::kReturn);
    });
    game.RunFor(1000);
    game.MoveMouse(541, 320);  // the question's Yes
    game.RunFor(100);
    game.Click(541, 320);
    for (int id : {0, 1}) {
        ASSERT_TRUE(AtClickWait(game, id)) << id;
        game.RunFor(300);
        EXPECT_FALSE(FaceShown(game.LastFrame())) << "the new game's message " << id;
        game.Click(640, 300);
    }

    // Her line again with her face; the evening's line after it is no one's.
    for (int id : {2, 3, 4}) ClickAt(game, id);
    ASSERT_TRUE(AtClickWait(game, 8));
    game.RunFor(300);
    EXPECT_FALSE(FaceShown(game.LastFrame())) << "the evening's line";
    for (auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << box.text;
    EXPECT_TRUE(game.Quit());
}
