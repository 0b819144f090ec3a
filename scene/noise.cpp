/*
 * Draws animated snow by repainting one target layer from a saved picture. Create fills m_Snapshot
 * under RenderLock and sets m_Target last; while that pointer is null, Update returns at once.
 * Each Update restores the snapshot, so snow does not pile up, then overwrites the pixels whose
 * generated grey reaches the threshold. It ends by advancing m_Counter, from which the next
 * threshold is worked out.
 */
#include "scene/noise.h"

#include <algorithm>

#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"

CNoise::CNoise(int32_t snapshotLayer) : m_SnapshotLayer(snapshotLayer) {}

CNoise::~CNoise() = default;

void CNoise::Create() {
    CSpriteLayer* source = FindDocumentLayerOrShow(m_SnapshotLayer);
    CSpriteLayer* target = m_SnapshotLayer == kScreenLayer ? source : FindDocumentLayerOrShow(kScreenLayer);
    if (!source || !target) return;
    m_Snapshot = MakeMemorySprite(0, 0, kScreenPictureWidth, kScreenPictureHeight, -1);
    CCriticalSectionLock drawing(&RenderLock);
    CopyScreen(m_Snapshot.get(), source);
    m_Target = target;
}

int CNoise::ThresholdAt(int frame) const {
    // Single precision and truncation, as the thresholds have always been computed.
    const float counter = static_cast<float>(frame);
    float level;
    if (m_Mode == 1) {
        if (frame >= 128) return 0;
        // The covered share grows from m_Amount to 1. With an amount of 0.5, frame 0 gives 127.5,
        // cut to 127, and frame 64 gives 63.75, cut to 63.
        level = (1.0f - (counter * (1.0f - m_Amount) / 128.0f + m_Amount)) * 255.0f;
    } else if (m_Mode == 2 && frame < 128) {
        level = (1.0f - ((m_Amount - m_StartAmount) * counter / 128.0f + m_StartAmount)) * 255.0f;
    } else {
        level = (1.0f - m_Amount) * 255.0f;
    }
    return static_cast<int>(level);
}

void CNoise::Update(int, int) {
    if (!m_Target) return;
    const int threshold = Threshold();
    m_Target->Copy(0, 0, kScreenPictureWidth, kScreenPictureHeight, m_Snapshot.get(), 0, 0, 0);
    m_Target->Lock();
    uint8_t* const bits = m_Target->GetBits();
    if (bits) {
        // A script may have made sprite layer 0 smaller than the screen: the snow stays
        // inside it (and inside the snapshot it was copied from).
        const int width = std::min({kScreenPictureWidth, m_Target->GetWidth(), m_Snapshot->GetWidth()});
        const int height = std::min({kScreenPictureHeight, m_Target->GetHeight(), m_Snapshot->GetHeight()});
        const int pitch = m_Target->GetPitch();
        uint8_t* row = bits + m_Target->GetPixelOffset(0, 0);
        uint32_t state = m_State;
        for (int y = 0; y < height; ++y, row += pitch) {
            uint8_t* pixel = row;
            for (int x = 0; x < width; ++x, pixel += 4) {
                // Unsigned overflow wraps, as the generator needs. The state advances for pixels
                // left clear too and is kept in m_State, so the next frame continues the sequence.
                state = state * 9 + 5;
                const int grey = static_cast<int>((state >> 16) & 0xFF);
                if (grey >= threshold) pixel[0] = pixel[1] = pixel[2] = static_cast<uint8_t>(grey);
            }
        }
        m_State = state;
    }
    m_Target->Unlock();
    ++m_Counter;
}
