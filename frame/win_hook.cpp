#include "frame/win_hook.h"

#include <algorithm>

void CWinHookList::Add(IWinHook* hook) {
    CCriticalSectionLock lock(&m_Lock);
    m_Hooks.push_back(hook);
}

void CWinHookList::Remove(IWinHook* hook) {
    CCriticalSectionLock lock(&m_Lock);
    m_Hooks.erase(std::remove(m_Hooks.begin(), m_Hooks.end(), hook), m_Hooks.end());
}

void CWinHookList::Clear() {
    CCriticalSectionLock lock(&m_Lock);
    m_Hooks.clear();
}

size_t CWinHookList::Count() {
    CCriticalSectionLock lock(&m_Lock);
    return m_Hooks.size();
}

bool CWinHookList::Contains(IWinHook* hook) {
    CCriticalSectionLock lock(&m_Lock);
    return std::find(m_Hooks.begin(), m_Hooks.end(), hook) != m_Hooks.end();
}

intptr_t CWinHookList::Dispatch(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    CCriticalSectionLock lock(&m_Lock);
    // A hook may add or remove hooks while it runs (same thread, re-entering the lock):
    // walk by index over the live list and stop at its end.
    for (size_t i = 0; i < m_Hooks.size(); ++i) {
        intptr_t result = m_Hooks[i]->OnMessage(hwnd, message, wParam, lParam);
        if (result != 0) return result;
    }
    return 0;
}
