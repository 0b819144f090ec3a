/*
 * Loads the light's picture and makes it additive if it is a texture sprite.
 */
#include "scene/alarm.h"

#include "render/sprite_texture.h"

CAlarm::~CAlarm() = default;

void CAlarm::Create() {
    m_Light = LoadEffectPicture("eff01.akb", 2, 0);
    if (auto* texture = dynamic_cast<CSpriteTexture*>(m_Light.get())) texture->SetAdditive(1);
}

CSprite* CAlarm::GetSprite() { return m_Light.get(); }
