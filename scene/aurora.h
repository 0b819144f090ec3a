// CAurora (effect 14): an aurora picture drawn additively, twice its size and turned by
// 8 degrees, that drifts one pixel to the left every fourth frame, wrapping around.
#pragma once

#include <memory>

#include "scene/thread_effect.h"

class CAurora : public CThreadEffect {
public:
    ~CAurora() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;

    CSpriteLayer* GetAurora() { return m_Aurora.get(); }

private:
    std::unique_ptr<CSpriteLayer> m_Work;
    std::unique_ptr<CSpriteLayer> m_Aurora;
    int m_Counter = 0;
};
