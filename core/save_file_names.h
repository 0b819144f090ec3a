// Names of the files in the save folder. The save folder ends in a backslash; n is
// the file number (0 the global flags and the save-slot table, slot s the number s + 1).
#pragma once

#include <string>

std::string GetFlagFileName(unsigned n);
std::string GetOneMesFileName();
std::string GetSaveDataFileName(unsigned n);
std::string GetThumbnailFileName(unsigned n);
std::string GetChoiceFileName(unsigned n);
// The journal of a save that spans several files, present only while one lands.
std::string GetSaveJournalFileName();
