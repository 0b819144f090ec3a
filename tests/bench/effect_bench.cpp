// One frame of the heaviest screen effects over the 1280 × 720 screen, to be read beside
// the 15 ms frame of the animation task that runs them: the snow (every pixel drawn
// from its generator), the spiral's twirl (a square root, a sine and a cosine per four
// pixels), the colour raster (a wave of rows, a fill and a blend) and the random event
// pictures (a painted picture with film grain decoded, masked, toned and laid over the
// staging layer every frame); and beside them the opening text's busiest kind (two
// backgrounds cross-faded and wiped over the screen under a line being wiped in) and one
// pass of the mosaic.
#include <benchmark/benchmark.h>

#include <random>

#include "render/dib.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_texture.h"
#include "scene/effect_random.h"
#include "scene/effect_sequences.h"
#include "scene/noise.h"
#include "scene/op_anime.h"
#include "scene/random_pictures.h"
#include "scene/raster_effects.h"
#include "scene/spiral.h"
#include "tests/bench/bench_game.h"

namespace {

using effect_test::H;
using effect_test::W;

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

// The layers the opening text's kind 1 uses besides the game's: 5 the text, 7 the work
// layer; the source layers hold the painted picture and the text some opaque lines.
void MakeOpeningLayers(CPelmorDoc* doc) {
    for (int32_t number : {5, 7}) {
        if (doc->FindSpriteLayer(number)) continue;
        auto* sprite = new CSpriteTexture;
        sprite->Create(0, 0, W, H, -1);
        doc->AddSpriteLayer(number, sprite);
    }
    CCriticalSectionLock drawing(&RenderLock);
    for (int32_t number : {2, 3, 5, 6}) {
        CSpriteLayer* sprite = doc->FindSpriteLayer(number);
        sprite->Lock();
        for (int y = 0; y < H; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(sprite->GetBits() + sprite->GetPixelOffset(0, y));
            for (int x = 0; x < W; ++x)
                row[x] = number == 5 ? ((y % 60 < 40 && x % 30 < 24) ? 0xFFFFFFFFu : 0u)
                                     : 0xFF000000u | static_cast<uint32_t>(x * number) << 8 | static_cast<uint32_t>(y);
        }
        sprite->Unlock();
    }
}

// One frame of the opening text's kind 1, averaged over its frames up to the last line's
// wipe (8 periods of 168): the work layer mixed anew, the full-screen strip stepped and
// blended, the finished lines and the line being wiped in blended.
void BM_OpeningTextKind1Frame(benchmark::State& state) {
    if (!Ready(state)) return;
    MakeOpeningLayers(BenchGame()->doc);
    constexpr int kFrames = 8 * 168;
    COPAnime anime(1);
    anime.Start();
    int i = 1;
    for (auto _ : state) {
        if (i == kFrames) {
            state.PauseTiming();
            anime.Release();
            anime.Start();
            i = 1;
            state.ResumeTiming();
        }
        CCriticalSectionLock drawing(&RenderLock);
        anime.Update(i++, COPAnime::kSteps[1]);
    }
    anime.Release();
    SetFrameCounters(state);
}
BENCHMARK(BM_OpeningTextKind1Frame)->Unit(benchmark::kMillisecond);

// One pass of the mosaic over the screen, by block size (1 is every pixel its own block).
void BM_MosaicPass(benchmark::State& state) {
    CDIB source, target;
    source.Create(W, H);
    target.Create(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            *reinterpret_cast<uint32_t*>(source.GetPixel(x, y)) = 0xFF000000u | static_cast<uint32_t>(x * 7 + y * 3);
    const int block = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Pixelate(&target, &source, block);
        benchmark::ClobberMemory();
    }
    SetFrameCounters(state);
}
BENCHMARK(BM_MosaicPass)->Arg(1)->Arg(8)->Arg(16)->Unit(benchmark::kMillisecond);

}  // namespace
