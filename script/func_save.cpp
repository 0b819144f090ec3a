/*
 * Moves script values between the value flags, two keyed stores and the numbered save files.
 * Execute pops the sub-command and then its arguments; a group and an item together form the key
 * of a record. Record edits go to the current store, while a file is written from the save-point
 * store, so an edit reaches a file only once the stores have been copied, as sub-command 11 does.
 * Loading runs the other way: the file fills the current store, which then replaces the save-point
 * store.
 */
#include "script/func_save.h"

#include "core/save_file_names.h"
#include "core/str_util.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/value_file.h"

namespace {

// Wraps instead of clamping: 65537 becomes 1 and -1 becomes 65535.
uint16_t Low16(int32_t v) { return static_cast<uint16_t>(v); }

}  // namespace

CFuncSave::CFuncSave() : m_Store(m_Doc->GetCurrentStore()), m_SavePointStore(m_Doc->GetSavePointStore()) {}

bool CFuncSave::Load(unsigned n) {
    if (!m_Store || !m_SavePointStore) return false;
    if (!m_Store->LoadFile(GetSaveDataFileName(n))) return false;
    m_SavePointStore->Assign(*m_Store);
    return true;
}

// The index is 64 bits wide so that a start near the int32 limit plus an offset cannot wrap back
// into range. The caller owns `shown` and sets it to false once per command.
SCRIPT_VALUE* CFuncSave::ValueFlagForWrite(int64_t index, bool* shown) {
    if (m_Flags && index >= 0 && index < static_cast<int64_t>(m_Flags->valueFlags.size()))
        return &m_Flags->valueFlags[static_cast<size_t>(index)];
    if (!*shown) {
        *shown = true;
        m_Doc->ShowScriptError(FormatString("値フラグ %lld は範囲外のため書き込めません", static_cast<long long>(index)));
    }
    return nullptr;
}

void CFuncSave::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    auto pop = [this] { return PopValue().value; };
    if (!m_Store || !m_SavePointStore) return;
    switch (sub) {
        case 0:
            m_SavePointStore->SaveFile(GetSaveDataFileName(static_cast<unsigned>(pop())));
            return;
        case 1:
            Load(static_cast<unsigned>(pop()));
            return;
        case 2: {
            const int32_t index = pop();
            // Declarators are evaluated left to right, so the group is popped before the item; two
            // pops inside one argument list would have no fixed order.
            const uint16_t group = Low16(pop()), item = Low16(pop());
            const KEYED_VALUES* record = m_Store->Find(MakeStoreKey(group, item));
            if (record) {
                bool shown = false;
                for (size_t k = 0; k < record->values.size(); ++k) {
                    // A record of three values written at 10 fills flags 10, 11 and 12; with only
                    // 12 flags, 10 and 11 are written, 12 is reported and the loop stops.
                    SCRIPT_VALUE* flag = ValueFlagForWrite(int64_t{index} + static_cast<int64_t>(k), &shown);
                    if (!flag) break;
                    *flag = record->values[k];
                }
            }
            // Tells whether the record exists, not whether all its values fitted.
            PushInt(record ? 1 : 0);
            return;
        }
        case 3: {
            const int32_t index = pop();
            const uint16_t group = Low16(pop());
            std::vector<const KEYED_VALUES*> records;
            m_Store->ListGroup(group, records);
            bool shown = false;
            for (size_t k = 0; k < records.size(); ++k) {
                SCRIPT_VALUE* flag = ValueFlagForWrite(int64_t{index} + static_cast<int64_t>(k), &shown);
                if (!flag) break;
                // Only the type and the number are set; the flag's text stays as it was.
                flag->type = SCRIPT_VALUE::kInteger;
                flag->value = records[k]->Item();
            }
            // Counts the whole group, even when the flags ran out before the end of the list.
            PushInt(static_cast<int32_t>(records.size()));
            return;
        }
        case 4: {
            const int32_t index = pop(), count = pop();
            const uint16_t group = Low16(pop()), item = Low16(pop());
            KEYED_VALUES record;
            record.key = MakeStoreKey(group, item);
            // Index 5 and count 3 read flags 5, 6 and 7. A count of 0 or less reads nothing, and a
            // record without values is stored.
            for (int64_t k = 0; k < count; ++k) {
                const int64_t at = int64_t{index} + k;
                if (!m_Flags || at < 0 || at >= static_cast<int64_t>(m_Flags->valueFlags.size())) {
                    m_Doc->ShowScriptError(FormatString("値フラグ %lld は範囲外のため読み込めません", static_cast<long long>(at)));
                    break;
                }
                record.values.push_back(m_Flags->valueFlags[static_cast<size_t>(at)]);
            }
            m_Store->Set(record);
            return;
        }
        case 5: {
            const uint16_t group = Low16(pop()), item = Low16(pop());
            m_Store->Erase(group, item);
            return;
        }
        case 6:
            m_Store->EraseGroup(Low16(pop()));
            return;
        case 7:
            m_Store->Clear();
            return;
        case 8:
            // The call stack goes into the save-point store, but sub-command 9 takes it from the
            // current one; saving and then loading a file is one way it gets across.
            m_Doc->StoreCallStack(*m_SavePointStore);
            return;
        case 9:
            m_Doc->RestoreCallStack(*m_Store);
            return;
        case 10:
            m_Doc->ResumeSavePoint();
            return;
        case 11:
            m_SavePointStore->Assign(*m_Store);
            return;
        default:
            return;
    }
}
