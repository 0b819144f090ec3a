// areatool: makes an area file from its text form, or prints one.
//
//   areatool make IN.txt OUT.area
//   areatool dump IN.area
//
// The text form is described in area_writer.h; dump reads the file through the game's
// own reader and prints the text form, which make turns back into the same bytes. Bad
// input ends with status 1 and one line on standard error.
#include <string>
#include <vector>

#include "platform/file.h"
#include "platform/sjis.h"
#include "scene/area_map.h"
#include "tools/areatool/area_writer.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] = "usage: areatool make IN.txt OUT.area | dump IN.area";

using tool_support::Failure;

using tool_support::ReadInputFile;
using tool_support::WriteOutputFile;

int Make(int argc, char** argv) {
    if (argc != 4) throw Failure{std::string("make needs a text file and an output file (") + kUsage + ")"};
    const std::string in = argv[2], out = argv[3];
    const std::vector<uint8_t> text = ReadInputFile(in);
    std::vector<AREA_RECORD> records;
    std::string error;
    if (!areatool::ParseAreaText(std::string(text.begin(), text.end()), records, &error))
        throw Failure{in + ":" + error};
    const std::vector<uint8_t> file = areatool::EncodeAreaFile(records);
    WriteOutputFile(out, file);
    return 0;
}

int Dump(int argc, char** argv) {
    if (argc != 3) throw Failure{std::string("dump needs an area file (") + kUsage + ")"};
    const std::string in = argv[2];
    const std::vector<uint8_t> bytes = ReadInputFile(in);
    CAreaMap map;
    std::string error;
    if (!map.LoadBytes(in, bytes.data(), bytes.size(), &error)) {
        // The reader's message is a Shift-JIS line and the file's name on the next.
        const std::string line = plat::SjisToUtf8(error.substr(0, error.find('\n')));
        throw Failure{in + ": " + line};
    }
    const std::string text = areatool::FormatAreaText(map.GetRecords());
    tool_support::WriteStandardOutput(text.data(), text.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    return tool_support::RunCommand("areatool", kUsage, argc, argv, {{"make", Make}, {"dump", Dump}});
}
