/*
 * Execute pops a sub-code and its arguments and hands them to the methods that size, load, store,
 * merge, clear or fill the flags. m_Flags is the store they share. Reads of a flag file go through
 * ReadInto and writes through SaveFlagFile. A merge or a range store reads the whole file into a
 * local set, changes that set and writes it back whole, so returning before the write leaves the
 * file untouched.
 */
#include "script/func_flag.h"

#include <algorithm>
#include <new>

#include "app/save_file_names.h"
#include "app/str_util.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/value_file.h"

namespace {

// Shown by LoadRange and StoreRange alike when a position falls outside the flag store, whichever
// way the copy goes.
constexpr char kBeyondRead[] = "フラグバッファを超えて読み込もうとしています";
constexpr char kBeyondWrite[] = "フラグバッファを超えて書き込みを行おうとしています";

}  // namespace

IFuncFlag::FileRead IFuncFlag::ReadInto(unsigned n, FLAG_SET& target, bool showMissing) {
    const std::string name = GetFlagFileName(n);
    // Read apart first: a damaged file must not replace what the target holds.
    FLAG_SET loaded;
    switch (LoadSaveFile(name, [&loaded](CValueReader& reader) { return loaded.Read(reader); })) {
        case SaveFileRead::kMissing:
            if (showMissing) ShowSaveFileMessage(FormatString("%s が存在しません", name.c_str()));
            return FileRead::kMissing;
        case SaveFileRead::kFailed:
            return FileRead::kFailed;
        case SaveFileRead::kRead:
            break;
    }
    // Reached only after a complete read, so the target changes as a whole or not at all.
    target = std::move(loaded);
    return FileRead::kRead;
}

// With neither a target nor a flag store it answers false before touching the file.
bool IFuncFlag::LoadFlagFile(unsigned n, FLAG_SET* target) {
    FLAG_SET* into = target ? target : m_Flags;
    return into && ReadInto(n, *into, true) == FileRead::kRead;
}

// The qualified name bypasses virtual dispatch: an override of LoadFlagFile is not used here.
bool IFuncFlag::ReadFlagFile(unsigned n, FLAG_SET* target) { return IFuncFlag::LoadFlagFile(n, target); }

bool IFuncFlag::SaveFlagFile(unsigned n, const FLAG_SET* source) {
    const FLAG_SET* from = source ? source : m_Flags;
    if (!from) return false;
    CCriticalSectionLock lock(&m_Lock);
    std::vector<uint8_t> bytes;
    from->Write(bytes);
    return WriteSaveFile(GetFlagFileName(n), bytes);
}

// The file keeps its own length and its other flags. With file bytes {0, 5, 2} and source {3, 1,
// 2, 9} the file becomes {3, 5, 2}. A source with fewer byte flags than the file is refused before
// anything is changed.
bool IFuncFlag::MergeFlagFile(unsigned n, const FLAG_SET* source) {
    const FLAG_SET* from = source ? source : m_Flags;
    FLAG_SET file;
    if (!from || ReadInto(n, file, true) != FileRead::kRead) return false;
    if (!file.byteFlags.empty()) {
        if (from->byteFlags.size() < file.byteFlags.size()) {
            ShowSaveFileMessage(kBeyondWrite);
            return false;
        }
        for (size_t i = 0; i < file.byteFlags.size(); ++i) file.byteFlags[i] = std::max(file.byteFlags[i], from->byteFlags[i]);
    }
    return SaveFlagFile(n, &file);
}

// Unlike the whole merge, this accepts sets of different lengths and reports a missing file only
// through its result.
bool CFuncFlag::MergeGlobalFlags(unsigned n, const FLAG_SET* source) {
    const FLAG_SET* from = source ? source : m_Flags;
    FLAG_SET file;
    // With no file to merge into there is nothing to keep the flags in; none is made.
    if (!from || ReadInto(n, file, false) != FileRead::kRead) return false;
    MergeGlobalByteFlags(file, *from);
    return SaveFlagFile(n, &file);
}

// The shorter set bounds the loop: with 1200 source flags and 1100 in the file, indexes 1000 to
// 1099 are merged. If either set has 1000 flags or fewer, nothing changes.
void MergeGlobalByteFlags(FLAG_SET& file, const FLAG_SET& source) {
    const size_t end = std::min(source.byteFlags.size(), file.byteFlags.size());
    for (size_t i = kFirstGlobalByteFlag; i < end; ++i) file.byteFlags[i] = std::max(file.byteFlags[i], source.byteFlags[i]);
}

