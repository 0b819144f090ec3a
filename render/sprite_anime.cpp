#include "render/sprite_anime.h"

#include <algorithm>
#include <exception>

#include "core/app_task.h"
#include "core/config_accessors.h"
#include "core/get_time.h"
#include "core/render_control.h"
#include "core/upper_layers.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "platform/sync.h"
#include "render/sprite.h"

namespace {

CAppTask* TaskList() { return App().GetTaskList(); }

ICriticalSection* RenderLockIfAny() {
    IRenderControl* control = GetRenderControl();
    return control ? control->GetRenderLock() : nullptr;
}

}  // namespace

// Read on the caller's thread for the whole play: the task thread that begins the later
// commands does not read the settings.
int GetDisplayEffectSpeed() {
    uint32_t status = 0;
    IUpperLayers* upper = GetUpperLayers();
    if (upper && upper->GetStatusWord(&status) && (status & 0x4000)) return 0;
    return GetConfigInt(config_keys::kDisplayEffectSpeed);
}

CSpriteAnime::CSpriteAnime() { m_Interval = 15; }

CSpriteAnime::CSpriteAnime(int) : CSpriteAnime() {}

CSpriteAnime::~CSpriteAnime() {
    LeaveTaskList();
    FinishAll();
}

void CSpriteAnime::AddSprite(CSprite* sprite) {
    CAppTask* list = TaskList();
    CCriticalSectionLock lock(list ? list->Lock() : nullptr);
    if (std::find(m_Sprites.begin(), m_Sprites.end(), sprite) == m_Sprites.end()) m_Sprites.push_back(sprite);
}

void CSpriteAnime::RemoveSprite(CSprite* sprite) {
    CAppTask* list = TaskList();
    CCriticalSectionLock lock(list ? list->Lock() : nullptr);
    auto it = std::find(m_Sprites.begin(), m_Sprites.end(), sprite);
    if (it != m_Sprites.end()) m_Sprites.erase(it);
}

void CSpriteAnime::JoinTaskList() {
    CAppTask* list = TaskList();
    if (!list) return;
    CCriticalSectionLock lock(list->Lock());
    // The start state stays on screen for one tick before the first step.
    m_LastRun = GetTime();
    list->Add(this);
}

void CSpriteAnime::LeaveTaskList() {
    if (CAppTask* list = TaskList()) list->Remove(this);
}

int CSpriteAnime::Play(int wait, uint32_t skipMask, uint32_t eventBits, int reverse) {
    m_SkipMask = skipMask;
    m_EventBits = eventBits;
    const bool waiting = wait == 1;
    const int speed = waiting ? GetDisplayEffectSpeed() : 0;
    {
        CCriticalSectionLock drawing(RenderLockIfAny());
        for (CSprite* sprite : m_Sprites) {
            CCriticalSectionLock lock(sprite->GetLock());
            sprite->PrepareAnimePlay(reverse != 0, waiting, speed);
            sprite->BeginNextAnimeCommand(0);
        }
    }
    // Cleared before the task can run, so that a skip in its first tick counts.
    if (waiting) m_Skipped = 0;
    m_StartUnshown = true;
    m_Playing = 1;
    if (!TaskList()) {
        // Nothing would ever step the lists: they end at once, as a skipped play does.
        FinishAll();
        return 0;
    }
    JoinTaskList();
    if (!waiting) return 0;

    bool skipped = false;
    std::exception_ptr thrown;
    try {
        for (;;) {
            if (!App().PumpMessages()) break;
            plat::Sleep(0);
            if (EventBitsSet()) {
                skipped = true;
                break;
            }
            ServeAppEvents();
            if (!m_Playing) break;
            plat::Sleep(1);
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    LeaveTaskList();
    FinishAll();
    if (IRenderControl* control = GetRenderControl()) control->RedrawNow();
    if (skipped) m_Skipped = 1;
    if (thrown) std::rethrow_exception(thrown);
    return skipped ? 1 : 0;
}

void CSpriteAnime::Tick() {
    if (!m_Playing) return;
    try {
        CheckInput();
        CCriticalSectionLock drawing(RenderLockIfAny());
        bool stepped = false, changed = m_StartUnshown.exchange(false);
        for (CSprite* sprite : m_Sprites) {
            CCriticalSectionLock lock(sprite->GetLock());
            if (!sprite->IsAnimating() || !sprite->IsVisible() || sprite->IsAnimePaused()) continue;
            if (sprite->StepAnime()) changed = true;
            stepped = true;
        }
        if (!stepped) m_Playing = 0;
        // A tick that only counted (a wait, a held frame) shows what the last one did.
        if (changed) SetDirty();
    } catch (tagEVENT_SKIP value) {
        m_Skipped = value == EVENT_SKIP ? 1 : 0;
        m_Playing = 0;
        FinishAll();
        SetDirty();
    }
}

void CSpriteAnime::FinishAll() {
    m_Playing = 0;
    // Ends run user animations, which draw; RenderLock comes before the sprites' locks
    // on every thread.
    CCriticalSectionLock drawing(RenderLockIfAny());
    for (CSprite* sprite : m_Sprites) sprite->FinishAnime();
}

void CSpriteAnime::RequestStop(int wait) {
    for (CSprite* sprite : m_Sprites) sprite->RequestAnimeStop();
    if (!wait) return;
    std::exception_ptr thrown;
    try {
        for (;;) {
            if (!App().PumpMessages()) break;
            plat::Sleep(0);
            CInput* input = FindInput();
            if (input && (input->Query(CInput::kSkipping, 0) || input->Query(CInput::kCtrl, 0))) {
                FinishAll();
                break;
            }
            // A play that no longer steps (its sprites hidden or paused) would never
            // reach a stop point either.
            bool done = true;
            for (CSprite* sprite : m_Sprites)
                if (sprite->GetAnimeCount() != 0) done = false;
            if (done || !m_Playing) break;
            // The task thread needs the time to reach the stop points.
            plat::Sleep(1);
        }
    } catch (...) {
        thrown = std::current_exception();
    }
    m_Playing = 0;
    LeaveTaskList();
    FinishAll();
    if (thrown) std::rethrow_exception(thrown);
}

int PlaySpriteAndWait(CSprite* sprite) {
    CSpriteAnime anime;
    anime.AddSprite(sprite);
    return anime.PlayAndWait();
}
