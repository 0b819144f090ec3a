// movtool: writes movies for the game's movie archive.
//
//   movtool write OUT.mpg [--frames N] [--size WxH] [--fps F] [--tone HZ] [--volume V]
//                         [--vsd1 L] [--first I]
//   movtool cue OUT.cue --movie NAME LIST...
//
// write makes an MPEG-1 system stream of N flat-coloured frames (30 by default), W x H
// pixels (640x480), at F frames per second (30), whose colours code the frame indexes.
// --tone adds a sine tone of HZ hertz at V of full scale (0.5) as MPEG-1 layer II sound
// for the movie's length; --vsd1 puts the stream behind a "VSD1" header with L header
// bytes; --first I makes frame i show the colour of index I + i.
//
// cue writes a cue file for the movie member NAME with one cue list per LIST, in order:
// records separated by commas, each F-L (frames F to L), sound:NAME (a sound cue),
// end, loop or type:N. Names in the cue file are written as given (the game's members
// are upper case). Names on the command line are UTF-8. Bad input ends with status 1 and one line
// on standard error.
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/movtool/cue_writer.h"
#include "tools/movtool/movie_writer.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] =
    "usage: movtool write OUT.mpg [--frames N] [--size WxH] [--fps F] [--tone HZ] [--volume V] [--vsd1 L] "
    "[--first I] | movtool cue OUT.cue --movie NAME LIST...";

using tool_support::Fail;
using tool_support::ParseNonNegative;

long ParseWhole(const std::string& text, const std::string& option, long most) {
    char* end = nullptr;
    long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || text[0] == '-' || v > most)
        Fail(option + " needs a whole number up to " + std::to_string(most) + ", not \"" + text + "\"");
    return v;
}

int Write(int argc, char** argv) {
    std::string out;
    movtool::MovieRecipe recipe;
    bool vsd1 = false;
    uint32_t headerLength = 0;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) Fail(a + " needs a value (" + kUsage + ")");
            return argv[++i];
        };
        if (a == "--frames") {
            recipe.frames = static_cast<int>(ParseWhole(value(), a, 100000));
        } else if (a == "--size") {
            std::string v = value();
            size_t x = v.find('x');
            if (x == std::string::npos) Fail("--size is WxH");
            recipe.width = static_cast<int>(ParseWhole(v.substr(0, x), a, 4095));
            recipe.height = static_cast<int>(ParseWhole(v.substr(x + 1), a, 4095));
        } else if (a == "--fps") {
            recipe.fps = static_cast<int>(ParseWhole(value(), a, 60));
        } else if (a == "--tone") {
            recipe.toneHz = ParseNonNegative(value(), a);
        } else if (a == "--volume") {
            recipe.toneVolume = ParseNonNegative(value(), a);
            if (recipe.toneVolume > 1) Fail("--volume is a fraction of full scale, 0 to 1");
        } else if (a == "--first") {
            recipe.firstIndex = static_cast<int>(ParseWhole(value(), a, 100000));
        } else if (a == "--vsd1") {
            vsd1 = true;
            headerLength = static_cast<uint32_t>(ParseWhole(value(), a, 1 << 20));
        } else if (a.size() > 1 && a[0] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else if (out.empty()) {
            out = a;
        } else {
            Fail("one output file only (" + std::string(kUsage) + ")");
        }
    }
    if (out.empty()) Fail(std::string("write needs an output file (") + kUsage + ")");
    std::vector<uint8_t> movie;
    std::string error;
    if (!movtool::BuildMovie(recipe, movie, &error)) Fail(error);
    if (vsd1) movie = movtool::WrapVsd1(movie, headerLength);
    int code = 0;
    if (!plat::WriteWholeFile(out, movie.data(), movie.size(), &code)) Fail(out + ": cannot write: " + plat::ErrorText(code));
    return 0;
}

int Cue(int argc, char** argv) {
    std::string out, movie;
    std::vector<movtool::CueList> lists;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--movie") {
            if (i + 1 >= argc) Fail("--movie needs a value (" + std::string(kUsage) + ")");
            movie = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            Fail("unknown option " + a + " (" + kUsage + ")");
        } else if (out.empty()) {
            out = a;
        } else {
            movtool::CueList list;
            std::string error;
            if (!movtool::ParseCueList(a, &list, &error)) Fail(error);
            lists.push_back(list);
        }
    }
    if (out.empty()) Fail(std::string("cue needs an output file (") + kUsage + ")");
    std::vector<uint8_t> bytes;
    std::string error;
    if (!movtool::BuildCueFile(movie, lists, bytes, &error)) Fail(error);
    int code = 0;
    if (!plat::WriteWholeFile(out, bytes.data(), bytes.size(), &code)) Fail(out + ": cannot write: " + plat::ErrorText(code));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_support::RunCommand("movtool", kUsage, argc, argv, {{"write", Write}, {"cue", Cue}}); }