// All four counts are checked before the first resize, so a rejected call changes no vector.
// Elements below a new size keep their values; resizing does not clear them.
void IFuncFlag::SetSizes(int32_t bytes, int32_t words, int32_t temps, int32_t values) {
    if (!m_Flags) return;
    if (bytes < 0 || words < 0 || temps < 0 || values < 0) {
        ShowSaveFileMessage(FormatString("フラグの大きさ（%d, %d, %d, %d）に負の数は指定できません", bytes, words, temps, values));
        return;
    }
    if (bytes > kMaxFlagCount || words > kMaxFlagCount || temps > kMaxFlagCount || values > kMaxFlagCount) {
        ShowSaveFileMessage(FormatString("フラグの大きさ（%d, %d, %d, %d）が %d を超えています", bytes, words, temps, values,
                                         kMaxFlagCount));
        throw CPelmorDoc::DOCUMENT_END_SCRIPT;
    }
    try {
        m_Flags->byteFlags.resize(static_cast<size_t>(bytes));
        m_Flags->wordFlags.resize(static_cast<size_t>(words));
        m_Flags->tempBytes.resize(static_cast<size_t>(temps));
        m_Flags->valueFlags.resize(static_cast<size_t>(values));
    } catch (const std::bad_alloc&) {
        ShowSaveFileMessage("フラグの作成に失敗しました");
    }
}

void IFuncFlag::LoadAndRestart(unsigned n) {
    // Without the saved flags there is no game to restart.
    if (!LoadFlagFile(n, nullptr)) return;
    // m_Flags is not null here, because loading with a null target succeeds only into an existing
    // store.
    std::shared_ptr<CScript> script = m_Doc->LoadScript(m_Flags->scriptName);
    // The pc is set before the pointer is moved into the document, after which this variable can
    // no longer be relied on.
    script->SetPc(0);
    m_Doc->ReplaceCurrentScript(std::move(script));
    throw CPelmorDoc::DOCUMENT_RESTORE;
}

// With start 8, count 5 and 10 elements in the store, it copies 8 and 9, then shows the message at
// 10; what was copied stays. If the file has only 9 elements, it copies 8 and ends silently at 9.
// A count of zero or less copies nothing.
template <typename T>
void IFuncFlag::LoadRange(unsigned n, int32_t start, int32_t count, std::vector<T> FLAG_SET::*part) {
    FLAG_SET file;
    if (!m_Flags || !LoadFlagFile(n, &file)) return;
    std::vector<T>& to = m_Flags->*part;
    const std::vector<T>& from = file.*part;
    for (int64_t i = 0; i < count; ++i) {
        // Computed in 64 bits, so that a large start plus the index cannot overflow.
        const int64_t p = int64_t{start} + i;
        if (p < 0 || p >= static_cast<int64_t>(to.size())) {
            ShowSaveFileMessage(kBeyondRead);
            return;
        }
        if (p >= static_cast<int64_t>(from.size())) return;
        to[static_cast<size_t>(p)] = from[static_cast<size_t>(p)];
    }
}

// Running past the file's end still saves the elements copied so far, while leaving the flag
// store's range returns before the save. The file's vectors never grow here.
template <typename T>
void IFuncFlag::StoreRange(unsigned n, int32_t start, int32_t count, std::vector<T> FLAG_SET::*part) {
    FLAG_SET file;
    if (!m_Flags || !LoadFlagFile(n, &file)) return;
    const std::vector<T>& from = m_Flags->*part;
    std::vector<T>& to = file.*part;
    for (int64_t i = 0; i < count; ++i) {
        const int64_t p = int64_t{start} + i;
        if (p < 0 || p >= static_cast<int64_t>(from.size())) {
            ShowSaveFileMessage(kBeyondRead);
            return;  // the file stays as it was
        }
        if (p >= static_cast<int64_t>(to.size())) break;
        to[static_cast<size_t>(p)] = from[static_cast<size_t>(p)];
    }
    SaveFlagFile(n, &file);
}

