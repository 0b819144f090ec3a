// CAlarm (effect 6): an alarm light. Its picture is a texture sprite drawn additively;
// the steps that the starter puts on that sprite fade it in, hold it and fade it out,
// over and over. The effect itself draws nothing.
#pragma once

#include <memory>

#include "scene/thread_effect.h"

class CSpriteTexture;

class CAlarm : public CThreadEffect {
public:
    ~CAlarm() override;
    void Create() override;
    // The light's sprite, which carries the steps; null when its picture did not load.
    CSprite* GetSprite() override;

private:
    std::unique_ptr<CSpriteLayer> m_Light;
};
