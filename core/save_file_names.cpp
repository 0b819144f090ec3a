/*
 * Builds full paths by putting the application's save directory straight in front of a fixed name;
 * no separator is added here.
 */
#include "core/save_file_names.h"

#include "core/str_util.h"
#include "core/win_app.h"

// %03u pads but does not cut: 7 gives FLAG007, 1000 gives FLAG1000.
std::string GetFlagFileName(unsigned n) { return FormatString("%sFLAG%03u", App().GetSaveDirectory().c_str(), n); }

std::string GetOneMesFileName() { return FormatString("%sonemes.dat", App().GetSaveDirectory().c_str()); }

std::string GetSaveDataFileName(unsigned n) {
    return FormatString("%sSaveData%03u.dat", App().GetSaveDirectory().c_str(), n);
}

std::string GetThumbnailFileName(unsigned n) { return FormatString("%sthm%03u", App().GetSaveDirectory().c_str(), n); }

std::string GetChoiceFileName(unsigned n) { return FormatString("%ssel%03u", App().GetSaveDirectory().c_str(), n); }

std::string GetSaveJournalFileName() { return FormatString("%ssave.jnl", App().GetSaveDirectory().c_str()); }
