/*
 * Turns a decide on the save page into one complete save that is held in a single transaction. A
 * chosen slot, the quick save and the automatic save begin alike: the slot table is reloaded from
 * the system file, the table and value flags are changed in memory, the files are staged and the
 * transaction is committed. Because memory changes before the commit, a failure has to read the
 * table and flags back. The quick and automatic saves shift their older neighbours inside the same
 * transaction, so the moves and the new save land together.
 */
#include "screens/save_dialog.h"

#include "core/str_util.h"
#include "platform/clock.h"
#include "screens/save_note.h"
#include "screens/save_slot_table.h"
#include "screens/system_page.h"
#include "script/choice_history.h"
#include "script/flag_set.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/save_journal.h"
#include "script/value_file.h"

using namespace save_slots;

namespace {

// The status bits while a save is made, put back however it ends.
class CSaveStatusBits {
public:
    // The earlier state of the bit is read in the initializer, before the body clears it; read
    // later it would be lost to the destructor.
    explicit CSaveStatusBits(CPelmorDoc& doc) : m_Doc(doc), m_EntryOpen(doc.TestSystemFlag(STATUS_ENTRY_OPEN)) {
        m_Doc.ClearStatusBits(STATUS_ENTRY_OPEN);
    }
    ~CSaveStatusBits() {
        m_Doc.ClearStatusBits(STATUS_SNAPSHOT);
        if (m_EntryOpen) m_Doc.SetStatusBits(STATUS_ENTRY_OPEN);
    }
    CSaveStatusBits(const CSaveStatusBits&) = delete;
    CSaveStatusBits& operator=(const CSaveStatusBits&) = delete;

private:
    CPelmorDoc& m_Doc;
    bool m_EntryOpen;
};

}  // namespace

// Expects a slot below kSlotCount and a table freshly read from file 0. The table and flags are
// changed before anything is staged, so a caller that gets false must read them back.
bool CSaveDialog::StageSlot(CSaveTransaction& transaction, unsigned slot, const std::string* comment) {
    CPelmorDoc& doc = *m_Document;
    FLAG_SET& flags = *doc.GetFlagStore();
    CKeyedValueStore* savePoint = doc.GetSavePointStore();
    if (!savePoint) return false;
    const unsigned n = FileNumber(slot);

    // The table works on the temp bytes of the flag set itself, so a record set here is already
    // part of what flags.Write and BuildSystemFile store below.
    CSaveSlotTable table = GetSlotTable(flags);
    const plat::LocalTime now = plat::GetLocalTime();
    SAVE_SLOT_HEADER record;
    record.used = 1;
    record.year = now.year;
    record.month = now.month;
    record.day = now.day;
    record.hour = now.hour;
    record.minute = now.minute;
    record.second = now.second;
    if (comment) record.SetComment(*comment);
    table.Set(slot, record);
    if (slot < kFirstQuickSlot) table.SetLastManualSlot(static_cast<uint16_t>(slot));
    // Slot 7 becomes both the last manual and the continue slot, slot 100 the continue slot alone,
    // and an automatic save into slot 110 changes neither.
    if (slot != kFirstAutoSlot) table.SetContinueSlot(static_cast<uint16_t>(slot));

    // Lives until the function returns, so the early returns below restore the bits too.
    CSaveStatusBits status(doc);
    SetValueFlag(kSaveExistsFlag, 1);
    if (slot != kFirstAutoSlot) SetValueFlag(kContinueExistsFlag, 1);

    std::vector<uint8_t> bytes;
    doc.SetStatusBits(STATUS_SNAPSHOT);
    if (const CChoiceHistory* history = doc.GetChoiceHistory()) {
        history->Write(bytes);
    } else {
        CChoiceHistory().Write(bytes);
    }
    if (!transaction.Put(SaveFileKind::kChoice, n, bytes)) return false;
    bytes.clear();
    flags.Write(bytes);
    if (!transaction.Put(SaveFileKind::kFlag, n, bytes)) return false;
    // The call stack must be in the save point store before that store is turned into bytes.
    doc.StoreCallStack(*savePoint);
    bytes.clear();
    savePoint->Write(bytes);
    if (!transaction.Put(SaveFileKind::kSaveData, n, bytes)) return false;
    doc.ClearStatusBits(STATUS_SNAPSHOT);

    if (!BuildSystemFile(bytes, true) || !transaction.Put(SaveFileKind::kFlag, 0, bytes)) return false;
    return transaction.Put(SaveFileKind::kThumbnail, n, MakeThumbnailBytes());
}

