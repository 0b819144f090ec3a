// CLoadDialog, the load page (page id 4): loading a slot, the newest quick save or the
// continue slot.
//
// A load reads the slot's choice history, save data and flag set, each checked whole,
// before anything of the running game changes; a missing or damaged file is shown by
// name and nothing is loaded (the answer is false). Once all three are read, the global
// byte flags are merged into flag file 0, the three are put in place, the slot table and
// value flags 53, 56 and 57 are taken from file 0 again (the save's copies are as old as
// the save), read skip is switched off ("/Config/OneMes" := 0), and the load ends by
// throwing the document code that rebuilds the scene (3).
#pragma once

#include "screens/save_load.h"

class CLoadDialog : public ISaveLoad {
public:
    CLoadDialog();
    // The page's choice of a slot: a used slot is loaded after the load confirmation
    // (kind 2); a confirmation that cannot be built or any answer but yes loads nothing.
    // An empty slot does nothing.
    bool LoadSlot(unsigned slot);
    // The quick (100) and automatic (110) panels: their slot, when used, at once.
    bool LoadPanel(unsigned slot);
    // Once every decide input is released, save number 101 (the newest quick save).
    // Callers offer it only while value flag 57 is set; a slot 100 that the table in
    // file 0 holds empty (deleted) is refused with the missing save's message all the same.
    bool QuickLoad();
    // The continue slot of the table in file 0, once every decide input is released;
    // refused as above when its record is empty.
    bool Continue();

protected:
    const char* CoverName() const override { return "load_cover.akb"; }
    // A used cell or panel is loaded (deleted in delete mode); an empty one does nothing.
    void DecidePage(int area) override;
    // Loads save number n (slot n - 1): throws the rebuild code, or answers false.
    bool LoadSaveNumber(unsigned n);
    // Whether the table read last holds the slot used; else "%s が存在しません" is shown
    // with the slot's save-data file.
    bool SavedInTable(unsigned slot);
};
