/*
 * Draws a movie's 32-bit frames into a sprite and has the screen redrawn. DoRenderSample takes
 * each frame through the steps: accept a pending swap, step the fade and measure the target, scale
 * if the sizes differ, look the target up again and copy. RenderLock covers the work on the target
 * there, while m_SwapLock covers the target pointers and fade steps shared with the main thread.
 * Where both are held, RenderLock is taken first. SetMediaType must have stored the format before
 * a frame arrives, because the row arithmetic depends on it.
 */
#include "script/video_render.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/render_control.h"
#include "frame/pelmor_view.h"
#include "platform/stretch_blt.h"
#include "render/layer.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"

namespace {

// The document's sprite layer 0, where movies play unless told otherwise; only a texture
// sprite takes the frames. Called under RenderLock, under which the document changes its
// sprite layers.
CSpriteTexture* ScreenLayer() {
    // The result is null without a document, without a layer 0, or when that layer is another kind
    // of sprite.
    CPelmorDoc* doc = FindDocument();
    return doc ? dynamic_cast<CSpriteTexture*>(doc->FindSpriteLayer(0)) : nullptr;
}

// The picture size a layer stands for (a texture may be larger than asked for).
void LayerSize(ILayer* layer, int* width, int* height) {
    // A negative biHeight marks a picture stored from the top down: -720 stands for 720 rows.
    const BITMAPINFOHEADER& h = layer->GetInfoHeader();
    *width = h.biWidth;
    *height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
}

// Row y (from the top) of a frame whose rows are stored bottom-up.
const uint8_t* FrameRow(const MEDIA_SAMPLE& sample, const BITMAPINFOHEADER& format, int y) {
    // Rows are padded to a multiple of 4 bytes. With a height of 480, y = 0 is stored row 479 and
    // y = 479 is stored row 0, so the height must be positive.
    const size_t stride = (static_cast<size_t>(format.biBitCount / 8) * static_cast<size_t>(format.biWidth) + 3) & ~size_t{3};
    return sample.data + static_cast<size_t>(format.biHeight - 1 - y) * stride;
}

}  // namespace

CVideoRender::CVideoRender(CSpriteTexture* target, int fadeStep) : m_Target(target), m_FadeStep(fadeStep) {
    if (CPelmorView* view = FindView()) m_MainWindow = view->GetHandle();
}

HRESULT CVideoRender::CheckMediaType(const AM_MEDIA_TYPE& type) {
    if (type.formattype != FORMAT_VideoInfo || type.majortype != MEDIATYPE_Video ||
        type.subtype != MEDIASUBTYPE_RGB32 || type.bmiHeader.biBitCount != 32 || type.bmiHeader.biCompression != BI_RGB)
        return VFW_E_TYPE_NOT_ACCEPTED;
    return S_OK;
}

HRESULT CVideoRender::SetMediaType(const AM_MEDIA_TYPE& type) {
    // Refusing heights below 1 also keeps out top-down frames, whose negative height FrameRow
    // could not handle.
    if (FAILED(CheckMediaType(type)) || type.bmiHeader.biWidth < 1 || type.bmiHeader.biHeight < 1)
        return VFW_E_TYPE_NOT_ACCEPTED;
    m_VideoFormat = type.bmiHeader;
    return S_OK;
}

// CopyInto reads both fields on the streaming thread without a lock, so they must be settled
// before frames flow.
void CVideoRender::SetCopyMode(int mode, const uint8_t key[4]) {
    m_CopyMode = mode;
    std::memcpy(m_CopyKey, key, sizeof m_CopyKey);
}

// The flag is raised under the same lock that guards the new values, so the streaming thread
// cannot take half of them. A second call before the next frame replaces the first.
void CVideoRender::SetSwap(CSpriteTexture* next, int nextFadeStep) {
    std::lock_guard<std::mutex> lock(m_SwapLock);
    m_NextTarget = next;
    m_NextFadeStep = nextFadeStep;
    m_Flags.fetch_or(FLAG_SWAP);
}

CSpriteTexture* CVideoRender::GetTarget() {
    std::lock_guard<std::mutex> lock(m_SwapLock);
    return m_Target;
}

