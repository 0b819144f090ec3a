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

// A jump to the story (the script family's sub-command 0).
constexpr const char* kToTheStory =
    "    pushs \"story.mes\"\n"
    "    push 0\n"
    "    push 21\n"
    "    family\n";

}  // namespace

void StartAtStory(const TempDir& folder) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!mestool::Assemble(kToTheStory, bytes, &error)) ADD_FAILURE() << "the jump to the story: " << error;
    folder.Write(kTitleScript, bytes);
}

void StartAtTitle(const TempDir& folder) {
    std::error_code ignored;
    std::filesystem::remove(folder.File(kTitleScript), ignored);
}

}  // namespace testing_support
