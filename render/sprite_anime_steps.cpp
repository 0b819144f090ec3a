// How a sprite plays its command list: beginning a command (its parts started, its
// timing set, its start state shown), stepping it every 15 ms tick, ending it in its end
// state, and moving on through loop markers and stop points. The engine that ticks a
// set of sprites is CSpriteAnime.
//
// A command of n steps shows its start state when it begins, steps 1 … n - 1 on the
// following ticks, and its end state on the n-th tick, in which the next command also
// begins and makes its first step.
#include <cstdint>

#include "render/sprite.h"

namespace {

// from + step × (to − from) / n, truncating toward zero, without overflow on the way.
int Between(int from, int to, int step, int steps) {
    return static_cast<int>(from + int64_t{step} * (int64_t{to} - from) / steps);
}

}  // namespace

void CSprite::ClearAnime() {
    CCriticalSectionLock lock(&m_Lock);
    m_Commands.clear();
}

int CSprite::GetAnimeCount() {
    CCriticalSectionLock lock(&m_Lock);
    return static_cast<int>(m_Commands.size());
}

void CSprite::AddAnimeCommand(const ANIME_COMMAND& command) {
    CCriticalSectionLock lock(&m_Lock);
    m_Commands.push_back(command);
}

void CSprite::ForgetCommandsUsing(const CSprite* other) {
    if (!other) return;
    CCriticalSectionLock lock(&m_Lock);
    std::erase_if(m_Commands, [other](const ANIME_COMMAND& c) {
        return c.CrossFadeSource == other || c.ScrollSprite == other;
    });
}

void CSprite::StartWait(const ANIME_COMMAND& command) {
    m_WaitCounter = command.WaitCount;
    m_AnimeFlags |= ANIME_WAIT;
}

void CSprite::StartShow(const ANIME_COMMAND& command) {
    m_ShowValue = command.ShowValue;
    m_AnimeFlags |= ANIME_SHOW;
}

void CSprite::StartMove(const ANIME_COMMAND& command) {
    m_MoveFrom = {command.MoveFromX, command.MoveFromY};
    m_MoveTo = {command.MoveToX, command.MoveToY};
    m_AnimeFlags |= ANIME_MOVE;
}

void CSprite::StartAlphaFade(const ANIME_COMMAND& command) {
    m_AlphaFrom = command.AlphaFrom;
    m_AlphaTo = command.AlphaTo;
    m_AnimeFlags |= ANIME_ALPHA;
}

void CSprite::StartCustom(const ANIME_COMMAND& command) {
    m_UserAnime = command.UserAnime;
    m_AnimeFlags |= ANIME_CUSTOM;
}

void CSprite::PrepareAnimePlay(bool reverse, bool waiting, int speed) {
    CCriticalSectionLock lock(&m_Lock);
    m_AnimeReverse = reverse ? 1 : 0;
    m_AnimeWaitingPlay = waiting ? 1 : 0;
    m_AnimeSpeed = waiting ? speed : 0;
    m_AnimeIndex = reverse ? static_cast<int>(m_Commands.size()) - 1 : 0;
}

void CSprite::BeginNextAnimeCommand(int mode) {
    CCriticalSectionLock lock(&m_Lock);
    if (m_Commands.empty()) return;
    const int size = static_cast<int>(m_Commands.size());
    const int direction = m_AnimeReverse ? -1 : 1;
    // A list whose loop leads only through stop points and markers would go round
    // forever; after more commands than twice the list without beginning one, it ends.
    for (int passed = 0; m_AnimeIndex >= 0 && m_AnimeIndex < size && passed <= 2 * size; ++passed) {
        const ANIME_COMMAND* command = &m_Commands[m_AnimeIndex];
        if ((command->Flags & ANIME_LOOP) && !(mode & ANIME_MODE_FINISH) && command->LoopCount == -1) {
            // A target outside the list ends it, as running off its end does.
            if (command->LoopTarget < 0 || command->LoopTarget >= size) break;
            m_AnimeIndex = command->LoopTarget;
            command = &m_Commands[m_AnimeIndex];
        }
        if (!(command->Flags & ANIME_STOP)) {
            const uint32_t flags = command->Flags;
            m_AnimeFlags = flags;
            if (flags & ANIME_WAIT) StartWait(*command);
            if (flags & ANIME_SHOW) StartShow(*command);
            if (flags & ANIME_MOVE) StartMove(*command);
            if (flags & ANIME_ALPHA) StartAlphaFade(*command);
            if (flags & ANIME_CROSSFADE) StartCrossFade(*command), m_AnimeFlags |= ANIME_CROSSFADE;
            if (flags & ANIME_SCROLL) StartScroll(*command), m_AnimeFlags |= ANIME_SCROLL;
            if (flags & ANIME_RULE) StartRuleFade(*command), m_AnimeFlags |= ANIME_RULE;
            if (flags & ANIME_ROTATE) StartRotate(*command), m_AnimeFlags |= ANIME_ROTATE;
            if (flags & ANIME_ZOOM) StartZoom(*command), m_AnimeFlags |= ANIME_ZOOM;
            if (flags & ANIME_CUSTOM) StartCustom(*command);
            if (flags != 0)
                SetAnimeTiming(command->StepCount);
            else
                m_AnimeFlags = 0;
            ApplyAnimeStart();
            m_AnimeIndex += direction;
            return;
        }
        if (mode & ANIME_MODE_STOP) {
            m_Commands.clear();
            m_AnimeFlags = 0;
            m_AnimeStopState = 0;
            return;
        }
        m_AnimeIndex += direction;
    }
    m_Commands.clear();
}

