// Drawing a line of story text: forty full-width characters at the message window's
// 28-pixel size, each rasterised and composed into a text layer, plain and outlined.
// The counter "chars" is characters per second.
#include <benchmark/benchmark.h>

#include "render/dib.h"
#include "render/font_dib.h"
#include "render/string_draw.h"

namespace {

// Forty double-byte characters: kana, kanji and punctuation, none following itself.
const char* const kLine =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。何でも薄暗いじ";

void DrawLine(benchmark::State& state, uint32_t flags) {
    CFontDIB font;
    font.Create("ＭＳ ゴシック");
    font.SetSize(28, 28);
    CDIB layer;
    layer.Create(1280, 40);
    for (auto _ : state) {
        STRING_DRAW_PARAM request;
        request.text = kLine;
        request.x = 0;
        request.y = 4;
        request.halfWidth = 14;
        request.lineHeight = 32;
        request.colour = 0xFFFFFF;
        request.edgeColour = 0x000000;
        request.flags = flags;
        request.area = {0, 0, 1280, 40};
        request.target = &layer;
        DrawStringWith(request, &font, nullptr);
        benchmark::DoNotOptimize(layer.GetBits());
    }
    state.counters["chars"] = benchmark::Counter(40.0 * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_TextLinePlain(benchmark::State& state) { DrawLine(state, kGlyphBlend); }
void BM_TextLineOutlined(benchmark::State& state) { DrawLine(state, kGlyphBlend | kGlyphOutline); }

}  // namespace

BENCHMARK(BM_TextLinePlain)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextLineOutlined)->Unit(benchmark::kMicrosecond);
