// CFallEffect (effect 0): a faint copy of the screen in the staging layer (sprite layer
// 6) that sways about (320, 540): 0 → 4 → 0 → 6 → 2 → 4 → 0 degrees in legs of 64
// frames, a 384-frame cycle that runs on across the step's loop.
#pragma once

#include "scene/thread_effect.h"

class CFallEffect : public CThreadEffect {
public:
    ~CFallEffect() override;
    void Create() override;
    void Update(int step, int steps) override;

    // The rotation in degrees of frame `counter`.
    static float RotationAt(int counter);

private:
    CSpriteLayer* m_Staging = nullptr;
    int m_Counter = 0;
};
