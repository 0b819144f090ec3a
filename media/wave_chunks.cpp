/*
 * Walks the chunks of a RIFF member that lies inside a larger file and answers with absolute file
 * offsets, so the caller can read the samples without the archive. Each read is bounded by
 * ReadExact: a header or loop record that crosses its limit is left out. The walk runs on to the
 * end of the form, so a later data or sampler chunk replaces what an earlier one set.
 */
#include "media/wave_chunks.h"

#include <algorithm>
#include <cstring>

namespace {

// The top byte is widened before its shift, because 0x80 or more shifted by 24 does not fit a
// signed int.
uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

// Reads exactly n bytes at `offset`, all of them inside [.., end).
bool ReadExact(const plat::File& file, uint64_t offset, uint64_t end, void* out, uint32_t n) {
    if (offset + n > end) return false;
    return file.ReadAt(out, n, offset) == static_cast<int64_t>(n);
}

constexpr uint32_t kSmplHeader = 36;
constexpr uint32_t kLoopRecord = 24;

}  // namespace

int ReadWaveChunks(const plat::File& file, uint32_t memberPosition, uint32_t memberSize, WAVE_CHUNKS* chunks,
                   WAVE_LOOP* loop) {
    *chunks = WAVE_CHUNKS{};
    const uint64_t memberEnd = static_cast<uint64_t>(memberPosition) + memberSize;
    uint8_t header[12];
    if (!ReadExact(file, memberPosition, memberEnd, header, sizeof header) || std::memcmp(header, "RIFF", 4) != 0)
        return 20;
    if (std::memcmp(header + 8, "WAVE", 4) != 0) return 21;

    // Positions are 64-bit so that no size in the file can wrap them round.
    const uint64_t formEnd = std::min<uint64_t>(memberPosition + 8ull + U32(header + 4), memberEnd);
    for (uint64_t chunk = memberPosition + 12ull; chunk + 8 <= formEnd;) {
        uint8_t ch[8];
        if (!ReadExact(file, chunk, formEnd, ch, sizeof ch)) break;
        const uint32_t size = U32(ch + 4);
        const uint64_t body = chunk + 8;
        if (std::memcmp(ch, "data", 4) == 0) {
            chunks->dataPosition = static_cast<uint32_t>(body);
            // The size is cut at the member's end, not the form's: a claimed 5000 with 3000 bytes
            // left gives 3000.
            chunks->dataSize = static_cast<uint32_t>(std::min<uint64_t>(size, memberEnd - body));
        } else if (std::memcmp(ch, "smpl", 4) == 0) {
            const uint64_t bodyEnd = std::min<uint64_t>(body + size, formEnd);
            uint8_t smpl[kSmplHeader];
            uint8_t record[kLoopRecord];
            // With a loop count of zero, or a record cut by the chunk's end, the caller's loop
            // stays as it was.
            if (ReadExact(file, body, bodyEnd, smpl, kSmplHeader) && U32(smpl + 28) != 0 &&
                ReadExact(file, body + kSmplHeader, bodyEnd, record, kLoopRecord)) {
                uint32_t* fields[] = {&loop->identifier, &loop->type, &loop->start,
                                      &loop->end,        &loop->fraction, &loop->playCount};
                for (int i = 0; i < 6; ++i) *fields[i] = U32(record + 4 * i);
            }
        }
        // Bodies are padded to even length: 5 bytes at 100 put the next header at 106.
        chunk = body + size + (size & 1);
    }
    if (chunks->dataPosition == 0 || chunks->dataSize == 0) return 19;
    return 0;
}
