// One step of the sound page's music slider while the player drags it: the track, its
// filled part, the knob and the percentage drawn again, and the whole 1280 × 720 frame
// presented (the renderer's RedrawNow, over SDL's dummy video), with the page's layers
// and the shared frame shown as they are while the page is open. The sound channel lists
// are empty, so the step's volume and test sound cost nothing here: what is measured is
// the drawing and the present that a drag repeats at every move of the pointer.
#include <benchmark/benchmark.h>

#include "media/wave_manager.h"
#include "render/sprite_texture.h"
#include "screens/sound_config_page.h"
#include "tests/bench/bench_game.h"

namespace {

void BM_SoundSliderStep(benchmark::State& state) {
    effect_test::EffectGame* game = BenchGame();
    if (!game) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (auto list : {CPelmorDoc::kMusicChannels, CPelmorDoc::kEffectChannels, CPelmorDoc::kVoiceChannels})
        game->doc->GetSoundChannels(list).clear();
    {
        CSoundConfig page;
        if (page.CreateParts() != 1) {
            state.SkipWithError("the sound page's parts were not made");
            return;
        }
        page.Load();
        for (CSpriteTexture* layer : {ISystemParts::GetBackLayer(), ISystemParts::GetFrontLayer()}) layer->SetVisible(1);
        // The knob sweeps the track to and fro, one pixel of the pointer a step.
        int x = 0, dx = 1;
        for (auto _ : state) {
            page.RowSliderStep(1, static_cast<float>(x) / 253);
            if (x + dx < 0 || x + dx > 253) dx = -dx;
            x += dx;
        }
        page.ReleaseParts();
    }
}
BENCHMARK(BM_SoundSliderStep)->Unit(benchmark::kMicrosecond);

}  // namespace
