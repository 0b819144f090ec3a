/*
 * Rotates the pixels of a composed picture about the screen centre, by an angle that shrinks with
 * distance, and shows the result on a display sprite. Create composes the source once, and each
 * later Twirl reads that unchanged source, so rounding does not build up from frame to frame.
 * SetStrength has to come before Start, which draws the first value; Update moves between the two
 * values, and End draws the last one and hands it to the screen layer. Without a screen layer
 * Start, Update and End do nothing.
 */
#include "scene/spiral.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"

namespace {

constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;
constexpr int kCentreX = W / 2;
constexpr int kCentreY = H / 2;

// Row starts of a whole-screen layer, top row first, whatever its row order.
struct Rows {
    uint8_t* rows[H];
    // The layer must be locked and its bits present while a Rows is in use, as it keeps raw
    // pointers to them. At counts in 32-bit pixels.
    explicit Rows(ILayer* layer) {
        uint8_t* bits = layer->GetBits();
        for (int y = 0; y < H; ++y) rows[y] = bits + layer->GetPixelOffset(0, y);
    }
    uint32_t* At(int x, int y) const { return reinterpret_cast<uint32_t*>(rows[y]) + x; }
};

}  // namespace

CSpiral::~CSpiral() = default;

void CSpiral::Create() {
    m_Composed = MakeMemorySprite(0, 0, W, H, -1);
    m_Display = MakeTextureSprite(0, 0, W, H, 0);
    ComposeScreenPictures(m_Composed.get(), 0, 0, W, H, 0, 0);
    m_Screen = FindDocumentLayerOrShow(kScreenLayer);
    if (!m_Screen) return;
    CCriticalSectionLock drawing(&RenderLock);
    CopyScreen(m_Display.get(), m_Screen);
}

void CSpiral::Start() {
    if (!m_Screen) return;
    m_Display->SetVisible(1);
    m_Display->SetAlpha(255);
    Twirl(m_From);
}

void CSpiral::Update(int step, int steps) {
    if (!m_Screen) return;
    // Multiplying before dividing keeps the precision: from 0 to 180 in 50 steps, step 7 gives
    // 1260 / 50 = 25, where dividing first would give 3 * 7 = 21. A step count below 1 counts as
    // 1, which avoids a division by zero.
    Twirl(step * (m_To - m_From) / (steps < 1 ? 1 : steps) + m_From);
}

void CSpiral::End() {
    if (!m_Screen) return;
    Twirl(m_To);
    // The screen layer takes the final picture before the display is hidden, so the old screen
    // does not show in between.
    CopyScreen(m_Screen, m_Display.get());
    m_Display->SetVisible(0);
}

void CSpiral::Twirl(int s) {
    if (!m_Composed || !m_Display) return;
    if (s == 0) {
        CopyScreen(m_Display.get(), m_Composed.get());
        return;
    }
    // A point at distance r turns by k / r radians. Strength 90 gives k = 360: one radian at 360
    // pixels from the centre, ten at 36. Negative strengths count up from the other end, so -90
    // also gives 360 and -1 gives 716.
    const float k = static_cast<float>(s < 0 ? 4 * s + 720 : 4 * s);
    m_Display->Lock();
    m_Composed->Lock();
    if (!m_Display->GetBits() || !m_Composed->GetBits()) {
        m_Composed->Unlock();
        m_Display->Unlock();
        return;
    }
    const Rows from(m_Composed.get()), to(m_Display.get());
    // Colour from the composed picture, the display's alpha kept; the source point is
    // held inside the picture.
    auto put = [&](int dx, int dy, int sx, int sy) {
        // A rotated point near a corner can fall outside the picture; it then repeats the nearest
        // edge pixel instead of reading past the rows.
        sx = std::clamp(sx, 0, W - 1);
        sy = std::clamp(sy, 0, H - 1);
        uint32_t* d = to.At(dx, dy);
        *d = (*d & 0xFF000000u) | (*from.At(sx, sy) & 0x00FFFFFFu);
    };
    // One angle per point of the top-left quarter serves the four points mirrored
    // about the centre.
    for (int y = -kCentreY; y < 0; ++y) {
        for (int x = -kCentreX; x < 0; ++x) {
            const float r = std::sqrt(static_cast<float>(x * x + y * y));
            const float theta = k / (r + 0.000001f);
            // Sine and cosine are held as whole numbers with 256 for 1.0, and the shifts by 8
            // below take that factor out again.
            const int sn = static_cast<int>(std::sin(theta) * 256.0f);
            const int cs = static_cast<int>(std::cos(theta) * 256.0f);
            put(x + kCentreX, y + kCentreY, ((x * cs + y * sn) >> 8) + kCentreX, ((y * cs - x * sn) >> 8) + kCentreY);
            // The mirrored column for x = -1 is kCentreX and for x = -kCentreX it is W - 1. Rows
            // work alike, so the four quarters meet at the centre without gap or overlap.
            put(kCentreX - 1 - x, y + kCentreY, ((y * sn - x * cs) >> 8) + kCentreX,
                ((y * cs + x * sn) >> 8) + kCentreY);
            put(x + kCentreX, kCentreY - 1 - y, ((x * cs - y * sn) >> 8) + kCentreX,
                kCentreY - ((y * cs + x * sn) >> 8));
            put(kCentreX - 1 - x, kCentreY - 1 - y, kCentreX - ((x * cs + y * sn) >> 8),
                ((x * sn - y * cs) >> 8) + kCentreY);
        }
    }
    m_Composed->Unlock();
    m_Display->Unlock();
}
