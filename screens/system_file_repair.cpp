#include "screens/system_file_repair.h"

#include <array>
#include <cerrno>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/save_file_names.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/win_defs.h"
#include "screens/game_system.h"
#include "screens/save_load.h"
#include "screens/save_slot_table.h"
#include "script/flag_set.h"
#include "script/func_flag.h"
#include "script/game_status.h"

using namespace save_slots;

namespace {

constexpr char kKeptAsideSuffix[] = ".damaged";
// Far more than a player's folder will ever gather; past it the file is not set aside.
constexpr int kMaxKeptAside = 999;
// A slot's flag file is a few kilobytes; a larger file is no flag file of ours.
constexpr uint64_t kMaxSlotFlagFile = 64u << 20;

// Which of two slot tables is the later one: the date and time of its newest record,
// then (for saves within one second) the number of its used records, since every save
// starts from the table the one before it left.
using TableAge = std::tuple<uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, uint16_t, int>;

TableAge AgeOf(std::vector<uint8_t> tempBytes) {
    const CSaveSlotTable table(tempBytes);
    TableAge age{};
    int used = 0;
    for (unsigned slot = 0; slot < kSceneSkipSlot; ++slot) {
        if (!table.IsUsed(slot)) continue;
        ++used;
        const SAVE_SLOT_HEADER r = table.Get(slot);
        const TableAge own{r.year, r.month, r.day, r.hour, r.minute, r.second, 0};
        if (own > age) age = own;
    }
    std::get<6>(age) = used;
    return age;
}

// Slot file n's flag set, read quietly: a slot whose flag file is missing or damaged
// gives nothing here (a load of it says so by name).
std::optional<FLAG_SET> ReadSlotFlags(unsigned n) {
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(plat::NativePath(GetFlagFileName(n)), bytes, nullptr, kMaxSlotFlagFile)) return {};
    FLAG_SET flags;
    CValueReader reader(bytes);
    if (!flags.Read(reader)) return {};
    return flags;
}

bool SlotFilesPresent(unsigned slot) {
    const unsigned n = FileNumber(slot);
    for (const std::string& name : {GetFlagFileName(n), GetSaveDataFileName(n), GetChoiceFileName(n)})
        if (!plat::FileExists(plat::NativePath(name))) return false;
    return true;
}

// The system file made again from the slots' flag files; none when no slot's flag file
// holds a table.
std::optional<FLAG_SET> RebuildSystemFile() {
    std::vector<FLAG_SET> slots;
    std::optional<size_t> newest;
    TableAge newestAge{};
    for (unsigned slot = 0; slot < kSceneSkipSlot; ++slot) {
        std::optional<FLAG_SET> flags = ReadSlotFlags(FileNumber(slot));
        if (!flags) continue;
        slots.push_back(std::move(*flags));
        const FLAG_SET& read = slots.back();
        if (read.tempBytes.size() < kTableSize) continue;
        const TableAge age = AgeOf(read.tempBytes);
        if (!newest || age > newestAge) {
            newest = slots.size() - 1;
            newestAge = age;
        }
    }
    if (!newest) return {};

    FLAG_SET file = slots[*newest];
    CSaveSlotTable table(file.tempBytes);
    for (unsigned slot = 0; slot < kSceneSkipSlot; ++slot) {
        if (!table.IsUsed(slot) || SlotFilesPresent(slot)) continue;
        SAVE_SLOT_HEADER record = table.Get(slot);
        record.used = 0;
        record.SetComment("");
        table.Set(slot, record);
    }
    if (file.valueFlags.size() <= kQuickSaveExistsFlag) file.valueFlags.resize(kQuickSaveExistsFlag + 1);
    const unsigned continueSlot = table.GetContinueSlot();
    file.valueFlags[kSaveExistsFlag] = SCRIPT_VALUE::Integer(table.AnyUsed(0, kSceneSkipSlot) ? 1 : 0);
    file.valueFlags[kContinueExistsFlag] =
        SCRIPT_VALUE::Integer(continueSlot < kSavedSlotEnd && table.IsUsed(continueSlot) ? 1 : 0);
    file.valueFlags[kQuickSaveExistsFlag] = SCRIPT_VALUE::Integer(table.IsUsed(kFirstQuickSlot) ? 1 : 0);
    // The flags every play shares were in the damaged file; each save merged its own into
    // it, so the slots together still hold what they gave.
    for (const FLAG_SET& slot : slots) MergeGlobalByteFlags(file, slot);
    return file;
}

// A second name for the damaged file that no earlier one has taken: its name in the
// program's form, or empty (with errno in *error) when none could be made.
std::string KeepAside(int* error) {
    const std::string damaged = GetFlagFileName(0);
    for (int k = 1; k <= kMaxKeptAside; ++k) {
        const std::string aside = damaged + kKeptAsideSuffix + (k == 1 ? std::string() : std::to_string(k));
        const std::string native = plat::NativePath(aside);
        if (plat::FileExists(native)) continue;
        if (plat::LinkOrCopyFile(plat::NativePath(damaged), native, error)) return aside;
        if (*error != EEXIST) return {};
    }
    *error = EEXIST;
    return {};
}

// Keeps the damaged file aside and puts the rebuilt one (or none) in its place.
SaveFileRead RepairSystemFile(FLAG_SET& file, const std::string& damage) {
    const std::string name = GetFlagFileName(0);
    int error = 0;
    const std::string aside = KeepAside(&error);
    if (aside.empty()) {
        ShowSaveFileMessage(FormatString("%s は壊れているため読み込めません。\n%s", name.c_str(), damage.c_str()));
        return SaveFileRead::kFailed;
    }
    std::optional<FLAG_SET> rebuilt = RebuildSystemFile();
    if (rebuilt) {
        std::vector<uint8_t> bytes;
        rebuilt->Write(bytes);
        if (!WriteSaveFile(name, bytes)) return SaveFileRead::kFailed;
    } else {
        const std::string native = plat::NativePath(name);
        if (!plat::RemoveFile(native, &error) || !plat::SyncFolder(plat::NativePath(App().GetSaveDirectory()), &error)) {
            ShowSaveFileWriteError(name, error);
            return SaveFileRead::kFailed;
        }
    }
    App().MessageBox(FormatString("システムデータが壊れていたため、セーブデータから作り直しました。\n"
                                  "壊れたファイルは %s に残してあります。",
                                  aside.c_str()),
                     MB_OK);
    if (!rebuilt) {
        file = FLAG_SET{};
        return SaveFileRead::kMissing;
    }
    file = std::move(*rebuilt);
    return SaveFileRead::kRead;
}

}  // namespace

SaveFileRead ReadSystemFile(FLAG_SET& file) {
    std::string damage;
    const SaveFileRead read =
        LoadSaveFile(GetFlagFileName(0), [&file](CValueReader& reader) { return file.Read(reader); }, &damage);
    if (read != SaveFileRead::kFailed || damage.empty()) return read;
    return RepairSystemFile(file, damage);
}

void RepairDamagedSystemFile() {
    FLAG_SET file;
    ReadSystemFile(file);
}
