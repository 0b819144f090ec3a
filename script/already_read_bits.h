// The already-read record: one bit per message id, set once the message has been shown
// and tested by the read skip. Bit n is bit 0x80 >> (n mod 8) of byte n div 8 (the most
// significant bit first), which is also how "%sonemes.dat" holds it.
#pragma once

#include <cstdint>
#include <vector>

class CAlreadyReadBits {
public:
    // (n + 7) div 8 bytes: the bytes up to the new size are kept, new ones are 0. A
    // negative n empties the record.
    void Resize(int32_t n);
    // Every bit 0; the size stays.
    void ClearAll();
    // A bit beyond the record is not touched: that is shown with the message id, the
    // current script's name and line, and Test then answers false (unread).
    void Set(uint32_t n);
    bool Test(uint32_t n) const;

    bool Empty() const { return m_Bytes.empty(); }
    std::vector<uint8_t>& GetBytes() { return m_Bytes; }
    const std::vector<uint8_t>& GetBytes() const { return m_Bytes; }

private:
    std::vector<uint8_t> m_Bytes;
};
