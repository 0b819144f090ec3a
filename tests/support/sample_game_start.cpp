#include "tests/support/sample_game_start.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tools/mestool/mes_assembler.h"

namespace testing_support {

namespace {

// The name the sample's scripts jump to for the title.
constexpr const char* kTitleScript = "main.mes";

}  // namespace

void StartAt(const TempDir& folder, const std::string& script) {
    // A jump to the script: the script family's sub-command 0.
    const std::string jump = "    pushs \"" + script + "\"\n    push 0\n    push 21\n    family\n";
    std::vector<uint8_t> bytes;
    std::string error;
    if (!mestool::Assemble(jump, bytes, &error)) ADD_FAILURE() << "the jump to " << script << ": " << error;
    folder.Write(kTitleScript, bytes);
}

void StartAtStory(const TempDir& folder) { StartAt(folder, "story.mes"); }

void StartAtTitle(const TempDir& folder) {
    std::error_code ignored;
    std::filesystem::remove(folder.File(kTitleScript), ignored);
}

}  // namespace testing_support
