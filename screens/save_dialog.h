// CSaveDialog, the save page (page id 3): writing a save into a slot after the
// save-comment dialog, and the quick and automatic saves with their rotation.
//
// A save writes the slot's four files (flag set, save data with the call stack,
// thumbnail, choice history), the table and value flags 53, 56 and 57 into flag file 0
// with the global byte flags merged, and for the quick and automatic saves moves the
// older saves one slot along, all through one journal (script/save_journal.h): after a
// crash at any moment, file 0 is whole and every used slot has its own complete set of
// files, old or new. A save that fails is shown by what failed and changes nothing on
// disk; the table and the flags are then read back from file 0. Every save starts from
// the table and value flags 53, 56 and 57 of file 0, whatever the running game's copy says.
//
// While the files are made, status-word bit 0x100 (a history entry is open) is clear and
// bit 0x1000 (a snapshot is being taken) set, so the slot's flag file holds them so; on
// every way out 0x100 is put back if it was set and 0x1000 is cleared.
#pragma once

#include <string>

#include "screens/save_load.h"

class CSaveTransaction;

class CSaveDialog : public ISaveLoad {
public:
    CSaveDialog();
    // Saves into slot 0-120 with the local time and the comment (none: an empty one).
    // True when the save landed.
    bool WriteSlot(unsigned slot, const std::string* comment = nullptr);
    // Value flag 57 := 1; the quick saves move one slot along (slot 109's is dropped) and
    // slot 100 is written. The table is read from file 0 first whatever `reload` says:
    // it is never taken from memory.
    bool QuickSave(int reload);
    // Value flag 53 := 1; the automatic saves move one slot along (slot 119's is
    // dropped) and slot 110 is written.
    bool AutoSave();

protected:
    const char* CoverName() const override { return "save_cover.akb"; }
    // A cell asks the comment and saves (deletes in delete mode); the quick panel saves
    // into slot 100 with rotation; the automatic panel does nothing.
    void DecidePage(int area) override;

private:
    // Moves the records and files of [first, last) one slot along, then writes `first`.
    bool RotateAndWrite(unsigned first, unsigned last);
    // Puts the record into the table and stages every file of the save.
    bool StageSlot(CSaveTransaction& transaction, unsigned slot, const std::string* comment);
};
