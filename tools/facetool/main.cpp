// facetool: makes a face-sequence file from its text form.
//
//   facetool make IN.txt OUT.dat
//
// The text form is described in face_writer.h. Bad input ends with status 1 and one line
// on standard error.
#include <string>
#include <vector>

#include "tools/facetool/face_writer.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] = "usage: facetool make IN.txt OUT.dat";

using tool_support::Failure;

int Make(int argc, char** argv) {
    if (argc != 4) throw Failure{std::string("make needs a text file and an output file (") + kUsage + ")"};
    const std::string in = argv[2], out = argv[3];
    const std::vector<uint8_t> text = tool_support::ReadInputFile(in);
    FACE_SEQUENCE sequence;
    std::string error;
    if (!facetool::ParseFaceText(std::string(text.begin(), text.end()), sequence, &error))
        throw Failure{in + ":" + error};
    tool_support::WriteOutputFile(out, facetool::EncodeFaceSequence(sequence));
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_support::RunCommand("facetool", kUsage, argc, argv, {{"make", Make}}); }
