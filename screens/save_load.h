// ISaveLoad: what the save page and the load page share about the save slots: reading
// the slot table from the system file, deleting one slot or all of them, and the slot
// thumbnails. The pages' drawing, scrolling and delete mode are built on it with the
// save and load screens; until then it is a screen part without pictures of its own.
//
// The slot table (save_slot_table.h) is read from flag file 0 before every use and
// changed in the system data; file 0 always holds the current table. Value flags kept
// here: 53 a save exists, 56 a continue slot exists, 57 the newest quick save exists;
// each change is stored in file 0 with the table.
//
// The flag store must hold the whole table (5693 temp bytes) and value flag 57; with
// less, saving, loading and deleting are refused with a message.
//
// A thumbnail file ("%sthm%03u", slot + 1) is exactly 80560 bytes: 106 rows of 190
// pixels, 4 bytes each (blue, green, red, a fourth byte without meaning), the bottom
// row first. The picture is the document's capture layer (its second effect layer,
// where the hub captures the screen) shrunk by an area average.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/select.h"

class CDIBDC;
class CSaveSlotTable;
class ILayer;
struct FLAG_SET;

namespace save_slots {
constexpr int kThumbnailWidth = 190;
constexpr int kThumbnailHeight = 106;
constexpr size_t kThumbnailFileSize = size_t{kThumbnailWidth} * kThumbnailHeight * 4;
// Value flags of the model.
constexpr size_t kSaveExistsFlag = 53;
constexpr size_t kContinueExistsFlag = 56;
constexpr size_t kQuickSaveExistsFlag = 57;
}  // namespace save_slots

class ISaveLoad : public ISelect {
public:
    ISaveLoad();
    ~ISaveLoad() override;

    // Reads the table (bytes 0-5692 of flag file 0) into the system data, and value flags
    // 53, 56 and 57 with it when asked. A system file that is not there yet holds no
    // saves: the table and those flags become 0. False, after a message, when the file is
    // damaged or the flag store cannot hold the table; nothing changes then.
    bool ReadSlotTable(bool withFlags = false);

    // Deletes a used slot below 110 after the delete confirmation (kind 5): its record
    // becomes empty in the table in file 0, and the flags that depended on it are
    // cleared. The slot's files stay on disk. A confirmation that cannot be built, or any
    // answer but yes, deletes nothing. True when the slot was deleted. Drawing it pressed
    // and leaving delete mode are the page's.
    bool DeleteSlot(unsigned slot);
    // Empties every record (the continue word stays; flag 56 makes it ineffective) after
    // the delete-all confirmation (kind 3), in file 0 too. True when done.
    bool DeleteAll();

    // Shrinks the capture layer into the thumbnail picture and writes it as the slot's
    // thumbnail file; false (shown) when it cannot be written.
    bool WriteThumbnail(unsigned slot);
    // Reads the slot's thumbnail file into the picture with alpha 255. A file that is not
    // there or not of 80560 bytes gives no picture: alpha 0 over it, and false.
    bool ReadThumbnail(unsigned slot);
    // The 190 × 106 picture that writing and reading share.
    static CDIBDC& GetThumbnail();

protected:
    // The picture that thumbnails are made from; null when there is none.
    virtual ILayer* GetCaptureLayer();
    // The thumbnail file's bytes of the capture layer, through the shared picture.
    std::vector<uint8_t> MakeThumbnailBytes();

    // The flag store, when it can hold the table and the model's value flags; else null
    // after a message.
    FLAG_SET* CheckedFlagStore();
    void SetValueFlag(size_t index, int32_t value);
    // Flag file 0 with this table and value flags 53, 56 and 57 in it, and the global
    // byte flags merged when asked. A system file that is not there yet is made from the
    // flag store. False (shown) when the file is damaged.
    bool BuildSystemFile(std::vector<uint8_t>& bytes, bool mergeGlobalFlags);
    // After a save or delete that failed: the table and the flags back from file 0.
    void RestoreFromSystemFile() { ReadSlotTable(true); }
    // Writes the table and the flags into file 0 (one atomic write); on failure they
    // are read back from it, and the answer is false.
    bool StoreSystemFile();
};

// What every slot operation shares: the table of the flag store's system data.
CSaveSlotTable GetSlotTable(FLAG_SET& flags);
