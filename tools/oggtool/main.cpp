// oggtool: writes Ogg Vorbis files for the game's voice archive.
//
//   oggtool encode IN.wav OUT.ogg [OPTIONS]
//   oggtool voice OUT.ogg --seconds S [--pitch HZ] [OPTIONS]
//   OPTIONS: [--quality Q] [--loop START:END | --loop-all] [--comment TEXT]...
//
// encode reads 8- or 16-bit PCM and writes Ogg Vorbis at its rate and channel count.
// voice writes a voice-like test sound of S seconds, mono at 44.1 kHz, around HZ (180 by
// default). Both encode with libvorbisenc's quality Q (-0.1 to 1, 0.3 by default).
// --loop stores the loop comments "SampleStart=START" and "SampleEnd=END" in frames (END
// is the first frame after the loop); --loop-all loops the whole sound. --comment stores
// TEXT (KEY=value) as it is given. Bad input ends with status 1 and one line on
// standard error.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/tool_main.h"
#include "tools/oggtool/ogg_writer.h"
#include "tools/oggtool/voice_signal.h"
#include "tools/oggtool/wave_input.h"

namespace {

const char kUsage[] =
    "usage: oggtool encode IN.wav OUT.ogg [OPTIONS] | voice OUT.ogg --seconds S [--pitch HZ] [OPTIONS]; "
    "OPTIONS: [--quality Q] [--loop START:END | --loop-all] [--comment TEXT]...";

using tool_support::Fail;

uint32_t ParseFrame(const std::string& text) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || v > 0xFFFFFFFFull)
        Fail("--loop needs frame numbers, not \"" + text + "\"");
    return static_cast<uint32_t>(v);
}

double ParseNumber(const std::string& text, const std::string& option, double low, double high) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= low && v <= high))
        Fail(option + " is a number from " + std::to_string(low) + " to " + std::to_string(high) + ", not \"" + text + "\"");
    return v;
}

struct Options {
    std::vector<std::string> files;
    oggtool::OggRecipe recipe;
    bool loop = false;
    bool loopAll = false;
    uint32_t loopStart = 0;
    uint32_t loopEnd = 0;
    double seconds = -1;
    double pitch = 180;
};

Options ParseOptions(int argc, char** argv, bool voiceOptions) {
    Options o;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value (" + kUsage + ")");
            return argv[++i];
        };
        if (a == "--quality") {
            o.recipe.quality = static_cast<float>(ParseNumber(value(), a, -0.1, 1.0));
        } else if (a == "--loop") {
            std::string v = value();
            size_t colon = v.find(':');
            if (colon == std::string::npos) Fail("--loop is START:END in frames");
            o.loop = true;
            o.loopStart = ParseFrame(v.substr(0, colon));
            o.loopEnd = ParseFrame(v.substr(colon + 1));
        } else if (a == "--loop-all") {
            o.loopAll = true;
        } else if (a == "--comment") {
            std::string v = value();
            if (v.find('=') == std::string::npos) Fail("--comment is KEY=value, not \"" + v + "\"");
            o.recipe.comments.push_back(v);
        } else if (voiceOptions && a == "--seconds") {
            o.seconds = ParseNumber(value(), a, 0.001, 600);
        } else if (voiceOptions && a == "--pitch") {
            o.pitch = ParseNumber(value(), a, 20, 2000);
        } else if (a.size() > 1 && a[0] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else {
            o.files.push_back(a);
        }
    }
    if (o.loop && o.loopAll) Fail("--loop and --loop-all exclude each other");
    return o;
}

// Adds the loop comments, encodes and writes the file.
int Write(Options& o, const std::string& source, const std::string& out) {
    const uint32_t frames = static_cast<uint32_t>(o.recipe.samples.size() / o.recipe.channels);
    if (frames == 0) Fail(source + ": the sound is empty");
    if (o.loopAll) {
        o.loop = true;
        o.loopStart = 0;
        o.loopEnd = frames;
    }
    if (o.loop) {
        if (!(o.loopStart < o.loopEnd && o.loopEnd <= frames))
            Fail("the loop must lie inside the sound's " + std::to_string(frames) + " frames, with START before END");
        for (const std::string& c : oggtool::LoopComments(o.loopStart, o.loopEnd)) o.recipe.comments.push_back(c);
    }
    std::vector<uint8_t> ogg;
    std::string why;
    if (!oggtool::EncodeOgg(o.recipe, ogg, &why)) Fail(source + ": " + why);
    int error = 0;
    if (!plat::WriteWholeFile(out, ogg.data(), ogg.size(), &error)) Fail(out + ": cannot write: " + plat::ErrorText(error));
    return 0;
}

int Encode(int argc, char** argv) {
    Options o = ParseOptions(argc, argv, false);
    if (o.files.size() != 2) Fail(std::string("encode needs an input and an output file (") + kUsage + ")");
    const std::string& in = o.files[0];
    std::vector<uint8_t> wave;
    int error = 0;
    if (!plat::ReadWholeFile(in, wave, &error)) Fail(in + ": cannot read: " + plat::ErrorText(error));
    oggtool::WaveInput input;
    std::string why;
    if (!oggtool::ReadWave(wave, input, &why)) Fail(in + ": " + why);
    o.recipe.channels = input.channels;
    o.recipe.rate = input.rate;
    o.recipe.samples = std::move(input.samples);
    return Write(o, in, o.files[1]);
}

int Voice(int argc, char** argv) {
    Options o = ParseOptions(argc, argv, true);
    if (o.files.size() != 1 || o.seconds < 0)
        Fail(std::string("voice needs an output file and --seconds (") + kUsage + ")");
    o.recipe.samples = oggtool::VoiceSamples(static_cast<uint32_t>(std::lround(o.seconds * 44100)), 1, o.pitch);
    return Write(o, o.files[0], o.files[0]);
}

}  // namespace

int main(int argc, char** argv) {
    return tool_support::RunCommand("oggtool", kUsage, argc, argv, {{"encode", Encode}, {"voice", Voice}});
}
