// One 15 ms tick of the animation task over a set of sprites, each moving and fading in
// a looping list (the task thread's share of every animation frame).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/app_task.h"
#include "core/win_app.h"
#include "render/sprite.h"
#include "render/sprite_anime.h"

namespace {

struct BenchSprite : CSprite {
    BenchSprite() { SetVisible(1); }
    void Release() override {}
    void Draw(ILayer*) override {}
};

void BM_AnimeTick(benchmark::State& state) {
    CAppTask tasks;
    App().SetTaskList(&tasks);
    std::vector<std::unique_ptr<BenchSprite>> sprites;
    {
        CSpriteAnime anime;
        for (int i = 0; i < state.range(0); ++i) {
            auto sprite = std::make_unique<BenchSprite>();
            ANIME_COMMAND move;
            move.Flags = ANIME_MOVE | ANIME_ALPHA;
            move.StepCount = 60;
            move.MoveToX = 1280;
            move.MoveToY = i;
            move.AlphaTo = 255;
            ANIME_COMMAND loop;
            loop.Flags = ANIME_LOOP;
            loop.LoopCount = -1;
            sprite->AddAnimeCommand(move);
            sprite->AddAnimeCommand(loop);
            anime.AddSprite(sprite.get());
            sprites.push_back(std::move(sprite));
        }
        anime.Play(0, 0, 0, 0);
        for (auto _ : state) anime.Tick();
        state.SetItemsProcessed(state.iterations() * state.range(0));
    }
    App().SetTaskList(nullptr);
}
BENCHMARK(BM_AnimeTick)->Arg(16)->Arg(256);

}  // namespace
