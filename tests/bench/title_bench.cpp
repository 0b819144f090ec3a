// One tick of the title's 15 ms task while its six main buttons rise and bounce (each
// moved, under the render lock, as the task thread does it), alone and with the frame it
// leads to composed: the full-screen background and the six button sprites drawn into the
// back buffer. Read beside the task's 15 ms interval.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "platform/message_box.h"
#include "platform/sync.h"
#include "render/direct3d_app.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "screens/title.h"
#include "tests/scene/effect_game.h"
#include "tools/areatool/area_writer.h"

namespace {

// The game, started once for all benchmarks of the file, with the title's area file and
// a sheet in sprite layer 5 (its pixels do not matter to the timing).
effect_test::EffectGame* Game() {
    static effect_test::EffectGame* game = [] {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        plat::MarkMainThread();
        plat::message_box_recorder::Enable();
        auto* g = new effect_test::EffectGame;
        const int lefts[6] = {150, 314, 508, 648, 785, 923}, rights[6] = {305, 503, 638, 778, 913, 1135};
        std::vector<AREA_RECORD> areas;
        for (int i = 0; i < 6; ++i) areas.push_back({i, lefts[i], 657, rights[i], 715});
        g->extraData.push_back({"TITLE.AREA", areatool::EncodeAreaFile(areas)});
        std::string error;
        if (!g->Start(&error)) return static_cast<effect_test::EffectGame*>(nullptr);
        CSpriteLayer* sheet = CreateSpriteLayer(0);
        sheet->Create(0, 0, 976, 464, -1);
        sheet->FillRect(0, 0, 976, 464, 0xFF406080, 1);
        g->doc->AddSpriteLayer(5, sheet);
        std::atexit([] { Game()->Stop(); });
        return g;
    }();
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
