/*
 * Sets up one enlarged, tilted picture and scrolls its pixels rather than moving the sprite.
 * Create must come first; without a texture sprite the other methods do nothing.
 */
#include "scene/aurora.h"

#include "render/screen_pictures.h"
#include "render/sprite_texture.h"

namespace {
constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;
}  // namespace

CAurora::~CAurora() = default;

void CAurora::Create() {
    std::unique_ptr<CSpriteLayer> aurora = LoadEffectPicture("eff04.akb", 2, 0);
    auto* texture = dynamic_cast<CSpriteTexture*>(aurora.get());
    if (!texture) return;
    m_Work = MakeMemorySprite(0, 0, W, H, -1);
    texture->SetPosition(0, 100);
    texture->SetScaleCenter(640.0f, 720.0f);
    texture->SetRotationCenter(640.0f, 360.0f);
    texture->SetScale(2.0f, 2.0f);
    texture->SetRotation(8.0f);
    texture->SetAdditive(1);
    // Stored last, after m_Work is made, because Update tests only m_Aurora before using both.
    m_Aurora = std::move(aurora);
    m_Counter = 0;
}

void CAurora::Start() {
    if (!m_Aurora) return;
    m_Aurora->SetVisible(1);
    m_Aurora->SetAlpha(255);
}

void CAurora::Update(int, int) {
    if (!m_Aurora) return;
    ++m_Counter;
    if (m_Counter % 4 != 0) return;
    // The shifted picture is put together in m_Work, column 0 going to the right edge, so no copy
    // overlaps its own source.
    m_Work->Copy(0, 0, W - 1, H, m_Aurora.get(), 1, 0, 1);
    m_Work->Copy(W - 1, 0, 1, H, m_Aurora.get(), 0, 0, 1);
    m_Aurora->Copy(0, 0, W, H, m_Work.get(), 0, 0, 1);
}
