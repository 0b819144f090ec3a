/*
 * Creates 32-bit pixel surfaces and one-level textures, lends out their memory through locks, and
 * works out which part of each row is not fully transparent. A texture forwards its level calls to
 * the one surface it owns and refuses levels other than 0. Lock state and the cached spans share
 * one mutex, and locking discards the spans because the caller may then write pixels.
 */
#include "platform/gfx/surface.h"

#include <new>

namespace plat::gfx {

namespace {
// Larger than any picture of the game; keeps a bad size from asking for gigabytes.
constexpr uint32_t kMaxSide = 16384;
}  // namespace

Surface* Surface::Create(const D3DSURFACE_DESC& desc, bool lockable) {
    // The upper bound also keeps later arithmetic in range: sides fit an int, and the largest
    // pitch is 16384 * 4 = 65536 bytes.
    if (desc.Width == 0 || desc.Height == 0 || desc.Width > kMaxSide || desc.Height > kMaxSide) return nullptr;
    Surface* s = new (std::nothrow) Surface();
    if (!s) return nullptr;
    s->desc_ = desc;
    s->lockable_ = lockable;
    // A depth-stencil surface is still created successfully, but with no pixels, so LockRect and
    // AlphaSpans refuse it.
    if (!(desc.Usage & D3DUSAGE_DEPTHSTENCIL)) {
        // Fresh pages are zero already: nothing is written until the surface is drawn.
        if (!s->pixels_.Allocate(static_cast<size_t>(desc.Width) * desc.Height)) {
            s->Release();
            return nullptr;
        }
    }
    return s;
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const plat::Rect* rect, uint32_t flags) {
    (void)flags;
    if (!locked || !lockable_ || pixels_.empty()) return D3DERR_INVALIDCALL;
    std::lock_guard<std::mutex> guard(lock_);
    if (locked_) return D3DERR_INVALIDCALL;
    int x = 0, y = 0;
    if (rect) {
        // A rectangle that is empty or reaches outside the surface is refused, not clipped, and
        // the surface stays unlocked.
        if (rect->left < 0 || rect->top < 0 || rect->right > Width() || rect->bottom > Height() ||
            rect->left >= rect->right || rect->top >= rect->bottom)
            return D3DERR_INVALIDCALL;
        x = rect->left;
        y = rect->top;
    }
    locked_ = true;
    spansValid_ = false;
    // The pitch is that of the full surface row even for a partial lock. At width 256, a rectangle
    // starting at (3, 2) gets pitch 1024 and a pointer to pixel 2 * 256 + 3 = 515.
    locked->Pitch = static_cast<int32_t>(desc_.Width * 4);
    locked->pBits = pixels_.data() + static_cast<size_t>(y) * desc_.Width + x;
    return D3D_OK;
}

HRESULT Surface::UnlockRect() {
    std::lock_guard<std::mutex> guard(lock_);
    if (!locked_) return D3DERR_INVALIDCALL;
    locked_ = false;
    spansValid_ = false;
    return D3D_OK;
}

const AlphaSpan* Surface::AlphaSpans() const {
    std::lock_guard<std::mutex> guard(lock_);
    if (locked_ || pixels_.empty()) return nullptr;
    if (spansValid_.load(std::memory_order_relaxed)) return spans_.data();
    const int w = Width(), h = Height();
    spans_.resize(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = pixels_.data() + static_cast<size_t>(y) * w;
        // Row alphas 0, 0, 255, 0, 9, 0 give [2, 5): transparent texels inside the span stay in
        // it. A fully transparent row gives the empty span [w, w), since the second loop stops at
        // first.
        int first = 0, last = w;
        while (first < w && (row[first] >> 24) == 0) ++first;
        while (last > first && (row[last - 1] >> 24) == 0) --last;
        spans_[y] = {first, last};
    }
    spansValid_.store(true, std::memory_order_relaxed);
    return spans_.data();
}

Texture* Texture::Create(uint32_t width, uint32_t height, uint32_t usage, D3DFORMAT format, D3DPOOL pool) {
    Surface* level = Surface::Create(SurfaceDesc(format, usage, pool, width, height), true);
    if (!level) return nullptr;
    Texture* t = new (std::nothrow) Texture();
    if (!t) {
        level->Release();
        return nullptr;
    }
    // The texture takes over the reference from Create without adding one, and its destructor
    // releases it.
    t->level0_ = level;
    return t;
}

Texture::~Texture() {
    if (level0_) level0_->Release();
}

HRESULT Texture::GetLevelDesc(uint32_t level, D3DSURFACE_DESC* desc) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level0_->GetDesc(desc);
}

HRESULT Texture::LockRect(uint32_t level, D3DLOCKED_RECT* locked, const plat::Rect* rect, uint32_t flags) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level0_->LockRect(locked, rect, flags);
}

HRESULT Texture::UnlockRect(uint32_t level) {
    if (level != 0) return D3DERR_INVALIDCALL;
    return level0_->UnlockRect();
}

HRESULT Texture::GetSurfaceLevel(uint32_t level, Surface** surface) {
    if (level != 0 || !surface) return D3DERR_INVALIDCALL;
    // This reference belongs to the caller, who must release it; it lets the surface outlive the
    // texture.
    level0_->AddRef();
    *surface = level0_;
    return D3D_OK;
}

}  // namespace plat::gfx
