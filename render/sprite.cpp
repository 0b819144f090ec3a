/*
 * Keeps a sprite's placement, priority and visibility; priority changes reach the sprite manager,
 * visibility changes request a redraw.
 */
#include "render/sprite.h"

#include "core/redraw.h"
#include "render/sprite_manager.h"

int CSprite::Create(int x, int y, int width, int height, int priority) {
    m_Rect = {x, y, x + width, y + height};
    m_Priority = priority;
    return 1;
}

void CSprite::SetPriority(int priority) {
    // Stored before Sort, and kept even when there is no manager.
    m_Priority = priority;
    CSpriteManager* manager = GetSpriteManager();
    if (!manager) return;
    if (priority == -1)
        manager->Remove(this);
    else
        manager->Add(this);
    manager->Sort();
}

void CSprite::SetPosition(int x, int y) {
    // Read before the overwrite: {10, 20, 110, 70} moved to (0, 0) becomes {0, 0, 100, 50}.
    const int w = m_Rect.Width(), h = m_Rect.Height();
    m_Rect = {x, y, x + w, y + h};
}

void CSprite::ChangeVisibility(int kind) {
    switch (kind) {
    case 0:
        // Already shown: returning here skips a needless redraw.
        if (m_Visible != 0) return;
        m_Visible = 1;
        break;
    case 1:
        if (m_Visible != 1) return;
        m_Visible = 0;
        break;
    case 2: break;
    default: return;
    }
    RedrawIfRendererReady();
}

void RedrawIfRendererReady() { RedrawIfReady(); }
