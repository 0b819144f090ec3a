/*
 * Keeps a list of state snapshots, one per choice, where a snapshot equal to an earlier one refers
 * to it instead of repeating its flags. Add appends a record and makes it current, SetChoice then
 * notes the value taken, and Write and Read turn the list into bytes and back. References are
 * plain pointers to records that m_Records owns. They lead only to lower indexes, so cutting the
 * end of the list leaves none dangling.
 */
#include "script/choice_history.h"

#include <algorithm>
#include <new>
#include <unordered_map>

#include "app/exceptions.h"
#include "app/str_util.h"
#include "script/pelmor_doc.h"
#include "script/value_file.h"

namespace {

constexpr char kRecordFailure[] = "選択肢保存クラスの作成に失敗しました";

// The smallest record in a file: its kind, its choice value and an empty save data.
constexpr size_t kSmallestRecord = 1 + 4 + 4;

// Running out of memory here becomes the same exception that Add and Read raise when a copy or a
// list cannot be allocated.
std::unique_ptr<CHOICE_RECORD> NewRecord() {
    std::unique_ptr<CHOICE_RECORD> record(new (std::nothrow) CHOICE_RECORD);
    if (!record) throw CExecException(kRecordFailure);
    return record;
}

// The value at index ignored is skipped, but the sizes must still match; SIZE_MAX skips none.
bool SameValues(const std::vector<SCRIPT_VALUE>& a, const std::vector<SCRIPT_VALUE>& b, size_t ignored) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (i != ignored && !SCRIPT_VALUE::Equals(a[i], b[i])) return false;
    return true;
}

// The order of the fields is the file format: ReadRecordFlags must read them in the same order.
// The name is cut to kMaxNameLength because its length is stored in one byte.
void AppendRecordFlags(std::vector<uint8_t>& out, const CHOICE_RECORD& flags) {
    const size_t length = std::min(flags.scriptName.size(), CChoiceHistory::kMaxNameLength);
    out.push_back(static_cast<uint8_t>(length));
    out.insert(out.end(), flags.scriptName.begin(), flags.scriptName.begin() + static_cast<ptrdiff_t>(length));
    AppendByteList(out, flags.byteFlags);
    AppendWordList(out, flags.wordFlags);
    AppendValueList(out, flags.systemVariables);
    AppendValueList(out, flags.valueFlags);
}

bool ReadRecordFlags(CValueReader& reader, CHOICE_RECORD& record) {
    uint8_t length = 0;
    if (!reader.ReadBytes(&length, 1, "スクリプト名の長さ")) return false;
    record.scriptName.resize(length);
    return reader.ReadBytes(record.scriptName.data(), length, "スクリプト名") &&
           reader.ReadByteList(record.byteFlags, "バイトフラグの数") &&
           reader.ReadWordList(record.wordFlags, "ワードフラグの数") && reader.ReadValueList(record.systemVariables) &&
           reader.ReadValueList(record.valueFlags);
}

}  // namespace

// There may be several links, as Add refers to the nearest identical record even when that one
// refers back itself: of three equal records, 2 leads to 1 and 1 to 0. The walk ends because each
// link goes to an earlier record.
const CHOICE_RECORD& CHOICE_RECORD::Resolve() const {
    const CHOICE_RECORD* record = this;
    while (record->reference) record = record->reference;
    return *record;
}

// m_Current may lie outside the list, for example after Clear. The null given for it makes
// SetChoice do nothing.
CHOICE_RECORD* CChoiceHistory::GetRecord(int64_t index) {
    return index >= 0 && static_cast<uint64_t>(index) < m_Records.size() ? m_Records[static_cast<size_t>(index)].get()
                                                                          : nullptr;
}

const CHOICE_RECORD* CChoiceHistory::GetRecord(int64_t index) const {
    return const_cast<CChoiceHistory*>(this)->GetRecord(index);
}

