/*
 * Runs the scripts' backlog commands on the machine's history buffer: Execute pops a sub-command
 * and its arguments, then changes the buffer or pushes an answer. StartEntry and EndEntry bracket
 * one recorded text and share the STATUS_ENTRY_OPEN bit, so a start while an entry is open adds no
 * second one.
 */
#include "script/func_backlog.h"

#include <cstdint>

#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

void CFuncBackLog::Execute(CScript*) {
    CHistoryBuffer* history = m_VM ? m_VM->GetHistory() : nullptr;
    int32_t sub = PopValue().value;
    switch (sub) {
        case 0: {
            // Popped even without a history, so that the value stack stays balanced.
            int32_t n = PopValue().value;
            if (history) history->Create(n);
            break;
        }
        case 1:
            if (history) history->Reset();
            break;
        case 2:
            StartEntry();
            break;
        case 3:
            EndEntry();
            break;
        case 4:
            PushInt(history ? history->CountUsedEntries() : 0);
            break;
        case 5: {
            // Scripts only compare these with 0: the entry's number + 1 identifies it.
            int32_t i = PopValue().value;
            // With 3 used entries, index 2 answers 3, while 3 and -1 answer 0.
            bool used = history && i >= 0 && i < history->CountUsedEntries();
            PushInt(used ? i + 1 : 0);
            break;
        }
        case 6: {
            int32_t i = PopValue().value;
            // The sign is tested before the cast, which would turn -1 into a huge index.
            HISTORY_ENTRY* entry = history && i >= 0 ? history->GetEntry(static_cast<size_t>(i)) : nullptr;
            PushInt(entry && entry->voiceFlag ? 1 : 0);
            break;
        }
        case 7: {
            int32_t i = PopValue().value;
            HISTORY_ENTRY* entry = history && i >= 0 ? history->GetEntry(static_cast<size_t>(i)) : nullptr;
            PushInt(entry && !entry->name.empty() ? i + 1 : 0);
            break;
        }
        default:
            break;
    }
}

void CFuncBackLog::StartEntry() {
    if (!m_Flags || !m_Doc->TestSystemFlag(STATUS_RECORD)) return;
    if (m_Doc->TestSystemFlag(STATUS_ENTRY_OPEN)) return;
    CHistoryBuffer* history = m_VM ? m_VM->GetHistory() : nullptr;
    if (history && history->Advance()) {
        // Set only once Advance has succeeded; after a failure the bit stays clear and the next
        // start tries again.
        m_Doc->SetStatusBits(STATUS_ENTRY_OPEN);
        return;
    }
    m_Doc->ShowScriptError("履歴バッファが作成されていません");
}

void CFuncBackLog::EndEntry() {
    if (!m_Doc->TestSystemFlag(STATUS_RECORD)) return;
    // Only an open entry gets the 0 byte, so a repeated end adds no second one.
    if (m_Doc->TestSystemFlag(STATUS_ENTRY_OPEN)) {
        CHistoryBuffer* history = m_VM ? m_VM->GetHistory() : nullptr;
        if (HISTORY_ENTRY* entry = history ? history->GetCurrentEntry() : nullptr) entry->recordedCode.Append(0);
    }
    m_Doc->ClearStatusBits(STATUS_ENTRY_OPEN);
}
