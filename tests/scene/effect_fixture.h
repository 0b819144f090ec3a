// The screen-effect tests over a started game (EffectGame). Effects are driven by hand
// (Create, Start, Update, End) or through their animation set, ticked on the test's
// thread or by a driver thread that stands in for the task thread on the test clock.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/app_task.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "tests/scene/effect_game.h"

namespace effect_test {

// Pixel (x, y) of the layer.
uint32_t PixelOf(ILayer* layer, int x, int y);
// The whole layer, top row first.
Pixels Snapshot(ILayer* layer);
// Where two pictures differ first, or "" when they do not.
std::string FirstDifference(const Pixels& a, const Pixels& b);

}  // namespace effect_test

class EffectFixture : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The tests' layers are texture sprites (AddLayer), as the sample game makes them.
    CSpriteTexture* Layer(int32_t number) { return dynamic_cast<CSpriteTexture*>(doc->FindSpriteLayer(number)); }
    // A full-screen layer as the scripts make them: transparent, hidden, unlisted.
    CSpriteTexture* AddLayer(int32_t number);
    // Fills a whole layer from a function of (x, y).
    static void Fill(ILayer* layer, const std::function<uint32_t(int, int)>& colour);
    static std::vector<std::string> Messages();

    // Animations join this task list, on the test clock.
    void UseTaskList();
    // A thread that runs the task list as the task thread would, one 15 ms tick per
    // pass; `after` runs after each pass on that thread, with the pass number, still
    // holding the task list's lock.
    void StartDriver(std::function<void(int)> after = {});
    void StopDriver();

    effect_test::EffectGame game;
    CPelmorDoc* doc = nullptr;
    CAppTask tasks;

private:
    std::thread m_Driver;
    std::atomic<bool> m_Stop{false};
};
