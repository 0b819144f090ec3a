// CAreaMap: the hit areas of a screen part, read from an area file (".area", a member of
// the data archive set). The file is little-endian: a u32 count, then that many 20-byte
// AREA_RECORDs {id, left, top, right, bottom} in the order in which they are tested.
// Rectangles are in game coordinates, right and bottom exclusive. Ids are group × 256 +
// index by the parts' convention and need not be unique: the first record wins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"
#include "render/game_coordinates.h"

struct AREA_RECORD {
    int32_t id;
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};
static_assert(sizeof(AREA_RECORD) == 20, "an area record is 20 bytes on file and in memory");

class CAreaMap {
public:
    virtual ~CAreaMap() = default;

    // Reads the member from the document's data archives and replaces the records. A
    // member that cannot be read, or whose count is more than its bytes hold, is shown
    // in a message box (in the script-error format) and leaves the map as it was.
    virtual bool Load(const std::string& name);
    // The same on bytes at hand; false with the reason in *error, the map unchanged.
    bool LoadBytes(const std::string& name, const uint8_t* bytes, size_t size, std::string* error);
    // The first record whose rectangle holds the point; null when none does.
    virtual const AREA_RECORD* HitTest(int x, int y) const;
    // The first record with the id; null when none has it.
    virtual const AREA_RECORD* Find(int32_t id) const;
    // Moves the pointer onto the centre of the first area with the id (nothing when
    // there is none).
    virtual void MoveCursorTo(int32_t id);
    // The same for id (group & 0xFF) << 8 | (index & 0xFF).
    virtual void MoveCursorToItem(int group, int index);

    const std::vector<AREA_RECORD>& GetRecords() const { return m_Records; }
    void SetRecords(std::vector<AREA_RECORD> records) { m_Records = std::move(records); }

private:
    std::vector<AREA_RECORD> m_Records;
};


// Reads a whole member of the document's data archives. A member that cannot be read is
// shown in a message box in the script-error format; false then, `bytes` unchanged.
bool ReadDataMember(const std::string& name, std::vector<uint8_t>& bytes);
