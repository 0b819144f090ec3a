// One frame of the renderer, composed and presented headless (SDL's dummy video): the
// primary layer with five full-screen sprites over it, drawn on the device (sprite
// textures) or composed on the CPU (sprite layers), at 1280 × 720 and in full screens of
// 1920 × 1080 and 3840 × 2160 (every sprite scaled). Beside them, the same frame composed
// by pixman (OVER of premultiplied sources, nearest-neighbour when scaled), the peer the
// sprite blend is measured against. Then a scene with two standing characters on
// 2048-wide canvases; last, one step of the message window's text reveal: a character
// cell copied and the frame presented.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "app/exceptions.h"
#include "app/pelmor_view.h"
#include "platform/gfx/displays.h"
#include "platform/message_box.h"
#include "platform/sync.h"
#include "platform/window.h"
#include "render/direct3d_app.h"
#include "render/render_lock.h"
#include "render/sprite_texture.h"
#include "tests/bench/bench_game.h"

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

// The display that full-screen frames fill: width × (width × 9 / 16).
void SetDisplay(int width) {
    plat::gfx::DisplayDesc display;
    const int height = width * 9 / 16;
    display.bounds = display.usable = {0, 0, width, height};
    display.desktop = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), 60, D3DFMT_X8R8G8B8};
    display.modes = {display.desktop};
    plat::gfx::test_hooks::SetDisplays({display}, false);
}

// The window and the renderer, made once for all benchmarks of the file, and made again
// for another display (the renderer lists the displays when it starts). Making them
// takes the window from whoever held it; letting go of them puts the displays back.
CDirect3DApp* Renderer(int display = 1920) {
    static int madeFor = 0;
    static CDirect3DApp* app = nullptr;
    static bool videoStarted = false;
    if (app && madeFor == display) return app;
    madeFor = display;
    TakeWindow(
        [display] {
            setenv("SDL_VIDEODRIVER", "dummy", 0);
            plat::MarkMainThread();
            plat::message_box_recorder::Enable();
            std::string error;
            if (!plat::InitVideo(&error)) return false;
            videoStarted = true;
            SetDisplay(display);
            try {
                GetView()->Create();
            } catch (const CExecException&) {
                return false;
            }
            CDirect3DApp* a = GetDirect3DApp();
            if (a->Initialize() != 1) return false;
            a->GetPrimaryLayer()->FillRect(0, 0, kWidth, kHeight, 0xFF204060, 1);
            app = a;
            return true;
        },
        [] {
            app = nullptr;
            DeleteDirect3DApp();
            if (CPelmorView* view = FindView()) {
                view->Release();
                DeleteView();
            }
            plat::gfx::test_hooks::Reset();
            if (std::exchange(videoStarted, false)) plat::QuitVideo();
        });
    return app;
}

