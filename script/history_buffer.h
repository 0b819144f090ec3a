// The backlog history: for each of the last N messages, the script bytes that drew it
// and its text as shown, recorded by the script machine, with a name, a voice flag and
// a snapshot of the flags taken when the message began. The entries form a ring, the
// oldest first; "the open entry" is the current one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/flag_set.h"
#include "script/keyed_value_store.h"

// A byte array that, once anything was appended, always ends in a 0 byte: each append
// replaces that 0 with the new byte and adds a 0 again.
class CTerminatedBytes {
public:
    void Append(uint8_t b) {
        if (!m_Bytes.empty()) m_Bytes.pop_back();
        m_Bytes.push_back(b);
        m_Bytes.push_back(0);
    }
    void Clear() { m_Bytes.clear(); }
    bool Empty() const { return m_Bytes.empty(); }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};

struct HISTORY_ENTRY {
    CTerminatedBytes recordedCode;  // the script bytes that produced the message
    CTerminatedBytes messageText;   // the decoded text; a line break is 0x1C 0x00
    std::string name;
    uint8_t voiceFlag = 0;
    CKeyedValueStore saveData;  // the current store and the call stack when the entry began
    FLAG_SET flagSet;           // the flag store when the entry began

    bool IsUsed() const { return !recordedCode.Empty(); }
    // The text up to its terminator.
    void SetName(const char* text) { name = text ? text : ""; }
};

class CHistoryBuffer {
public:
    // Appends n new empty entries; throws CExecException "履歴バッファの作成に失敗しました"
    // when one cannot be made.
    void Create(int32_t n);
    // No entry current; every entry's bytes and name emptied, its voice flag cleared.
    void Reset();
    // Begins the next entry (the ring drops its oldest when full) and takes its
    // snapshot; false when there are no entries.
    bool Advance();
    // Restores the game to entry `index`: the global flags are merged into the system
    // flag file, the current store and the flag store become the entry's snapshot, read
    // skip is turned off and the document code that rebuilds the scripts from the current
    // store is thrown. An index that names no entry does nothing.
    void JumpBack(int32_t index);

    // Null when no entry has begun.
    HISTORY_ENTRY* GetCurrentEntry();
    int32_t GetCurrentIndex() const { return m_Current; }
    size_t GetEntryCount() const { return m_Entries.size(); }
    HISTORY_ENTRY* GetEntry(size_t i) { return i < m_Entries.size() ? m_Entries[i].get() : nullptr; }
    // Entries with recorded bytes.
    int32_t CountUsedEntries() const;

    // The recorded code and message text of entry i; null when i is not a used entry.
    const std::vector<uint8_t>* GetUsedScript(int32_t i) const;
    const std::vector<uint8_t>* GetUsedText(int32_t i) const;

private:
    std::vector<std::unique_ptr<HISTORY_ENTRY>> m_Entries;
    int32_t m_Current = -1;
};

// The readers of the document's history for the message window and the backlog screen:
// the number of used entries, and the recorded code and message text of used entry i
// (null when there is no such entry or no history).
int32_t CountBackLogEntries();
const std::vector<uint8_t>* GetBackLogScript(int32_t i);
const std::vector<uint8_t>* GetBackLogText(int32_t i);
