// Decoding a 10 s voice (mono, 44.1 kHz, from a file) to 16-bit samples: the game's
// decoder in its stream's blocks, beside libvorbisfile's ov_read. Bytes are output bytes.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <vector>

#include "core/file.h"
#include "media/ogg_decode_base.h"
#include "platform/file.h"
#include "tests/support/temp_dir.h"
#include "tools/oggtool/ogg_writer.h"
#include "tools/oggtool/voice_signal.h"

namespace {

// Decodes one generated voice file in two ways, so that the two byte rates can be compared. Both
// benchmarks get the path from VoiceFile before their timed loops, which keeps the encoding out of
// the figures. Each iteration opens the voice, decodes to the end and lets the decoder's state go,
// so opening is part of the time.
constexpr uint32_t kFrames = 441000;

// The voice file, written once.
const std::string& VoiceFile() {
    // Declared before the path, so the folder exists when the lambda writes into it and stays
    // until the program exits.
    static testing_support::TempDir dir;
    static std::string path = [] {
        oggtool::OggRecipe recipe;
        recipe.samples = oggtool::VoiceSamples(kFrames, 1);
        std::vector<uint8_t> bytes;
        oggtool::EncodeOgg(recipe, bytes, nullptr);
        dir.Write("voice.ogg", bytes);
        return dir.File("voice.ogg");
    }();
    return path;
}

void BM_OggDecodeVoice(benchmark::State& state) {
    const std::string& path = VoiceFile();
    plat::File native;
    native.OpenRead(path);
    // Taken before the handle is moved into the CFile, as Open needs the size later.
    const uint32_t size = static_cast<uint32_t>(native.Size());
    CFile file;
    file.SetHandle(std::move(native));
    // The voice stream's blocks: 1 MiB of work, one second of output.
    std::vector<uint8_t> work(1u << 20), output(88200);
    // Declared after the two buffers whose pointers it is given, so it is destroyed before them.
    // Init runs once; each iteration then pairs Open with Reset.
    COggDecodeUser decoder;
    decoder.Init(kVoiceSoundFormat, work.data(), static_cast<uint32_t>(work.size()), output.data(),
                 static_cast<uint32_t>(output.size()));
    int64_t bytes = 0;
    for (auto _ : state) {
        WAVE_LOOP loop{};
        loop.start = 0xFFFFFFFFu;
        if (!decoder.Open(&file, size, 0, &loop)) {
            state.SkipWithError("the decoder cannot open the voice");
            break;
        }
        for (;;) {
            int32_t s = 0;
            uint32_t got = 0;
            // The block that ends the loop may carry samples too, so its bytes are added before
            // leaving.
            if (!decoder.Read(&s, &got) || s >= COggDecodeBase::STATE_DELIVERED) {
                bytes += got;
                break;
            }
            bytes += got;
        }
        benchmark::DoNotOptimize(output.data());
        decoder.Reset();
    }
    // The sum over all iterations, as SetBytesProcessed expects, not the size of one pass.
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_OggDecodeVoice)->Unit(benchmark::kMillisecond);

void BM_VorbisfileDecodeVoice(benchmark::State& state) {
    const std::string& path = VoiceFile();
    std::vector<char> buffer(4096);
    int64_t bytes = 0;
    for (auto _ : state) {
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0) {
            state.SkipWithError("libvorbisfile cannot open the voice");
            break;
        }
        int section = 0;
        long got;
        // ov_read returns the bytes it wrote, often less than the buffer holds, zero at the end
        // and a negative value on error. The arguments 0, 2, 1 ask for little-endian, 16-bit,
        // signed samples.
        while ((got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &section)) > 0)
            bytes += got;
        benchmark::DoNotOptimize(buffer.data());
        // Also closes the file that ov_fopen opened; without it each iteration would leave one
        // open.
        ov_clear(&vf);
    }
    state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_VorbisfileDecodeVoice)->Unit(benchmark::kMillisecond);

}  // namespace
