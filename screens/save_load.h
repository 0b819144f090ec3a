// ISaveLoad: what the save page and the load page share: the save slots (reading the
// slot table from the system file, deleting one slot or all of them, the thumbnails) and
// the page itself (screens/save_load_page.cpp): a scrolling list of slot cells, two to a
// row and four rows at a time, page buttons, a scroll bar, a panel each for the newest
// quick and automatic saves, a delete mode, a delete-all button and a status line that
// says what the pointer is over. Both pages run in the hub's system-screen loop on the
// shared system frame.
//
// The slot table (save_slot_table.h) is read from flag file 0 before every use and
// changed in the system data; file 0 always holds the current table. Value flags kept
// here: 53 a save exists, 56 a continue slot exists, 57 the newest quick save exists;
// each change is stored in file 0 with the table. They describe the save folder, not a
// moment of the story, so they are taken from file 0 before every save and after every
// load or jump back (a slot's or a history entry's copy would bring back deleted saves).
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
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "screens/system_parts.h"

class CDIBDC;
class CSaveSlotTable;
class ILayer;
class CSpriteLayer;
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

class ISaveLoad : public ISystemParts {
public:
    // Areas of "saveload.area": group 0 the eight visible cells (cell c shows slot
    // 2 × first row + c), 1 the panels, 2 the page buttons 0-11, 3 the scroll buttons
    // and the bar, 4 the delete buttons, 15 the tabs.
    enum : int {
        AREA_QUICK = 256,
        AREA_AUTO = 257,
        AREA_PAGE = 512,
        AREA_SCROLL_UP = 768,
        AREA_SCROLL_DOWN = 769,
        AREA_SCROLL_BAR = 770,
        AREA_DELETE_MODE = 1024,
        AREA_DELETE_ALL = 1025,
        AREA_TAB = 15 * 256,
    };
    enum : int { STATE_NORMAL = 0, STATE_HOVERED = 1, STATE_PRESSED = 2, STATE_UNAVAILABLE = 3 };
    enum : int { CELLS = 8, BUFFER_CELLS = 12 };

    ISaveLoad();
    ~ISaveLoad() override;

    // Makes the page's parts when they are not there yet (a message and the answer -1
    // when they cannot be), then the page's run.
    SELECT_RESULT Run() override;
    // The shared frame's hold, then the sheet, the buffers and the thumbnail picture that
    // both pages share (made by the first page). 1 on success, else 0.
    virtual int CreateParts();
    void ReleaseParts() override;
    bool PartsMade() const { return m_PartsMade; }

    // Reads the table, finds the first row and draws the whole page, then opens it.
    void Enter() override;
    void OpenAnimation() override;
    void Leave() override;
    // The hover: the area left is drawn normal, the one entered hovered.
    void Update() override;
    void OnUpKey() override { MoveByKey(KEY_UP); }
    void OnDownKey() override { MoveByKey(KEY_DOWN); }
    void OnLeftKey() override { MoveByKey(KEY_LEFT); }
    void OnRightKey() override { MoveByKey(KEY_RIGHT); }
    // A touch drag begins the scroll bar's drag.
    void OnDrag() override;
    void OnWheel(int delta) override;
    void Decide() override;
    void Cancel() override;

    // The row shown at the top, the last it can be, the slot drawn as the last saved one.
    int GetFirstRow() const { return m_FirstRow; }
    int LastRow() const;
    int GetHovered() const { return m_Hovered; }
    bool IsDeleteMode() const { return m_DeleteMode != 0; }
    unsigned GetHighlighted() const { return m_Highlighted; }
    // What the status line says now (Shift-JIS).
    const std::string& GetStatusText() const { return m_StatusText; }
    CSpriteLayer* GetSheet();
    CSpriteLayer* GetCellBuffer();

    // The first row that shows the highlighted slot.
    static int FirstRowFor(unsigned highlighted, bool used, int lastRow);
    // The status line's text for the hovered area (-1 none), by page and mode.
    static std::string StatusText(int page, bool deleteMode, int area, int firstRow);
    // Where an arrow key leads from an area (or from nothing, -1).
    enum : int { KEY_UP = 200, KEY_LEFT = 203, KEY_RIGHT = 205, KEY_DOWN = 208 };
    static int NextArea(int from, int key);

    // Reads the table (bytes 0-5692 of flag file 0) into the system data, and value flags
    // 53, 56 and 57 with it when asked. A system file that is not there yet holds no
    // saves: the table and those flags become 0. A damaged one is kept aside and made
    // again from the slots' flag files (system_file_repair.h). False, after a message,
    // when it cannot be read or mended or the flag store cannot hold the table; nothing
    // changes then.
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
    // The page's own decide on the hovered area; the common part takes what it leaves.
    virtual void DecidePage(int area) = 0;
    // The name of the page's full-screen cover picture.
    virtual const char* CoverName() const = 0;
    // The common decide: tabs, page buttons, scroll buttons and bar, delete buttons.
    void DecideCommon(int area);

    bool IsSavePage() const { return m_PageId == SYSTEM_PAGE_SAVE; }
    // The slot cell c shows now.
    unsigned SlotOfCell(int cell) const { return static_cast<unsigned>(2 * m_FirstRow + cell); }
    bool SlotUsed(unsigned slot);
    // The area in a state (then the status line), as hover changes and presses draw it.
    void DrawArea(int area, int state);
    // Draws everything at a row; scrolls the slots to a row (with the panels when asked).
    void DrawWholePage(int row);
    void ScrollTo(int row, bool panels);
    // The twelve cells of rows first row - 1 to first row + 4 into the buffer, and its
    // four middle rows onto the back layer.
    void DrawBufferedCells();
    void DrawCell(unsigned slot, int x, int y, int state);
    void DrawPanel(unsigned slot, int state);
    void DrawPanels();
    void DrawDeleteButtons();
    void WriteStatus(const std::string& text);
    void RewriteStatus();
    // The area's picture pressed, then the wait for the decide input's release.
    void Press(int area);
    // Deletes a used slot below 110 from the page (pressed, confirmed, redrawn).
    void DeleteFromPage(unsigned slot, int area);
    // After a save or delete: the table read, the thumbnails dropped, the page redrawn.
    void Refresh();
    // The slot's thumbnail into the shared picture, read once a visit; false when the
    // slot has none.
    bool LoadThumbnail(unsigned slot);
    void Drag();
    void MoveByKey(int key);
    void Present();

    std::unique_ptr<CSpriteLayer> m_Cover;
    int m_Hovered = -1;
    int m_FirstRow = 0;
    int m_DeleteMode = 0;
    int m_SaveExists = 0;
    unsigned m_Highlighted = 0;
    std::string m_StatusText;
    bool m_PartsMade = false;
    // While the whole page or a scroll is drawn: the status line waits for its end.
    bool m_Batch = false;
    // The thumbnails read during this visit (an empty picture: the slot has none).
    std::map<unsigned, std::vector<uint8_t>> m_Thumbnails;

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

// After the game state came back from a save, a backlog entry or a choice record: the
// save-slot table and value flags 53 (a save exists), 56 (continue) and 57 (quick save)
// are taken from the system file again. They say what the save folder holds now, not
// what it held when that state was taken. Nothing when the flag store cannot hold them.
void TakeSaveSlotsFromSystemFile();
