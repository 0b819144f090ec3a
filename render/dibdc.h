// CDIBDC: the memory layer of kind 1, the kind that text and scaled pictures are drawn
// into. Its pixels live in memory exactly as CDIB's do; the text and scaling code
// reaches them through the layer like any other.
#pragma once

#include "render/memory_layer.h"

class CDIBDC : public CMemoryLayer {
public:
    ~CDIBDC() override = default;
    // The info header, then a zeroed picture of width × height pixels.
    void Create(int width, int height) override;
    int GetKind() override { return 1; }
};
