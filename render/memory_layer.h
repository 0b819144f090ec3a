// What the two memory layers share: zeroed pixels in memory, rows stored bottom-up.
#pragma once

#include <memory>

#include "platform/zeroed_pixels.h"
#include "render/layer.h"

class CMemoryLayer : public ILayer {
public:
    void Destroy() override;
    // Row y of h starts (h - 1 - y) rows of stride bytes after the bits.
    int GetPixelOffset(int x, int y) override;
    // Minus the stride: the next row down lies lower in memory.
    int GetPitch() override;
    uint8_t* GetBits() override;
    void SetSize(int width, int height) override;

protected:
    // Fills the info header, drops the old pixels and allocates width × height zeroed
    // pixels. When they cannot be had (a negative size, or one whose byte count does not
    // fit a signed 32-bit offset, or no memory), throws CExecException(failureText) and
    // the layer is left without pixels.
    void CreatePixels(int width, int height, const char* failureText);

private:
    plat::ZeroedPixels m_Bits;
};
