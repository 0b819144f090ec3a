// The save-slot table: what every save slot holds, kept at the start of the system data
// (the temp bytes of the flag store, stored in flag file 0) and used there in place.
//
// Bytes 0-5686 are 121 records of 47 bytes, slot i at 47 × i; then the last manual slot
// (u16 at 5687), the continue slot (u16 at 5689) and a reserved word (5691); 5693 bytes.
// A record is, little-endian and unpadded: used (u8), year, month, day, hour, minute and
// second of the local time of the save (u16 each), and a 34-byte Shift-JIS comment,
// zero-terminated, at most 32 bytes of text, zeros after the terminator.
//
// Slots 0-99 are numbered saves, 100-109 quick saves (100 the newest), 110-119 automatic
// saves (110 the newest); slot 120 is the scene skip's hidden save, whose record is
// never written. The files of slot s carry the number s + 1 (0 is the system file).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace save_slots {
constexpr unsigned kSlotCount = 121;
constexpr unsigned kFirstQuickSlot = 100;
constexpr unsigned kFirstAutoSlot = 110;
constexpr unsigned kSceneSkipSlot = 120;
// The slots that a continue or the last manual save may name.
constexpr unsigned kSavedSlotEnd = 120;
constexpr size_t kRecordSize = 47;
constexpr size_t kLastManualOffset = 5687;
constexpr size_t kContinueOffset = 5689;
constexpr size_t kTableSize = 5693;
constexpr size_t kCommentField = 34;
constexpr size_t kMaxCommentLength = 32;

// The file number of a slot's files.
constexpr unsigned FileNumber(unsigned slot) { return slot + 1; }
}  // namespace save_slots

struct SAVE_SLOT_HEADER {
    uint8_t used = 0;
    uint16_t year = 0;
    uint16_t month = 0;
    uint16_t day = 0;
    uint16_t hour = 0;
    uint16_t minute = 0;
    uint16_t second = 0;
    std::array<uint8_t, save_slots::kCommentField> comment{};

    // The comment's text: up to its terminator within the field, cut to 32 bytes where
    // a character ends.
    std::string GetComment() const;
    // The field zeroed, then the text copied, cut the same way.
    void SetComment(const std::string& text);

    static SAVE_SLOT_HEADER Read(const uint8_t* bytes);
    void Write(uint8_t* bytes) const;
};

// At most `limit` bytes of the text, up to its first zero byte, ending where a character
// ends (a double-byte character is kept whole or not at all).
std::string CutShiftJis(const std::string& text, size_t limit);

// The table over the system data. The caller makes sure the system data holds the whole
// table (kTableSize bytes); slots outside 0-120 read as empty and are never written. The
// two words hold whatever the file gave: a slot they name is one only below
// kSavedSlotEnd, which their users check.
class CSaveSlotTable {
public:
    explicit CSaveSlotTable(std::vector<uint8_t>& systemData) : m_Data(systemData) {}

    SAVE_SLOT_HEADER Get(unsigned slot) const;
    void Set(unsigned slot, const SAVE_SLOT_HEADER& record);
    bool IsUsed(unsigned slot) const;
    // Record `to` := record `from`, all 47 bytes.
    void CopyRecord(unsigned to, unsigned from);
    // Whether any slot of [first, end) is used.
    bool AnyUsed(unsigned first, unsigned end) const;

    uint16_t GetLastManualSlot() const { return GetWord(save_slots::kLastManualOffset); }
    void SetLastManualSlot(uint16_t slot) { SetWord(save_slots::kLastManualOffset, slot); }
    uint16_t GetContinueSlot() const { return GetWord(save_slots::kContinueOffset); }
    void SetContinueSlot(uint16_t slot) { SetWord(save_slots::kContinueOffset, slot); }

private:
    uint16_t GetWord(size_t offset) const;
    void SetWord(size_t offset, uint16_t value);

    std::vector<uint8_t>& m_Data;
};
