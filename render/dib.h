// CDIB: a memory layer whose pixels live in a heap block (kind 0).
#pragma once

#include "render/memory_layer.h"

class CDIB : public CMemoryLayer {
public:
    ~CDIB() override = default;
    // The info header, then a zeroed block of width × height pixels.
    void Create(int width, int height) override;
    int GetKind() override { return 0; }
};
