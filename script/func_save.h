// Command family 27: the keyed value stores from the scripts. Reads and changes the
// current store, copies it to the save-point store, writes and reads save-data files,
// and keeps the call-stack records. The load paths of the save screens and the scene
// skip call Load directly.
//
// Arguments are popped as integers after the sub-command; a group or item is cut to its
// low 16 bits. What the family copies into the value flags stays inside them.
#pragma once

#include "script/ifunc.h"

class CKeyedValueStore;

class CFuncSave final : public IFunc {
public:
    // Binds the document's current store and save-point store.
    CFuncSave();
    void Execute(CScript* script) override;

    // Reads save-data file n into the current store and copies it to the save-point
    // store; a missing file empties both. A damaged file is shown and changes neither
    // (false).
    bool Load(unsigned n);

private:
    // Value flag `index` for writing, null (after showing so, once per command) when it
    // lies outside the value flags.
    SCRIPT_VALUE* ValueFlagForWrite(int64_t index, bool* shown);

    CKeyedValueStore* m_Store = nullptr;
    CKeyedValueStore* m_SavePointStore = nullptr;
};
