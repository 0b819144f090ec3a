// The LZSS stream of an AKB picture: a 4096-byte ring that starts as zeros with its write
// position at 4078, one flag byte for every eight items (least significant bit first; a
// set bit is a literal byte, a clear bit a two-byte reference of a 12-bit ring position
// and a length of 3 to 18). The stream ends where its data ends.
//
// The archive reader's LzssDecode speaks the same stream but fills one contiguous buffer
// in a single call. A picture is decoded straight into the rows of a layer instead (rows
// run upwards with the layer's pitch and, for three-byte pixels, every fourth byte of the
// layer is left alone), so this decoder hands its output over in runs as it goes, in one
// pass over the stream: it never needs to know in advance how much the stream yields.
#pragma once

#include <cstddef>
#include <cstdint>

// Receives the decoded bytes in order, in runs of any length.
class IAkbOutput {
public:
    virtual ~IAkbOutput() = default;
    virtual void Put(const uint8_t* bytes, size_t count) = 0;
};

// Decodes the stream until its data ends or `limit` bytes have come out, and hands them
// to `output`; answers the count handed over. Reads only the stream's own bytes; a
// reference cut in half at the end yields nothing, and a reference to ring bytes that
// nothing has written yet reads zeros.
uint64_t AkbLzssDecode(const uint8_t* stream, size_t size, uint64_t limit, IAkbOutput& output);
