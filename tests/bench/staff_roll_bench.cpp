// One frame of the staff roll 50 s in (variant 3, the sample game's coded credits): the
// roll's tick, which moves the 2800-row credits, and the frame it leads to composed, the
// credits clipped to the screen and drawn into the back buffer over a black ground. Read
// beside the worker's pace of one tick a millisecond and the display's 16.7 ms.
#include <benchmark/benchmark.h>

#include <memory>

#include "core/get_time.h"
#include "platform/message_box.h"
#include "render/direct3d_app.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "screens/staff_roll.h"
#include "tests/bench/bench_game.h"

namespace {

using effect_test::H;
using effect_test::W;

void BM_StaffRollFrame(benchmark::State& state) {
    effect_test::EffectGame* game = BenchGame();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    // The roll's third card goes into sprite layer 4, which the effects' game lacks; the
    // ground is a black memory layer as the sample's ending makes it, and the screen's
    // texture layer 0 steps aside, as there.
    if (!game->doc->FindSpriteLayer(4)) {
        std::unique_ptr<CSpriteLayer> layer(CreateSpriteLayer(0));
        layer->Create(0, 0, W, H, -1);
        game->doc->AddSpriteLayer(4, layer.release());
    }
    std::unique_ptr<CSpriteLayer> ground(CreateSpriteLayer(0));
    ground->Create(0, 0, W, H, 0);
    CSpriteLayer* screen = game->doc->FindSpriteLayer(0);
    {
        CCriticalSectionLock drawing(&RenderLock);
        ground->FillRect(0, 0, W, H, 0xFF000000u, 1);
        ground->Show();
        if (screen) screen->Hide();
    }
    {
        CStaff staff;
        if (!staff.CreateParts(3)) {
            state.SkipWithError("the staff roll's parts were not made");
            return;
        }
        // 50,033 ms in; the first ticks see the three cards done, out of the timing.
        staff.SetStartTime(GetTime() - 50033);
        for (int i = 0; i < 4; ++i) staff.Tick();
        CDirect3DApp* app = GetDirect3DApp();
        for (auto _ : state) {
            staff.Tick();
            benchmark::DoNotOptimize(app->Render());
        }
        state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    }
    CCriticalSectionLock drawing(&RenderLock);
    ground.reset();
    if (screen) screen->Show();
    plat::message_box_recorder::Take();
}

}  // namespace

BENCHMARK(BM_StaffRollFrame)->Unit(benchmark::kMicrosecond);
