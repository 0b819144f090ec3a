// CSpiral (effects 10 and 11, and the spiral command): the composed screen pictures
// twirled about the centre of the screen, the centre turned most and the rim least, with
// the strength moving from one value to another over the carrying step. When the step
// ends the last twirl is left in sprite layer 0; a strength of 0 is the composed
// pictures unchanged.
#pragma once

#include <memory>

#include "scene/thread_effect.h"

class CSpiral : public CThreadEffect {
public:
    ~CSpiral() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;
    void End() override;

    void SetStrength(int from, int to) {
        m_From = from;
        m_To = to;
    }
    // The display := the composed pictures twirled with strength s.
    void Twirl(int s);

    CSpriteLayer* GetComposed() { return m_Composed.get(); }
    CSpriteLayer* GetDisplay() { return m_Display.get(); }

private:
    std::unique_ptr<CSpriteLayer> m_Composed;
    std::unique_ptr<CSpriteLayer> m_Display;
    CSpriteLayer* m_Screen = nullptr;
    int m_From = 0;
    int m_To = 0;
};
