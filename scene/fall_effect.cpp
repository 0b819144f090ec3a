/*
 * Takes one copy of the screen in Create and turns that same copy a little further on each Update,
 * which does nothing until Create has found both layers.
 */
#include "scene/fall_effect.h"

#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"

CFallEffect::~CFallEffect() = default;

void CFallEffect::Create() {
    CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer);
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    if (!screen || !staging) return;
    CCriticalSectionLock drawing(&RenderLock);
    CopyScreen(staging, screen);
    staging->SetAlpha(64);
    staging->SetRotationCenter(320.0f, 540.0f);
    staging->SetVisible(1);
    m_Staging = staging;
    m_Counter = 0;
}

float CFallEffect::RotationAt(int counter) {
    // Each key is the angle its leg ends on and the next starts from: frame 96 is leg 1, t 32,
    // going 4 to 0, so 2 degrees.
    static constexpr int kKeys[6] = {4, 0, 6, 2, 4, 0};
    const int leg = (counter / 64) % 6;
    const int t = counter % 64;
    const int from = leg == 0 ? 0 : kKeys[leg - 1];
    return static_cast<float>((kKeys[leg] - from) * t) / 64.0f + static_cast<float>(from);
}

void CFallEffect::Update(int, int) {
    if (!m_Staging) return;
    m_Staging->SetRotation(RotationAt(m_Counter));
    ++m_Counter;
}
