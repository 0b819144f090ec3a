// The staff roll: the cards' fades and the roll's scroll on the test clock for both
// variants, a late tick that neither stalls nor skips a card, the end at 90 s, the
// cancel that only status bit 0x800 allows, and a roll that runs on without a part it
// could not make.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "media/wave_manager.h"
#include "platform/clock.h"
#include "render/sprite_layer.h"
#include "screens/staff_roll.h"
#include "script/letter_host.h"
#include "script/pelmor_doc.h"
#include "tests/render/akb_test_util.h"
#include "tests/scene/effect_fixture.h"

using namespace effect_test;

namespace {

constexpr uint32_t kStart = 500000;

// Card i's colour.
uint32_t CardColour(int i) { return 0xFF102030u + 0x40u * static_cast<uint32_t>(i); }

class StaffRollTest : public EffectFixture {
protected:
    void SetUp() override {
        const char* cards[] = {"STAFF00_T.AKB", "STAFF01_T.AKB", "STAFF02_T.AKB", "STAFF00.AKB", "STAFF01.AKB"};
        const int colours[] = {0, 1, 2, 0, 1};
        for (int i = 0; i < 5; ++i) {
            const uint32_t colour = CardColour(colours[i]);
            game.extraPictures.push_back({cards[i], akb_test::Encode(akb_test::Paint(W, H, [=](int, int) { return colour; }))});
        }
        for (const char* roll : {"STAFF_T.AKB", "STAFF.AKB"})
            game.extraPictures.push_back({roll, akb_test::Encode(akb_test::Paint(W, 64, [](int, int) { return 0xFFFFFFFFu; }))});
        EffectFixture::SetUp();
        plat::test_clock::Enable(kStart);
    }
};

// A tick t ms into the roll.
void At(CStaff& staff, uint32_t t) {
    plat::test_clock::Set(kStart + t);
    staff.Tick();
}

struct CardStep {
    uint32_t t;
    int current, done, alpha;
    int colour;  // the card whose picture the card sprite holds
};

void ExpectCards(CStaff& staff, const std::vector<CardStep>& steps) {
    for (const CardStep& s : steps) {
        At(staff, s.t);
        EXPECT_EQ(staff.GetCurrentCard(), s.current) << s.t;
        EXPECT_EQ(staff.GetCardsDone(), s.done) << s.t;
        EXPECT_EQ(staff.GetCardSprite()->GetAlpha(), s.alpha) << s.t;
        EXPECT_EQ(PixelOf(staff.GetCardSprite(), 640, 360), CardColour(s.colour)) << s.t;
    }
}

}  // namespace

TEST_F(StaffRollTest, VariantThreeFadesThreeCardsInAndOutOneAfterAnother) {
    AddLayer(4);
    CStaff staff;
    ASSERT_EQ(staff.CreateParts(3), 1);
    staff.SetStartTime(kStart);
    ExpectCards(staff,
                {{0, 0, 0, 0, 0},
                 {1366, 0, 0, 0, 0},
                 {1700, 0, 0, 127, 0},
                 {2033, 0, 0, 255, 0},
                 {3000, 0, 0, 255, 0},
                 {4349, 0, 0, 127, 0},
                 // Faded out: done, and only then the next card's picture comes.
                 {4666, 0, 1, 0, 0},
                 {4700, 1, 1, 0, 1},
                 {5700, 1, 1, 255, 1},
                 // A tick after the fade-out that never saw it still ends the card.
                 {8400, 1, 2, 0, 1},
                 {8401, 2, 2, 0, 2},
                 {9366, 2, 2, 255, 2},
                 {20000, 2, 3, 0, 2},
                 {20001, 2, 3, 0, 2}});
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StaffRollTest, OtherVariantsFadeTwoCards) {
    CStaff staff;
    ASSERT_EQ(staff.CreateParts(0), 1);
    staff.SetStartTime(kStart);
    ExpectCards(staff,
                {{1866, 0, 0, 127, 0},
                 {4000, 0, 0, 255, 0},
                 {6333, 0, 1, 0, 0},
                 {6334, 1, 1, 0, 1},
                 {7200, 1, 1, 127, 1},
                 {11933, 1, 2, 0, 1},
                 {12000, 1, 2, 0, 1}});
}

TEST_F(StaffRollTest, LateTicksNeitherStallNorSkipACard) {
    AddLayer(4);
    CStaff staff;
    ASSERT_EQ(staff.CreateParts(3), 1);
    staff.SetStartTime(kStart);
    // The first tick comes after two cards' ends: each ends on its own tick, in order,
    // and the third is shown in full where its time says.
    ExpectCards(staff, {{10000, 0, 1, 0, 0}, {10001, 1, 2, 0, 1}, {10002, 2, 2, 255, 2}});
}

