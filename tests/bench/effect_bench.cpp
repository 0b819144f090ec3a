// One frame of the heaviest screen effects over the 1280 × 720 screen, to be read beside
// the 15 ms frame of the animation task that runs them: the snow (every pixel drawn
// from its generator), the spiral's twirl (a square root, a sine and a cosine per four
// pixels), the colour raster (a wave of rows, a fill and a blend) and the random event
// pictures (a painted picture with film grain decoded, masked, toned and laid over the
// staging layer every frame).
#include <benchmark/benchmark.h>

#include <random>

#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "scene/effect_random.h"
#include "scene/noise.h"
#include "scene/random_pictures.h"
#include "scene/raster_effects.h"
#include "scene/spiral.h"
#include "tests/bench/bench_game.h"

namespace {

bool Ready(benchmark::State& state) {
    if (BenchGame()) return true;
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
