// Command family 1: story choices. Begins a choice set, runs the choice display, moves
// through the choice history's records (restoring the state of the one it reaches),
// writes and reads the history as the choice file "%ssel%03u" and resumes at the choice
// point. The save and load paths call SaveHistory and LoadHistory directly.
#pragma once

#include <cstdint>

#include "script/ifunc.h"

struct CHOICE_RECORD;

class CFuncSelect final : public IFunc {
public:
    void Execute(CScript* script) override;

    // The machine's option list of the set is made empty, and the set becomes current.
    void BeginChoiceSet(int32_t id);
    // Puts the record's name and flags (the temp flags stay), its choice point and its
    // save data in place, marks the state as one from a choice record, and throws the
    // document code that rebuilds the scripts from the current store.
    [[noreturn]] void GoToRecord(const CHOICE_RECORD& record);
    // Writes the history to choice file n through the atomic replacement; a failure is
    // shown, the old file stays and the answer is false.
    bool SaveHistory(unsigned n);
    // Reads choice file n into the history. A missing or damaged file is shown, leaves
    // the history as it was and answers false.
    bool LoadHistory(unsigned n);

private:
    // Moves the current index by `step` when that names a record, and goes there.
    void MoveToRecord(int64_t step);
};