int CVideoRender::GetFadeStep() {
    std::lock_guard<std::mutex> lock(m_SwapLock);
    return m_FadeStep;
}

// Call it under RenderLock, which ScreenLayer needs. The swap lock is already released again when
// GetTarget returns.
CSpriteTexture* CVideoRender::CurrentTarget() {
    CSpriteTexture* target = GetTarget();
    return target ? target : ScreenLayer();
}

// The window is asked for its state only after IsWindow has accepted the pointer.
bool CVideoRender::IsMinimised() const { return plat::Window::IsWindow(m_MainWindow) && m_MainWindow->IsMinimized(); }

// Adds the step to the alpha once per frame: negative fades out, positive fades in, 0 does
// nothing. The target is passed in because m_SwapLock is not recursive and GetTarget would take it
// again.
void CVideoRender::FadeStep(CSpriteTexture* target) {
    std::lock_guard<std::mutex> lock(m_SwapLock);
    int f = m_FadeStep;
    if (f < 0) {
        // The end is noticed one frame late: alpha 10 with step -16 is clamped to 0, and the next
        // frame finds 0 and clears the step. No target counts as faded out.
        int alpha = target ? target->GetAlpha() : 0;
        if (alpha != 0) {
            target->SetVisible(1);
            target->SetAlpha(std::max(alpha + f, 0));
        } else {
            f = 0;
        }
    }
    if (f > 0) {
        // Likewise 250 with step 16 stops at 255, and the following frame ends the fade. No target
        // counts as fully opaque.
        int alpha = target ? target->GetAlpha() : 255;
        if (alpha == 255)
            f = 0;
        else
            target->SetAlpha(std::min(alpha + f, 255));
        // The fade has ended: the movie goes on in the screen layer.
        if (f == 0) m_Target = nullptr;
    }
    m_FadeStep = f;
}

HRESULT CVideoRender::DoRenderSample(const MEDIA_SAMPLE& sample) {
    // The flag is tested without the lock to keep ordinary frames cheap, but cleared under it, so
    // a new SetSwap cannot be lost. The swap leaves the former target in m_NextTarget.
    if (m_Flags.load() & FLAG_SWAP) {
        std::lock_guard<std::mutex> lock(m_SwapLock);
        std::swap(m_Target, m_NextTarget);
        m_FadeStep = m_NextFadeStep;
        m_Flags.fetch_and(~FLAG_SWAP);
    }
    IRenderControl* control = GetRenderControl();
    ICriticalSection* renderLock = control ? control->GetRenderLock() : nullptr;
    int width = 0, height = 0;
    {
        // Sprite layer 0 may be replaced between frames: it is looked up under the lock
        // that its changes take.
        CCriticalSectionLock lock(renderLock);
        CSpriteTexture* target = CurrentTarget();
        FadeStep(target);
        if (target) LayerSize(target, &width, &height);
    }
    // The swap and the fade step are already done, so cross-fades advance even when the picture
    // itself is skipped.
    if (IsMinimised()) return S_OK;
    const uint32_t flags = m_Flags.load();
    // Nothing is drawn until the player has armed the renderer. After that FLAG_DRAW overrides
    // FLAG_OFF: 0x4 and 0x7 draw, 0x6 does not.
    if (!(flags & FLAG_ARMED) || ((flags & FLAG_OFF) && !(flags & FLAG_DRAW))) return S_OK;
    if (!control || !sample.data || width < 1 || height < 1) return S_OK;

    const bool scaled = width != m_VideoFormat.biWidth || height != m_VideoFormat.biHeight;
    if (scaled) PrepareScaled(sample, width, height);
    {
        CCriticalSectionLock lock(renderLock);
        // Looked up again because the lock was released in between and because FadeStep may just
        // have handed the movie over to the screen layer.
        CSpriteTexture* target = CurrentTarget();
        int w = 0, h = 0;
        if (target) LayerSize(target, &w, &h);
        // A target that changed size meanwhile waits for the next frame.
        if (target && w == width && h == height) CopyInto(sample, target, scaled);
    }
    control->RedrawNow();
    return S_OK;
}

