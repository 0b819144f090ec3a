// One frame of the renderer, composed and presented headless (SDL's dummy video): the
// primary layer with five full-screen sprites over it, drawn on the device (sprite
// textures) or composed on the CPU (sprite layers), at 1280 × 720; and one step of the
// message window's text reveal, a character cell copied and the frame presented.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/pelmor_view.h"
#include "platform/gfx/displays.h"
#include "platform/message_box.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "render/render_lock.h"
#include "render/sprite_texture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A standing figure: transparent at the sides, opaque in the middle with a soft edge.
void FillFigure(ILayer& layer, int left) {
    layer.Lock();
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const int inside = std::min(x - left, left + 480 - x);
            const uint32_t alpha = inside < 0 ? 0 : inside >= 15 ? 255 : 17 * inside;
            const uint32_t value = (alpha << 24) | 0x00C08040u;
            std::memcpy(layer.GetPixel(x, y), &value, 4);
        }
    layer.Unlock();
}

// The window and the renderer, made once for all benchmarks of the file.
CDirect3DApp* Renderer() {
    static CDirect3DApp* app = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        plat::MarkMainThread();
        plat::message_box_recorder::Enable();
        std::string error;
        if (!plat::InitVideo(&error)) return static_cast<CDirect3DApp*>(nullptr);
        // A 1920 × 1080 display for the full-screen frames.
        plat::gfx::DisplayDesc display;
        display.bounds = display.usable = {0, 0, 1920, 1080};
        display.desktop = {1920, 1080, 60, D3DFMT_X8R8G8B8};
        display.modes = {display.desktop};
        plat::gfx::test_hooks::SetDisplays({display}, false);
        GetView()->Create();
        CDirect3DApp* a = GetDirect3DApp();
        if (a->Initialize() != 1) return static_cast<CDirect3DApp*>(nullptr);
        a->GetPrimaryLayer()->FillRect(0, 0, kWidth, kHeight, 0xFF204060, 1);
        return a;
    }();
    return app;
}

template <class Sprite>
void FrameWithFiveSprites(benchmark::State& state, bool fullScreen = false) {
    CDirect3DApp* app = Renderer();
    if (!app) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    std::vector<std::unique_ptr<Sprite>> sprites;
    for (int i = 0; i < 5; ++i) {
        auto sprite = std::make_unique<Sprite>();
        sprite->Create(0, 0, kWidth, kHeight, 10 + i);
        // A background, then figures; one at half alpha.
        if (i == 0)
            sprite->FillRect(0, 0, kWidth, kHeight, 0xFF806040, 1);
        else
            FillFigure(*sprite, 100 + 150 * i);
        if (i == 3) sprite->SetAlpha(128);
        sprite->SetVisible(1);
        sprites.push_back(std::move(sprite));
    }
    if (fullScreen) app->ToggleFullScreen();
    for (auto _ : state) app->RedrawNow();
    if (fullScreen) app->ToggleFullScreen();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameFiveSpriteTextures(benchmark::State& state) { FrameWithFiveSprites<CSpriteTexture>(state); }
void BM_FrameFiveSpriteLayers(benchmark::State& state) { FrameWithFiveSprites<CSpriteLayer>(state); }
// The same in a full screen of 1920 × 1080: every sprite texture scaled by 1.5.
void BM_FrameFiveSpriteTexturesFullScreen(benchmark::State& state) {
    FrameWithFiveSprites<CSpriteTexture>(state, true);
}

// One step of the text reveal as the message window makes it over a story scene: a
// 28 × 36 character cell copied from the text layer (a memory layer) into the window's
// text sprite, then the frame composed and presented. The scene: a full-screen
// background, the window's frame at half opacity, its text, the click-wait icon and the
// thirteen buttons of its bar, all sprite textures. Without `present` only the cell is
// copied.
void RevealSteps(benchmark::State& state, bool present) {
    CDirect3DApp* app = Renderer();
    if (!app) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    std::vector<std::unique_ptr<CSpriteTexture>> scene;
    auto add = [&](int x, int y, int width, int height, int priority, uint32_t colour) {
        auto sprite = std::make_unique<CSpriteTexture>();
        sprite->Create(x, y, width, height, priority);
        sprite->FillRect(0, 0, width, height, colour, 1);
        sprite->SetVisible(1);
        scene.push_back(std::move(sprite));
        return scene.back().get();
    };
    add(0, 0, kWidth, kHeight, 0, 0xFF6080A0);
    add(0, 464, kWidth, 225, 36, 0x80000000);
    CSpriteTexture* text = add(0, 464, kWidth, 225, 38, 0);
    add(1137, 588, 70, 69, 40, 0xC0FFD040);
    for (int i = 0; i < 11; ++i) add(461 + 60 * i, 660, 50, 60, 40, 0xE0203050);
    add(1121, 660, 50, 60, 41, 0xE0203050);
    add(1167, 502, 44, 44, 41, 0xE0203050);
    // The text layer: white strokes with alpha, as glyphs leave it.
    CSpriteLayer source;
    source.Create(0, 0, kWidth, kHeight, -1);
    source.Lock();
    for (int y = 0; y < 225; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t value = (x * 7 + y * 3) % 11 < 4 ? 0xFFFFFFFFu : 0;
            std::memcpy(source.GetPixel(x, y), &value, 4);
        }
    source.Unlock();
    int cell = 0;
    for (auto _ : state) {
        const int x = 260 + 28 * (cell % 30), y = 60 + 36 * (cell / 30 % 4);
        {
            CCriticalSectionLock drawing(&RenderLock);
            text->Copy(x, y, 28, 36, &source, x, y, 1);
        }
        if (present) app->RedrawNow();
        ++cell;
    }
    state.counters["steps/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RevealStep(benchmark::State& state) { RevealSteps(state, true); }
void BM_RevealCellCopy(benchmark::State& state) { RevealSteps(state, false); }

}  // namespace

BENCHMARK(BM_RevealStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevealCellCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFiveSpriteTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFiveSpriteLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFiveSpriteTexturesFullScreen)->Unit(benchmark::kMillisecond);
