/*
 * Moves a sprite through four offsets from a base position and puts it back. Set picks the sprite
 * and direction, Start works out offsets and base, Update applies them and End restores the base.
 * The sprite is borrowed and must outlive the shake.
 */
#include "scene/char_anime.h"

#include "render/sprite.h"

void CCharAnime::Set(CSprite* body, int horizontal, int amount) {
    m_Active = 1;
    m_Sprite = body;
    m_Amplitude = 0;
    m_Height = 0;
    if (horizontal != 0)
        m_Amplitude = amount;
    else
        m_Height = amount;
}

void CCharAnime::Start() {
    if (!m_Active || !m_Sprite) return;
    // Clears the last run's offsets; entries not set below stay zero and show the body at its
    // base. A height of 5 gives -2, -5, -2, 0.
    for (plat::Point& offset : m_Offsets) offset = {};
    if (m_Height != 0) {
        // -h/2 truncates toward zero; the subtraction wraps rather than overflowing.
        const int half = -(m_Height / 2);
        const int full = static_cast<int>(0u - static_cast<unsigned>(m_Height));
        m_Offsets[0].y = half;
        m_Offsets[1].y = full;
        m_Offsets[2].y = half;
    } else {
        m_Offsets[0].x = static_cast<int>(0u - static_cast<unsigned>(m_Amplitude));
        m_Offsets[1].x = m_Amplitude;
    }
    // Taken here rather than in Set, so a move made between the two is kept.
    m_Base = m_Sprite->GetPosition();
}

void CCharAnime::End() {
    if (!m_Active || !m_Sprite) return;
    m_Sprite->SetPosition(m_Base.x, m_Base.y);
}

void CCharAnime::Update(int step, int steps) {
    (void)steps;
    if (!m_Active || !m_Sprite || step < 1 || step > 4) return;
    const plat::Point& offset = m_Offsets[step - 1];
    m_Sprite->SetPosition(static_cast<int>(static_cast<unsigned>(m_Base.x) + static_cast<unsigned>(offset.x)),
                          static_cast<int>(static_cast<unsigned>(m_Base.y) + static_cast<unsigned>(offset.y)));
}
