// CNoise: grey snow over the picture on screen. Every frame the snapshot of the screen
// is copied back into sprite layer 0 and a share of its pixels turns grey: a linear
// generator gives each pixel a grey level, and the levels at or above the frame's
// threshold are drawn. The share can stay fixed (mode 0), thicken to full snow over 128
// frames (mode 1) or thin from a start share to the share over 128 frames (mode 2).
#pragma once

#include <cstdint>
#include <memory>

#include "scene/thread_effect.h"

class CNoise : public CThreadEffect {
public:
    // The snapshot is taken from this numbered sprite layer (0, or 2 for the effects
    // that snow over the background alone); the snow always goes into layer 0.
    explicit CNoise(int32_t snapshotLayer = 0);
    ~CNoise() override;

    void Create() override;
    void Update(int step, int steps) override;

    void SetAmount(float amount) { m_Amount = amount; }
    void SetStartAmount(float amount) { m_StartAmount = amount; }
    void SetMode(int mode) { m_Mode = mode; }

    // The grey level from which a pixel turns to snow in frame `counter`, and in the
    // coming frame.
    int ThresholdAt(int counter) const;
    int Threshold() const { return ThresholdAt(m_Counter); }
    int GetCounter() const { return m_Counter; }

private:
    int32_t m_SnapshotLayer;
    std::unique_ptr<CSpriteLayer> m_Snapshot;
    CSpriteLayer* m_Target = nullptr;
    uint32_t m_State = 0;
    int m_Mode = 0;
    int m_Counter = 0;
    float m_Amount = 0.0f;
    float m_StartAmount = 0.0f;
};
