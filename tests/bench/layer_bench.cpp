// Full-screen (1280 × 720) raster operations that every frame and every transition runs,
// in megapixels per second (the counter "Mpx", a rate).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "render/dib.h"

namespace {

// Times raster calls on CDIB layers, each benchmark passing RunFullScreen a lambda that makes one
// call over the whole 1280 × 720 target. RunFullScreen builds a fresh set of four layers before
// the timed loop, then runs the lambda once per iteration. The target is not refilled between
// iterations, so a blend works on the result of the one before. Fixed seeds give every run the
// same starting pixels.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// A picture with alpha of every value, a quarter of it transparent and a quarter opaque.
void FillPicture(ILayer& layer, uint32_t seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            uint32_t value = random();
            // A second draw picks the kind, so it does not depend on the pixel's own bits. Kinds 2
            // and 3 keep their random alpha; kind 0 keeps its colour under zero alpha.
            const unsigned kind = random() % 4;
            if (kind == 0) value &= 0x00FFFFFFu;
            if (kind == 1) value |= 0xFF000000u;
            std::memcpy(layer.GetPixel(x, y), &value, 4);
        }
    }
}

// A standing figure: transparent at the sides, opaque in the middle, with a soft edge.
void FillFigure(ILayer& layer) {
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Distance to the nearer edge of the figure, negative outside columns 400 to 880. The
            // ramp meets full opacity without a jump: column 407 gives 7 and alpha 119, column 415
            // gives 15 and 255, which is also 17 × 15.
            const int inside = std::min(x - 400, 880 - x);
            const uint32_t alpha = inside < 0 ? 0 : inside >= 15 ? 255 : 17 * inside;
            const uint32_t value = (alpha << 24) | 0x00C08040u;
            std::memcpy(layer.GetPixel(x, y), &value, 4);
        }
    }
}

struct Screens {
    CDIB target, source, second, figure;
    Screens() {
        // The layers need their size first, because the fills write through GetPixel at every
        // position.
        for (CDIB* layer : {&target, &source, &second, &figure}) layer->Create(kWidth, kHeight);
        FillFigure(figure);
        FillPicture(target, 1);
        FillPicture(source, 2);
        FillPicture(second, 3);
    }
};

template <class Op>
void RunFullScreen(benchmark::State& state, Op op) {
    Screens screens;
    for (auto _ : state) {
        op(screens);
        // Makes the compiler assume the pixels are read, so it cannot drop the writes.
        benchmark::ClobberMemory();
    }
    const double pixels = static_cast<double>(kWidth) * kHeight;
    // kIsRate divides the total by the measured time: 1,000 iterations of 921,600 pixels make
    // 921.6, and in half a second 1,843.2.
    state.counters["Mpx"] =
        benchmark::Counter(pixels * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_AlphaBlendOpacity(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.AlphaBlendOpacity(0, 0, kWidth, kHeight, &s.source, 0, 0, 200); });
}
BENCHMARK(BM_AlphaBlendOpacity);

// Same call as BM_AlphaBlendOpacity, but alpha comes in long even runs along a row instead of
// changing from pixel to pixel.
void BM_AlphaBlendOpacityFigure(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.AlphaBlendOpacity(0, 0, kWidth, kHeight, &s.figure, 0, 0, 200); });
}
BENCHMARK(BM_AlphaBlendOpacityFigure);

void BM_AlphaBlend(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.AlphaBlendOpacity(0, 0, kWidth, kHeight, &s.source, 0, 0, 255); });
}
BENCHMARK(BM_AlphaBlend);

void BM_CrossFade(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.CrossFade(0, 0, kWidth, kHeight, &s.source, 0, 0, 128, 0); });
}
BENCHMARK(BM_CrossFade);

void BM_MixTwo(benchmark::State& state) {
    RunFullScreen(state,
                  [](Screens& s) { s.target.MixTwo(0, 0, kWidth, kHeight, &s.source, 0, 0, 128, &s.second); });
}
BENCHMARK(BM_MixTwo);

void BM_FillRect(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.FillRect(0, 0, kWidth, kHeight, 0xFF000000, 1); });
}
BENCHMARK(BM_FillRect);

void BM_FillARGB(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.FillARGB(0, 0, kWidth, kHeight, 0x80000000); });
}
BENCHMARK(BM_FillARGB);

void BM_ClearRect(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.ClearRect(0, 0, kWidth, kHeight); });
}
BENCHMARK(BM_ClearRect);

void BM_Copy(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.Copy(0, 0, kWidth, kHeight, &s.source, 0, 0, 1); });
}
BENCHMARK(BM_Copy);

void BM_CopyColour(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.Copy(0, 0, kWidth, kHeight, &s.source, 0, 0, 0); });
}
BENCHMARK(BM_CopyColour);

void BM_AlphaOver(benchmark::State& state) {
    RunFullScreen(state, [](Screens& s) { s.target.AlphaOver(0, 0, kWidth, kHeight, &s.source, 0, 0); });
}
BENCHMARK(BM_AlphaOver);

}  // namespace
