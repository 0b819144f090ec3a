// The numbered screen effects as the game-function family starts and stops them, the
// snow's thresholds and frames, the spiral, the blinking picture and the swaying screen.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/get_time.h"
#include "platform/clock.h"
#include "platform/input_state.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"
#include "scene/blinking.h"
#include "scene/effect_random.h"
#include "scene/fall_effect.h"
#include "scene/noise.h"
#include "scene/spiral.h"
#include "scene/screen_effects.h"
#include "tests/scene/effect_fixture.h"

using namespace effect_test;

namespace {

class ScreenEffectsTest : public EffectFixture {
protected:
    void TearDown() override {
        StopDriver();
        DeleteScreenEffect(slot);
        EffectFixture::TearDown();
    }
    // One frame of the running effect, as the task thread plays it.
    void Tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) slot.set->Tick();
    }
    CSpriteTexture* Staging() { return Layer(kStagingLayer); }
    // The composed screen pictures: the background alone.
    static Pixels Composed() {
        Pixels pixels;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) pixels.push_back(BackgroundPixel(x, y));
        return pixels;
    }
    // Waits on the test's thread until the driver has run `pass` passes.
    void WaitForPass(const std::atomic<int>& passes, int pass) {
        while (passes.load() < pass) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    SCREEN_EFFECT_SLOT slot;
};

}  // namespace

// The snow's threshold by effect and frame: only grey levels at or above it are drawn.
TEST_F(ScreenEffectsTest, SnowThresholdsFollowTheEffectAndTheFrame) {
    struct Case {
        int effect;
        std::vector<std::pair<int, int>> frames;  // counter, threshold
    };
    const Case cases[] = {
        {1, {{0, 249}, {64, 249}, {128, 249}, {5000, 249}}},
        {2, {{0, 127}, {127, 127}, {5000, 127}}},
        {7, {{0, 76}, {300, 76}}},
        {13, {{0, 0}, {300, 0}}},
        {3, {{0, 127}, {64, 63}, {127, 0}, {128, 0}, {1000, 0}}},
        {4, {{0, 255}, {64, 127}, {127, 1}, {128, 0}, {1000, 0}}},
        {8, {{0, 76}, {64, 164}, {127, 251}, {128, 252}, {1000, 252}}},
    };
    UseTaskList();
    for (const Case& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        StartScreenEffect(slot, c.effect);
        auto* noise = dynamic_cast<CNoise*>(slot.effect);
        ASSERT_NE(noise, nullptr);
        for (const auto& [counter, threshold] : c.frames) EXPECT_EQ(noise->ThresholdAt(counter), threshold) << counter;
        // The frames count on as the effect plays.
        Tick(2);
        EXPECT_EQ(noise->GetCounter(), 2);
        EXPECT_EQ(noise->Threshold(), noise->ThresholdAt(2));
        StopScreenEffect(slot, 1);
    }
    EXPECT_TRUE(Messages().empty());
}

// Each frame is the snapshot with the generator's grey levels (state × 9 + 5 from 0,
// bits 16-23) at or above the threshold, pixel by pixel from the top-left, with the
// screen's alpha untouched; the generator runs on from frame to frame.
TEST_F(ScreenEffectsTest, ASnowFrameIsTheSnapshotWithTheGeneratorsGreyLevels) {
    Fill(Layer(kBackgroundLayer), BackgroundPixel);
    struct Case {
        int effect;
        uint32_t (*base)(int, int);
    };
    const Case cases[] = {{2, ScreenPixel}, {8, BackgroundPixel}};
    UseTaskList();
    for (const Case& c : cases) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        Fill(Layer(kScreenLayer), ScreenPixel);
        StartScreenEffect(slot, c.effect);
        auto* noise = dynamic_cast<CNoise*>(slot.effect);
        ASSERT_NE(noise, nullptr);
        uint32_t state = 0;
        for (int frame = 0; frame < 2; ++frame) {
            const int threshold = noise->ThresholdAt(frame);
            Tick();
            Pixels expected;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    state = state * 9 + 5;
                    const uint32_t grey = (state >> 16) & 0xFF;
                    const uint32_t alpha = ScreenPixel(x, y) & 0xFF000000u;
                    const uint32_t colour = static_cast<int>(grey) >= threshold ? grey * 0x010101u
                                                                                  : c.base(x, y) & 0x00FFFFFFu;
                    expected.push_back(alpha | colour);
                }
            ASSERT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), expected), "") << "frame " << frame;
        }
        StopScreenEffect(slot, 1);
    }
}

