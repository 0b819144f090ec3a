#include "core/app_task.h"

#include <algorithm>
#include <atomic>

#include "core/get_time.h"
#include "core/render_control.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

// No task waits longer than this between passes; the longest wait of a list with
// nothing listed, so that a changed interval is seen within one tick.
constexpr uint32_t kLongestWait = 15;

// When the soonest listed task falls due, as the task thread last saw it; read by the
// main thread's idle wait. Unset while nothing is listed.
std::atomic<uint32_t> g_NextDue{0};
std::atomic<bool> g_NextDueSet{false};

}  // namespace


void CAppTask::AddList(const std::vector<IAppTask*>& tasks) {
    CCriticalSectionLock lock(&m_Lock);
    // As Add: a task is listed once, so that one Remove takes it out for good.
    for (IAppTask* task : tasks) {
        if (std::find(m_Tasks.begin(), m_Tasks.end(), task) == m_Tasks.end()) m_Tasks.push_back(task);
    }
    m_Added.Set();
}

void CAppTask::Add(IAppTask* task) {
    {
        CCriticalSectionLock lock(&m_Lock);
        if (std::find(m_Tasks.begin(), m_Tasks.end(), task) == m_Tasks.end()) m_Tasks.push_back(task);
    }
    m_Added.Set();
}

void CAppTask::RemoveList(const std::vector<IAppTask*>& tasks) {
    CCriticalSectionLock lock(&m_Lock);
    for (IAppTask* task : tasks) {
        auto it = std::find(m_Tasks.begin(), m_Tasks.end(), task);
        if (it != m_Tasks.end()) m_Tasks.erase(it);
    }
}

void CAppTask::Remove(IAppTask* task) {
    CCriticalSectionLock lock(&m_Lock);
    auto it = std::find(m_Tasks.begin(), m_Tasks.end(), task);
    if (it != m_Tasks.end()) m_Tasks.erase(it);
}

void CAppTask::Clear() {
    CCriticalSectionLock lock(&m_Lock);
    m_Tasks.clear();
}

size_t CAppTask::Count() {
    CCriticalSectionLock lock(&m_Lock);
    return m_Tasks.size();
}

uint32_t CAppTask::Run() {
    CCriticalSectionLock lock(&m_Lock);
    IRenderControl* control = GetRenderControl();
    ICriticalSection* renderLock = control ? control->GetRenderLock() : nullptr;
    bool redraw = false;
    int32_t m = m_Tasks.empty() ? 1 : 10000;
    {
        CCriticalSectionLock drawing(renderLock);
        for (IAppTask* task : m_Tasks) {
            uint32_t now = GetTime();
            // Unsigned arithmetic keeps the test right when the clock wraps.
            if (now - task->m_LastRun > task->m_Interval) {
                task->ClearDirty();
                task->Run();
                task->m_LastRun = GetTime();
                if (task->IsDirty()) redraw = true;
            } else {
                int32_t early = static_cast<int32_t>(GetTime() - (task->m_LastRun + task->m_Interval));
                m = std::min(m, early);
            }
        }
    }
    if (redraw && control) control->RedrawNow();
    return m != 10000 ? 1 : 0;
}

uint32_t CAppTask::TimeToNextDue() {
    CCriticalSectionLock lock(&m_Lock);
    if (m_Tasks.empty()) return kNothingListed;
    const uint32_t now = GetTime();
    uint32_t soonest = kNothingListed;
    for (IAppTask* task : m_Tasks) {
        // Due once more than the interval has passed since the last run.
        const int32_t left = static_cast<int32_t>(task->m_LastRun + task->m_Interval + 1 - now);
        soonest = std::min(soonest, left > 0 ? static_cast<uint32_t>(left) : 0u);
    }
    return soonest;
}

void CAppTask::WaitForDueTask(plat::Event* stop) {
    const uint32_t left = TimeToNextDue();
    if (left == kNothingListed) {
        g_NextDueSet = false;
    } else {
        g_NextDue = GetTime() + left;
        g_NextDueSet = true;
    }
    if (plat::test_clock::Enabled()) {
        plat::Sleep(1);
        return;
    }
    if (left == 0) return;
    plat::WaitForAny({stop, &m_Added}, std::min(left, kLongestWait));
}

void WaitForInputOrNextTick() {
    if (plat::test_clock::Enabled() || plat::test_clock::GetSleepHook() || !plat::IsMainThread()) {
        plat::Sleep(1);
        return;
    }
    uint32_t wait = kLongestWait;
    if (g_NextDueSet) {
        const int32_t left = static_cast<int32_t>(g_NextDue.load() - GetTime());
        wait = static_cast<uint32_t>(std::clamp<int32_t>(left, 1, static_cast<int32_t>(kLongestWait)));
    }
    plat::WaitForEvent(wait);
}
