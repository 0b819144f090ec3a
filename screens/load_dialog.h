// CLoadDialog, the load page (page id 4): loading a slot, the newest quick save or the
// continue slot.
//
// A load reads the slot's choice history, save data and flag set, each checked whole,
// before anything of the running game changes; a missing or damaged file is shown by
// name and nothing is loaded (the answer is false). Once all three are read, the global
// byte flags are merged into flag file 0, the three are put in place, value flag 57 is
// read again from file 0, read skip is switched off ("/Config/OneMes" := 0), and the
// load ends by throwing the document code that rebuilds the scene (3).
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
    // Once every decide input is released, save number 101 (the newest quick save); the
    // table is not asked: callers offer it only while value flag 57 is set.
    bool QuickLoad();
    // The continue slot of the table in file 0, once every decide input is released.
    bool Continue();

protected:
    const char* CoverName() const override { return "load_cover.akb"; }
    // A used cell or panel is loaded (deleted in delete mode); an empty one does nothing.
    void DecidePage(int area) override;
    // Loads save number n (slot n - 1): throws the rebuild code, or answers false.
    bool LoadSaveNumber(unsigned n);
};
