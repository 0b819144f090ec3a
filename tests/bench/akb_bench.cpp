// Decoding a 1280 × 720 picture: from AKB (four- and three-byte pixels) into a layer, and
// from PNG with libpng into a buffer of the same pixels. Two pictures: a painted one of
// smooth gradients and flat shapes, and the same with film grain.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "render/akb.h"
#include "render/dib.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/akbtool/png_io.h"

namespace {

// Each benchmark encodes its picture once in memory, times repeated decoding, and then checks the
// last result against the source pixels. The pictures are built on first use and shared, so both
// formats are measured on identical input. Speed is counted in decoded four-byte pixels even for
// three-byte files, which keeps the rates comparable. Encoding and checking stay outside the timed
// loop so that they do not count as decoding.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

akbtool::Picture Background(int grain) {
    // The fixed seed gives the same grain on every run, so file sizes and timings stay comparable.
    std::mt19937 rng(3);
    akbtool::Picture p;
    p.width = kWidth;
    p.height = kHeight;
    p.pixels.resize(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // The waves move the horizon at most 85 rows from 470, so every column has both sky
            // and ground.
            double hill = 470 + 60 * std::sin(x / 150.0) + 25 * std::sin(x / 37.0);
            int r, g, b;
            if (y < hill) {  // sky
                r = 90 + y / 5;
                g = 140 + y / 6;
                b = 230 - y / 8;
            } else {  // ground
                // Integer division makes bands 80 pixels wide with red 60, 68 or 76: x = 200 gives
                // band 2, so 76.
                r = 60 + (x / 80) % 3 * 8;
                g = 120 - static_cast<int>((y - hill) / 4);
                b = 50;
            }
            double dx = x - 980, dy = y - 150;
            if (dx * dx + dy * dy < 70 * 70) r = 250, g = 220, b = 120;  // sun
            if (x > 200 && x < 420 && y > 330 && y < 560) r = 150, g = 110 + (x - 200) / 20, b = 90;  // house
            if (grain > 0) {
                // Grain 3 takes a remainder of 7, 0 to 6, and so shifts each channel separately by
                // -3 to 3.
                r += static_cast<int>(rng() % (2 * grain + 1)) - grain;
                g += static_cast<int>(rng() % (2 * grain + 1)) - grain;
                b += static_cast<int>(rng() % (2 * grain + 1)) - grain;
            }
            // A value outside 0 to 255 would spill into a neighbouring channel's bits. At grain 3
            // the brightest is the sun's 250 + 3 = 253, so only stronger grain reaches the limit.
            auto clamp = [](int v) { return static_cast<uint32_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            // Alpha must be 255: three-byte files do not store it, yet the checks after decoding
            // compare all four bytes.
            p.At(x, y) = 0xFF000000u | clamp(r) << 16 | clamp(g) << 8 | clamp(b);
        }
    }
    return p;
}

const akbtool::Picture& Painted() {
    static const akbtool::Picture p = Background(0);
    return p;
}

const akbtool::Picture& Grainy() {
    static const akbtool::Picture p = Background(3);
    return p;
}

void DecodeAkb(benchmark::State& state, const akbtool::Picture& picture, bool rgb) {
    akbtool::AkbOptions options;
    options.rgb = rgb;
    std::vector<uint8_t> file;
    if (!akbtool::EncodeAkb(picture, options, file, nullptr)) return state.SkipWithError("encode failed");
    CDIB layer;
    layer.Create(kWidth, kHeight);
    for (auto _ : state) {
        CAkb akb(file.data(), static_cast<uint32_t>(file.size()));
        benchmark::DoNotOptimize(akb.Decode(&layer, 0, 0, nullptr, 0));
        benchmark::ClobberMemory();
    }
    // Compares the bottom row only, 1280 × 4 = 5120 bytes, as the last iteration left it.
    if (std::memcmp(layer.GetBits() + layer.GetPixelOffset(0, kHeight - 1),
                    picture.pixels.data() + size_t{kWidth} * (kHeight - 1), kWidth * 4) != 0)
        state.SkipWithError("decoded pixels differ");
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024;
}

void DecodePng(benchmark::State& state, const akbtool::Picture& picture, bool rgb) {
    akbtool::Picture stored = picture;
    std::vector<uint8_t> file;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = rgb ? PNG_FORMAT_BGR : PNG_FORMAT_BGRA;
    std::vector<uint8_t> packed;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(stored.pixels.data());
    if (rgb) {  // libpng reads its three-byte pixels from a three-byte buffer
        // Keeps the first three bytes of each pixel, blue, green and red on a little-endian
        // machine, and drops alpha.
        for (size_t i = 0; i < stored.pixels.size(); ++i)
            packed.insert(packed.end(), source + 4 * i, source + 4 * i + 3);
        source = packed.data();
    }
    png_alloc_size_t size = 0;
    const png_int_32 stride = kWidth * (rgb ? 3 : 4);
    // Without a buffer libpng only reports the size needed; the second call sets size to the bytes
    // written, hence the second resize.
    png_image_write_to_memory(&image, nullptr, &size, 0, source, stride, nullptr);
    file.resize(size);
    if (!png_image_write_to_memory(&image, file.data(), &size, 0, source, stride, nullptr))
        return state.SkipWithError("PNG encode failed");
    file.resize(size);

    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (auto _ : state) {
        // The finish call releases libpng's read state, so each iteration needs a fresh zeroed
        // image.
        png_image in{};
        in.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&in, file.data(), file.size()))
            return state.SkipWithError("PNG read failed");
        // Set after the begin call, which fills in the file's own format and would overwrite an
        // earlier choice.
        in.format = PNG_FORMAT_BGRA;
        if (!png_image_finish_read(&in, nullptr, pixels.data(), kWidth * 4, nullptr))
            return state.SkipWithError("PNG read failed");
        benchmark::ClobberMemory();
    }
    if (pixels != picture.pixels) state.SkipWithError("decoded pixels differ");
    state.SetBytesProcessed(state.iterations() * int64_t{kWidth} * kHeight * 4);
    state.counters["file_KiB"] = static_cast<double>(file.size()) / 1024;
}

// The picture is an argument, so its first use builds it before the timed loop starts.
void BM_AkbDecodePainted(benchmark::State& state) { DecodeAkb(state, Painted(), false); }
void BM_AkbDecodePaintedRgb(benchmark::State& state) { DecodeAkb(state, Painted(), true); }
void BM_PngDecodePainted(benchmark::State& state) { DecodePng(state, Painted(), false); }
void BM_PngDecodePaintedRgb(benchmark::State& state) { DecodePng(state, Painted(), true); }
void BM_AkbDecodeGrainy(benchmark::State& state) { DecodeAkb(state, Grainy(), false); }
void BM_AkbDecodeGrainyRgb(benchmark::State& state) { DecodeAkb(state, Grainy(), true); }
void BM_PngDecodeGrainy(benchmark::State& state) { DecodePng(state, Grainy(), false); }
void BM_PngDecodeGrainyRgb(benchmark::State& state) { DecodePng(state, Grainy(), true); }

}  // namespace

BENCHMARK(BM_AkbDecodePainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AkbDecodePaintedRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodePainted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodePaintedRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AkbDecodeGrainy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AkbDecodeGrainyRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeGrainy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeGrainyRgb)->Unit(benchmark::kMillisecond);
