#include "screens/save_load.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "core/save_file_names.h"
#include "core/str_util.h"
#include "platform/device_context.h"
#include "platform/file.h"
#include "platform/path.h"
#include "render/dibdc.h"
#include "render/layer_stretch.h"
#include "render/sprite_layer.h"
#include "screens/confirm_dialog.h"
#include "screens/game_system.h"
#include "screens/save_slot_table.h"
#include "screens/system_file_repair.h"
#include "script/flag_set.h"
#include "script/func_flag.h"
#include "script/game_status.h"
#include "script/pelmor_doc.h"
#include "script/save_journal.h"
#include "script/value_file.h"

using namespace save_slots;

namespace {

const size_t kModelFlags[] = {kSaveExistsFlag, kContinueExistsFlag, kQuickSaveExistsFlag};

// Value flag i of the set, or integer 0 when it has none.
SCRIPT_VALUE ValueFlagOf(const FLAG_SET& flags, size_t i) {
    return i < flags.valueFlags.size() ? flags.valueFlags[i] : SCRIPT_VALUE::Integer(0);
}

// A deleted record: not used, its comment emptied; its date stays.
void EmptyRecord(CSaveSlotTable& table, unsigned slot) {
    SAVE_SLOT_HEADER record = table.Get(slot);
    record.used = 0;
    record.SetComment("");
    table.Set(slot, record);
}

bool HoldsSlotTable(const FLAG_SET& flags) {
    return flags.tempBytes.size() >= kTableSize && flags.valueFlags.size() > kQuickSaveExistsFlag;
}

// The table (bytes 0-5692 of flag file 0) into flags that hold it, and value flags 53, 56
// and 57 with it when asked. A system file that is not there yet holds no saves.
bool TakeSlotsFromSystemFile(FLAG_SET& flags, bool withFlags) {
    RecoverSaveJournal();
    FLAG_SET file;
    switch (ReadSystemFile(file)) {
        case SaveFileRead::kFailed:
            return false;
        case SaveFileRead::kMissing:  // no system file yet: no save has been made
        case SaveFileRead::kRead:
            break;
    }
    // The bytes the file does not have are those of an empty table.
    for (size_t i = 0; i < kTableSize; ++i) flags.tempBytes[i] = i < file.tempBytes.size() ? file.tempBytes[i] : 0;
    if (withFlags)
        for (size_t i : kModelFlags) flags.valueFlags[i] = ValueFlagOf(file, i);
    return true;
}

}  // namespace

CSaveSlotTable GetSlotTable(FLAG_SET& flags) { return CSaveSlotTable(flags.tempBytes); }

void TakeSaveSlotsFromSystemFile() {
    CPelmorDoc* doc = FindDocument();
    FLAG_SET* flags = doc ? doc->GetFlagStore() : nullptr;
    // Flags that cannot hold the table belong to a game that makes no saves in slots.
    if (flags && HoldsSlotTable(*flags)) TakeSlotsFromSystemFile(*flags, true);
}

FLAG_SET* ISaveLoad::CheckedFlagStore() {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    if (flags && HoldsSlotTable(*flags)) return flags;
    ShowSaveFileMessage(FormatString(
        "フラグが足りないためセーブとロードができません。\n一時フラグ %zu バイトと値フラグ %zu 個が必要です（いまは %zu バイトと %zu 個）",
        kTableSize, kQuickSaveExistsFlag + 1, flags ? flags->tempBytes.size() : 0, flags ? flags->valueFlags.size() : 0));
    return nullptr;
}

void ISaveLoad::SetValueFlag(size_t index, int32_t value) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    if (flags && index < flags->valueFlags.size()) flags->valueFlags[index] = SCRIPT_VALUE::Integer(value);
}

bool ISaveLoad::ReadSlotTable(bool withFlags) {
    FLAG_SET* flags = CheckedFlagStore();
    return flags && TakeSlotsFromSystemFile(*flags, withFlags);
}

bool ISaveLoad::BuildSystemFile(std::vector<uint8_t>& bytes, bool mergeGlobalFlags) {
    FLAG_SET* flags = CheckedFlagStore();
    if (!flags) return false;
    FLAG_SET file;
    switch (ReadSystemFile(file)) {
        case SaveFileRead::kFailed:
            // Its table is unknown: a new one would hide the saves it lists.
            return false;
        case SaveFileRead::kMissing:
            // The first save makes the system file, as the flag family would write it.
            file = *flags;
            break;
        case SaveFileRead::kRead:
            break;
    }
    // The whole table and the three flags are stored, also into a system file that a
    // script wrote before it sized them.
    if (file.tempBytes.size() < kTableSize) file.tempBytes.resize(kTableSize);
    std::copy_n(flags->tempBytes.begin(), kTableSize, file.tempBytes.begin());
    if (file.valueFlags.size() <= kQuickSaveExistsFlag) file.valueFlags.resize(kQuickSaveExistsFlag + 1);
    for (size_t i : kModelFlags) file.valueFlags[i] = flags->valueFlags[i];
    if (mergeGlobalFlags) MergeGlobalByteFlags(file, *flags);
    bytes.clear();
    file.Write(bytes);
    return true;
}