int32_t CChoiceHistory::Add(const FLAG_SET& flags, const CKeyedValueStore& currentStore) {
    try {
        std::unique_ptr<CHOICE_RECORD> record = NewRecord();
        // Counting down from the current record; an index past the last names no record,
        // so the count starts at the last one at most.
        const int64_t start = std::min<int64_t>(m_Current, static_cast<int64_t>(m_Records.size()) - 1);
        // With m_Current at 2 the records 2, 1 and 0 are tried, and the first match ends the
        // search.
        for (int64_t n = start; n >= 0 && !record->reference; --n)
            record->reference = FindIdentical(static_cast<int32_t>(n), flags);
        // A referring record leaves its own flag lists empty, so its state must be read through
        // Resolve.
        if (!record->reference) {
            record->scriptName = flags.scriptName;
            record->byteFlags = flags.byteFlags;
            record->wordFlags = flags.wordFlags;
            record->systemVariables = flags.systemVariables;
            record->valueFlags = flags.valueFlags;
        }
        record->saveData.Assign(currentStore);
        // Kept in each record, referring ones too, because the comparison in FindIdentical passes
        // over this variable. With too few variables the default value stays.
        if (flags.systemVariables.size() > SV_CHOICE_POINT) record->choicePoint = flags.systemVariables[SV_CHOICE_POINT];
        if (CPelmorDoc* doc = FindDocument()) doc->StoreCallStack(record->saveData);
        // The record joins the list only when complete, so an exception before this leaves the
        // list and m_Current as they were.
        m_Records.push_back(std::move(record));
    } catch (const std::bad_alloc&) {
        throw CExecException(kRecordFailure);
    }
    m_Current = static_cast<int32_t>(m_Records.size()) - 1;
    return m_Current;
}

// With five records and m_Current at 1, a new value drops records 2 to 4, while the same value as
// before keeps them.
void CChoiceHistory::SetChoice(int32_t value) {
    CHOICE_RECORD* record = GetRecord(m_Current);
    if (!record) return;
    // A different choice than the one taken before forgets the path that followed it.
    if (value != record->choiceValue) m_Records.resize(static_cast<size_t>(m_Current) + 1);
    record->choiceValue = value;
}

void CChoiceHistory::Clear() { m_Records.clear(); }

const CHOICE_RECORD* CChoiceHistory::FindIdentical(int32_t index, const FLAG_SET& flags) const {
    const CHOICE_RECORD* record = GetRecord(index);
    if (!record) return nullptr;
    // The flags compared are those of the resolved record, since a referring one holds none, but
    // the result is the record at index itself.
    const CHOICE_RECORD& own = record->Resolve();
    // The choice point's own id (variable 54) may differ between identical records.
    if (own.scriptName != flags.scriptName || own.byteFlags != flags.byteFlags || own.wordFlags != flags.wordFlags ||
        !SameValues(own.systemVariables, flags.systemVariables, SV_CHOICE_POINT) ||
        !SameValues(own.valueFlags, flags.valueFlags, SIZE_MAX))
        return nullptr;
    return record;
}

