/*
 * Loads one picture into every ring and brings the rings in one after another. Update fades in the
 * current ring, moves on once its alpha reads 255, and steps the zoom of those begun so far.
 */
#include "scene/ripple.h"

#include "render/sprite_anime.h"
#include "render/sprite_layer.h"

namespace {
constexpr int kGrowSteps = 64;
}

CRipple::~CRipple() = default;

void CRipple::Create() {
    // Read here, on the main thread: the rings' growth is a waiting play's, which the
    // display-effect speed shortens.
    const int speed = GetDisplayEffectSpeed();
    ANIME_COMMAND grow;
    grow.Flags = ANIME_SHOW | ANIME_ZOOM;
    grow.StepCount = kGrowSteps;
    grow.ShowValue = 1;
    grow.ScaleCenterX = grow.ScaleCenterY = 256.0f;
    grow.ZoomFromX = grow.ZoomFromY = 0.0625f;
    grow.ZoomToX = grow.ZoomToY = 4.0f;
    for (auto& ring : m_Rings) {
        ring = LoadEffectPicture("eff03.akb", 2, 0);
        // Leaves m_Ready false, so Update and End never touch a ring that is null.
        if (!ring) return;
        ring->SetPosition(384, 104);
        ring->SetAlpha(0);
        ring->AddAnimeCommand(grow);
        BeginOwnList(ring.get(), true, speed);
    }
    m_Current = 0;
    m_Counter = 0;
    m_Ready = true;
}

void CRipple::Update(int, int) {
    if (!m_Ready) return;
    CSpriteLayer* current = m_Rings[m_Current].get();
    if (current->GetAlpha() == 255) {
        if (m_Current < kRings - 1) {
            m_Counter = 0;
            ++m_Current;
        }
    } else {
        // Counter 0 to 4 gives 0, 63, 127, 191, 255, so the test for 255 is met exactly.
        current->SetAlpha(m_Counter * 255 / 4);
    }
    for (int k = 0; k <= m_Current; ++k) m_Rings[k]->StepAnime();
    ++m_Counter;
}

void CRipple::End() {
    if (!m_Ready) return;
    for (auto& ring : m_Rings) ring->SetVisible(0);
}
