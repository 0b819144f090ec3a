/*
 * Runs story choices and takes the game back to states kept in the choice history. Sub-commands 3,
 * 4 and 5 step back, step forward or re-enter the current record through MoveToRecord, which
 * checks the target and passes it to GoToRecord. That method overwrites the flags and both keyed
 * stores and then leaves by an exception, so code placed after a successful move does not run. The
 * history can also be written to and read from numbered choice files.
 */
#include "script/func_select.h"

#include "core/save_file_names.h"
#include "core/str_util.h"
#include "script/choice_display.h"
#include "script/choice_history.h"
#include "script/game_status.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_host.h"
#include "script/script_vm.h"
#include "script/value_file.h"

void CFuncSelect::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    CChoiceHistory* history = m_Doc->GetChoiceHistory();
    switch (sub) {
        case 0:
            BeginChoiceSet(PopValue().value);
            return;
        case 1:
            if (history) history->Clear();
            return;
        case 2: {
            // The display answers the value the script branches on; without one nothing
            // was chosen.
            IChoiceDisplay* display = GetChoiceDisplay();
            PushInt(display ? display->RunChoice() : 0);
            return;
        }
        case 3:
            MoveToRecord(-1);
            return;
        case 4:
            MoveToRecord(1);
            return;
        case 5:
            MoveToRecord(0);
            return;
        case 6:
            SaveHistory(static_cast<unsigned>(PopValue().value));
            return;
        case 7:
            LoadHistory(static_cast<unsigned>(PopValue().value));
            return;
        case 8: {
            m_Doc->ResumeSavePoint();
            // The script and the choice point are read after the resume, so they are the ones it
            // left in place.
            const std::shared_ptr<CScript>& script = m_Doc->GetCurrentScript();
            const uint32_t id = static_cast<uint32_t>(m_Doc->GetSystemInt(SV_CHOICE_POINT));
            if (script && !script->JumpToChoicePoint(id))
                m_Doc->ShowScriptError(FormatString("選択肢ポイント %u はこのスクリプトにありません", id));
            return;
        }
        default:
            return;
    }
}

void CFuncSelect::BeginChoiceSet(int32_t id) {
    if (!m_VM) return;
    // Drops options left from an earlier use of the same id, so a set begun twice does not offer
    // them again.
    m_VM->GetOptionLists()[id].clear();
    m_VM->SetChoiceSetId(id);
}

void CFuncSelect::MoveToRecord(int64_t step) {
    CChoiceHistory* history = m_Doc->GetChoiceHistory();
    if (!history) return;
    // In 64 bits: a current index read from a file may sit at either end of the range.
    const int64_t index = int64_t{history->GetCurrentIndex()} + step;
    // Stepping back from index 0 asks for record -1; when there is no such record, the current
    // index stays 0 and nothing is restored.
    const CHOICE_RECORD* record = history->GetRecord(index);
    if (!record) return;
    // The index must be set first, because GoToRecord does not return.
    history->SetCurrentIndex(static_cast<int32_t>(index));
    GoToRecord(*record);
}

void CFuncSelect::GoToRecord(const CHOICE_RECORD& record) {
    if (m_Flags) {
        // The name and flags come from the record that Resolve answers, while the choice point and
        // save data are taken from the record passed in.
        const CHOICE_RECORD& own = record.Resolve();
        m_Flags->scriptName = own.scriptName;
        m_Flags->byteFlags = own.byteFlags;
        m_Flags->wordFlags = own.wordFlags;
        m_Flags->systemVariables = own.systemVariables;
        m_Flags->valueFlags = own.valueFlags;
        // Has to follow the copy of the system variables, which would otherwise overwrite the
        // choice point.
        if (SCRIPT_VALUE* choicePoint = m_Doc->GetSystemVariable(SV_CHOICE_POINT)) *choicePoint = record.choicePoint;
        m_Doc->SetStatusBits(STATUS_FROM_CHOICE | STATUS_SNAPSHOT);
        // The record's copy of the save flags is as old as the record.
        ScriptHost().TakeSaveSlotsFromSystemFile();
    }
    // Both stores end up with the same data, as they do after CFuncSave::Load.
    if (CKeyedValueStore* store = m_Doc->GetCurrentStore()) store->Assign(record.saveData);
    if (CKeyedValueStore* store = m_Doc->GetSavePointStore()) store->Assign(record.saveData);
    throw CPelmorDoc::DOCUMENT_RESTORE;
}

bool CFuncSelect::SaveHistory(unsigned n) {
    CChoiceHistory* history = m_Doc->GetChoiceHistory();
    if (!history) return false;
    std::vector<uint8_t> bytes;
    // The whole history is built in memory first, so the file is written in a single call.
    history->Write(bytes);
    return WriteSaveFile(GetChoiceFileName(n), bytes);
}

bool CFuncSelect::LoadHistory(unsigned n) {
    CChoiceHistory* history = m_Doc->GetChoiceHistory();
    if (!history) return false;
    const std::string name = GetChoiceFileName(n);
    // The history's reader replaces nothing until the whole file has been read.
    switch (LoadSaveFile(name, [history](CValueReader& reader) { return history->Read(reader); })) {
        case SaveFileRead::kMissing:
            ShowSaveFileMessage(FormatString("%s が存在しません", name.c_str()));
            return false;
        // Only a missing file gets its message here; this branch just passes the failure on.
        case SaveFileRead::kFailed:
            return false;
        case SaveFileRead::kRead:
            break;
    }
    return true;
}
