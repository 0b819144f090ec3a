// One movie frame as the movie player handles it: decoded by the MPEG-1 decoder the
// registry gives, converted to 32-bit rows, and drawn by the video renderer into a
// target of the logical screen's size (1280 × 720): copied when the movie has that size,
// stretched from 640 × 480. The movie is a textured one, so decoding costs what a real
// movie's does. The figure to compare is the time per frame.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/movie/movie_decoder.h"
#include "render/dib.h"
#include "script/video_render.h"
#include "tools/movtool/movie_writer.h"

namespace {

// Accepts the converted frames; the benchmark draws them itself.
class FrameSink : public plat::movie::IVideoRenderer {
public:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& t) override { return renderer.CheckMediaType(t); }
    HRESULT SetMediaType(const AM_MEDIA_TYPE& t) override { return renderer.SetMediaType(t); }
    HRESULT DoRenderSample(const MEDIA_SAMPLE&) override { return S_OK; }
    CVideoRender renderer{nullptr, 0};
};

class Source : public plat::movie::IByteStream {
public:
    explicit Source(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    HRESULT SetPointer(int64_t p) override { return p >= 0 && p <= Size() ? (position = p, S_OK) : S_FALSE; }
    HRESULT Read(uint8_t* out, uint32_t n, uint32_t* read) override {
        *read = static_cast<uint32_t>(std::min<int64_t>(n, Size() - position));
        std::copy_n(bytes.data() + position, *read, out);
        position += *read;
        return S_OK;
    }
    int64_t Size() override { return static_cast<int64_t>(bytes.size()); }
    void Lock() override {}
    void Unlock() override {}
    std::vector<uint8_t> bytes;
    int64_t position = 0;
};

void DecodeConvertDraw(benchmark::State& state) {
    movtool::MovieRecipe recipe;
    recipe.width = static_cast<int>(state.range(0));
    recipe.height = static_cast<int>(state.range(1));
    recipe.frames = 60;
    recipe.detail = true;
    std::vector<uint8_t> movie;
    std::string error;
    if (!movtool::BuildMovie(recipe, movie, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Source source(movie);
    FrameSink sink;
    plat::movie::MovieDecoder decoder;
    if (FAILED(decoder.Open(&source, {MEDIATYPE_Stream, MEDIASUBTYPE_MPEG1System}, &sink, false))) {
        state.SkipWithError("the movie does not open");
        return;
    }
    CDIB target;
    target.Create(1280, 720);
    for (auto _ : state) {
        if (!decoder.NextVideoFrame()) {
            state.PauseTiming();
            decoder.Rewind();
            decoder.NextVideoFrame();
            state.ResumeTiming();
        }
        sink.renderer.DrawFrame(decoder.ConvertFrame(), &target);
        benchmark::DoNotOptimize(target.GetBits());
    }
}
BENCHMARK(DecodeConvertDraw)->Args({1280, 720})->Args({640, 480})->Unit(benchmark::kMillisecond);

}  // namespace
