// CSprite: a positioned, prioritised picture with an alpha of its own, a visibility
// flag, its own lock and a list of animation commands. The sprite manager draws the
// registered sprites in ascending priority; priority -1 means not registered.
//
// The animation engine drives the command list through the Start, OnCommandBegin,
// OnStep and OnCommandEnd operations; the sprite kinds below add the parts they carry
// (transitions of sprite layers, rotation and zoom of sprite textures).
#pragma once

#include <cstdint>
#include <vector>

#include "app/critical_section.h"
#include "platform/window.h"
#include "render/anime_command.h"
#include "render/device_object.h"

class ILayer;

class CSprite : public IRenderDeviceObject {
public:
    CSprite() = default;
    ~CSprite() override = default;
    CSprite(const CSprite&) = delete;
    CSprite& operator=(const CSprite&) = delete;

    // Rectangle and priority; returns 1. Registration is the subclasses' business.
    virtual int Create(int x, int y, int width, int height, int priority);
    virtual void Release() = 0;
    virtual int GetPriority() { return m_Priority; }
    // -1 removes the sprite from the sprite manager, any other value adds it; the
    // manager's list is sorted again.
    virtual void SetPriority(int priority);
    virtual void SetAnimePaused(uint8_t paused) { m_AnimePaused = paused; }
    virtual int IsVisible() { return m_Visible; }
    virtual uint8_t IsAnimePaused() { return m_AnimePaused; }
    virtual void Show() { ChangeVisibility(0); }
    virtual void Hide() { ChangeVisibility(1); }
    virtual void Refresh() { ChangeVisibility(2); }
    // Without redrawing.
    virtual void SetVisible(int visible) { m_Visible = visible; }
    virtual void SetPositionF(float x, float y) { SetPosition(static_cast<int>(x), static_cast<int>(y)); }
    virtual void SetPositionPt(const plat::Point& p) { SetPosition(p.x, p.y); }
    // Moves the rectangle, keeping its size.
    virtual void SetPosition(int x, int y);
    virtual plat::Point GetPosition() { return {m_Rect.left, m_Rect.top}; }
    virtual void SetAlpha(int alpha) { m_Alpha = static_cast<float>(alpha); }
    virtual int GetAlpha() { return static_cast<int>(m_Alpha); }
    virtual void SetRect(const plat::Rect& rect) { m_Rect = rect; }
    virtual plat::Rect GetRect() { return m_Rect; }
    virtual bool IsAnimating() { return m_AnimeFlags != 0; }
    virtual void ClearAnime() { m_Commands.clear(); }
    virtual int GetAnimeCount() { return static_cast<int>(m_Commands.size()); }
    virtual int GetAnimeIndex() { return m_AnimeIndex; }
    // Draws into the target (sprites composed on the CPU) or on the device (textures).
    virtual void Draw(ILayer* target) = 0;
    // 0 show (when hidden), 1 hide (when shown), 2 redraw; a change redraws the screen
    // while the renderer is there.
    virtual void ChangeVisibility(int kind);
    // The transition parts of a command (sprite layers and textures carry them).
    virtual void StartScroll(const ANIME_COMMAND& command) { (void)command; }
    virtual void StartRuleFade(const ANIME_COMMAND& command) { (void)command; }
    virtual void StartCrossFade(const ANIME_COMMAND& command) { (void)command; }
    virtual void StartRotate(const ANIME_COMMAND& command) { (void)command; }
    virtual void StartZoom(const ANIME_COMMAND& command) { (void)command; }
    virtual void OnAnimeEnd() {}
    virtual void ReverseAnime(uint32_t flags) { (void)flags; }
    virtual void OnCommandBegin(uint32_t flags, int steps) { (void)flags, (void)steps; }
    virtual void OnStep(uint32_t flags, int step, int steps) { (void)flags, (void)step, (void)steps; }
    virtual void OnCommandEnd(uint32_t flags) { (void)flags; }
    virtual void SetRotation(float degrees) { (void)degrees; }
    virtual void SetRotationCenter(float x, float y) { (void)x, (void)y; }
    virtual void SetScaleCenter(float x, float y) { (void)x, (void)y; }

    // Which pass of the sprite manager draws it: 2 on the device, anything else on the
    // CPU into the primary layer (the kind of the sprite's layer).
    virtual int GetLayerKind() { return 0; }
    // Appends a copy of a command to the list.
    void AddAnimeCommand(const ANIME_COMMAND& command) { m_Commands.push_back(command); }
    ICriticalSection* GetLock() { return &m_Lock; }
    std::vector<ANIME_COMMAND>& GetCommands() { return m_Commands; }

protected:
    int m_Priority = -1;
    int m_Visible = 0;
    plat::Rect m_Rect;
    float m_Alpha = 255.0f;
    CCriticalSection m_Lock;
    // What the animation engine keeps of the command being played.
    uint32_t m_AnimeFlags = 0;
    int m_AnimeIndex = 0;
    uint8_t m_AnimePaused = 0;
    std::vector<ANIME_COMMAND> m_Commands;
};

// Redraws the screen when the renderer is there (its render control exists).
void RedrawIfRendererReady();
