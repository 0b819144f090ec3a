// wavtool: writes RIFF/WAVE files for the game's sound archives.
//
//   wavtool write OUT.wav --notes F,F,... [--note-seconds S] [--channels 1|2] [--bits 8|16]
//                         [--volume V] [--loop START:END | --loop-all]
//
// write plays the notes (frequencies in Hz, 0 for a rest) one after another, each S
// seconds long (0.25 by default), at V of full scale (0.5 by default), as 44.1 kHz PCM,
// stereo and 16-bit unless told otherwise. --loop stores a sampler loop over frames
// START to END (END is the first frame after the loop); --loop-all loops the whole
// sound. Names on the command line are UTF-8. Bad input ends with status 1 and one line
// on standard error.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/tool_main.h"
#include "tools/wavtool/wave_writer.h"

namespace {

const char kUsage[] =
    "usage: wavtool write OUT.wav --notes F,F,... [--note-seconds S] [--channels 1|2] [--bits 8|16] "
    "[--volume V] [--loop START:END | --loop-all]";

using tool_support::Fail;
using tool_support::ParseNonNegative;

uint32_t ParseFrame(const std::string& text, const std::string& option) {
    char* end = nullptr;
    unsigned long v = std::strtoul(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || v > 0xFFFFFFFEul) Fail(option + " needs frame numbers, not \"" + text + "\"");
    return static_cast<uint32_t>(v);
}

int Write(int argc, char** argv) {
    std::string out;
    std::vector<double> notes;
    double noteSeconds = 0.25, volume = 0.5;
    wavtool::WaveRecipe recipe;
    bool loopAll = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value (" + kUsage + ")");
            return argv[++i];
        };
        if (a == "--notes") {
            std::string list = value();
            size_t start = 0;
            for (;;) {
                size_t comma = list.find(',', start);
                notes.push_back(ParseNonNegative(list.substr(start, comma - start), a));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else if (a == "--note-seconds") {
            noteSeconds = ParseNonNegative(value(), a);
        } else if (a == "--volume") {
            volume = ParseNonNegative(value(), a);
            if (volume > 1) Fail("--volume is a fraction of full scale, 0 to 1");
        } else if (a == "--channels") {
            std::string v = value();
            if (v != "1" && v != "2") Fail("--channels is 1 or 2");
            recipe.channels = static_cast<uint16_t>(std::stoi(v));
        } else if (a == "--bits") {
            std::string v = value();
            if (v != "8" && v != "16") Fail("--bits is 8 or 16");
            recipe.bits = static_cast<uint16_t>(std::stoi(v));
        } else if (a == "--loop") {
            std::string v = value();
            size_t colon = v.find(':');
            if (colon == std::string::npos) Fail("--loop is START:END in frames");
            recipe.sampler = true;
            recipe.loopStart = ParseFrame(v.substr(0, colon), a);
            recipe.loopEnd = ParseFrame(v.substr(colon + 1), a);
        } else if (a == "--loop-all") {
            loopAll = true;
        } else if (a.size() > 1 && a[0] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else if (out.empty()) {
            out = a;
        } else {
            Fail("one output file only (" + std::string(kUsage) + ")");
        }
    }
    if (out.empty() || notes.empty()) Fail(std::string("write needs an output file and --notes (") + kUsage + ")");
    recipe.data = wavtool::Melody(notes, noteSeconds, recipe.channels, recipe.bits, recipe.rate, volume);
    const uint32_t frames = static_cast<uint32_t>(recipe.data.size() / (recipe.channels * recipe.bits / 8));
    if (frames == 0) Fail("--note-seconds makes an empty sound");
    if (loopAll) {
        recipe.sampler = true;
        recipe.loopStart = 0;
        recipe.loopEnd = frames;
    }
    if (recipe.sampler && !(recipe.loopStart < recipe.loopEnd && recipe.loopEnd <= frames))
        Fail("the loop must lie inside the sound's " + std::to_string(frames) + " frames, with START before END");
    std::vector<uint8_t> file = wavtool::BuildWave(recipe);
    int error = 0;
    if (!plat::WriteWholeFile(out, file.data(), file.size(), &error)) Fail(out + ": cannot write: " + plat::ErrorText(error));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_support::RunCommand("wavtool", kUsage, argc, argv, {{"write", Write}}); }
