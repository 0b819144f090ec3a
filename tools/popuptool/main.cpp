// popuptool: makes the definition file of a pop-up picture.
//
//   popuptool make OUT X Y CX CY PICTURE
//
// X and Y place the picture on the screen, CX and CY are the centre it grows about
// (relative to the picture), PICTURE is its name in the layer archive. Bad input ends
// with status 1 and one line on standard error.
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/popuptool/popup_writer.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] = "usage: popuptool make OUT X Y CX CY PICTURE";

using tool_support::Failure;

int32_t ParseInt(const std::string& text, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX)
        throw Failure{std::string(what) + " needs a whole number, not \"" + text + "\""};
    return static_cast<int32_t>(v);
}

int Make(int argc, char** argv) {
    if (argc != 8) throw Failure{std::string("make needs six arguments (") + kUsage + ")"};
    popuptool::PopupDefinition definition;
    definition.x = ParseInt(argv[3], "X");
    definition.y = ParseInt(argv[4], "Y");
    definition.centerX = ParseInt(argv[5], "CX");
    definition.centerY = ParseInt(argv[6], "CY");
    definition.picture = argv[7];
    std::vector<uint8_t> bytes;
    std::string error;
    if (!popuptool::EncodePopupDefinition(definition, bytes, &error)) throw Failure{error};
    tool_support::WriteOutputFile(argv[2], bytes);
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_support::RunCommand("popuptool", kUsage, argc, argv, {{"make", Make}}); }
