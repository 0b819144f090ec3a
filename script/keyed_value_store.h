// Keyed value stores: lists of script values under 32-bit keys (high half the group, low
// half the item). The scripts keep story variables in them, the document keeps the call
// stack in group 0xFFFF when a game is saved, and the face sequences keep records of
// their own.
//
// Keys are unique and the records stay in ascending order of the key as an unsigned
// number, so group 0xFFFF sorts last. A store is written to a save-data file as a u32
// record count and the records in store order, each a u32 key, a u32 value count and
// the values in their file form; there is no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "script/script_value.h"

class CValueReader;

struct KEYED_VALUES {
    uint32_t key = 0;
    std::vector<SCRIPT_VALUE> values;

    uint16_t Group() const { return static_cast<uint16_t>(key >> 16); }
    uint16_t Item() const { return static_cast<uint16_t>(key & 0xFFFF); }
    bool operator==(const KEYED_VALUES& other) const { return key == other.key && values == other.values; }
};

constexpr uint32_t MakeStoreKey(uint16_t group, uint16_t item) { return static_cast<uint32_t>(group) << 16 | item; }

// The group of the document's call-stack records.
constexpr uint16_t kCallStackGroup = 0xFFFF;

class CKeyedValueStore {
public:
    // Replaces the values of the record with that key, or adds a copy of the record.
    void Set(const KEYED_VALUES& record);
    // Appends the records of the group to `out`, in ascending order of their item.
    void ListGroup(uint16_t group, std::vector<const KEYED_VALUES*>& out) const;
    void EraseGroup(uint16_t group);
    void Erase(uint16_t group, uint16_t item);
    // Null when there is no record with the key.
    const KEYED_VALUES* Find(uint32_t key) const;
    void Assign(const CKeyedValueStore& other);
    void Clear() { m_Records.clear(); }

    // Writes the store to a save-data file through the atomic replacement: true once it
    // is in place; a failure is shown and leaves the old file.
    bool SaveFile(const std::string& path) const;
    void Write(std::vector<uint8_t>& out) const;
    // Reads a save-data file. A missing file gives an empty store without a word. A file
    // that cannot be read or does not fit its counts is shown as damaged and leaves the
    // store as it was; false then.
    bool LoadFile(const std::string& path);
    // Reads the record layout into this store (unsorted: the file's order stands); on a
    // fault the reader has failed and the store is left part-read.
    bool Read(CValueReader& reader);
    // The size of the file form in bytes.
    uint64_t GetSize() const;

    const std::vector<KEYED_VALUES>& GetRecords() const { return m_Records; }
    bool operator==(const CKeyedValueStore& other) const { return m_Records == other.m_Records; }

private:
    void Sort();

    std::vector<KEYED_VALUES> m_Records;
};
