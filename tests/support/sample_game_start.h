// Where the sample game's end-to-end tests begin: at the story. The sample's start-up
// script sets the game up and goes on to the title's script, main.mes; the loose
// main.mes written here, which the game finds before the archive's member, goes straight
// on to the story instead. Tests of the title start without it.
#pragma once

#include <string>

#include "tests/support/temp_dir.h"

namespace testing_support {

// Into a copy of the sample game's folder: the start goes on to the script, or to the
// story.
void StartAt(const TempDir& folder, const std::string& script);
void StartAtStory(const TempDir& folder);
// Takes it away again: the game starts at its title.
void StartAtTitle(const TempDir& folder);

}  // namespace testing_support