// Takes no lock and checks no flags; the target must not be null, and the video format must be
// set.
void CVideoRender::DrawFrame(const MEDIA_SAMPLE& sample, ILayer* target) {
    int width = 0, height = 0;
    LayerSize(target, &width, &height);
    const bool scaled = width != m_VideoFormat.biWidth || height != m_VideoFormat.biHeight;
    if (scaled) PrepareScaled(sample, width, height);
    CopyInto(sample, target, scaled);
}

// Records the size along with the pixels, since CopyInto takes its row length and count from
// there. A 640 x 360 target needs 921600 bytes.
void CVideoRender::PrepareScaled(const MEDIA_SAMPLE& sample, int width, int height) {
    m_Scaled.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    m_ScaledWidth = width, m_ScaledHeight = height;
    const int stride = (m_VideoFormat.biWidth * 4 + 3) & ~3;
    // The frame's rows are bottom-up: its top row is the last in memory.
    plat::PixelRect source{const_cast<uint8_t*>(FrameRow(sample, m_VideoFormat, 0)), -stride, m_VideoFormat.biWidth,
                           m_VideoFormat.biHeight};
    plat::PixelRect scaled{m_Scaled.data(), width * 4, width, height};
    plat::StretchHalftone(scaled, source, true);
}

void CVideoRender::CopyInto(const MEDIA_SAMPLE& sample, ILayer* layer, bool scaled) {
    layer->Lock();
    uint8_t* bits = layer->GetBits();
    if (!bits) {
        layer->Unlock();
        return;
    }
    const int pitch = layer->GetPitch();
    // Rows are reached from the top-left pixel by a signed pitch, so layers stored in either
    // direction work.
    uint8_t* row0 = bits + layer->GetPixelOffset(0, 0);
    if (scaled) {
        // The copy mode does not apply to a scaled picture.
        for (int y = 0; y < m_ScaledHeight; ++y)
            std::memcpy(row0 + static_cast<ptrdiff_t>(y) * pitch,
                        m_Scaled.data() + static_cast<size_t>(y) * static_cast<size_t>(m_ScaledWidth) * 4,
                        static_cast<size_t>(m_ScaledWidth) * 4);
        layer->Unlock();
        return;
    }
    // An unscaled frame has exactly the layer's size, so the frame's own dimensions keep the
    // writes inside the layer.
    const int width = m_VideoFormat.biWidth;
    for (int y = 0; y < m_VideoFormat.biHeight; ++y) {
        const uint8_t* in = FrameRow(sample, m_VideoFormat, y);
        uint8_t* out = row0 + static_cast<ptrdiff_t>(y) * pitch;
        switch (m_CopyMode) {
            case COPY_OPAQUE:
                for (int x = 0; x < width; ++x) {
                    uint32_t pixel;
                    std::memcpy(&pixel, in + x * 4, 4);
                    // Sets the fourth byte, the alpha, to 255 whatever the frame holds there:
                    // 0x00123456 becomes 0xFF123456.
                    pixel |= 0xFF000000u;
                    std::memcpy(out + x * 4, &pixel, 4);
                }
                break;
            case COPY_ALPHA_FROM_GREEN:
                // Only the alpha byte is written, so the layer keeps its colours and the movie
                // acts as a mask.
                for (int x = 0; x < width; ++x) out[x * 4 + 3] = in[x * 4 + 1];
                break;
            case COPY_ALPHA_FROM_MEAN:
                for (int x = 0; x < width; ++x) {
                    const uint8_t* p = in + x * 4;
                    // Pixels darker than the threshold take the key's colour but keep their own
                    // mean as alpha: (30, 60, 90) has mean 60, so with threshold 64 it gets the
                    // key colour and alpha 60.
                    const int mean = (p[0] + p[1] + p[2]) / 3;
                    const uint8_t* colour = mean < m_CopyKey[3] ? m_CopyKey : p;
                    out[x * 4] = colour[0], out[x * 4 + 1] = colour[1], out[x * 4 + 2] = colour[2];
                    out[x * 4 + 3] = static_cast<uint8_t>(mean);
                }
                break;
            // Any other mode leaves the layer's pixels as they are.
            default: break;
        }
    }
    layer->Unlock();
}