bool CSaveDialog::WriteSlot(unsigned slot, const std::string* comment) {
    if (slot >= kSlotCount) {
        ShowSaveFileMessage(FormatString("セーブスロット %u はありません", slot));
        return false;
    }
    if (!ReadSlotTable(true)) return false;
    CSaveTransaction transaction;
    if (StageSlot(transaction, slot, comment) && transaction.Commit()) return true;
    RestoreFromSystemFile();
    return false;
}

// With first 100 and last 110, k runs from 109 down to 101, which leaves slot 100 free for the new
// save. Counting upwards would copy slot 100 through the whole group.
bool CSaveDialog::RotateAndWrite(unsigned first, unsigned last) {
    CSaveTransaction transaction;
    CSaveSlotTable table = GetSlotTable(*m_Document->GetFlagStore());
    // From the oldest down: what was saved in slot k - 1 becomes slot k.
    for (unsigned k = last - 1; k > first; --k) {
        transaction.RenameSaveFiles(FileNumber(k - 1), FileNumber(k));
        table.CopyRecord(k, k - 1);
    }
    if (StageSlot(transaction, first, nullptr) && transaction.Commit()) return true;
    RestoreFromSystemFile();
    return false;
}

bool CSaveDialog::QuickSave(int) {
    if (!ReadSlotTable(true)) return false;
    // Set after the table is read, because that read takes this flag from file 0 and would undo
    // it.
    SetValueFlag(kQuickSaveExistsFlag, 1);
    return RotateAndWrite(kFirstQuickSlot, kFirstAutoSlot);
}

bool CSaveDialog::AutoSave() {
    if (!ReadSlotTable(true)) return false;
    SetValueFlag(kSaveExistsFlag, 1);
    return RotateAndWrite(kFirstAutoSlot, kSceneSkipSlot);
}

CSaveDialog::CSaveDialog() { m_PageId = SYSTEM_PAGE_SAVE; }

void CSaveDialog::DecidePage(int area) {
    constexpr int kSoundChannel = 4;
    if (area == AREA_AUTO) return;
    if (area == AREA_QUICK) {
        if (m_DeleteMode) {
            DeleteFromPage(kFirstQuickSlot, area);
            return;
        }
        PlayDecideSound(kSoundChannel);
        Press(area);
        QuickSave(0);
        m_Hovered = -1;
        Refresh();
        return;
    }
    const unsigned slot = SlotOfCell(area);
    if (m_DeleteMode) {
        DeleteFromPage(slot, area);
        return;
    }
    if (slot >= kFirstQuickSlot) return;
    PlayDecideSound(kSoundChannel);
    Press(area);
    const SAVE_SLOT_HEADER record = GetSlotTable(*m_Document->GetFlagStore()).Get(slot);
    bool saved = false;
    {
        CSaveNote note;
        switch (note.Create(record.GetComment(), record.used)) {
        case 1:
            if (note.Run().value == CSaveNote::ANSWER_YES) {
                const std::string comment = note.GetComment();
                saved = WriteSlot(slot, &comment);
            }
            break;
        case 0:
            // The confirmation is switched off: the slot is written at once, without a
            // comment.
            saved = WriteSlot(slot);
            break;
        default:
            break;
        }
    }
    // A save that failed has been shown; the cell keeps what it showed.
    if (saved) m_Highlighted = slot;
    // Refresh draws the areas as not hovered. With no area remembered, the next Update sees a
    // change and draws the one under the pointer hovered again.
    m_Hovered = -1;
    Refresh();
}
