// How the raster operations reach pixels: locks in the right order, rectangles clipped
// to the layers, and one call per row with the row's first pixel. Only for the layer
// implementation files.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "render/layer.h"

static_assert(std::endian::native == std::endian::little, "pixels are 0xAARRGGBB read as little-endian words");

namespace layer_access {

inline uint32_t LoadPixel(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

inline void StorePixel(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

constexpr uint32_t kAlphaMask = 0xFF000000u;
constexpr uint32_t kColorMask = 0x00FFFFFFu;

// Holds one lock of a layer. Unlock() releases it on the normal path, where an
// unlock failure may propagate; the destructor releases it quietly while an exception
// unwinds.
class CLayerLock {
public:
    explicit CLayerLock(ILayer& layer) : m_Layer(&layer) { layer.Lock(); }
    ~CLayerLock() {
        if (m_Layer) {
            try {
                m_Layer->Unlock();
            } catch (...) {
            }
        }
    }
    CLayerLock(const CLayerLock&) = delete;
    CLayerLock& operator=(const CLayerLock&) = delete;

    void Unlock() {
        ILayer* layer = m_Layer;
        m_Layer = nullptr;
        layer->Unlock();
    }

private:
    ILayer* m_Layer;
};

// A rectangle after clipping: the start in the target and in the source, and its size.
struct CLIPPED_RECT {
    int x, y, sx, sy, width, height;
};

// Clips (x, y, width, height) of the target and the same-sized rectangle at (sx, sy) of
// the source to both layers, and to `second` too when given (a layer read at the
// target's coordinates); false when nothing is left. The layers must be locked.
bool ClipToLayers(ILayer& target, ILayer& source, int x, int y, int width, int height, int sx, int sy,
                  CLIPPED_RECT& out, ILayer* second = nullptr);
// The same for a single layer.
bool ClipToLayer(ILayer& layer, int x, int y, int width, int height, CLIPPED_RECT& out);

// Address of the rectangle's first pixel; the layer must be locked.
inline uint8_t* FirstPixel(ILayer& layer, int x, int y) { return layer.GetBits() + layer.GetPixelOffset(x, y); }

// Runs rowFn(target row, source row, pixel count) over the clipped rectangle of a source
// operation, with the locks the operation needs.
template <class RowFn>
void ForEachSourceRow(ILayer& target, int x, int y, int width, int height, ILayer* source, int sx, int sy,
                      RowFn&& rowFn) {
    if (width < 1 || height < 1 || source == nullptr) return;
    CLayerLock targetLock(target);
    CLayerLock sourceLock(*source);
    CLIPPED_RECT r;
    if (ClipToLayers(target, *source, x, y, width, height, sx, sy, r)) {
        uint8_t* d = FirstPixel(target, r.x, r.y);
        const uint8_t* s = FirstPixel(*source, r.sx, r.sy);
        const ptrdiff_t dPitch = target.GetPitch();
        const ptrdiff_t sPitch = source->GetPitch();
        for (int j = 0; j < r.height; ++j) rowFn(d + j * dPitch, s + j * sPitch, r.width);
    }
    sourceLock.Unlock();
    targetLock.Unlock();
}

// Runs rowFn(row, pixel count) over the clipped rectangle of a single-layer operation.
template <class RowFn>
void ForEachRow(ILayer& layer, int x, int y, int width, int height, RowFn&& rowFn) {
    if (width < 1 || height < 1) return;
    CLayerLock lock(layer);
    CLIPPED_RECT r;
    if (ClipToLayer(layer, x, y, width, height, r)) {
        uint8_t* d = FirstPixel(layer, r.x, r.y);
        const ptrdiff_t pitch = layer.GetPitch();
        for (int j = 0; j < r.height; ++j) rowFn(d + j * pitch, r.width);
    }
    lock.Unlock();
}

// Runs pixelFn(target pixel, source pixel) for every pixel of a source operation.
template <class PixelFn>
void ForEachSourcePixel(ILayer& target, int x, int y, int width, int height, ILayer* source, int sx, int sy,
                        PixelFn&& pixelFn) {
    ForEachSourceRow(target, x, y, width, height, source, sx, sy, [&](uint8_t* d, const uint8_t* s, int n) {
        for (int i = 0; i < n; ++i) pixelFn(d + 4 * i, s + 4 * i);
    });
}

// Runs pixelFn(pixel) for every pixel of a single-layer operation.
template <class PixelFn>
void ForEachPixel(ILayer& layer, int x, int y, int width, int height, PixelFn&& pixelFn) {
    ForEachRow(layer, x, y, width, height, [&](uint8_t* d, int n) {
        for (int i = 0; i < n; ++i) pixelFn(d + 4 * i);
    });
}

}  // namespace layer_access
