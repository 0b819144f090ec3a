// The registered sprites, kept sorted by ascending priority (equal priorities in the
// order they came), and the two passes that draw a frame: first every sprite composed
// on the CPU into the primary layer, then every sprite texture on the device.
#pragma once

#include <vector>

#include "core/critical_section.h"
#include "render/device_object.h"

class CSprite;
class CSpriteTexture;

class CSpriteManager : public IRenderDeviceObject {
public:
    // Appends the sprite unless it is listed already, then sorts.
    void Add(CSprite* sprite);
    // Removes its first occurrence and sorts.
    void Remove(CSprite* sprite);
    // Sorts by ascending priority, keeping the order of equal ones.
    void Sort();
    // A sprite texture at (0, 0) of that size, priority 0 (registered); null when it
    // cannot be allocated.
    CSpriteTexture* CreateTexture(int width, int height);
    // Pass 1: visible (exactly 1) sprites not drawn on the device, into the primary
    // sprite's layer; pass 2: the visible sprite textures, the primary among them.
    void DrawAll(CSpriteTexture* primary);

    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    HRESULT OnUpdate() override;

    // A copy of the list, in drawing order.
    std::vector<CSprite*> GetSprites();
    ICriticalSection* GetLock() { return &m_Lock; }

private:
    std::vector<CSprite*> m_Sprites;
    CCriticalSection m_Lock;
};

// The Direct3D application's sprite manager; null while there is none.
CSpriteManager* GetSpriteManager();
