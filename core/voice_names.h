// Which character speaks a voice file, and which voice files may play: a voice whose
// speaker's voice is switched off plays nothing, and a group voice (several speakers
// in one file name) loses the speakers that are switched off.
//
// Voice names look like "v01a0001.ogg": the 4th byte names the speaker. A group
// voice has "x" there and its speaker letters from the 10th byte of the title on,
// for example "v01x_0001abc.ogg".
#pragma once

#include <string>

// Character index of a voice file name: the 4th byte, lower-cased, "a" 0, "c" 1,
// "b" 2, "d" 3, "e" 4, "f" 5; anything else (and a shorter name) 6.
unsigned GetVoiceCharacter(const std::string& fileName);

// The name lower-cased; for a group voice, its title with only the speakers whose
// voice is on, followed by ".ogg", or empty when none is on.
std::string FilterGroupVoiceName(const std::string& fileName);

// The name to play, or empty when nothing is played (voices off, or the speaker's
// voice off).
std::string GetPlayableVoiceName(const std::string& fileName);