template <class Sprite>
void FrameWithFiveSprites(benchmark::State& state, bool fullScreen = false, bool composeOnly = false,
                          int display = 1920) {
    CDirect3DApp* app = Renderer(display);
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
    if (composeOnly) {
        // The frame drawn into the back buffer, without its presentation.
        for (auto _ : state) benchmark::DoNotOptimize(app->Render());
    } else {
        for (auto _ : state) app->RedrawNow();
    }
    if (fullScreen) app->ToggleFullScreen();
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// Two standing characters as the character manager sets them up: bodies on canvases of
// 2048 × 1100 (a figure of 333 × 800 in the middle, the rest transparent) drawn through
// sprite textures zoomed about the canvas's top centre, on the left at 100 % and on the
// right at 80 %, over a full-screen background.
void BM_FrameTwoStandingCharacters(benchmark::State& state) {
    CDirect3DApp* app = Renderer();
    if (!app) {
        state.SkipWithError("the renderer did not start");
        return;
    }
    constexpr int kCanvas = 2048, kCanvasHeight = 1100;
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
                const int inside = std::min({x - 858, 1191 - x, y - 300});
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

// Only the drawing of the frame, as pixman is measured.
void BM_FrameCompose(benchmark::State& state) { FrameWithFiveSprites<CSpriteTexture>(state, false, true); }
void BM_FrameComposeFullScreen1920(benchmark::State& state) {
    FrameWithFiveSprites<CSpriteTexture>(state, true, true, 1920);
}
void BM_FrameComposeFullScreen3840(benchmark::State& state) {
    FrameWithFiveSprites<CSpriteTexture>(state, true, true, 3840);
}

// The same frame by pixman: the back buffer cleared, the primary layer and the five
// sprites laid OVER it from premultiplied copies, the one at alpha 128 through a solid
// mask; scaled by `scale` with nearest-neighbour sampling.
void PixmanFrame(benchmark::State& state, int scale3) {  // scale3: the scale × 3 (3 = 1:1)
    const int width = kWidth * scale3 / 3, height = kHeight * scale3 / 3;
    std::vector<std::vector<uint32_t>> pixels;
    std::vector<pixman_image_t*> sources;
    auto addSource = [&](auto texel) {
        pixels.emplace_back(static_cast<size_t>(kWidth) * kHeight);
        std::vector<uint32_t>& p = pixels.back();
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const uint32_t v = texel(x, y), a = v >> 24;
                auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
                p[static_cast<size_t>(y) * kWidth + x] =
                    a << 24 | pm(v >> 16 & 0xFF) << 16 | pm(v >> 8 & 0xFF) << 8 | pm(v & 0xFF);
            }
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, p.data(), kWidth * 4);
        if (scale3 != 3) {
            pixman_transform_t t;
            pixman_transform_init_scale(&t, pixman_int_to_fixed(3) / scale3, pixman_int_to_fixed(3) / scale3);
            pixman_image_set_transform(image, &t);
            pixman_image_set_filter(image, PIXMAN_FILTER_NEAREST, nullptr, 0);
        }
        sources.push_back(image);
    };
    addSource([](int, int) { return 0xFF000000u; });  // the primary layer
    addSource([](int, int) { return 0xFF806040u; });  // the background
    for (int i = 1; i < 5; ++i) {
        const int left = 100 + 150 * i;
        addSource([left](int x, int) {
            const int inside = std::min(x - left, left + 480 - x);
            const uint32_t alpha = inside < 0 ? 0 : inside >= 15 ? 255 : 17 * inside;
            return (alpha << 24) | 0x00C08040u;
        });
    }
    std::vector<uint32_t> target(static_cast<size_t>(width) * height);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, target.data(), width * 4);
    const pixman_color_t half{0x8080, 0x8080, 0x8080, 0x8080};
    pixman_image_t* mask = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_fill(target.data(), width, 32, 0, 0, width, height, 0xFF000000u);
        for (size_t i = 0; i < sources.size(); ++i)
            pixman_image_composite32(PIXMAN_OP_OVER, sources[i], i == 4 ? mask : nullptr, dst, 0, 0, 0, 0, 0, 0,
                                     width, height);
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* image : sources) pixman_image_unref(image);
    pixman_image_unref(mask);
    pixman_image_unref(dst);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The other presentation of a full screen: the frame composed once at the logical size,
// then the finished frame scaled to the screen in one nearest-neighbour pass (here by
// pixman; SDL's renderer would do the same on the graphics card).
void ScaleFinishedFrame(benchmark::State& state, int scale3) {
    const int width = kWidth * scale3 / 3, height = kHeight * scale3 / 3;
    std::vector<uint32_t> frame(static_cast<size_t>(kWidth) * kHeight, 0xFF336699u), screen(static_cast<size_t>(width) * height);
    pixman_image_t* src = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, frame.data(), kWidth * 4);
    pixman_image_t* dst = pixman_image_create_bits(PIXMAN_x8r8g8b8, width, height, screen.data(), width * 4);
    pixman_transform_t t;
    pixman_transform_init_scale(&t, pixman_int_to_fixed(3) / scale3, pixman_int_to_fixed(3) / scale3);
    pixman_image_set_transform(src, &t);
    pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_SRC, src, nullptr, dst, 0, 0, 0, 0, 0, 0, width, height);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(src);
    pixman_image_unref(dst);
}
void BM_ScaleFinishedFrameTo1920(benchmark::State& state) { ScaleFinishedFrame(state, 4); }
void BM_ScaleFinishedFrameTo3840(benchmark::State& state) { ScaleFinishedFrame(state, 9); }

void BM_PixmanFrame(benchmark::State& state) { PixmanFrame(state, 3); }
void BM_PixmanFrameScaled1920(benchmark::State& state) { PixmanFrame(state, 4); }
void BM_PixmanFrameScaled3840(benchmark::State& state) { PixmanFrame(state, 9); }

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

BENCHMARK(BM_FrameCompose)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameComposeFullScreen1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFrameScaled1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameComposeFullScreen3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PixmanFrameScaled3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleFinishedFrameTo1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScaleFinishedFrameTo3840)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevealStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RevealCellCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameFiveSpriteTextures)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFiveSpriteLayers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameFiveSpriteTexturesFullScreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameTwoStandingCharacters)->Unit(benchmark::kMillisecond);
