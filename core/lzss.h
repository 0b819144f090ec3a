// LZSS decompression of archive members: a 4096-byte ring that starts as zeros with its
// write index at 4078, one flag byte for every eight items (least significant bit
// first; a set bit is a literal byte, a clear bit a two-byte reference of a 12-bit ring
// position and a length of 3 to 18).
#pragma once

#include <cstddef>
#include <cstdint>

// Decodes `input` into `output` until the input is used up or the output is full. It
// never reads past the input and never writes past the output; output that the stream
// did not produce is zero-filled. Answers the count of bytes the stream produced, so a
// count below `outputSize` means the stream ended early.
size_t LzssDecode(const uint8_t* input, size_t inputSize, uint8_t* output, size_t outputSize);

// The most bytes that `inputSize` bytes of stream can produce (every item a reference
// of 18 bytes, and a last odd byte a literal); an unpacked size above it cannot be right,
// and every stream that yields its whole size is within it.
uint64_t LzssMaxOutput(uint64_t inputSize);
