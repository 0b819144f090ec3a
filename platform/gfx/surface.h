// Surfaces and textures of the CPU device: 32-bit pixels (0xAARRGGBB, top row first)
// in memory. A texture has one level, whose surface holds its pixels; both survive a
// device reset, as managed resources do.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/gfx/d3d_defs.h"
#include "platform/gfx/gfx_object.h"
#include "platform/zeroed_pixels.h"

namespace plat::gfx {

// The description of a surface of the given format, usage, pool and size.
inline D3DSURFACE_DESC SurfaceDesc(D3DFORMAT format, uint32_t usage, D3DPOOL pool, uint32_t width, uint32_t height) {
    D3DSURFACE_DESC desc;
    desc.Format = format;
    desc.Usage = usage;
    desc.Pool = pool;
    desc.Width = width;
    desc.Height = height;
    return desc;
}

// Of one row: the texels [first, last) outside of which every texel has alpha 0.
struct AlphaSpan {
    int first = 0;
    int last = 0;
};

class Surface : public Object {
public:
    // Null when the size is not positive or the pixels cannot be had. Depth-stencil
    // surfaces keep no pixels (the device draws without a depth test).
    static Surface* Create(const D3DSURFACE_DESC& desc, bool lockable);

    HRESULT GetDesc(D3DSURFACE_DESC* desc);
    // Whole surface when rect is null. A second lock without an unlock, or a lock of a
    // surface that cannot be locked, is an invalid call.
    HRESULT LockRect(D3DLOCKED_RECT* locked, const plat::Rect* rect, uint32_t flags);
    HRESULT UnlockRect();

    // The device's own access. Writable access may change the pixels.
    uint32_t* Pixels() {
        spansValid_.store(false, std::memory_order_relaxed);
        return pixels_.data();
    }
    const uint32_t* Pixels() const { return pixels_.data(); }
    // The alpha span of every row, for a sprite to pass over what it would not change.
    // Made when first asked for and kept until the pixels may change (a lock, an unlock,
    // writable access); null while the surface is locked.
    const AlphaSpan* AlphaSpans() const;
    int Width() const { return static_cast<int>(desc_.Width); }
    int Height() const { return static_cast<int>(desc_.Height); }
    bool HasPixels() const { return !pixels_.empty(); }
    const D3DSURFACE_DESC& Desc() const { return desc_; }

private:
    Surface() = default;
    ~Surface() override = default;

    D3DSURFACE_DESC desc_;
    bool lockable_ = false;
    bool locked_ = false;
    mutable std::mutex lock_;
    ZeroedPixels pixels_;
    mutable std::vector<AlphaSpan> spans_;
    mutable std::atomic<bool> spansValid_{false};
};

class Texture : public Object {
public:
    // One level of A8R8G8B8 pixels, all transparent black. Null when the pixels cannot
    // be had.
    static Texture* Create(uint32_t width, uint32_t height, uint32_t usage, D3DFORMAT format, D3DPOOL pool);

    uint32_t GetLevelCount() { return 1; }
    HRESULT GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc);
    HRESULT LockRect(uint32_t level, D3DLOCKED_RECT* locked, const plat::Rect* rect, uint32_t flags);
    HRESULT UnlockRect(uint32_t level);
    // Adds a reference to the surface it gives.
    HRESULT GetSurfaceLevel(uint32_t level, Surface** surface);

    Surface* Level0() { return level0_; }

private:
    Texture() = default;
    ~Texture() override;

    Surface* level0_ = nullptr;
};

}  // namespace plat::gfx
