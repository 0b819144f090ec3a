// One tick of the title's 15 ms task while its six main buttons rise and bounce (each
// moved, under the render lock, as the task thread does it), alone and with the frame it
// leads to composed: the full-screen background and the six button sprites drawn into the
// back buffer. Read beside the task's 15 ms interval.
#include <benchmark/benchmark.h>

#include "platform/message_box.h"
#include "render/direct3d_app.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "screens/title.h"
#include "tests/bench/bench_game.h"

namespace {

// The shared game, with the title's sheet in sprite layer 5 (put there once).
effect_test::EffectGame* Game() {
    effect_test::EffectGame* game = BenchGame();
    if (game && !game->doc->FindSpriteLayer(5)) {
        CSpriteLayer* sheet = game->doc->GetLayerArchive()->LoadSprite("TITLE_P.AKB", nullptr, 0, -1, nullptr, 0, 0, 0);
        if (!sheet) return nullptr;
        game->doc->AddSpriteLayer(5, sheet);
    }
    return game;
}

// Ticks of the title from its rise: the buttons rise again whenever they have all come
// to rest, out of the timing, so that every timed tick moves all six.
void TitleTicks(benchmark::State& state, bool compose) {
    if (!Game()) {
        state.SkipWithError("the game did not start");
        return;
    }
    CTitle title;
    if (!title.CreateParts()) {
        state.SkipWithError("the title's buttons were not made");
        return;
    }
    CDirect3DApp* app = GetDirect3DApp();
    title.OpenAnimation();
    int ticks = 0;
    for (auto _ : state) {
        {
            CCriticalSectionLock drawing(&RenderLock);
            title.Tick();
        }
        if (compose) benchmark::DoNotOptimize(app->Render());
        // A button rests after 41 ticks of its own.
        if (++ticks == 40) {
            state.PauseTiming();
            title.OpenAnimation();
            ticks = 0;
            state.ResumeTiming();
        }
    }
    // The share of the task's 15 ms interval that one tick takes.
    state.counters["interval_share"] = benchmark::Counter(static_cast<double>(state.iterations()) * 0.015,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    plat::message_box_recorder::Take();
}

void BM_TitleTick(benchmark::State& state) { TitleTicks(state, false); }
void BM_TitleTickWithFrame(benchmark::State& state) { TitleTicks(state, true); }

}  // namespace

BENCHMARK(BM_TitleTick)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TitleTickWithFrame)->Unit(benchmark::kMicrosecond);
