// Periodic tasks and the locked list of them that the task thread runs.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "core/critical_section.h"
#include "platform/sync.h"

class IAppTask {
public:
    virtual ~IAppTask() = default;
    // One step of the task, on the task thread, under the list lock and the render lock.
    virtual void Run() = 0;
    virtual bool IsDirty() { return m_Dirty != 0; }
    // Asks for a present after this run.
    virtual void SetDirty() { m_Dirty = 1; }
    virtual void ClearDirty() { m_Dirty = 0; }

    uint32_t m_LastRun = 0;
    uint32_t m_Interval = 15;

protected:
    int m_Dirty = 0;
};

// The list holds plain pointers in insertion order; it never deletes a task.
class CAppTask {
public:
    virtual ~CAppTask() = default;
    // Appends those elements that are already listed, as the original list does; nothing
    // to an empty list. No caller in the game uses it.
    virtual void AddList(const std::vector<IAppTask*>& tasks);
    virtual void Add(IAppTask* task);
    virtual void RemoveList(const std::vector<IAppTask*>& tasks);
    virtual void Remove(IAppTask* task);
    virtual void Clear();
    // One pass over the due tasks; answers how long the task thread sleeps (0 or 1 ms).
    virtual uint32_t Run();
    // The task thread after a pass that left tasks waiting: gives way until the soonest
    // task falls due, a task is added, or `stop` is set, instead of waking every
    // millisecond. On a clock that tests drive it sleeps the 1 ms it always did.
    void WaitForDueTask(plat::Event* stop);
    // Milliseconds until the soonest task falls due (0: one is due now); kNothingListed
    // for an empty list.
    static constexpr uint32_t kNothingListed = UINT32_MAX;
    uint32_t TimeToNextDue();

    size_t Count();
    ICriticalSection* Lock() { return &m_Lock; }

private:
    std::list<IAppTask*> m_Tasks;
    CCriticalSection m_Lock;
    plat::Event m_Added{false, false};  // wakes the waiting task thread
};

// Main thread, in a loop that waits for the player with nothing to do: gives way until
// the window system has an event, a message is posted, or the next task tick falls due
// (a tick may change what the loop looks at), rather than waking every millisecond.
// On a clock that tests drive it is the 1 ms sleep such loops always took.
void WaitForInputOrNextTick();
