/*
 * Keeps script values in one flat vector of records and converts it to and from save-file bytes.
 * Adding a record, erasing one or copying a store sorts by key, but a load keeps the file's order,
 * so lookups scan every record instead of searching by halves.
 */
#include "script/keyed_value_store.h"

#include <algorithm>

#include "script/value_file.h"

void CKeyedValueStore::Sort() {
    std::sort(m_Records.begin(), m_Records.end(),
              [](const KEYED_VALUES& a, const KEYED_VALUES& b) { return a.key < b.key; });
}

void CKeyedValueStore::Set(const KEYED_VALUES& record) {
    for (KEYED_VALUES& r : m_Records) {
        if (r.key == record.key) {
            r.values = record.values;
            return;
        }
    }
    // A replaced value keeps its place, so only a new key needs the sort. Both steps can move
    // records, which invalidates pointers handed out earlier by Find or ListGroup.
    m_Records.push_back(record);
    Sort();
}

void CKeyedValueStore::ListGroup(uint16_t group, std::vector<const KEYED_VALUES*>& out) const {
    for (const KEYED_VALUES& r : m_Records)
        if (r.Group() == group) out.push_back(&r);
}

void CKeyedValueStore::EraseGroup(uint16_t group) {
    if (std::erase_if(m_Records, [group](const KEYED_VALUES& r) { return r.Group() == group; }) > 0) Sort();
}

void CKeyedValueStore::Erase(uint16_t group, uint16_t item) {
    // Group 2 and item 5 give the key 0x00020005.
    const uint32_t key = MakeStoreKey(group, item);
    if (std::erase_if(m_Records, [key](const KEYED_VALUES& r) { return r.key == key; }) > 0) Sort();
}

const KEYED_VALUES* CKeyedValueStore::Find(uint32_t key) const {
    for (const KEYED_VALUES& r : m_Records)
        if (r.key == key) return &r;
    return nullptr;
}

void CKeyedValueStore::Assign(const CKeyedValueStore& other) {
    if (&other == this) return;
    m_Records = other.m_Records;
    // The source may still be in file order after a load, so the copy is sorted here.
    Sort();
}

void CKeyedValueStore::Write(std::vector<uint8_t>& out) const {
    AppendU32(out, static_cast<uint32_t>(m_Records.size()));
    for (const KEYED_VALUES& r : m_Records) {
        AppendU32(out, r.key);
        AppendValueList(out, r.values);
    }
}

bool CKeyedValueStore::SaveFile(const std::string& path) const {
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(GetSize()));
    Write(bytes);
    return WriteSaveFile(path, bytes);
}

bool CKeyedValueStore::Read(CValueReader& reader) {
    uint32_t count = 0;
    // A record is at least its key and its value count.
    if (!reader.ReadU32(&count, "レコード数") || !reader.CheckCount(count, 8, "レコード数")) return false;
    m_Records.resize(count);
    for (KEYED_VALUES& r : m_Records)
        if (!reader.ReadU32(&r.key, "レコードのキー") || !reader.ReadValueList(r.values)) return false;
    return true;
}

bool CKeyedValueStore::LoadFile(const std::string& path) {
    // Read can stop halfway, so it fills a separate store and the current records are replaced
    // only after success.
    CKeyedValueStore loaded;
    switch (LoadSaveFile(path, [&loaded](CValueReader& reader) { return loaded.Read(reader); })) {
        case SaveFileRead::kMissing:
            Clear();
            return true;
        case SaveFileRead::kFailed:
            return false;
        case SaveFileRead::kRead:
            break;
    }
    m_Records = std::move(loaded.m_Records);
    return true;
}

uint64_t CKeyedValueStore::GetSize() const {
    // Must follow the layout in Write: 4 bytes of record count, then 8 per record for key and
    // value count. Two records without values take 4 + 2 × 8 = 20 bytes.
    uint64_t size = 4;
    for (const KEYED_VALUES& r : m_Records) {
        size += 8;
        for (const SCRIPT_VALUE& v : r.values) size += kValueRecordSize + v.text.size();
    }
    return size;
}
