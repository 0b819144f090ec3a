/*
 * Builds save file paths by putting a fixed name straight after the save directory; no separator
 * is added, so the directory must bring its own. Numbers are padded to three digits but never cut:
 * 7 gives FLAG007, 1234 gives FLAG1234.
 */
#include "app/save_file_names.h"

#include "app/pelmor_app.h"
#include "app/str_util.h"

std::string GetFlagFileName(unsigned n) { return FormatString("%sFLAG%03u", g_App.GetSaveDirectory().c_str(), n); }

std::string GetOneMesFileName() { return FormatString("%sonemes.dat", g_App.GetSaveDirectory().c_str()); }

std::string GetSaveDataFileName(unsigned n) {
    return FormatString("%sSaveData%03u.dat", g_App.GetSaveDirectory().c_str(), n);
}

std::string GetThumbnailFileName(unsigned n) { return FormatString("%sthm%03u", g_App.GetSaveDirectory().c_str(), n); }

std::string GetChoiceFileName(unsigned n) { return FormatString("%ssel%03u", g_App.GetSaveDirectory().c_str(), n); }

std::string GetSaveJournalFileName() { return FormatString("%ssave.jnl", g_App.GetSaveDirectory().c_str()); }
