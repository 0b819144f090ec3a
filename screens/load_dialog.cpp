#include "screens/load_dialog.h"

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "core/save_file_names.h"
#include "core/str_util.h"
#include "screens/confirm_dialog.h"
#include "screens/game_system.h"
#include "screens/save_slot_table.h"
#include "screens/system_page.h"
#include "script/choice_history.h"
#include "script/flag_set.h"
#include "script/func_flag.h"
#include "script/game_status.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/save_journal.h"
#include "script/value_file.h"

using namespace save_slots;

namespace {

// Reads a whole save file into an object of its own; a file that is not there is shown
// by name as well, since a save without it cannot be loaded.
template <typename T>
bool ReadWhole(const std::string& name, T& into) {
    switch (LoadSaveFile(name, [&into](CValueReader& reader) { return into.Read(reader); })) {
        case SaveFileRead::kRead:
            return true;
        case SaveFileRead::kMissing:
            ShowSaveFileMessage(FormatString("%s が存在しません", name.c_str()));
            return false;
        case SaveFileRead::kFailed:
            break;
    }
    return false;
}

}  // namespace

bool CLoadDialog::LoadSaveNumber(unsigned n) {
    if (!CheckedFlagStore()) return false;
    RecoverSaveJournal();
    CChoiceHistory history;
    CKeyedValueStore store;
    FLAG_SET flags;
    if (!ReadWhole(GetChoiceFileName(n), history) || !ReadWhole(GetSaveDataFileName(n), store) ||
        !ReadWhole(GetFlagFileName(n), flags))
        return false;

    CFuncFlag flagFamily;
    flagFamily.MergeGlobalFlags(0, nullptr);
    CPelmorDoc& doc = *m_Document;
    if (CChoiceHistory* current = doc.GetChoiceHistory()) *current = std::move(history);
    if (CKeyedValueStore* current = doc.GetCurrentStore()) {
        current->Assign(store);
        if (CKeyedValueStore* savePoint = doc.GetSavePointStore()) savePoint->Assign(store);
    }
    flagFamily.AssignFlagStore(flags);
    // The slot's copy of the table and of value flags 53, 56 and 57 is as old as the save.
    TakeSaveSlotsFromSystemFile();
    SetConfigInt(config_keys::kOneMes.path, 0);
    throw CPelmorDoc::DOCUMENT_RESTORE;
}

bool CLoadDialog::LoadSlot(unsigned slot) {
    if (slot >= kSceneSkipSlot || !ReadSlotTable() || !GetSlotTable(*m_Document->GetFlagStore()).IsUsed(slot))
        return false;
    if (!ConfirmedToGoAhead(save_load_confirm::kLoad, save_load_confirm::kZOrder)) return false;
    return LoadSaveNumber(FileNumber(slot));
}

bool CLoadDialog::LoadPanel(unsigned slot) {
    if ((slot != kFirstQuickSlot && slot != kFirstAutoSlot) || !ReadSlotTable() ||
        !GetSlotTable(*m_Document->GetFlagStore()).IsUsed(slot))
        return false;
    return LoadSaveNumber(FileNumber(slot));
}

bool CLoadDialog::SavedInTable(unsigned slot) {
    if (GetSlotTable(*m_Document->GetFlagStore()).IsUsed(slot)) return true;
    // A deleted save keeps its files on disk; only the table says it is gone.
    ShowSaveFileMessage(FormatString("%s が存在しません", GetSaveDataFileName(FileNumber(slot)).c_str()));
    return false;
}

bool CLoadDialog::QuickLoad() {
    if (!ReadSlotTable() || !SavedInTable(kFirstQuickSlot)) return false;
    // The base's wait for the decide keys, not the page's decide handler.
    ISelect::Decide();
    return LoadSaveNumber(FileNumber(kFirstQuickSlot));
}

bool CLoadDialog::Continue() {
    if (!ReadSlotTable()) return false;
    const unsigned slot = GetSlotTable(*m_Document->GetFlagStore()).GetContinueSlot();
    if (slot >= kSavedSlotEnd) {
        ShowSaveFileMessage(FormatString("続きのセーブスロット %u はありません", slot));
        return false;
    }
    if (!SavedInTable(slot)) return false;
    ISelect::Decide();
    return LoadSaveNumber(FileNumber(slot));
}

CLoadDialog::CLoadDialog() { m_PageId = SYSTEM_PAGE_LOAD; }

void CLoadDialog::DecidePage(int area) {
    constexpr int kSoundChannel = 4;
    if (area == AREA_QUICK || area == AREA_AUTO) {
        const unsigned slot = area == AREA_QUICK ? kFirstQuickSlot : kFirstAutoSlot;
        if (m_DeleteMode) {
            if (area == AREA_QUICK) DeleteFromPage(slot, area);
            return;
        }
        if (!SlotUsed(slot)) return;
        PlayDecideSound(kSoundChannel);
        Press(area);
        LoadPanel(slot);
    } else {
        const unsigned slot = SlotOfCell(area);
        if (m_DeleteMode) {
            DeleteFromPage(slot, area);
            return;
        }
        if (!SlotUsed(slot)) return;
        PlayDecideSound(kSoundChannel);
        Press(area);
        LoadSlot(slot);
    }
    // Not loaded (declined, or a file of the save is missing or damaged, which has been
    // shown): the page stays.
    m_Hovered = -1;
    Refresh();
}
