// CEv67 (effect sequence 8): the four pictures of event scene 67 in turn, each revealed
// over the one before by a rule transition of 168 frames in a texture sprite and then
// left in sprite layer 0. The step ends with the last picture in sprite layer 0.
#pragma once

#include <array>
#include <memory>

#include "scene/thread_effect.h"

class CSpriteTexture;

class CEv67 : public CThreadEffect {
public:
    static constexpr int kPictures = 4;
    static constexpr int kRevealSteps = 168;

    ~CEv67() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;
    void End() override;

    // Shows picture k in the display, hidden at first, and begins its reveal.
    void BeginPicture(int k);
    int GetIndex() const { return m_Index; }
    CSpriteLayer* GetDisplay();

private:
    std::unique_ptr<CSpriteTexture> m_Display;
    std::array<std::unique_ptr<CSpriteLayer>, kPictures> m_Pictures;
    CSpriteLayer* m_Screen = nullptr;
    int m_Index = 0;
    // The display-effect speed, read when the effect is made (the reveals begin on the
    // task thread, which reads no settings).
    int m_Speed = 0;
};
