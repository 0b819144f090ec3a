#include "core/app_task.h"

#include <algorithm>

#include "core/get_time.h"
#include "core/render_control.h"


void CAppTask::AddList(const std::vector<IAppTask*>& tasks) {
    CCriticalSectionLock lock(&m_Lock);
    // As Add: a task is listed once, so that one Remove takes it out for good.
    for (IAppTask* task : tasks) {
        if (std::find(m_Tasks.begin(), m_Tasks.end(), task) == m_Tasks.end()) m_Tasks.push_back(task);
    }
}

void CAppTask::Add(IAppTask* task) {
    CCriticalSectionLock lock(&m_Lock);
    if (std::find(m_Tasks.begin(), m_Tasks.end(), task) == m_Tasks.end()) m_Tasks.push_back(task);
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
