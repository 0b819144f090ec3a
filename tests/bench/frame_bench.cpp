// One frame of the renderer, composed and presented headless (SDL's dummy video): the
// primary layer with five full-screen sprites over it, drawn on the device (sprite
// textures) or composed on the CPU (sprite layers), at 1280 × 720; and a scene with two
// standing characters on 2048-wide canvases.
#include <benchmark/benchmark.h>

#include <algorithm>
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

// Two standing characters as the character manager sets them up: bodies on canvases of
// 2048 × 1000 (a figure of 313 × 700 in the middle, the rest transparent) drawn through
// sprite textures zoomed about the canvas's top centre, on the left at 100 % and on the
// right at 80 %, over a full-screen background.
void BM_FrameTwoStandingCharacters(benchmark::State& state) {
    CDirect3DApp* app = Renderer();
    if (!app) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    constexpr int kCanvas = 2048, kCanvasHeight = 1000;
    auto background = std::make_unique<CSpriteTexture>();
    background->Create(0, 0, kWidth, kHeight, 1);
    background->FillRect(0, 0, kWidth, kHeight, 0xFF806040, 1);
    background->SetVisible(1);
    struct Place {
        int x, y;
        float zoom;
        int priority;
    };
    const Place places[2] = {{-784, -180, 1.0f, 7}, {16, -108, 0.8f, 6}};
    std::vector<std::unique_ptr<CSpriteTexture>> bodies;
    for (const Place& place : places) {
        auto body = std::make_unique<CSpriteTexture>();
        body->Create(0, 0, kCanvas, kCanvasHeight, place.priority);
        body->Lock();
        for (int y = 0; y < kCanvasHeight; ++y)
            for (int x = 0; x < kCanvas; ++x) {
                const int inside = std::min({x - 868, 1181 - x, y - 300});
                const uint32_t alpha = inside < 0 ? 0 : inside >= 4 ? 255 : 64 * inside;
                const uint32_t value = alpha ? (alpha << 24) | 0x003D85C6u : 0;
                std::memcpy(body->GetPixel(x, y), &value, 4);
            }
        body->Unlock();
        body->SetScaleCenter(1024.0f, 0.0f);
        body->SetScale(place.zoom, place.zoom);
        body->SetPosition(place.x, place.y);
        body->SetVisible(1);
        bodies.push_back(std::move(body));
    }
    for (auto _ : state) app->RedrawNow();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FrameFiveSpriteTextures(benchmark::State& state) { FrameWithFiveSprites<CSpriteTexture>(state); }
void BM_FrameFiveSpriteLayers(benchmark::State& state) { FrameWithFiveSprites<CSpriteLayer>(state); }
// The same in a full screen of 1920 × 1080: every sprite texture scaled by 1.5.
void BM_FrameFiveSpriteTexturesFullScreen(benchmark::State& state) {
    FrameWithFiveSprites<CSpriteTexture>(state, true);
}

}  // namespace

BENCHMARK(BM_FrameFiveSpriteTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFiveSpriteLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFiveSpriteTexturesFullScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTwoStandingCharacters)->Unit(benchmark::kMillisecond);
