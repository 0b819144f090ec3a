// One frame of the heaviest screen effects over the 1280 × 720 screen, to be read beside
// the 15 ms frame of the animation task that runs them: the snow (every pixel drawn
// from its generator), the spiral's twirl (a square root, a sine and a cosine per four
// pixels), the colour raster (a wave of rows, a fill and a blend) and the random event
// pictures (a painted picture with film grain decoded, masked, toned and laid over the
// staging layer every frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <random>

#include "platform/message_box.h"
#include "platform/sync.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "scene/effect_random.h"
#include "scene/noise.h"
#include "scene/random_pictures.h"
#include "scene/raster_effects.h"
#include "scene/spiral.h"
#include "tests/scene/effect_game.h"
#include "tools/akbtool/akb_writer.h"

namespace {

using effect_test::H;
using effect_test::W;

// A painted event picture: gradients and shapes, with film grain.
std::vector<uint8_t> PaintedPicture() {
    std::mt19937 grain(9);
    akbtool::Picture p;
    p.width = W;
    p.height = H;
    p.pixels.resize(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const int shade = static_cast<int>(40 * std::sin(x / 90.0) + 30 * std::cos(y / 70.0));
            const bool figure = (x - 640) * (x - 640) / 4 + (y - 400) * (y - 400) < 200 * 200;
            int r = (figure ? 220 : 80 + y / 6) + shade, g = (figure ? 170 : 120) + shade / 2, b = figure ? 150 : 200 - y / 8;
            const int n = static_cast<int>(grain() % 9) - 4;
            auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            p.At(x, y) = 0xFF000000u | clamp(r + n) << 16 | clamp(g + n) << 8 | clamp(b + n);
        }
    std::vector<uint8_t> bytes;
    std::string error;
    akbtool::EncodeAkb(p, {}, bytes, &error);
    return bytes;
}

// The game, started once for all benchmarks of the file.
effect_test::EffectGame* Game() {
    static effect_test::EffectGame* game = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::MarkMainThread();
        plat::message_box_recorder::Enable();
        auto* g = new effect_test::EffectGame;
        g->extraPictures.push_back({"EV03_01.AKB", PaintedPicture()});
        std::string error;
        if (!g->Start(&error)) return static_cast<effect_test::EffectGame*>(nullptr);
        // The document's sound threads are joined before the process ends.
        std::atexit([] { Game()->Stop(); });
        return g;
    }();
    return game;
}

bool Ready(benchmark::State& state) {
    if (Game()) return true;
    state.SkipWithError("the game did not start");
    return false;
}

void SetFrameCounters(benchmark::State& state) {
    // The share of one 15 ms frame that an effect frame takes.
    state.counters["frame_share"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 0.015, benchmark::Counter::kIsRate |
                                                                               benchmark::Counter::kInvert);
}

void BM_NoiseFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    CNoise noise(kScreenLayer);
    noise.SetAmount(0.02f);
    noise.Create();
    int step = 1;
    for (auto _ : state) {
        CCriticalSectionLock drawing(&RenderLock);
        noise.Update(step++, 640);
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_NoiseFrame)->Unit(benchmark::kMillisecond);

void BM_SpiralTwirl(benchmark::State& state) {
    if (!Ready(state)) return;
    LoadBackgroundPicture("bg.akb");
    CSpiral spiral;
    spiral.Create();
    int strength = 1;
    for (auto _ : state) {
        CCriticalSectionLock drawing(&RenderLock);
        spiral.Twirl(strength);
        strength = strength % 180 + 1;
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_SpiralTwirl)->Unit(benchmark::kMillisecond);

void BM_ColorRasterFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    CColorRaster raster;
    raster.Create();
    raster.Start();
    int step = 1;
    for (auto _ : state) {
        CCriticalSectionLock drawing(&RenderLock);
        raster.Update(step++, 640);
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_ColorRasterFrame)->Unit(benchmark::kMillisecond);

void BM_RandomEvFrame(benchmark::State& state) {
    if (!Ready(state)) return;
    // Offsets from a generator; the picture is always the painted one (index 1).
    std::mt19937 offsets(4);
    int draw = 0;
    SetEffectDrawSource([&] {
        return ++draw % 3 == 0 ? 28u * static_cast<uint32_t>(offsets() % 1000) + 1
                               : static_cast<uint32_t>(offsets() % EffectRandom::kDrawRange);
    });
    CRandomEv effect;
    effect.Create();
    int step = 1;
    for (auto _ : state) {
        CCriticalSectionLock drawing(&RenderLock);
        effect.Update(step++, 640);
    }
    SetEffectDrawSource({});
    SetFrameCounters(state);
}
BENCHMARK(BM_RandomEvFrame)->Unit(benchmark::kMillisecond);

}  // namespace
