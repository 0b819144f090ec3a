// CVideoRender: the movie graphs' video renderer. It takes 32-bit frames, copies each
// one into a sprite (the movie's target; by default the document's sprite layer 0,
// looked up afresh for every frame), scaling with the half-tone stretch when the video
// and the target differ in size, and redraws the screen. Per frame it can also step the
// target's alpha, which the movie pair uses for cross-fades.
//
// Frames arrive on the graph's streaming thread. The picture is prepared (scaled) there
// without any lock; only the copy into the target and the target's lookup happen under
// RenderLock. The movie pair hands over the next target and fade step from the main
// thread through a small lock of the renderer's own.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/movie/movie_filters.h"
#include "platform/window.h"

class CSpriteTexture;
class ILayer;

class CVideoRender : public plat::movie::IVideoRenderer {
public:
    enum : uint32_t {
        FLAG_DRAW = 0x1,    // draw frames
        FLAG_OFF = 0x2,     // frames are switched off ("/Config/Movie/Play" = 0)
        FLAG_ARMED = 0x4,   // set by every play and stop of the player
        FLAG_SWAP = 0x8,    // take the next target on the next frame
    };
    enum CopyMode : int {
        COPY_OPAQUE = 0,
        COPY_ALPHA_FROM_GREEN = 1,
        COPY_ALPHA_FROM_MEAN = 2,
    };

    // `target` null: the document's sprite layer 0.
    CVideoRender(CSpriteTexture* target, int fadeStep);
    ~CVideoRender() override = default;

    // Accepts exactly uncompressed 32-bit RGB frames.
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT DoRenderSample(const MEDIA_SAMPLE& sample) override;

    // Before the graph connects: copy mode and key (blue, green, red, threshold).
    void SetCopyMode(int mode, const uint8_t key[4]);
    void AddFlags(uint32_t bits) { m_Flags.fetch_or(bits); }
    uint32_t GetFlags() const { return m_Flags.load(); }
    // From the main thread while frames arrive: on the next frame the target becomes
    // `next` (null: sprite layer 0) with the fade step, and the target before it becomes
    // the next one.
    void SetSwap(CSpriteTexture* next, int nextFadeStep);

    // The streaming thread's state, for the movie pair and tests: the explicit target
    // (null while it is sprite layer 0) and the fade step.
    CSpriteTexture* GetTarget();
    int GetFadeStep();
    const BITMAPINFOHEADER& GetVideoFormat() const { return m_VideoFormat; }

    // The frame drawn into a layer of the target's size, as the renderer does after its
    // fade step (for tests and benchmarks): scaled when the sizes differ, else copied by
    // the copy mode.
    void DrawFrame(const MEDIA_SAMPLE& sample, ILayer* target);

private:
    CSpriteTexture* CurrentTarget();
    void FadeStep(CSpriteTexture* target);
    // Scales the frame into m_Scaled for a target of that size (outside any lock).
    void PrepareScaled(const MEDIA_SAMPLE& sample, int width, int height);
    // Copies the prepared or the sample's picture into the layer (under RenderLock).
    void CopyInto(const MEDIA_SAMPLE& sample, ILayer* layer, bool scaled);
    bool IsMinimised() const;

    BITMAPINFOHEADER m_VideoFormat{};
    CSpriteTexture* m_Target;
    int m_FadeStep;
    std::atomic<uint32_t> m_Flags{0};
    plat::Window* m_MainWindow = nullptr;
    int m_CopyMode = COPY_OPAQUE;
    uint8_t m_CopyKey[4] = {};

    std::mutex m_SwapLock;
    CSpriteTexture* m_NextTarget = nullptr;
    int m_NextFadeStep = 0;

    // The frame scaled to the target's size (top-down 32-bit rows), made on the
    // streaming thread.
    std::vector<uint8_t> m_Scaled;
    int m_ScaledWidth = 0, m_ScaledHeight = 0;
};
