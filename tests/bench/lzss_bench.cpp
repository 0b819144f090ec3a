// LZSS decompression of archive members, in bytes of output per second, beside a plain
// copy of the same size.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "core/lzss.h"
#include "tools/arctool/arc_writer.h"

namespace {

constexpr size_t kSize = 4 << 20;

// Script-like text: short lines from a small vocabulary, which packs well.
std::vector<uint8_t> TextData() {
    static const char* words[] = {"the ", "game ", "window ", "message ", "choice ", "voice ", "flag ", "scene ",
                                  "picture ", "sound ", "\r\n", "「", "」", "、", "。"};
    std::mt19937 rng(7);
    std::vector<uint8_t> data;
    while (data.size() < kSize) {
        const char* w = words[rng() % std::size(words)];
        data.insert(data.end(), w, w + std::strlen(w));
    }
    data.resize(kSize);
    return data;
}

// Gradients with noise in three bytes of four, which pack poorly (mostly literals).
std::vector<uint8_t> NoisyData() {
    std::mt19937 rng(11);
    std::vector<uint8_t> data(kSize);
    for (size_t i = 0; i < kSize; ++i) data[i] = static_cast<uint8_t>((i / 4 % 256) + (i % 4 == 3 ? 255 : rng() % 8));
    return data;
}

void Decode(benchmark::State& state, const std::vector<uint8_t>& original) {
    std::vector<uint8_t> packed = arctool::LzssEncode(original.data(), original.size());
    std::vector<uint8_t> output(original.size());
    for (auto _ : state) {
        size_t n = LzssDecode(packed.data(), packed.size(), output.data(), output.size());
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
    if (output != original) state.SkipWithError("decoded bytes differ");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * original.size()));
    state.counters["ratio"] = static_cast<double>(packed.size()) / static_cast<double>(original.size());
}

void BM_LzssDecodeText(benchmark::State& state) { Decode(state, TextData()); }
void BM_LzssDecodeNoisy(benchmark::State& state) { Decode(state, NoisyData()); }

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> source = TextData();
    std::vector<uint8_t> target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size()));
}

}  // namespace

BENCHMARK(BM_LzssDecodeText);
BENCHMARK(BM_LzssDecodeNoisy);
BENCHMARK(BM_Memcpy);
