// oggtool: encodes RIFF/WAVE files as Ogg Vorbis for the game's voice archive.
//
//   oggtool encode IN.wav OUT.ogg [--quality Q] [--loop START:END | --loop-all] [--comment TEXT]...
//
// encode reads 8- or 16-bit PCM and writes Ogg Vorbis at its rate and channel count
// with libvorbisenc's quality Q (-0.1 to 1, 0.3 by default). --loop stores the loop
// comments "SampleStart=START" and "SampleEnd=END" in frames (END is the first frame
// after the loop); --loop-all loops the whole sound. --comment stores TEXT (KEY=value)
// as it is given. Bad input ends with status 1 and one line on standard error.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/oggtool/ogg_writer.h"
#include "tools/oggtool/wave_input.h"

namespace {

const char kUsage[] =
    "usage: oggtool encode IN.wav OUT.ogg [--quality Q] [--loop START:END | --loop-all] [--comment TEXT]...";

struct Failure {
    std::string text;
};

[[noreturn]] void Fail(const std::string& text) { throw Failure{text}; }

uint32_t ParseFrame(const std::string& text) {
    char* end = nullptr;
    unsigned long long v = std::strtoull(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || v > 0xFFFFFFFFull)
        Fail("--loop needs frame numbers, not \"" + text + "\"");
    return static_cast<uint32_t>(v);
}

int Encode(int argc, char** argv) {
    std::vector<std::string> files;
    oggtool::OggSpec spec;
    bool loop = false, loopAll = false;
    uint32_t loopStart = 0, loopEnd = 0;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value (" + kUsage + ")");
            return argv[++i];
        };
        if (a == "--quality") {
            std::string v = value();
            char* end = nullptr;
            double q = std::strtod(v.c_str(), &end);
            if (v.empty() || *end != '\0' || !(q >= -0.1 && q <= 1.0)) Fail("--quality is a number from -0.1 to 1");
            spec.quality = static_cast<float>(q);
        } else if (a == "--loop") {
            std::string v = value();
            size_t colon = v.find(':');
            if (colon == std::string::npos) Fail("--loop is START:END in frames");
            loop = true;
            loopStart = ParseFrame(v.substr(0, colon));
            loopEnd = ParseFrame(v.substr(colon + 1));
        } else if (a == "--loop-all") {
            loopAll = true;
        } else if (a == "--comment") {
            std::string v = value();
            if (v.find('=') == std::string::npos) Fail("--comment is KEY=value, not \"" + v + "\"");
            spec.comments.push_back(v);
        } else if (a.size() > 1 && a[0] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else {
            files.push_back(a);
        }
    }
    if (files.size() != 2) Fail(std::string("encode needs an input and an output file (") + kUsage + ")");
    if (loop && loopAll) Fail("--loop and --loop-all exclude each other");
    const std::string& in = files[0];
    const std::string& out = files[1];

    std::vector<uint8_t> wave;
    int error = 0;
    if (!plat::ReadWholeFile(in, wave, &error)) Fail(in + ": cannot read: " + plat::ErrorText(error));
    oggtool::WaveInput input;
    std::string why;
    if (!oggtool::ReadWave(wave, input, &why)) Fail(in + ": " + why);
    const uint32_t frames = static_cast<uint32_t>(input.samples.size() / input.channels);
    if (frames == 0) Fail(in + ": the sound is empty");
    if (loopAll) {
        loop = true;
        loopStart = 0;
        loopEnd = frames;
    }
    if (loop) {
        if (!(loopStart < loopEnd && loopEnd <= frames))
            Fail("the loop must lie inside the sound's " + std::to_string(frames) + " frames, with START before END");
        for (const std::string& c : oggtool::LoopComments(loopStart, loopEnd)) spec.comments.push_back(c);
    }
    spec.channels = input.channels;
    spec.rate = input.rate;
    spec.samples = std::move(input.samples);
    std::vector<uint8_t> ogg;
    if (!oggtool::EncodeOgg(spec, ogg, &why)) Fail(in + ": " + why);
    if (!plat::WriteWholeFile(out, ogg.data(), ogg.size(), &error)) Fail(out + ": cannot write: " + plat::ErrorText(error));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        if (argc >= 2 && std::string(argv[1]) == "encode") return Encode(argc, argv);
        Fail(argc >= 2 ? "unknown command " + std::string(argv[1]) + " (" + kUsage + ")" : std::string(kUsage));
    } catch (const Failure& f) {
        std::fprintf(stderr, "oggtool: %s\n", f.text.c_str());
        return 1;
    }
}
