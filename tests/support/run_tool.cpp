/*
 * Runs a tool through the shell inside the test's folder, with both output streams sent to files
 * there that are read back once it has ended.
 */
#include "tests/support/run_tool.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "platform/path.h"

namespace testing_support {

ToolResult RunTool(const std::string& tool, const TempDir& dir, const std::vector<std::string>& args) {
    // The tools are built into the same folder as the test programs.
    std::string bin = std::filesystem::path(plat::ProgramFile()).parent_path().string();
    std::string command = "cd '" + dir.Path() + "' && '" + bin + "/" + tool + "'";
    for (const std::string& a : args) command += " '" + a + "'";
    command += " >tool.out 2>tool.err";
    int raw = std::system(command.c_str());
    ToolResult r;
    // The raw value is a wait status: on Linux an exit with 2 arrives as 512 and is decoded to 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = dir.Read("tool.out");
    r.err = dir.Read("tool.err");
    return r;
}

}  // namespace testing_support
