/*
 * Runs a started game around each effect test and gives the test pixel access to its layers.
 * Pixels are read and written with RenderLock held and the layer locked. Animations can be ticked
 * by a driver thread that shares the task list and the test clock with the test's thread, so
 * teardown joins it before undoing the rest.
 */
#include "tests/scene/effect_fixture.h"

#include <chrono>

#include "core/app_task.h"
#include "core/win_app.h"
#include "platform/clock.h"
#include "platform/gfx/displays.h"
#include "platform/input_state.h"
#include "platform/message_box.h"
#include "render/render_lock.h"
#include "scene/effect_random.h"
#include "tests/render/akb_test_util.h"

namespace effect_test {

uint32_t PixelOf(ILayer* layer, int x, int y) {
    CCriticalSectionLock drawing(&RenderLock);
    layer->Lock();
    const uint32_t pixel = akb_test::LayerPixel(*layer, x, y);
    layer->Unlock();
    return pixel;
}

Pixels Snapshot(ILayer* layer) {
    Pixels pixels;
    pixels.reserve(static_cast<size_t>(W) * H);
    CCriticalSectionLock drawing(&RenderLock);
    layer->Lock();
    for (int y = 0; y < H; ++y) {
        // The address is worked out anew for each row, so rows need not be adjacent in the layer;
        // in the result, pixel (x, y) is at y * W + x.
        const auto* row = reinterpret_cast<const uint32_t*>(layer->GetBits() + layer->GetPixelOffset(0, y));
        pixels.insert(pixels.end(), row, row + W);
    }
    layer->Unlock();
    return pixels;
}

std::string FirstDifference(const Pixels& a, const Pixels& b) { return akb_test::FirstDifference(a, b, W); }

}  // namespace effect_test

using namespace effect_test;

void EffectFixture::SetUp() {
    plat::message_box_recorder::Take();
    std::string error;
    ASSERT_TRUE(game.Start(&error)) << error;
    doc = game.doc;
    ScreenPictures = {};
}

void EffectFixture::TearDown() {
    StopDriver();
    plat::ClearKeys();
    // The list is a member of this fixture and dies with it, so the application must let go of it
    // here.
    App().SetTaskList(nullptr);
    plat::test_clock::Disable();
    SetEffectSeedSource({});
    SetEffectDrawSource({});
    ScreenPictures = {};
    game.Stop();
    plat::gfx::test_hooks::Reset();
}

CSpriteTexture* EffectFixture::AddLayer(int32_t number) {
    auto* sprite = new CSpriteTexture;
    sprite->Create(0, 0, W, H, -1);
    doc->AddSpriteLayer(number, sprite);
    return sprite;
}

void EffectFixture::Fill(ILayer* layer, const std::function<uint32_t(int, int)>& colour) {
    CCriticalSectionLock drawing(&RenderLock);
    layer->Lock();
    for (int y = 0; y < H; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(layer->GetBits() + layer->GetPixelOffset(0, y));
        for (int x = 0; x < W; ++x) row[x] = colour(x, y);
    }
    layer->Unlock();
}

std::vector<std::string> EffectFixture::Messages() {
    std::vector<std::string> texts;
    for (const auto& box : plat::message_box_recorder::Take()) texts.push_back(box.text);
    return texts;
}

void EffectFixture::UseTaskList() {
    plat::test_clock::Enable(100000);
    App().SetTaskList(&tasks);
}

// A running driver must be stopped first: assigning to a thread that is still joinable ends the
// program.
void EffectFixture::StartDriver(std::function<void(int)> after) {
    m_Stop = false;
    m_Driver = std::thread([this, after] {
        for (int pass = 1; !m_Stop; ++pass) {
            plat::test_clock::Advance(16);
            {
                // Under the list's lock, so that no animation leaves the list between
                // the pass and what the test looks at after it.
                CCriticalSectionLock listed(tasks.Lock());
                tasks.Run();
                if (after) after(pass);
            }
            // Sleeps with the lock released, so the test's thread can take the list between
            // passes.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
}

// With no driver running this only sets the flag. The caller must not hold the task list's lock,
// or a driver waiting for it would never finish and the join would hang.
void EffectFixture::StopDriver() {
    m_Stop = true;
    if (m_Driver.joinable()) m_Driver.join();
}
