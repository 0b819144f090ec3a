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

#include "core/critical_section.h"
#include "platform/window.h"
#include "render/anime_command.h"
#include "render/device_object.h"
#include "render/user_anime.h"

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
    // Destroys every command of the list.
    virtual void ClearAnime();
    virtual int GetAnimeCount();
    virtual int GetAnimeIndex() { return m_AnimeIndex; }
    // Draws into the target (sprites composed on the CPU) or on the device (textures).
    virtual void Draw(ILayer* target) = 0;
    // 0 show (when hidden), 1 hide (when shown), 2 redraw; a change redraws the screen
    // while the renderer is there.
    virtual void ChangeVisibility(int kind);
    // The parts of a command that every sprite carries: each keeps the command's values
    // and ORs its flag into the active flags; the command's start state is applied
    // afterwards, by ApplyAnimeStart.
    virtual void StartWait(const ANIME_COMMAND& command);
    virtual void StartShow(const ANIME_COMMAND& command);
    virtual void StartMove(const ANIME_COMMAND& command);
    virtual void StartAlphaFade(const ANIME_COMMAND& command);
    virtual void StartCustom(const ANIME_COMMAND& command);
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
    // One step of the running command: the wait counts down first; then the move, the
    // alpha and the user animation at step i of n, the subclasses' parts, and i + 1.
    virtual void Step();
    // Whether the coming Step draws something beyond the position and alpha.
    bool StepDraws() const;
    virtual void OnCommandEnd(uint32_t flags) { (void)flags; }
    virtual void SetRotation(float degrees) { (void)degrees; }
    virtual void SetRotationCenter(float x, float y) { (void)x, (void)y; }
    virtual void SetScaleCenter(float x, float y) { (void)x, (void)y; }

    // Which pass of the sprite manager draws it: 2 on the device, anything else on the
    // CPU into the primary layer (the kind of the sprite's layer).
    virtual int GetLayerKind() { return 0; }
    // Appends a copy of a command to the list.
    void AddAnimeCommand(const ANIME_COMMAND& command);
    // Drops the commands of the list that read another sprite (a cross-fade's source, a
    // scroll's scratch), under the sprite's lock: that sprite is about to go.
    void ForgetCommandsUsing(const CSprite* other);
    ICriticalSection* GetLock() { return &m_Lock; }
    // The list itself; hold the sprite's lock while it may play.
    std::vector<ANIME_COMMAND>& GetCommands() { return m_Commands; }

    // Playing the list (the animation engine drives these; a set of sprites plays under
    // CSpriteAnime). Mode bits of BeginNextAnimeCommand: 1 finishing (loop markers are
    // not followed), 2 a stop was requested (the list ends at its next stop point).
    enum : int { ANIME_MODE_FINISH = 1, ANIME_MODE_STOP = 2 };
    void BeginNextAnimeCommand(int mode);
    // i := 1, n := the count (at least 1), shortened by the display-effect speed when
    // the play is a waiting one.
    void SetAnimeTiming(int count);
    void ApplyAnimeStart();
    void EndAnimeCommand();
    // One 15 ms tick, under the sprite's lock: steps the running command, and ends it
    // and begins the next one once its n steps are done. True when the tick may have
    // changed what is shown (a command began or ended, the position or alpha moved, a
    // part drew); false for a tick that only counted.
    bool StepAnime();
    // Starts and ends every remaining command at once (loop markers not followed, stop
    // points passed over), under the sprite's lock.
    void FinishAnime();
    // What a play sets before it begins the list: the direction, whether the caller
    // waits, and the display-effect speed that then applies (0: none).
    void PrepareAnimePlay(bool reverse, bool waiting, int speed);
    // Stop state 2 ends the list at its next stop point.
    void RequestAnimeStop() {
        CCriticalSectionLock lock(&m_Lock);
        m_AnimeStopState = 2;
    }
    int GetAnimeStopState() const { return m_AnimeStopState; }
    uint32_t GetAnimeFlags() const { return m_AnimeFlags; }
    int GetAnimeStep() const { return m_AnimeStep; }
    int GetAnimeSteps() const { return m_AnimeSteps; }
    int GetWaitCounter() const { return m_WaitCounter; }

protected:
    int m_Priority = -1;
    int m_Visible = 0;
    plat::Rect m_Rect;
    float m_Alpha = 255.0f;
    CCriticalSection m_Lock;
    // What the animation engine keeps of the command being played.
    uint32_t m_AnimeFlags = 0;  // the parts started, or 0 when nothing runs
    int m_AnimeStep = 1;        // i
    int m_AnimeSteps = 1;       // n
    int m_AnimeIndex = 0;       // the next command to begin
    uint8_t m_AnimeReverse = 0;
    uint8_t m_AnimeWaitingPlay = 0;
    uint8_t m_AnimePaused = 0;
    int m_AnimeStopState = 0;  // 0 none, 2 stop requested
    int m_AnimeSpeed = 0;      // the display-effect speed of a waiting play
    int m_WaitCounter = 0;
    plat::Point m_MoveFrom, m_MoveTo;
    uint8_t m_AlphaFrom = 0, m_AlphaTo = 0;
    int m_ShowValue = 0;
    IUserAnime* m_UserAnime = nullptr;
    std::vector<ANIME_COMMAND> m_Commands;
};

// Redraws the screen when the renderer is there (its render control exists).
void RedrawIfRendererReady();
