/*
 * Keeps the ring of backlog entries and makes each one a point the game can return to. Advance
 * moves to the next entry and copies the current store, the flag store and the call stack into it;
 * what is recorded afterwards goes to that entry through GetCurrentEntry. JumpBack puts the copies
 * back and throws, so that the document rebuilds from them. The free functions at the end reach
 * the history through the document and its machine, and answer 0 or null when either is absent.
 */
#include "script/history_buffer.h"

#include <new>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "script/func_flag.h"
#include "script/game_status.h"
#include "script/pelmor_doc.h"
#include "script/script_host.h"
#include "script/script_vm.h"

void CHistoryBuffer::Create(int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        std::unique_ptr<HISTORY_ENTRY> entry(new (std::nothrow) HISTORY_ENTRY);
        if (!entry) throw CExecException("履歴バッファの作成に失敗しました");
        // Growing the vector can run out of memory too; callers get the same exception for both
        // failures.
        try {
            m_Entries.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            throw CExecException("履歴バッファの作成に失敗しました");
        }
    }
}

void CHistoryBuffer::Reset() {
    m_Current = -1;
    // The entries stay allocated and their snapshots are not emptied. An entry without recorded
    // code no longer counts as used.
    for (auto& entry : m_Entries) {
        entry->recordedCode.Clear();
        entry->messageText.Clear();
        entry->name.clear();
        entry->voiceFlag = 0;
    }
}

HISTORY_ENTRY* CHistoryBuffer::GetCurrentEntry() {
    if (m_Current < 0 || static_cast<size_t>(m_Current) >= m_Entries.size()) return nullptr;
    return m_Entries[static_cast<size_t>(m_Current)].get();
}

int32_t CHistoryBuffer::CountUsedEntries() const {
    int32_t used = 0;
    for (const auto& entry : m_Entries)
        if (entry->IsUsed()) ++used;
    return used;
}

bool CHistoryBuffer::Advance() {
    if (m_Entries.empty()) return false;
    ++m_Current;
    // The ring is full once the index passes the end. With 3 entries, m_Current goes from 2 to 3,
    // the oldest is dropped, a fresh one is added and m_Current returns to 2; the entries that
    // stay each move down by one index.
    if (static_cast<size_t>(m_Current) >= m_Entries.size()) {
        // Made before the oldest is erased, so that a failed allocation costs no recorded entry.
        std::unique_ptr<HISTORY_ENTRY> fresh(new (std::nothrow) HISTORY_ENTRY);
        if (!fresh) throw CExecException("履歴バッファの作成に失敗しました");
        m_Entries.erase(m_Entries.begin());
        m_Entries.push_back(std::move(fresh));
        m_Current = static_cast<int32_t>(m_Entries.size()) - 1;
    }
    // The snapshot is taken with the entry bit clear and the snapshot bit set, so that
    // every snapshot holds them so whatever the live word held.
    CPelmorDoc* doc = FindDocument();
    FLAG_SET* flags = doc ? doc->GetFlagStore() : nullptr;
    // Without a document or flag store the entry still begins, only without a snapshot.
    if (!flags) return true;
    bool entryOpen = doc->TestSystemFlag(STATUS_ENTRY_OPEN);
    doc->ClearStatusBits(STATUS_ENTRY_OPEN);
    doc->SetStatusBits(STATUS_SNAPSHOT);
    HISTORY_ENTRY& entry = *m_Entries[static_cast<size_t>(m_Current)];
    if (CKeyedValueStore* store = doc->GetCurrentStore()) entry.saveData.Assign(*store);
    entry.flagSet = *flags;
    // The call stack goes into the entry's copy, not the live store, and so has to follow the
    // Assign above.
    doc->StoreCallStack(entry.saveData);
    doc->ClearStatusBits(STATUS_SNAPSHOT);
    if (entryOpen) doc->SetStatusBits(STATUS_ENTRY_OPEN);
    return true;
}

void CHistoryBuffer::JumpBack(int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= m_Entries.size() || !m_Entries[static_cast<size_t>(index)]) return;
    const HISTORY_ENTRY& entry = *m_Entries[static_cast<size_t>(index)];
    CFuncFlag flagFamily;
    // Merged while the live flag store is still in place, because AssignFlagStore below replaces
    // it with the older snapshot.
    flagFamily.MergeGlobalFlags(0, nullptr);
    CPelmorDoc* doc = GetDocument();
    if (CKeyedValueStore* store = doc->GetCurrentStore()) store->Assign(entry.saveData);
    flagFamily.AssignFlagStore(entry.flagSet);
    // The entry's copy of the save flags is as old as the entry; saves made or deleted
    // since then are what the system file says.
    ScriptHost().TakeSaveSlotsFromSystemFile();
    SetConfigInt(config_keys::kOneMes.path, 0);
    // Thrown last, since the rebuild reads the current store filled above and nothing after the
    // throw would run. The function therefore returns normally only when the index names no entry.
    throw CPelmorDoc::DOCUMENT_RESTORE;
}

const std::vector<uint8_t>* CHistoryBuffer::GetUsedScript(int32_t i) const {
    // The limit is the number of used entries, not the size of the ring: with 3 used out of 50,
    // index 3 already gives null.
    if (i < 0 || i >= CountUsedEntries()) return nullptr;
    return &m_Entries[static_cast<size_t>(i)]->recordedCode.Bytes();
}

const std::vector<uint8_t>* CHistoryBuffer::GetUsedText(int32_t i) const {
    if (i < 0 || i >= CountUsedEntries()) return nullptr;
    return &m_Entries[static_cast<size_t>(i)]->messageText.Bytes();
}

namespace {

CHistoryBuffer* DocumentHistory() {
    CPelmorDoc* doc = FindDocument();
    CScriptVM* vm = doc ? doc->GetScriptVM() : nullptr;
    return vm ? vm->GetHistory() : nullptr;
}

}  // namespace

int32_t CountBackLogEntries() {
    CHistoryBuffer* history = DocumentHistory();
    return history ? history->CountUsedEntries() : 0;
}

const std::vector<uint8_t>* GetBackLogScript(int32_t i) {
    CHistoryBuffer* history = DocumentHistory();
    return history ? history->GetUsedScript(i) : nullptr;
}

const std::vector<uint8_t>* GetBackLogText(int32_t i) {
    CHistoryBuffer* history = DocumentHistory();
    return history ? history->GetUsedText(i) : nullptr;
}
