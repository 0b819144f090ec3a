// The reader of a RIFF/WAVE member: where its sample data lies and the first loop of its
// sampler chunk. The format chunk is not read: the streams play in their own format.
#pragma once

#include <cstdint>

#include "platform/file.h"

// The first loop record of a "smpl" chunk, as stored. Start and end count sample frames;
// start = -1 (0xFFFFFFFF) means no loop.
struct WAVE_LOOP {
    uint32_t identifier;
    uint32_t type;
    uint32_t start;
    uint32_t end;
    uint32_t fraction;
    uint32_t playCount;
};

struct WAVE_CHUNKS {
    uint32_t dataPosition = 0;  // file offset of the first sample byte
    uint32_t dataSize = 0;      // bytes of sample data, cut at the member's end
};

// Reads the member of `memberSize` bytes at `memberPosition` of `file`. Answers 0, or the
// stream error code: 20 not "RIFF", 21 not "WAVE", 19 no "data" chunk or an empty one.
// Nothing is read outside the member, and the chunk walk always moves forward. `loop`
// is written only when a "smpl" chunk with at least one whole loop record is found.
int ReadWaveChunks(const plat::File& file, uint32_t memberPosition, uint32_t memberSize, WAVE_CHUNKS* chunks,
                   WAVE_LOOP* loop);