// Whichever effect ran, a stop (at once, or at the next stop point cut short by Ctrl)
// leaves sprite layer 6 hidden, opaque, unscaled and unrotated, the effect and its set
// gone, and nothing of them on the task list or on the carrier.
TEST_F(ScreenEffectsTest, AnyStopLeavesTheStagingLayerReset) {
    UseTaskList();
    SetEffectDrawSource([] { return 0u; });  // the random pictures pick the first ones
    plat::SetKeyDown(VK_LCONTROL, true);
    for (int effect = 0; effect <= 17; ++effect) {
        for (int op : {1, 2}) {
            SCOPED_TRACE("effect " + std::to_string(effect) + ", stop " + std::to_string(op));
            Staging()->SetVisible(1);
            Staging()->SetAlpha(30);
            Staging()->SetScale(1.5f, 0.5f);
            Staging()->SetRotation(10.0f);
            StartScreenEffect(slot, effect);
            ASSERT_NE(slot.set, nullptr);
            EXPECT_EQ(slot.effect != nullptr, effect <= 16);
            Tick(3);
            StopScreenEffect(slot, op);
            EXPECT_EQ(slot.set, nullptr);
            EXPECT_EQ(slot.effect, nullptr);
            EXPECT_EQ(Staging()->IsVisible(), 0);
            EXPECT_EQ(Staging()->GetAlpha(), 255);
            EXPECT_EQ(Staging()->GetScale().x, 1.0f);
            EXPECT_EQ(Staging()->GetScale().y, 1.0f);
            EXPECT_EQ(Staging()->GetRotation(), 0.0f);
            EXPECT_EQ(Layer(kScreenLayer)->GetAnimeCount(), 0);
            EXPECT_EQ(Staging()->GetAnimeCount(), 0);
            EXPECT_EQ(tasks.Count(), 0u);
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// Operation 2 lets the blinking picture and the alarm light finish their cycle; snow
// has no stop point and runs on until Ctrl ends the wait.
TEST_F(ScreenEffectsTest, StopAtTheNextStopPointEndsACycleOrWaitsForCtrl) {
    UseTaskList();
    struct Case {
        int effect;
        int cycle;  // frames of one cycle; 0: none
    };
    // The alarm: 32 frames in, 8 held, 23 out (the ends share their frames).
    for (const Case c : {Case{16, 136}, Case{6, 63}, Case{1, 0}}) {
        SCOPED_TRACE("effect " + std::to_string(c.effect));
        StartScreenEffect(slot, c.effect);
        CSprite* carrier = c.effect == 6 ? slot.effect->GetSprite() : Layer(kScreenLayer);
        std::atomic<int> passes{0}, ended{0}, endAlpha{-1}, ctrlAt{0};
        const int request = 20;
        StartDriver([&](int pass) {
            passes = pass;
            // The carrier lives while the set is on the task list (the alarm's light is
            // deleted with the effect, after the set has left it); the driver holds the
            // list's lock.
            if (tasks.Count() == 0) return;
            if (!ended && carrier->GetAnimeCount() == 0) {
                ended = pass;
                endAlpha = carrier->GetAlpha();
            }
            if (c.cycle == 0 && pass == request + 30) {
                ctrlAt = pass;
                plat::SetKeyDown(VK_LCONTROL, true);
            }
        });
        WaitForPass(passes, request);
        StopScreenEffect(slot, 2);
        const int returned = passes;
        StopDriver();
        plat::SetKeyDown(VK_LCONTROL, false);
        if (c.cycle != 0) {
            EXPECT_EQ(ended % c.cycle, 0) << ended;
            EXPECT_GT(ended.load(), request);
            EXPECT_LE(ended.load(), request + c.cycle);
            if (c.effect == 6) {
                EXPECT_EQ(endAlpha.load(), 0);  // after its fade-out
            }
        } else {
            EXPECT_GE(returned, ctrlAt.load());
            EXPECT_GT(ctrlAt.load(), 0);
        }
        EXPECT_EQ(slot.effect, nullptr);
        EXPECT_EQ(tasks.Count(), 0u);
    }
}

// A start while an effect runs stops that one first, as operation 1 would: layer 6 is
// reset and only the new effect's steps are on the carrier.
TEST_F(ScreenEffectsTest, AStartWhileAnEffectRunsStopsItFirst) {
    UseTaskList();
    StartScreenEffect(slot, 0);  // the swaying copy in layer 6
    Tick(70);
    EXPECT_EQ(Staging()->IsVisible(), 1);
    EXPECT_NE(Staging()->GetRotation(), 0.0f);
    StartScreenEffect(slot, 1);
    EXPECT_NE(dynamic_cast<CNoise*>(slot.effect), nullptr);
    EXPECT_EQ(Staging()->IsVisible(), 0);
    EXPECT_EQ(Staging()->GetAlpha(), 255);
    EXPECT_EQ(Staging()->GetRotation(), 0.0f);
    EXPECT_EQ(Staging()->GetAnimeCount(), 0);
    EXPECT_EQ(Layer(kScreenLayer)->GetAnimeCount(), 2);  // the snow's step and its loop
    EXPECT_EQ(tasks.Count(), 1u);
    Tick();
    EXPECT_EQ(dynamic_cast<CNoise*>(slot.effect)->GetCounter(), 1);
}

// An effect whose layer is missing, or whose picture does not load, does nothing once
// that has been reported; a picture that fails is reported once, not on every frame.
TEST_F(ScreenEffectsTest, MissingLayersAndPicturesAreReportedOnceAndDoNothing) {
    UseTaskList();
    doc->RemoveSpriteLayer(kStagingLayer);
    for (int effect : {0, 16, 15}) {
        StartScreenEffect(slot, effect);
        Tick(2);
        const std::vector<std::string> messages = Messages();
        ASSERT_EQ(messages.size(), 1u) << effect;
        EXPECT_EQ(messages[0], "6番のスプライトレイヤーがありません。(0)\nstart.mes");
        StopScreenEffect(slot, 1);
    }
    AddLayer(kStagingLayer);
    // Event picture 1 ("ev03_01.akb") is not in the archive; it is picked every frame.
    int draw = 0;
    SetEffectDrawSource([&] { return static_cast<uint32_t>(++draw % 3 == 0 ? 1 : 0); });
    StartScreenEffect(slot, 15);
    Tick(10);
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("ev03_01.akb"), std::string::npos);
    EXPECT_EQ(FirstDifference(Snapshot(Staging()), Pixels(static_cast<size_t>(W) * H, 0)), "");
    StopScreenEffect(slot, 1);

    doc->RemoveSpriteLayer(kScreenLayer);
    StartScreenEffect(slot, 1);
    EXPECT_EQ(slot.effect, nullptr);
    EXPECT_EQ(Messages(), std::vector<std::string>{"0番のスプライトレイヤーがありません。(0)\nstart.mes"});
}

// Strength 0 is the composed screen pictures unchanged; effect 11 untwists into them
// and leaves them in sprite layer 0 when its 64 frames are over.
TEST_F(ScreenEffectsTest, TheSpiralUntwistsIntoTheComposedPictures) {
    LoadBackgroundPicture("bg.akb");
    CSpiral spiral;
    spiral.Create();
    spiral.Twirl(0);
    EXPECT_EQ(FirstDifference(Snapshot(spiral.GetDisplay()), Composed()), "");
    spiral.Twirl(180);
    const Pixels twirled = Snapshot(spiral.GetDisplay());
    EXPECT_NE(FirstDifference(twirled, Composed()), "");
    // The twirl moves colours, never alpha: the display keeps the composed pictures'.
    for (uint32_t pixel : twirled) ASSERT_EQ(pixel >> 24, 0xFFu);

    UseTaskList();
    StartScreenEffect(slot, 11);
    auto* effect = dynamic_cast<CSpiral*>(slot.effect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetDisplay()->IsVisible(), 1);
    Tick(63);
    Pixels screen;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) screen.push_back(ScreenPixel(x, y));
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), screen), "");
    Tick();
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Composed()), "");
    EXPECT_EQ(effect->GetDisplay()->IsVisible(), 0);
    EXPECT_EQ(Layer(kScreenLayer)->GetAnimeCount(), 0);  // played once, no loop
    EXPECT_TRUE(Messages().empty());
}