void CSprite::SetAnimeTiming(int count) {
    // A step count below 1 counts as 1 before it is shortened.
    if (count < 1) count = 1;
    if (m_AnimeWaitingPlay) {
        if (m_AnimeSpeed == 1) {
            m_WaitCounter /= 2;
            count /= 2;
        } else if (m_AnimeSpeed == 2) {
            m_WaitCounter = 0;
            count = 1;
        }
    }
    m_AnimeStep = 1;
    m_AnimeSteps = count < 1 ? 1 : count;
}

void CSprite::ApplyAnimeStart() {
    if (m_AnimeFlags & ANIME_MOVE) SetPosition(m_MoveFrom.x, m_MoveFrom.y);
    if ((m_AnimeFlags & ANIME_SHOW) && m_ShowValue == 1) SetVisible(1);
    if (m_AnimeFlags & ANIME_ALPHA) SetAlpha(m_AlphaFrom);
    if ((m_AnimeFlags & ANIME_CUSTOM) && m_UserAnime) m_UserAnime->Start();
    OnCommandBegin(m_AnimeFlags, m_AnimeSteps);
}

void CSprite::EndAnimeCommand() {
    const uint32_t flags = m_AnimeFlags;
    if (flags & ANIME_WAIT) m_WaitCounter = 0;
    if (flags & ANIME_MOVE) SetPosition(m_MoveTo.x, m_MoveTo.y);
    if (flags & ANIME_SHOW) SetVisible(m_ShowValue);
    if (flags & ANIME_ALPHA) SetAlpha(m_AlphaTo);
    if ((flags & ANIME_CUSTOM) && m_UserAnime) m_UserAnime->End();
    OnCommandEnd(flags);
    m_AnimeFlags = 0;
}

void CSprite::Step() {
    if (m_AnimeFlags & ANIME_WAIT) {
        if (m_WaitCounter > 0) {
            --m_WaitCounter;
            return;
        }
        m_AnimeFlags &= ~static_cast<uint32_t>(ANIME_WAIT);
    }
    const int i = m_AnimeStep, n = m_AnimeSteps < 1 ? 1 : m_AnimeSteps;
    if (m_AnimeFlags & ANIME_MOVE)
        SetPosition(Between(m_MoveFrom.x, m_MoveTo.x, i, n), Between(m_MoveFrom.y, m_MoveTo.y, i, n));
    if (m_AnimeFlags & ANIME_ALPHA) SetAlpha(Between(m_AlphaFrom, m_AlphaTo, i, n));
    if ((m_AnimeFlags & ANIME_CUSTOM) && m_UserAnime) m_UserAnime->Update(i, n);
    OnStep(m_AnimeFlags, i, n);
    m_AnimeStep = i + 1;
}

bool CSprite::StepDraws() const {
    if ((m_AnimeFlags & ANIME_WAIT) && m_WaitCounter > 0) return false;
    // The transitions redraw pixels or the transform at every step.
    constexpr uint32_t kDrawingParts = ANIME_ROTATE | ANIME_ZOOM | ANIME_CROSSFADE | ANIME_SCROLL | ANIME_RULE;
    if (m_AnimeFlags & kDrawingParts) return true;
    if ((m_AnimeFlags & ANIME_CUSTOM) && m_UserAnime)
        return m_UserAnime->UpdateChangesShown(m_AnimeStep, m_AnimeSteps < 1 ? 1 : m_AnimeSteps);
    return false;
}

bool CSprite::StepAnime() {
    CCriticalSectionLock lock(&m_Lock);
    if (m_AnimeFlags == 0) return false;
    const plat::Point position = GetPosition();
    const float alpha = m_Alpha;
    const int visible = m_Visible;
    const int step = m_AnimeStep;
    bool changed = false;
    auto moved = [&] {
        const plat::Point now = GetPosition();
        return now.x != position.x || now.y != position.y || m_Alpha != alpha || m_Visible != visible;
    };
    if (m_AnimeFlags & ANIME_WAIT) {
        changed = StepDraws();
        Step();
        if (m_AnimeFlags & ANIME_WAIT) return changed || moved();
    }
    if (step >= m_AnimeSteps) {
        EndAnimeCommand();
        BeginNextAnimeCommand(m_AnimeStopState);
        changed = true;
    }
    changed = StepDraws() || changed;
    Step();
    return changed || moved();
}

void CSprite::FinishAnime() {
    CCriticalSectionLock lock(&m_Lock);
    while (!m_Commands.empty()) {
        EndAnimeCommand();
        BeginNextAnimeCommand(ANIME_MODE_FINISH);
    }
    OnAnimeEnd();
    m_AnimeStopState = 0;
}