TEST_F(StaffRollTest, TheRollRisesFromTheBottomEdgeAndTheRollEndsAt90Seconds) {
    for (int variant : {3, 1}) {
        if (variant == 3) AddLayer(4);
        CStaff staff;
        ASSERT_EQ(staff.CreateParts(variant), 1);
        staff.SetStartTime(kStart);
        CSpriteLayer* roll = staff.GetRollSprite();
        At(staff, 11965);
        EXPECT_EQ(roll->IsVisible(), 0) << variant;
        At(staff, 11966);
        EXPECT_EQ(roll->IsVisible(), 1) << variant;
        EXPECT_EQ(roll->GetRect().top, 720) << variant;
        At(staff, 50033);
        EXPECT_EQ(roll->GetRect().top, variant == 3 ? -680 : -790) << variant;
        At(staff, 88100);
        EXPECT_EQ(roll->GetRect().top, variant == 3 ? 720 - 2800 : 720 - 3020) << variant;
        At(staff, 89000);
        EXPECT_EQ(roll->GetRect().top, variant == 3 ? 720 - 2800 : 720 - 3020) << variant;
        At(staff, 89999);
        EXPECT_FALSE(staff.StopRequested()) << variant;
        At(staff, 90000);
        EXPECT_TRUE(staff.StopRequested()) << variant;
    }
}

TEST_F(StaffRollTest, AMissingCardLayerIsReportedAndItsCardShowsNothing) {
    // Sprite layer 4 holds the third card of variant 3.
    CStaff staff;
    EXPECT_EQ(staff.CreateParts(3), 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"スタッフロールの作成に失敗しました。"});
    // The other parts were made: the first two cards come as usual, the third card's
    // time shows no card (not the second one again), and the credits rise.
    ASSERT_NE(staff.GetCardSprite(), nullptr);
    ASSERT_NE(staff.GetRollSprite(), nullptr);
    staff.SetStartTime(kStart);
    ExpectCards(staff, {{3000, 0, 0, 255, 0}, {6000, 0, 1, 0, 0}, {6001, 1, 1, 255, 1}, {8400, 1, 2, 0, 1}});
    At(staff, 8401);
    At(staff, 10000);
    EXPECT_EQ(staff.GetCurrentCard(), 2);
    EXPECT_EQ(staff.GetCardSprite()->GetAlpha(), 255);
    EXPECT_EQ(PixelOf(staff.GetCardSprite(), 640, 360), 0u);
    At(staff, 20000);
    EXPECT_EQ(staff.GetRollSprite()->IsVisible(), 1);
}

namespace {

// A music channel that plays nothing and records what it was told to play.
class RecordingChannel : public IWaveManager {
public:
    void Play(const std::string& name) override { played.push_back(name); }
    std::vector<std::string> played;
};

}  // namespace

TEST_F(StaffRollTest, TheScriptsRollRunsToItsEndWithItsSongDespiteAMissingCardLayer) {
    auto& music = doc->GetSoundChannels(CPelmorDoc::kMusicChannels);
    music.clear();
    auto* song = new RecordingChannel;
    music.emplace_back(song);
    // Each of the loop's sleeps lets a quarter of a second pass.
    plat::test_clock::SetSleepHook([](uint32_t) { plat::test_clock::Advance(250); });
    const int32_t result = RunStaffRoll(3);
    plat::test_clock::SetSleepHook(nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"スタッフロールの作成に失敗しました。"});
    EXPECT_EQ(song->played, std::vector<std::string>{"ED_short.wav"});
    EXPECT_GE(plat::TickCount() - kStart, CStaff::kEndTime);
}

namespace {

// A roll whose loop passes run `step` (with the pass number) before its own update.
class Stepped : public CStaff {
public:
    std::function<void(int)> step;
    int pass = 0;
    void Update() override {
        if (step) step(pass++);
        CStaff::Update();
    }
};

}  // namespace

TEST_F(StaffRollTest, ARunEndsByItselfAt90SecondsWith0) {
    Stepped staff;
    ASSERT_EQ(staff.CreateParts(1), 1);
    staff.step = [](int pass) {
        if (pass == 5) plat::test_clock::Advance(90000);
    };
    const SELECT_RESULT result = staff.Run();
    EXPECT_EQ(result.value, 0);
    EXPECT_TRUE(staff.StopRequested());
}

TEST_F(StaffRollTest, CancelEndsTheRunWith1OnlyWhileStatusBit0x800IsSet) {
    Stepped staff;
    ASSERT_EQ(staff.CreateParts(1), 1);
    doc->ClearStatusBits(CStaff::kCancelAllowed);
    int allowedAt = -1;
    staff.step = [&](int pass) {
        if (pass == 3) {
            staff.Cancel();
            // Not allowed: the roll goes on, its worker still ticking, now past the first
            // card's end.
            plat::test_clock::Advance(6400);
        }
        // The worker ticks on its own thread whenever it gets to run, however many
        // passes that takes: once it has ended the first card, the cancel is allowed.
        if (pass > 3 && allowedAt < 0) {
            if (staff.GetCardsDone() >= 1) {
                doc->SetStatusBits(CStaff::kCancelAllowed);
                allowedAt = pass;
            } else {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
        if (allowedAt >= 0 && pass == allowedAt + 1) staff.Cancel();
        if (pass > 30000) plat::test_clock::Advance(90000);  // a failure: it would never end
    };
    const SELECT_RESULT result = staff.Run();
    EXPECT_EQ(result.value, 1);
    EXPECT_GE(allowedAt, 4);
    EXPECT_EQ(staff.pass, allowedAt + 2);
    doc->ClearStatusBits(CStaff::kCancelAllowed);
}
