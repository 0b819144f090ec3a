/*
 * Holds the list of sprites a frame is drawn from and passes updates and device events on to them.
 * Add and Remove change the list under the lock and then call Sort, which takes the same lock
 * again, so the lock has to be re-entrant. The list stores bare pointers and owns none of them, so
 * a sprite must be removed before it is destroyed.
 */
#include "render/sprite_manager.h"

#include <algorithm>
#include <new>

#include "render/direct3d_app.h"
#include "render/sprite_texture.h"

void CSpriteManager::Add(CSprite* sprite) {
    CCriticalSectionLock lock(&m_Lock);
    if (std::find(m_Sprites.begin(), m_Sprites.end(), sprite) != m_Sprites.end()) return;
    m_Sprites.push_back(sprite);
    Sort();
}

void CSpriteManager::Remove(CSprite* sprite) {
    CCriticalSectionLock lock(&m_Lock);
    auto it = std::find(m_Sprites.begin(), m_Sprites.end(), sprite);
    if (it != m_Sprites.end()) m_Sprites.erase(it);
    Sort();
}

// Priorities are read while sorting; one changed later does not move its sprite until the next
// sort.
void CSpriteManager::Sort() {
    CCriticalSectionLock lock(&m_Lock);
    std::stable_sort(m_Sprites.begin(), m_Sprites.end(),
                     [](CSprite* a, CSprite* b) { return a->GetPriority() < b->GetPriority(); });
}

CSpriteTexture* CSpriteManager::CreateTexture(int width, int height) {
    CCriticalSectionLock lock(&m_Lock);
    CSpriteTexture* sprite = new (std::nothrow) CSpriteTexture();
    if (!sprite) return nullptr;
    try {
        sprite->Create(0, 0, width, height, 0);
    } catch (...) {
        delete sprite;
        throw;
    }
    return sprite;
}

void CSpriteManager::DrawAll(CSpriteTexture* primary) {
    CCriticalSectionLock lock(&m_Lock);
    ILayer* target = primary;
    for (CSprite* sprite : m_Sprites)
        if (sprite->IsVisible() == 1 && sprite->GetLayerKind() != 2) sprite->Draw(target);
    // The primary is itself of kind 2 and carries the pixels of the first pass, so that pass has
    // to be complete before this one starts.
    for (CSprite* sprite : m_Sprites)
        if (sprite->IsVisible() == 1 && sprite->GetLayerKind() == 2) sprite->Draw(target);
}

HRESULT CSpriteManager::OnLostDevice() {
    CCriticalSectionLock lock(&m_Lock);
    // Results are ignored, so one sprite without a device object does not keep the others from
    // being told.
    for (CSprite* sprite : m_Sprites) sprite->OnLostDevice();
    return 0;
}

HRESULT CSpriteManager::OnResetDevice() {
    CCriticalSectionLock lock(&m_Lock);
    for (CSprite* sprite : m_Sprites) sprite->OnResetDevice();
    return 0;
}

HRESULT CSpriteManager::OnUpdate() {
    CCriticalSectionLock lock(&m_Lock);
    for (CSprite* sprite : m_Sprites)
        if (sprite->IsVisible()) sprite->OnUpdate();
    return 0;
}

std::vector<CSprite*> CSpriteManager::GetSprites() {
    CCriticalSectionLock lock(&m_Lock);
    return m_Sprites;
}

CSpriteManager* GetSpriteManager() {
    CDirect3DApp* app = FindDirect3DApp();
    return app ? app->GetSpriteManager() : nullptr;
}