bool ISaveLoad::DeleteSlot(unsigned slot) {
    if (!ReadSlotTable(true)) return false;
    FLAG_SET& flags = *m_Document->GetFlagStore();
    CSaveSlotTable table = GetSlotTable(flags);
    // Automatic saves cannot be deleted.
    if (slot >= kFirstAutoSlot || !table.IsUsed(slot)) return false;
    if (!ConfirmedToGoAhead(save_load_confirm::kDelete, save_load_confirm::kZOrder)) return false;
    if (slot == table.GetContinueSlot()) SetValueFlag(kContinueExistsFlag, 0);
    if (slot == table.GetLastManualSlot()) table.SetLastManualSlot(0);
    if (slot == kFirstQuickSlot) SetValueFlag(kQuickSaveExistsFlag, 0);
    EmptyRecord(table, slot);
    if (!table.AnyUsed(0, kSceneSkipSlot)) SetValueFlag(kSaveExistsFlag, 0);
    if (!table.AnyUsed(kFirstQuickSlot, kFirstAutoSlot)) SetValueFlag(kQuickSaveExistsFlag, 0);
    return StoreSystemFile();
}

bool ISaveLoad::DeleteAll() {
    if (!ReadSlotTable(true)) return false;
    if (!ConfirmedToGoAhead(save_load_confirm::kDeleteAll, save_load_confirm::kZOrder)) return false;
    CSaveSlotTable table = GetSlotTable(*m_Document->GetFlagStore());
    table.SetLastManualSlot(0);
    for (unsigned slot = 0; slot < kSlotCount; ++slot) EmptyRecord(table, slot);
    for (size_t i : kModelFlags) SetValueFlag(i, 0);
    return StoreSystemFile();
}

bool ISaveLoad::StoreSystemFile() {
    std::vector<uint8_t> bytes;
    if (BuildSystemFile(bytes, false) && WriteSaveFile(GetFlagFileName(0), bytes)) return true;
    RestoreFromSystemFile();
    return false;
}

CDIBDC& ISaveLoad::GetThumbnail() {
    static const std::unique_ptr<CDIBDC> picture = [] {
        auto made = std::make_unique<CDIBDC>();
        made->Create(kThumbnailWidth, kThumbnailHeight);
        if (plat::DeviceContext* dc = made->GetDC()) dc->SetStretchBltMode(plat::kStretchHalftone);
        return made;
    }();
    return *picture;
}

ILayer* ISaveLoad::GetCaptureLayer() {
    CSpriteLayer* capture = m_Document ? m_Document->GetEffectLayer(1) : nullptr;
    return capture ? capture->GetLayer() : nullptr;
}

std::vector<uint8_t> ISaveLoad::MakeThumbnailBytes() {
    CDIBDC& picture = GetThumbnail();
    ILayer* capture = GetCaptureLayer();
    if (!capture || !StretchHalftone(&picture, 0, 0, kThumbnailWidth, kThumbnailHeight, capture, 0, 0,
                                     capture->GetWidth(), capture->GetHeight()))
        picture.Clear();
    std::vector<uint8_t> bytes(kThumbnailFileSize);
    const size_t rowBytes = size_t{kThumbnailWidth} * 4;
    // The bottom row first.
    for (int y = 0; y < kThumbnailHeight; ++y)
        std::memcpy(&bytes[rowBytes * static_cast<size_t>(kThumbnailHeight - 1 - y)], picture.GetPixel(0, y), rowBytes);
    return bytes;
}

bool ISaveLoad::WriteThumbnail(unsigned slot) {
    if (slot >= kSlotCount) return false;
    return WriteSaveFile(GetThumbnailFileName(FileNumber(slot)), MakeThumbnailBytes());
}

bool ISaveLoad::ReadThumbnail(unsigned slot) {
    CDIBDC& picture = GetThumbnail();
    std::vector<uint8_t> bytes;
    int error = 0;
    // One byte more than a thumbnail is enough to tell a longer file.
    if (slot >= kSlotCount ||
        !plat::ReadWholeFile(plat::NativePath(GetThumbnailFileName(FileNumber(slot))), bytes, &error,
                             kThumbnailFileSize + 1) ||
        bytes.size() != kThumbnailFileSize) {
        picture.SetAlpha(0, 0, kThumbnailWidth, kThumbnailHeight, 0);
        return false;
    }
    const size_t rowBytes = size_t{kThumbnailWidth} * 4;
    for (int y = 0; y < kThumbnailHeight; ++y)
        std::memcpy(picture.GetPixel(0, y), &bytes[rowBytes * static_cast<size_t>(kThumbnailHeight - 1 - y)], rowBytes);
    picture.SetAlpha(0, 0, kThumbnailWidth, kThumbnailHeight, 255);
    return true;
}
