// The decide and cancel sounds of screen parts: a named wave on a sound-effect channel
// at that channel's volume.
#pragma once

#include <string>

void PlaySelectSound(int channel, const std::string& name);
