// The choice history: the game state at every choice point the player passed, so that
// the player can step back and forth between earlier choices and a save slot can carry
// the path taken. A record whose name and flags equal an earlier record's holds none of
// its own and refers to that record instead; references only ever point back, so
// deleting the records after one never leaves a reference dangling.
//
// The choice file ("%ssel%03u" in the save folder) holds, little-endian: the u32 record
// count C, the i32 current index, C u32 record sizes (only when C > 0; a reader skips
// them) and the records. A record is a kind byte (0 full, 1 with a reference); for kind
// 1 the u32 index of the referenced record; the i32 choice value; for kind 0 the name
// (u8 length, bytes), the byte flags and word flags (u32 count, elements), the system
// variables and value flags (value lists) and the choice point (a value); then the save
// data in its file layout. A kind 1 record carries no choice point: read back, it takes
// that of the record its reference ends at, so a record is written with a reference
// only when that choice point is its own.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/flag_set.h"
#include "script/keyed_value_store.h"
#include "script/script_value.h"

class CValueReader;

struct CHOICE_RECORD {
    CKeyedValueStore saveData;  // the current store and the call stack at the choice point
    int32_t choiceValue = -1;   // the chosen option's id + 1; -1 until a choice is taken
    // Held only when there is no reference.
    std::string scriptName;
    std::vector<uint8_t> byteFlags;
    std::vector<uint16_t> wordFlags;
    std::vector<SCRIPT_VALUE> systemVariables;
    std::vector<SCRIPT_VALUE> valueFlags;
    SCRIPT_VALUE choicePoint;  // system variable 54 at the choice point
    // An earlier record of the same history whose name and flags are this one's.
    const CHOICE_RECORD* reference = nullptr;

    // The record that holds the name and flags: the end of the reference chain.
    const CHOICE_RECORD& Resolve() const;
};

class CChoiceHistory {
public:
    // The name's length is one byte in the file: longer names are cut there.
    static constexpr size_t kMaxNameLength = 255;

    // Appends a record of the state at a choice point (referring to the nearest earlier
    // identical record, counting down from the current one) with a copy of the store and
    // the call stack, and makes it current; answers its index. Throws CExecException
    // "選択肢保存クラスの作成に失敗しました" when it cannot be made.
    int32_t Add(const FLAG_SET& flags, const CKeyedValueStore& currentStore);
    // The choice taken at the current record; a different one than recorded deletes
    // every later record first.
    void SetChoice(int32_t value);
    // Deletes every record; the current index stays as it was.
    void Clear();
    // The record at index when its name and flags (system variable 54 aside) equal the
    // set's; null otherwise.
    const CHOICE_RECORD* FindIdentical(int32_t index, const FLAG_SET& flags) const;

    // The file form.
    void Write(std::vector<uint8_t>& out) const;
    // Reads the file form. A count that does not fit, an unknown kind or a reference that
    // does not point back makes the reader fail and leaves the history as it was.
    bool Read(CValueReader& reader);

    int32_t GetCurrentIndex() const { return m_Current; }
    void SetCurrentIndex(int32_t index) { m_Current = index; }
    size_t GetRecordCount() const { return m_Records.size(); }
    // Null when the index names no record.
    CHOICE_RECORD* GetRecord(int64_t index);
    const CHOICE_RECORD* GetRecord(int64_t index) const;

private:
    std::vector<std::unique_ptr<CHOICE_RECORD>> m_Records;
    int32_t m_Current = -1;
};
