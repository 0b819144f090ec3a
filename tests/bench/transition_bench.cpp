// One step of the transitions that run over the whole logical screen (1280 × 720):
// a soft rule transition through a mask from the data archive, and a cross-fade.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

#include "core/archive_manager.h"
#include "platform/message_box.h"
#include "render/data_archive.h"
#include "render/sprite_layer.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSteps = 60;

// The seed alone decides the picture, so runs stay comparable and two seeds give two different
// pictures. The OR keeps every pixel opaque whatever the generator yields.
void FillPicture(ILayer& layer, uint32_t seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) *reinterpret_cast<uint32_t*>(layer.GetPixel(x, y)) = random() | 0xFF000000u;
}

void BM_RuleTransitionStep(benchmark::State& state) {
    plat::message_box_recorder::Enable();
    testing_support::TempDir dir;
    const auto previous = std::filesystem::current_path();
    // The archive is opened by its bare name, so the working directory moves into the temporary
    // folder; it moves back before that folder's object is destroyed.
    std::filesystem::current_path(dir.Path());
    // A diagonal wipe with noise: every rule value over the screen.
    std::vector<uint8_t> rule(kWidth * kHeight);
    // The values climb towards the lower right and wrap: the last pixel has 1279 / 5 + 719 / 3 =
    // 255 + 239 = 494, which with no noise ends as 238.
    std::mt19937 random(5);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) rule[y * kWidth + x] = static_cast<uint8_t>((x / 5 + y / 3 + random() % 8) % 256);
    std::vector<uint8_t> archiveBytes;
    arctool::BuildArchive({{"01.BIN", rule}}, arctool::Packing::Raw, archiveBytes, nullptr);
    dir.Write("data.arc", archiveBytes);
    CArchiveManager archive("data.arc", false, false);
    SetDataArchive(&archive);

    CSpriteLayer sprite;
    sprite.Create(0, 0, kWidth, kHeight, -1);
    FillPicture(sprite, 1);
    ANIME_COMMAND command;
    command.Flags = ANIME_RULE;
    command.RuleNumber = 1;
    command.RuleIn = 1;
    sprite.StartRuleFade(command);
    // Starting at kSteps makes the first pass begin the command. Each round then takes steps 1 to
    // 59 and begins anew in place of step 60, so a beginning is timed once in 59 passes.
    int step = kSteps;
    for (auto _ : state) {
        if (step == kSteps) {
            sprite.OnCommandBegin(ANIME_RULE, kSteps);
            step = 1;
        }
        sprite.OnStep(ANIME_RULE, step++, kSteps);
    }
    sprite.OnCommandEnd(ANIME_RULE);
    // The archive is a local object, so the pointer set above is cleared before it goes out of
    // scope.
    SetDataArchive(nullptr);
    std::filesystem::current_path(previous);
    state.counters["Mpx"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6,
                                               benchmark::Counter::kIsRate);
}

void BM_CrossFadeStep(benchmark::State& state) {
    CSpriteLayer sprite, source;
    sprite.Create(0, 0, kWidth, kHeight, -1);
    source.Create(0, 0, kWidth, kHeight, -1);
    FillPicture(sprite, 1);
    FillPicture(source, 2);
    ANIME_COMMAND command;
    command.Flags = ANIME_CROSSFADE;
    command.CrossFadeSource = &source;
    command.CrossFadeFrom = 0;
    command.CrossFadeTo = 255;
    command.CrossFadeRect = {0, 0, kWidth, kHeight};
    sprite.StartCrossFade(command);
    sprite.OnCommandBegin(ANIME_CROSSFADE, kSteps);
    int step = 1;
    for (auto _ : state) {
        sprite.OnStep(ANIME_CROSSFADE, step, kSteps);
        // The step runs from 1 to 59 and then returns to 1, skipping 0 and 60: 255 × 1 / 60 gives
        // 4 and 255 × 59 / 60 gives 250, so both pictures are mixed in each timed step.
        step = step % (kSteps - 1) + 1;  // levels 4 … 250
    }
    state.counters["Mpx"] = benchmark::Counter(static_cast<double>(state.iterations()) * kWidth * kHeight / 1e6,
                                               benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_RuleTransitionStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CrossFadeStep)->Unit(benchmark::kMillisecond);