// The spiral command plays and waits: op 1 twirls at once, op 2 untwists over 24
// frames back to the composed pictures, also when Shift skips it.
TEST_F(ScreenEffectsTest, TheSpiralCommandPlaysAndWaits) {
    LoadBackgroundPicture("bg.akb");
    UseTaskList();
    std::atomic<int> passes{0};
    StartDriver([&](int pass) { passes = pass; });
    PlaySpiral(1);
    const Pixels twisted = Snapshot(Layer(kScreenLayer));
    EXPECT_NE(FirstDifference(twisted, Composed()), "");
    const int before = passes;
    PlaySpiral(2);
    EXPECT_GE(passes - before, 24);
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Composed()), "");

    PlaySpiral(1);
    plat::SetKeyDown(VK_LSHIFT, true);
    PlaySpiral(2);
    plat::SetKeyDown(VK_LSHIFT, false);
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Composed()), "");
    PlaySpiral(7);  // no step: nothing changes
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Composed()), "");
    StopDriver();
    EXPECT_EQ(Layer(kScreenLayer)->GetAnimeCount(), 0);
    EXPECT_EQ(tasks.Count(), 0u);
    EXPECT_TRUE(Messages().empty());
}

// The blinking picture rises to its peak in 64 frames, holds 8 and falls in 64; the
// peak is 128, 196 or 200 by the time the cycle begins.
TEST_F(ScreenEffectsTest, TheBlinkingPictureRisesHoldsAndFalls) {
    UseTaskList();
    CBlinking blinking;
    blinking.Create();
    EXPECT_EQ(PixelOf(Staging(), 5, 7), PicturePixel(50, 5, 7));
    plat::test_clock::Set(3 * 1000 + 1);
    ASSERT_EQ(GetTime() % 3, 1u);
    blinking.Start();
    EXPECT_EQ(blinking.GetPeak(), 196);
    EXPECT_EQ(Staging()->IsVisible(), 1);
    EXPECT_EQ(Staging()->GetAlpha(), 0);
    const std::pair<int, int> curve[] = {{1, 3}, {32, 98}, {63, 192}, {64, 196}, {71, 196},
                                         {72, 196}, {100, 111}, {135, 4}};
    for (const auto& [step, alpha] : curve) {
        blinking.Update(step, 136);
        EXPECT_EQ(Staging()->GetAlpha(), alpha) << step;
    }
    blinking.End();
    EXPECT_EQ(Staging()->IsVisible(), 0);
    EXPECT_EQ(Staging()->GetAlpha(), 0);
}

