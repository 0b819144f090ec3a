// The lock interface used across the program, its implementation and its scope guard.
#pragma once

#include "platform/sync.h"

class ICriticalSection {
public:
    virtual ~ICriticalSection() = default;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// Re-entrant: the owning thread may lock it again.
class CCriticalSection : public ICriticalSection {
public:
    void Lock() override { m_Section.Lock(); }
    void Unlock() override { m_Section.Unlock(); }
    // Locks only when no other thread holds it; true when locked.
    bool TryLock() { return m_Section.TryLock(); }

private:
    plat::CriticalSection m_Section;
};

class CCriticalSectionLock {
public:
    explicit CCriticalSectionLock(ICriticalSection* section) : m_Section(section) {
        if (m_Section) m_Section->Lock();
    }
    ~CCriticalSectionLock() {
        if (m_Section) m_Section->Unlock();
    }
    CCriticalSectionLock(const CCriticalSectionLock&) = delete;
    CCriticalSectionLock& operator=(const CCriticalSectionLock&) = delete;

private:
    ICriticalSection* m_Section;
};
