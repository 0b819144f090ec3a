// The sound-effect command family, which owns the effect channels and their volumes, is
// not part of the program yet; until it is, screen parts play no decide or cancel sound.
// With it, this takes the family's channel, sets the family's volume for it and plays
// the name there.
#include "scene/select_sound.h"

void PlaySelectSound(int channel, const std::string& name) { (void)channel, (void)name; }
