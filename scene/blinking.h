// CBlinking (effect 16): an event picture in the staging layer (sprite layer 6) that
// rises from nothing for 64 frames, holds for 8 and falls for 64, each 136-frame cycle
// to a new peak opacity.
#pragma once

#include "scene/thread_effect.h"

class CBlinking : public CThreadEffect {
public:
    ~CBlinking() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;
    void End() override;

    int GetPeak() const { return m_Peak; }

private:
    CSpriteLayer* m_Staging = nullptr;
    int m_Peak = 0;
};
