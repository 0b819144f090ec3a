// Runs one of the project's command-line tools, as a user would, and keeps what it said.
#pragma once

#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace testing_support {

struct ToolResult {
    int status = -1;  // exit status; -1 when the tool did not exit normally
    std::string out;
    std::string err;
};

// Runs the tool (a program built into the test programs' folder) in `dir` with the
// arguments; arguments must not hold single quotes.
ToolResult RunTool(const std::string& tool, const TempDir& dir, const std::vector<std::string>& args);

}  // namespace testing_support
