// The rotate and zoom parts of animation commands on sprite textures.
#include "render/sprite_texture.h"

// The starting angle takes effect at once, whereas StartZoom just stores its range and leaves the
// first scale to OnCommandBegin.
void CSpriteTexture::StartRotate(const ANIME_COMMAND& command) {
    m_RotateFrom = command.RotateFrom;
    m_RotateTo = command.RotateTo;
    SetRotationCenter(command.RotationCenterX, command.RotationCenterY);
    SetRotation(static_cast<float>(m_RotateFrom));
}

void CSpriteTexture::StartZoom(const ANIME_COMMAND& command) {
    m_ZoomFromX = command.ZoomFromX;
    m_ZoomFromY = command.ZoomFromY;
    m_ZoomToX = command.ZoomToX;
    m_ZoomToY = command.ZoomToY;
    SetScaleCenter(command.ScaleCenterX, command.ScaleCenterY);
}

void CSpriteTexture::OnCommandBegin(uint32_t flags, int steps) {
    if (flags & ANIME_ROTATE) SetRotation(static_cast<float>(m_RotateFrom));
    if (flags & ANIME_ZOOM) SetScale(m_ZoomFromX, m_ZoomFromY);
    CSpriteLayer::OnCommandBegin(flags, steps);
}

void CSpriteTexture::OnStep(uint32_t flags, int step, int steps) {
    // Guards the division; the base class still receives the step. The values run linearly: from 0
    // to 90 degrees, step 3 of 4 gives 90 * 3 / 4 = 67.5, which UpdateTransform draws as 67.
    if (steps >= 1) {
        const float i = static_cast<float>(step), n = static_cast<float>(steps);
        if (flags & ANIME_ROTATE)
            SetRotation(static_cast<float>(m_RotateTo - m_RotateFrom) * i / n + static_cast<float>(m_RotateFrom));
        if (flags & ANIME_ZOOM)
            SetScale((m_ZoomToX - m_ZoomFromX) * i / n + m_ZoomFromX, (m_ZoomToY - m_ZoomFromY) * i / n + m_ZoomFromY);
    }
    CSpriteLayer::OnStep(flags, step, steps);
}

// Sets the exact end values, so the result is right even for a command that had no steps or whose
// last step fell short.
void CSpriteTexture::OnCommandEnd(uint32_t flags) {
    if (flags & ANIME_ROTATE) SetRotation(static_cast<float>(m_RotateTo));
    if (flags & ANIME_ZOOM) SetScale(m_ZoomToX, m_ZoomToY);
    CSpriteLayer::OnCommandEnd(flags);
}