// The faint copy of the screen sways 0 → 4 → 0 → 6 → 2 → 4 → 0 degrees in 64-frame legs.
TEST_F(ScreenEffectsTest, TheFallingScreenSwaysInLegsOf64Frames) {
    const std::pair<int, float> rotations[] = {{0, 0.0f},   {32, 2.0f},  {64, 4.0f},  {96, 2.0f},
                                               {128, 0.0f}, {160, 3.0f}, {192, 6.0f}, {224, 4.0f},
                                               {256, 2.0f}, {320, 4.0f}, {383, 0.0625f}, {384, 0.0f}};
    for (const auto& [counter, degrees] : rotations) EXPECT_FLOAT_EQ(CFallEffect::RotationAt(counter), degrees) << counter;

    CFallEffect fall;
    fall.Create();
    EXPECT_EQ(FirstDifference(Snapshot(Staging()), Snapshot(Layer(kScreenLayer))), "");
    EXPECT_EQ(Staging()->GetAlpha(), 64);
    EXPECT_EQ(Staging()->IsVisible(), 1);
    EXPECT_EQ(Staging()->GetRotationCenter().x, 320.0f);
    EXPECT_EQ(Staging()->GetRotationCenter().y, 540.0f);
    for (int i = 0; i < 97; ++i) fall.Update(i + 1, 640);
    EXPECT_FLOAT_EQ(Staging()->GetRotation(), 2.0f);
}