void IFuncFlag::LoadByteRange(unsigned n, int32_t start, int32_t count) { LoadRange(n, start, count, &FLAG_SET::byteFlags); }
void IFuncFlag::LoadWordRange(unsigned n, int32_t start, int32_t count) { LoadRange(n, start, count, &FLAG_SET::wordFlags); }
void IFuncFlag::LoadTempRange(unsigned n, int32_t start, int32_t count) { LoadRange(n, start, count, &FLAG_SET::tempBytes); }
void IFuncFlag::LoadValueRange(unsigned n, int32_t start, int32_t count) { LoadRange(n, start, count, &FLAG_SET::valueFlags); }
void IFuncFlag::StoreByteRange(unsigned n, int32_t start, int32_t count) { StoreRange(n, start, count, &FLAG_SET::byteFlags); }
void IFuncFlag::StoreWordRange(unsigned n, int32_t start, int32_t count) { StoreRange(n, start, count, &FLAG_SET::wordFlags); }
void IFuncFlag::StoreTempRange(unsigned n, int32_t start, int32_t count) { StoreRange(n, start, count, &FLAG_SET::tempBytes); }
void IFuncFlag::StoreValueRange(unsigned n, int32_t start, int32_t count) { StoreRange(n, start, count, &FLAG_SET::valueFlags); }

void IFuncFlag::ClearAll() {
    if (!m_Flags) return;
    std::fill(m_Flags->byteFlags.begin(), m_Flags->byteFlags.end(), 0);
    std::fill(m_Flags->wordFlags.begin(), m_Flags->wordFlags.end(), 0);
    std::fill(m_Flags->tempBytes.begin(), m_Flags->tempBytes.end(), 0);
    for (SCRIPT_VALUE& v : m_Flags->valueFlags) {
        v.type = SCRIPT_VALUE::kInteger;
        v.value = 0;
    }
}

// Both ends are clamped. With 10 byte flags, start -3, end 4 and value 257 set flags 0 to 3 to 1.
void IFuncFlag::FillBytes(int32_t start, int32_t end, int32_t value) {
    if (!m_Flags) return;
    std::vector<uint8_t>& bytes = m_Flags->byteFlags;
    const int64_t last = std::min<int64_t>(end, static_cast<int64_t>(bytes.size()));
    for (int64_t i = std::max<int64_t>(start, 0); i < last; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(value);
}

void IFuncFlag::AssignFlagStore(const FLAG_SET& flags) {
    if (m_Flags) m_Flags->Assign(flags);
}

void IFuncFlag::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    auto pop = [this] { return PopValue().value; };
    auto file = [&pop] { return static_cast<unsigned>(pop()); };
    switch (sub) {
        case 0: {
            // Separate declarators are evaluated left to right, which fixes the pop order; as
            // arguments of one call the pops would have no guaranteed order.
            const int32_t b = pop(), w = pop(), t = pop(), v = pop();
            SetSizes(b, w, t, v);
            return;
        }
        case 1:
            LoadAndRestart(file());
            return;
        case 2:
            SaveFlagFile(file(), nullptr);
            return;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10: {
            const unsigned n = file();
            const int32_t start = pop(), count = pop();
            using Range = void (IFuncFlag::*)(unsigned, int32_t, int32_t);
            // The table's order must follow sub-codes 3 to 10: sub-code 7 gives index 4,
            // StoreByteRange.
            static constexpr Range kRanges[] = {&IFuncFlag::LoadByteRange,  &IFuncFlag::LoadWordRange,
                                                &IFuncFlag::LoadTempRange,  &IFuncFlag::LoadValueRange,
                                                &IFuncFlag::StoreByteRange, &IFuncFlag::StoreWordRange,
                                                &IFuncFlag::StoreTempRange, &IFuncFlag::StoreValueRange};
            (this->*kRanges[sub - 3])(n, start, count);
            return;
        }
        case 11:
            // A virtual call: on a CFuncFlag it merges only the global byte flags.
            MergeFlagFile(file(), nullptr);
            return;
        case 12:
            ReadFlagFile(file(), nullptr);
            return;
        case 13:
            ClearAll();
            return;
        case 14: {
            const int32_t start = pop(), end = pop(), value = pop();
            FillBytes(start, end, value);
            return;
        }
        default:
            return;
    }
}
