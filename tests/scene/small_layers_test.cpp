// The screen effects and the effect sequences over sprite layers that a script made
// smaller than the screen: every effect draws inside the layers it has, whatever their
// size. Run under the address sanitizer, a pixel written or read past a layer ends the
// test; the effects are stepped by a driver thread as the task thread steps them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "platform/input_state.h"
#include "render/sprite_texture.h"
#include "scene/effect_random.h"
#include "script/presentation_host.h"
#include "script/screen_effect_host.h"
#include "tests/scene/effect_fixture.h"

using namespace effect_test;

namespace {

constexpr int kSmallWidth = 640;
constexpr int kSmallHeight = 360;

class SmallLayersTest : public EffectFixture {
protected:
    void SetUp() override {
        EffectFixture::SetUp();
        if (HasFatalFailure()) return;
        // Every layer an effect or a sequence reads or draws into, made half the
        // screen's size each way and shown.
        for (int32_t number : {0, 2, 3, 5, 6, 7}) {
            auto* sprite = new CSpriteTexture;
            sprite->Create(0, 0, kSmallWidth, kSmallHeight, -1);
            sprite->FillRect(0, 0, kSmallWidth, kSmallHeight, 0xFF336699u, 1);
            sprite->SetVisible(1);
            doc->AddSpriteLayer(number, sprite);
        }
        SetEffectDrawSource([] { return 0u; });  // the random pictures pick the first ones
        UseTaskList();
    }
    void TearDown() override {
        StopDriver();
        plat::SetKeyDown(VK_LCONTROL, false);
        DeleteScreenEffect(slot);
        EffectFixture::TearDown();
    }
    // Starts the driver; from pass `ctrlAt` on Ctrl is held, which ends a waiting play.
    void Drive(int ctrlAt) {
        passes = 0;
        StartDriver([this, ctrlAt](int pass) {
            passes = pass;
            if (pass == ctrlAt) plat::SetKeyDown(VK_LCONTROL, true);
        });
    }
    void WaitForPasses(int count) {
        while (passes.load() < count) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Halt() {
        StopDriver();
        plat::SetKeyDown(VK_LCONTROL, false);
        Messages();  // pictures and masks the tests' archives lack are only reported
    }

    SCREEN_EFFECT_SLOT slot;
    std::atomic<int> passes{0};
};

}  // namespace

TEST_F(SmallLayersTest, ScreenEffectsStayInsideSmallLayers) {
    for (int effect = 0; effect <= 16; ++effect) {
        SCOPED_TRACE("effect " + std::to_string(effect));
        StartScreenEffect(slot, effect);
        Drive(1000000);
        WaitForPasses(10);
        StopDriver();
        StopScreenEffect(slot, 1);
        Halt();
        EXPECT_EQ(tasks.Count(), 0u);
    }
}

TEST_F(SmallLayersTest, EffectSequencesStayInsideSmallLayers) {
    struct Case {
        int op, a, b, c;
    };
    const Case cases[] = {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 1, 16, 15},
                          {3, 16, 1, 15}, {4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}, {8, 0, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("sequence " + std::to_string(c.op) + " (" + std::to_string(c.a) + ")");
        // Each sequence plays ten frames before Ctrl cuts it short.
        Drive(10);
        PlayEffectSequence(slot, c.op, c.a, c.b, c.c);
        Halt();
        EXPECT_EQ(tasks.Count(), 0u);
    }
}
