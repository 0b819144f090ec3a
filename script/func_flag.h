// Command family 14: sizes the flags, saves and loads flag files whole or by ranges,
// merges the global flags into the system file, clears and fills. The system screens
// build the same object to do that directly.
//
// File n is "%sFLAG%03u" in the save folder; a target or source of null means the
// document's flag store. A missing file is shown by name ("%s が存在しません") and a
// damaged one as damaged; either leaves the target as it was. Writes go through the
// atomic replacement and are serialised by the object's lock.
#pragma once

#include <cstdint>

#include "app/critical_section.h"
#include "script/flag_set.h"
#include "script/ifunc.h"

class IFuncFlag : public IFunc {
public:
    void Execute(CScript* script) override;
    // Reads file n into the target: false (target unchanged) when it is missing or
    // damaged, after showing which.
    virtual bool LoadFlagFile(unsigned n, FLAG_SET* target);
    // Keeps the larger of each byte flag of the file and the source, and writes the
    // file back.
    virtual bool MergeFlagFile(unsigned n, const FLAG_SET* source);
    virtual bool ReadFlagFile(unsigned n, FLAG_SET* target);
    // False, after showing why, when the file could not be written.
    bool SaveFlagFile(unsigned n, const FLAG_SET* source);

    // Each count at most kMaxFlagCount, far above what a story needs; a larger one is
    // shown and ends the script (a damaged script would take memory without end).
    static constexpr int32_t kMaxFlagCount = 1 << 20;
    void SetSizes(int32_t bytes, int32_t words, int32_t temps, int32_t values);
    // Loads file n into the flag store and restarts the script it names from pc 0; the
    // document then rebuilds the call stack from the current save store (code 3).
    void LoadAndRestart(unsigned n);
    // Copies elements start .. start + count - 1 from file n into the flag store (Load)
    // or from the flag store into file n (Store). The flag store's vector bounds the
    // copy (a position past it is shown and stops the copy, and a store then writes
    // nothing); the file's vector ends it silently.
    void LoadByteRange(unsigned n, int32_t start, int32_t count);
    void LoadWordRange(unsigned n, int32_t start, int32_t count);
    void LoadTempRange(unsigned n, int32_t start, int32_t count);
    void LoadValueRange(unsigned n, int32_t start, int32_t count);
    void StoreByteRange(unsigned n, int32_t start, int32_t count);
    void StoreWordRange(unsigned n, int32_t start, int32_t count);
    void StoreTempRange(unsigned n, int32_t start, int32_t count);
    void StoreValueRange(unsigned n, int32_t start, int32_t count);
    // Every flag 0; value flags become integer 0 and keep their text.
    void ClearAll();
    // Byte flags [start, end) := the low 8 bits of value, within the byte flags.
    void FillBytes(int32_t start, int32_t end, int32_t value);
    // The flag store := a copy of the set.
    void AssignFlagStore(const FLAG_SET& flags);

protected:
    ~IFuncFlag() = default;

    // Reads file n into `target`; a missing file is shown only when asked.
    enum class FileRead { kRead, kMissing, kFailed };
    FileRead ReadInto(unsigned n, FLAG_SET& target, bool showMissing);

    template <typename T>
    void LoadRange(unsigned n, int32_t start, int32_t count, std::vector<T> FLAG_SET::*part);
    template <typename T>
    void StoreRange(unsigned n, int32_t start, int32_t count, std::vector<T> FLAG_SET::*part);

    CCriticalSection m_Lock;
};

class CFuncFlag final : public IFuncFlag {
public:
    bool MergeFlagFile(unsigned n, const FLAG_SET* source) override { return MergeGlobalFlags(n, source); }
    // Keeps the larger of each global byte flag (index 1000 and up) of file n and the
    // source, and writes the file back; the rest of the file stays. A missing file is
    // not made.
    bool MergeGlobalFlags(unsigned n, const FLAG_SET* source);
};

// The first byte flag that every play shares through the system file.
constexpr size_t kFirstGlobalByteFlag = 1000;

// Keeps in `file` the larger of each global byte flag of the two sets, as far as both
// have byte flags.
void MergeGlobalByteFlags(FLAG_SET& file, const FLAG_SET& source);
