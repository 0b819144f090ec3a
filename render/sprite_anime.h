// CSpriteAnime: the periodic task that plays the animation lists of a set of sprites,
// one step per sprite every 15 ms on the task thread, and can make its caller wait until
// they are done or skipped. The document hands out animation ids and owns the
// animations under them; screen parts and stand-alone fades keep their own.
//
// The set is changed only under the task-list lock, so once RemoveSprite has returned
// the task thread no longer touches that sprite and its owner may delete it. The task
// thread holds the task-list lock and then RenderLock; code that holds RenderLock must
// therefore not add or remove sprites (nor tasks).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/app_task.h"
#include "render/effect_wait.h"

class CSprite;

class CSpriteAnime : public IAppTask, public CEffectWait {
public:
    CSpriteAnime();
    // The argument is not used.
    explicit CSpriteAnime(int unused);
    // Leaves the task list and finishes every sprite's list.
    ~CSpriteAnime() override;
    CSpriteAnime(const CSpriteAnime&) = delete;
    CSpriteAnime& operator=(const CSpriteAnime&) = delete;

    // Adds the sprite unless it is in the set already.
    void AddSprite(CSprite* sprite);
    // Removes its first occurrence; afterwards the task thread does not touch it.
    void RemoveSprite(CSprite* sprite);

    // Begins every sprite's list (from its last command for a reverse play) and joins
    // the task list. With wait 1 the caller waits, pumping messages and serving the
    // application event word, until every list is done or a skip (the skip mask's
    // inputs, or the event bits under mask bit 0x01) ends the play with every list in
    // its end state; then it leaves the task list. Answers 1 when the waiting loop itself
    // was skipped by the event bits, else 0. An exception thrown while it waits (a
    // document code) is thrown on after that clean-up.
    int Play(int wait, uint32_t skipMask, uint32_t eventBits, int reverse);
    // A waiting forward play that skip, Ctrl and Shift cut short.
    int PlayAndWait() { return Play(1, SKIP_USUAL, 15, 0); }
    // Every list ends at its next stop point. With wait, waits for that (skip or Ctrl
    // ends every list at once), then finishes everything and leaves the task list.
    void RequestStop(int wait);
    // Stops playing and starts and ends every remaining command at once.
    void FinishAll();
    // One tick on the task thread (under the task-list lock and RenderLock).
    void Tick();
    void Run() override { Tick(); }

    bool IsPlaying() const { return m_Playing.load() != 0; }
    // 1 when a skip ended the last play.
    int IsSkipped() const { return m_Skipped.load(); }
    const std::vector<CSprite*>& GetSprites() const { return m_Sprites; }

private:
    void JoinTaskList();
    void LeaveTaskList();

    // Written by the caller's thread and the task thread alike.
    std::atomic<int> m_Skipped{0};
    std::atomic<int> m_Playing{0};
    // The start state a play began with has not been drawn yet: the first tick shows it.
    std::atomic<bool> m_StartUnshown{false};
    std::vector<CSprite*> m_Sprites;
};

// The display-effect speed that a waiting play follows: 0 (none) while the status word
// has bit 0x4000, else the setting. Read it on the main thread: the settings store is
// not for the task thread.
int GetDisplayEffectSpeed();

// Plays the sprite's command list with an animation of its own and waits for it, as the
// stand-alone fades and the screen pictures' fades do: skip, Ctrl and Shift end it at
// once in its end state. Answers Play's result; a document code thrown meanwhile is
// thrown on after the animation has been finished and has left the task list.
int PlaySpriteAndWait(CSprite* sprite);
