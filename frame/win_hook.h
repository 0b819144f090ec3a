// Window-message hooks: every message of a window is offered to an ordered chain of
// hooks; the first one that answers (non-zero) ends the walk.
#pragma once

#include <cstdint>
#include <vector>

#include "core/critical_section.h"
#include "platform/window.h"

using HWND = plat::Window*;

class IWinHook {
public:
    virtual ~IWinHook() = default;
    // 0: the hook did not handle the message.
    virtual intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        (void)hwnd, (void)message, (void)wParam, (void)lParam;
        return 0;
    }
};

class CWinHookList {
public:
    virtual ~CWinHookList() = default;
    virtual void Add(IWinHook* hook);
    // Removes every entry equal to the hook.
    virtual void Remove(IWinHook* hook);
    virtual void Clear();
    virtual intptr_t Dispatch(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

    size_t Count();
    bool Contains(IWinHook* hook);

private:
    std::vector<IWinHook*> m_Hooks;
    CCriticalSection m_Lock;
};
