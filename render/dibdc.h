// CDIBDC: the memory layer of kind 1, the kind that text and scaled pictures are drawn
// into. Its pixels live in memory exactly as CDIB's do; it adds a device context that
// carries the font and the drawing settings of the code that draws into it.
#pragma once

#include "render/memory_layer.h"

class CDIBDC : public CMemoryLayer {
public:
    ~CDIBDC() override = default;
    // The info header, then a zeroed picture of width × height pixels.
    void Create(int width, int height) override;
    int GetKind() override { return 1; }
    plat::DeviceContext* GetDC() override { return GetBits() ? &m_DC : nullptr; }
    // Drops the pixels and forgets the selected font and the settings.
    void Destroy() override;

private:
    plat::DeviceContext m_DC;
};
