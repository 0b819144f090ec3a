/*
 * Runs oggtool in a temporary directory and checks what it leaves behind: a playable Ogg file on
 * success, one error line on failure. The inputs are wave files built in memory and written to
 * that directory. A successful output is decoded twice, once by a reference decoder for the
 * channel count and once through the game's decoder for the frame count and loop points. Within a
 * test the cases run in order and share one directory, so an output file stays there for the cases
 * after it.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "tests/media/ogg_fixture.h"
#include "tests/support/run_tool.h"
#include "tests/support/temp_dir.h"
#include "tools/wavtool/wave_writer.h"

using namespace ogg_testing;
using testing_support::TempDir;

namespace {

// A PCM wave file: the format chunk, an unknown chunk of odd size, then the data.
std::vector<uint8_t> WaveFile(uint16_t channels, uint16_t bits, const std::vector<int16_t>& samples) {
    wavtool::WaveRecipe recipe;
    recipe.channels = channels;
    recipe.bits = bits;
    for (int16_t s : samples) {
        // Wave files store 8-bit samples unsigned around 128: -32768 becomes 0, 0 becomes 128 and
        // 32767 becomes 255. 16-bit samples are signed and go low byte first.
        if (bits == 8) {
            recipe.data.push_back(static_cast<uint8_t>((s >> 8) + 128));
        } else {
            recipe.data.push_back(static_cast<uint8_t>(s));
            recipe.data.push_back(static_cast<uint8_t>(static_cast<uint16_t>(s) >> 8));
        }
    }
    // RIFF pads a chunk of odd size to an even offset, so a reader that skips only these 3 bytes
    // misses the data chunk.
    recipe.chunksBeforeData.push_back({"LIST", {'a', 'b', 'c'}});
    return wavtool::BuildWave(recipe);
}

// The defaults are what a file without loop comments must yield: a start of 0xFFFFFFFF and an end
// of 0.
struct Decoded {
    uint32_t loopStart = 0xFFFFFFFFu;
    uint32_t loopEnd = 0;
    uint32_t frames = 0;
    size_t channels = 0;
};

Decoded DecodeFile(const std::vector<uint8_t>& file) {
    Decoded d;
    int64_t frames = 0;
    std::vector<uint8_t> pcm = ReferenceDecode(file, 16, &frames);
    // Two bytes per sample: 60000 bytes over 30000 frames make 1 channel. No frames gives 0
    // instead of a division by zero.
    d.channels = frames ? pcm.size() / static_cast<size_t>(frames) / 2 : 0;
    VoiceArchive archive(file);
    TestDecoder decoder;
    WAVE_LOOP loop{};
    // Set before Open, so that a start nobody wrote can be told from a loop at frame 0.
    loop.start = d.loopStart;
    EXPECT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), &loop));
    d.loopStart = loop.start;
    d.loopEnd = loop.end;
    d.frames = decoder->GetFrames();
    return d;
}

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST(OggTool, EncodesWaveFilesWithTheLoopComments) {
    TempDir dir;
    dir.Write("mono.wav", WaveFile(1, 16, oggtool::VoiceSamples(30000, 1)));
    dir.Write("stereo8.wav", WaveFile(2, 8, oggtool::VoiceSamples(20000, 2)));
    struct Case {
        std::vector<std::string> args;
        size_t channels;
        // The loop end is exclusive: looping all of 20000 frames gives 0 and 20000.
        uint32_t frames, loopStart, loopEnd;
    } cases[] = {
        {{"encode", "mono.wav", "out.ogg"}, 1, 30000, 0xFFFFFFFFu, 0},
        {{"encode", "mono.wav", "out.ogg", "--loop", "100:2000", "--quality", "0.1"}, 1, 30000, 100, 2000},
        {{"encode", "--loop-all", "stereo8.wav", "out.ogg"}, 2, 20000, 0, 20000},
        {{"encode", "mono.wav", "out.ogg", "--comment", "SampleStart=5", "--comment", "SampleEnd=6"}, 1, 30000, 5, 6},
        {{"voice", "out.ogg", "--seconds", "1.5", "--pitch", "220"}, 1, 66150, 0xFFFFFFFFu, 0},
        {{"voice", "out.ogg", "--seconds", "2", "--loop", "44100:88200"}, 1, 88200, 44100, 88200},
    };
    for (const Case& c : cases) {
        auto r = testing_support::RunTool("oggtool", dir, c.args);
        // Stops the test here, because out.ogg may still be the previous case's file and decoding
        // it would mislead.
        ASSERT_EQ(r.status, 0) << r.err;
        Decoded d = DecodeFile(Bytes(dir.Read("out.ogg")));
        EXPECT_EQ(d.channels, c.channels);
        EXPECT_EQ(d.frames, c.frames);
        EXPECT_EQ(d.loopStart, c.loopStart);
        EXPECT_EQ(d.loopEnd, c.loopEnd);
    }
}

TEST(OggTool, BadInputEndsWithOneLineAndStatus1) {
    TempDir dir;
    dir.Write("mono.wav", WaveFile(1, 16, oggtool::VoiceSamples(1000, 1)));
    dir.Write("text.wav", std::string("not a wave file"));
    std::vector<uint8_t> float32 = WaveFile(1, 16, oggtool::VoiceSamples(100, 1));
    // The tag's low byte lies after the 12-byte RIFF header and the 8-byte chunk header.
    float32[20] = 3;  // the format tag: IEEE float
    dir.Write("float.wav", float32);
    std::vector<uint8_t> cut = WaveFile(1, 16, oggtool::VoiceSamples(100, 1));
    // The header still promises 200 bytes of samples, but 190 remain.
    cut.resize(cut.size() - 10);  // the data chunk runs past the end
    dir.Write("cut.wav", cut);
    struct Case {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{}, "usage"},
        {{"decode", "mono.wav", "out.ogg"}, "unknown command decode"},
        {{"encode", "mono.wav"}, "an input and an output file"},
        {{"encode", "missing.wav", "out.ogg"}, "missing.wav: cannot read"},
        {{"encode", "text.wav", "out.ogg"}, "not a RIFF/WAVE file"},
        {{"encode", "float.wav", "out.ogg"}, "not 8- or 16-bit PCM"},
        {{"encode", "cut.wav", "out.ogg"}, "past the end of the file"},
        {{"encode", "mono.wav", "out.ogg", "--loop", "0:1001"}, "inside the sound's 1000 frames"},
        {{"encode", "mono.wav", "out.ogg", "--loop", "10:10"}, "START before END"},
        {{"encode", "mono.wav", "out.ogg", "--loop", "-1:10"}, "frame numbers"},
        {{"encode", "mono.wav", "out.ogg", "--loop", "0:10", "--loop-all"}, "exclude each other"},
        {{"encode", "mono.wav", "out.ogg", "--quality", "2"}, "--quality"},
        {{"encode", "mono.wav", "out.ogg", "--comment", "nokey"}, "KEY=value"},
        {{"encode", "mono.wav", "out.ogg", "--fast"}, "unknown option --fast"},
        {{"encode", "mono.wav", "out.ogg", "--seconds", "2"}, "unknown option --seconds"},
        {{"voice", "out.ogg"}, "--seconds"},
        {{"voice", "out.ogg", "--seconds", "0"}, "--seconds is a number"},
        {{"voice", "out.ogg", "--seconds", "1", "--loop-all", "--loop", "1:2"}, "exclude each other"},
    };
    for (const Case& c : cases) {
        auto r = testing_support::RunTool("oggtool", dir, c.args);
        EXPECT_EQ(r.status, 1) << c.says;
        // Searching backwards from position 0 can match only there, so this tests the prefix.
        EXPECT_EQ(r.err.rfind("oggtool: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // A refused command must not leave an output file, not even a partial one.
        EXPECT_FALSE(dir.Exists("out.ogg")) << c.says;
    }
}
