// mestool: assembles script source into a compiled script, or disassembles one.
//
//   mestool asm IN.txt OUT.mes
//   mestool dis IN.mes
//
// dis writes source to standard output that asm turns back into the same bytes. The
// source syntax is described in mes_assembler.h. Bad input ends with status 1 and one
// line on standard error.
#include <string>
#include <vector>

#include "platform/file.h"
#include "tools/mestool/mes_assembler.h"
#include "tools/tool_main.h"

namespace {

const char kUsage[] = "usage: mestool asm IN.txt OUT.mes | dis IN.mes";

using tool_support::Failure;

using tool_support::ReadInputFile;
using tool_support::WriteOutputFile;

int Asm(int argc, char** argv) {
    if (argc != 4) throw Failure{std::string("asm needs a source and an output file (") + kUsage + ")"};
    std::string in = argv[2], out = argv[3];
    std::vector<uint8_t> bytes = ReadInputFile(in);
    std::vector<uint8_t> script;
    std::string error;
    if (!mestool::Assemble(std::string(bytes.begin(), bytes.end()), script, &error)) throw Failure{in + ":" + error};
    WriteOutputFile(out, script);
    return 0;
}

int Dis(int argc, char** argv) {
    if (argc != 3) throw Failure{std::string("dis needs one script (") + kUsage + ")"};
    std::string in = argv[2];
    std::string source, error;
    if (!mestool::Disassemble(ReadInputFile(in), source, &error)) throw Failure{in + ": " + error};
    tool_support::WriteStandardOutput(source.data(), source.size());
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return tool_support::RunCommand("mestool", kUsage, argc, argv, {{"asm", Asm}, {"dis", Dis}}); }
