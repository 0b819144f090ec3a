// Owner of one event; users signal and wait on it directly.
#pragma once

#include <memory>

#include "platform/sync.h"

class CEvent {
public:
    CEvent() = default;
    ~CEvent() { Close(); }
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;

    bool Create(bool manualReset, bool initiallySet) {
        m_Handle = std::make_unique<plat::Event>(manualReset, initiallySet);
        return true;
    }
    void Close() { m_Handle.reset(); }
    // Gives the event up without closing it, for a thread that may still wait on it
    // after its owner is gone.
    void Abandon() { (void)m_Handle.release(); }
    plat::Event* Handle() const { return m_Handle.get(); }

private:
    std::unique_ptr<plat::Event> m_Handle;
};
