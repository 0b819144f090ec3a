/*
 * Turns save-slot records into packed little-endian bytes and back, and edits them in place in the
 * byte vector that the table refers to. Get and Set go through Read and Write, while IsUsed and
 * CopyRecord work on the raw bytes. The table keeps no copy and tests the vector's size on each
 * access, so a short vector reads as empty and is left unchanged. Comment text passes through
 * CutShiftJis both when stored and when read.
 */
#include "screens/save_slot_table.h"

#include <algorithm>
#include <cstring>

#include "platform/sjis.h"

using namespace save_slots;

namespace {

// Built byte by byte because the fields lie at odd offsets such as 5687; bytes E8 07 give 0x07E8,
// 2024.
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

void WriteU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

std::string CutShiftJis(const std::string& text, size_t limit) {
    size_t end = 0;
    while (end < text.size() && text[end] != '\0') {
        // A lead byte with nothing after it, or a zero, counts as a single byte, so the scan
        // cannot step over the terminator.
        const bool pair = plat::IsSjisLeadByte(static_cast<unsigned char>(text[end])) && end + 1 < text.size() &&
                          text[end + 1] != '\0';
        const size_t length = pair ? 2 : 1;
        // With limit 32, a pair starting at byte 31 is dropped whole and 31 bytes remain.
        if (end + length > limit) break;
        end += length;
    }
    return text.substr(0, end);
}

std::string SAVE_SLOT_HEADER::GetComment() const {
    return CutShiftJis(std::string(reinterpret_cast<const char*>(comment.data()), comment.size()), kMaxCommentLength);
}

void SAVE_SLOT_HEADER::SetComment(const std::string& text) {
    comment.fill(0);
    const std::string cut = CutShiftJis(text, kMaxCommentLength);
    std::memcpy(comment.data(), cut.data(), cut.size());
}

SAVE_SLOT_HEADER SAVE_SLOT_HEADER::Read(const uint8_t* bytes) {
    SAVE_SLOT_HEADER r;
    // Fields are read one by one at packed offsets, since the struct in memory may contain
    // padding; Write must use the same offsets.
    r.used = bytes[0];
    r.year = ReadU16(bytes + 1);
    r.month = ReadU16(bytes + 3);
    r.day = ReadU16(bytes + 5);
    r.hour = ReadU16(bytes + 7);
    r.minute = ReadU16(bytes + 9);
    r.second = ReadU16(bytes + 11);
    std::memcpy(r.comment.data(), bytes + 13, kCommentField);
    return r;
}

void SAVE_SLOT_HEADER::Write(uint8_t* bytes) const {
    bytes[0] = used;
    WriteU16(bytes + 1, year);
    WriteU16(bytes + 3, month);
    WriteU16(bytes + 5, day);
    WriteU16(bytes + 7, hour);
    WriteU16(bytes + 9, minute);
    WriteU16(bytes + 11, second);
    std::memcpy(bytes + 13, comment.data(), kCommentField);
}

SAVE_SLOT_HEADER CSaveSlotTable::Get(unsigned slot) const {
    if (slot >= kSlotCount || m_Data.size() < kTableSize) return {};
    return SAVE_SLOT_HEADER::Read(m_Data.data() + kRecordSize * slot);
}

void CSaveSlotTable::Set(unsigned slot, const SAVE_SLOT_HEADER& record) {
    if (slot >= kSlotCount || m_Data.size() < kTableSize) return;
    record.Write(m_Data.data() + kRecordSize * slot);
}

bool CSaveSlotTable::IsUsed(unsigned slot) const {
    return slot < kSlotCount && m_Data.size() >= kTableSize && m_Data[kRecordSize * slot] != 0;
}

void CSaveSlotTable::CopyRecord(unsigned to, unsigned from) {
    if (to >= kSlotCount || from >= kSlotCount || m_Data.size() < kTableSize) return;
    // memmove also allows `to` and `from` to be the same slot.
    std::memmove(m_Data.data() + kRecordSize * to, m_Data.data() + kRecordSize * from, kRecordSize);
}

bool CSaveSlotTable::AnyUsed(unsigned first, unsigned end) const {
    for (unsigned slot = first; slot < end; ++slot)
        if (IsUsed(slot)) return true;
    return false;
}

uint16_t CSaveSlotTable::GetWord(size_t offset) const {
    return m_Data.size() >= kTableSize ? ReadU16(m_Data.data() + offset) : 0;
}

void CSaveSlotTable::SetWord(size_t offset, uint16_t value) {
    if (m_Data.size() >= kTableSize) WriteU16(m_Data.data() + offset, value);
}