// The bodies are built first because the table of their sizes precedes them in the output: count,
// current index, sizes, bodies.
void CChoiceHistory::Write(std::vector<uint8_t>& out) const {
    std::unordered_map<const CHOICE_RECORD*, uint32_t> indexOf;
    std::vector<std::vector<uint8_t>> bodies(m_Records.size());
    // The choice point that a reader gives each record: a record that refers back has
    // none in the file and takes that of the full record its reference ends at there.
    std::vector<const SCRIPT_VALUE*> pointRead(m_Records.size());
    for (size_t i = 0; i < m_Records.size(); ++i) {
        const CHOICE_RECORD& record = *m_Records[i];
        std::vector<uint8_t>& body = bodies[i];
        // Only records already handled are in indexOf, so a written reference is lower than i, as
        // Read demands.
        auto referenced = record.reference ? indexOf.find(record.reference) : indexOf.end();
        // A reference would lose a choice point of its own (identical records may stand
        // at different points): such a record is written whole.
        if (referenced != indexOf.end() && record.choicePoint == *pointRead[referenced->second]) {
            // Take three equal records with points A, B, B. Record 0 is whole, record 1 is whole
            // because B differs from A, and record 2 becomes a reference to 1, whose point a
            // reader knows as B.
            body.push_back(1);
            AppendU32(body, referenced->second);
            AppendU32(body, static_cast<uint32_t>(record.choiceValue));
            pointRead[i] = pointRead[referenced->second];
        } else {
            body.push_back(0);
            AppendU32(body, static_cast<uint32_t>(record.choiceValue));
            // A record written whole may still be a referring one in memory, so its flags come
            // from the end of its chain.
            AppendRecordFlags(body, record.Resolve());
            AppendValue(body, record.choicePoint);
            pointRead[i] = &record.choicePoint;
        }
        record.saveData.Write(body);
        indexOf.emplace(&record, static_cast<uint32_t>(i));
    }
    AppendU32(out, static_cast<uint32_t>(m_Records.size()));
    AppendU32(out, static_cast<uint32_t>(m_Current));
    for (const std::vector<uint8_t>& body : bodies) AppendU32(out, static_cast<uint32_t>(body.size()));
    for (const std::vector<uint8_t>& body : bodies) out.insert(out.end(), body.begin(), body.end());
}

// The records are gathered in a local list that replaces m_Records only at the end, so a failed
// read leaves the history unchanged.
bool CChoiceHistory::Read(CValueReader& reader) {
    uint32_t count = 0, current = 0;
    if (!reader.ReadU32(&count, "選択肢の数") || !reader.ReadU32(&current, "現在の選択肢")) return false;
    // Each record has its size in the table and at least its smallest form.
    if (!reader.CheckCount(count, 4 + kSmallestRecord, "選択肢の数")) return false;
    std::vector<std::unique_ptr<CHOICE_RECORD>> records;
    try {
        // The count has been checked by now, which keeps a damaged one from asking for a huge
        // table.
        std::vector<uint8_t> sizes(static_cast<size_t>(count) * 4);
        if (!reader.ReadBytes(sizes.data(), sizes.size(), "選択肢の大きさ")) return false;
        records.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            std::unique_ptr<CHOICE_RECORD> record = NewRecord();
            uint8_t kind = 0;
            uint32_t choiceValue = 0;
            if (!reader.ReadBytes(&kind, 1, "選択肢の種類")) return false;
            if (kind == 1) {
                const size_t at = reader.GetOffset();
                uint32_t referenced = 0;
                if (!reader.ReadU32(&referenced, "参照先")) return false;
                // Record i may refer to 0 ... i - 1 only. Those are already in the list, and no
                // chain can form a loop that Resolve would never leave.
                if (referenced >= i)
                    return reader.Fail(
                        FormatString("%zu バイト目の選択肢 %u の参照先 %u が前の選択肢ではありません", at, i, referenced));
                record->reference = records[referenced].get();
            } else if (kind != 0) {
                return reader.Fail(
                    FormatString("%zu バイト目の選択肢 %u の種類 %u が不正です", reader.GetOffset() - 1, i, kind));
            }
            if (!reader.ReadU32(&choiceValue, "選択した値")) return false;
            record->choiceValue = static_cast<int32_t>(choiceValue);
            if (kind == 0 && (!ReadRecordFlags(reader, *record) || !reader.ReadValue(record->choicePoint))) return false;
            // Only a record at the same choice point as the one it refers to is written
            // with a reference.
            if (kind == 1) record->choicePoint = record->reference->Resolve().choicePoint;
            if (!record->saveData.Read(reader)) return false;
            records.push_back(std::move(record));
        }
    } catch (const std::bad_alloc&) {
        throw CExecException(kRecordFailure);
    }
    m_Records = std::move(records);
    // The cast undoes the one in Write, so a current index of -1 comes back as -1.
    m_Current = static_cast<int32_t>(current);
    return true;
}
