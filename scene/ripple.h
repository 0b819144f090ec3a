// CRipple (effect sequence 7): five rings spreading from the centre of the screen. Each
// ring fades in over four frames and then starts to grow; the next one follows once the
// one before is fully there, so ring k begins on frame 5k + 1.
#pragma once

#include <array>
#include <memory>

#include "scene/thread_effect.h"

class CRipple : public CThreadEffect {
public:
    static constexpr int kRings = 5;

    ~CRipple() override;
    void Create() override;
    void Update(int step, int steps) override;
    void End() override;

    int GetCurrent() const { return m_Current; }
    CSpriteLayer* GetRing(int k) { return m_Rings[k].get(); }

private:
    std::array<std::unique_ptr<CSpriteLayer>, kRings> m_Rings;
    bool m_Ready = false;
    int m_Current = 0;
    int m_Counter = 0;
};
