// A started game for the screen-effect tests: the renderer, the input devices and a
// document whose layer archive holds the effects' pictures (small made-up ones with
// pixels that tell where they came from) and whose data archive holds their rule masks;
// sprite layers 0, 2, 3 and 6 made full screen as the scripts make them, layer 0 shown.
//
// Effects are driven by hand (Create, Start, Update, End) or through their animation
// set, ticked on the test's thread or by a driver thread that stands in for the task
// thread on the test clock.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app/app_task.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"
#include "tests/render/renderer_fixture.h"

namespace effect_test {

constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;
using Pixels = std::vector<uint32_t>;

// The made-up pictures: their colour at (x, y).
uint32_t ScreenPixel(int x, int y);      // what layer 0 starts with (alpha varies)
uint32_t BackgroundPixel(int x, int y);  // "bg.akb", the screen pictures' background
uint32_t PicturePixel(int index, int x, int y);  // the event pictures and backgrounds
uint32_t MaskPixel(int x, int y);                // "eff05.akb": alpha rises to the right

// Pixel (x, y) of the layer.
uint32_t PixelOf(ILayer* layer, int x, int y);
// The whole layer, top row first.
Pixels Snapshot(ILayer* layer);
// Where two pictures differ first, or "" when they do not.
std::string FirstDifference(const Pixels& a, const Pixels& b);

}  // namespace effect_test

class EffectFixture : public RendererFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    CSpriteLayer* Layer(int32_t number) { return doc->FindSpriteLayer(number); }
    // A full-screen layer as the scripts make them: transparent, hidden, unlisted.
    CSpriteLayer* AddLayer(int32_t number);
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

    CPelmorDoc* doc = nullptr;
    CAppTask tasks;

private:
    std::thread m_Driver;
    std::atomic<bool> m_Stop{false};
};
