// Command family 24: the already-read record from the scripts. Sizes and clears it, loads
// and saves "%sonemes.dat", sets a message's bit and tests it (a negative message id
// counts as read). The exit and return confirmations call Save directly.
#pragma once

#include "script/ifunc.h"

class CAlreadyReadBits;

class CFuncOneMes final : public IFunc {
public:
    // Binds the machine's already-read record.
    CFuncOneMes();
    void Execute(CScript* script) override;

    // Reads as many bytes as the record holds from the file (a shorter file leaves the
    // rest as it was). A record not yet sized, a missing file or one that cannot be read
    // is shown and changes nothing.
    void Load();
    // Writes the record as the whole file through the atomic replacement; a record not
    // yet sized or a failed write is shown, and the old file stays.
    void Save();

private:
    CAlreadyReadBits* m_Bits = nullptr;
};
