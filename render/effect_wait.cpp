/*
 * Runs a timed wait that input or an application event can cut short. Wait loops until its
 * deadline, pumping messages and testing for a skip as it goes, while Poll tests just once.
 * CheckInput reports a skip by throwing, which both callers turn into the return value 1.
 */
#include "render/effect_wait.h"

#include "core/get_time.h"
#include "core/upper_layers.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "platform/sync.h"

bool CEffectWait::EventBitsSet() {
    if (!(m_SkipMask & SKIP_EVENT)) return false;
    IUpperLayers* upper = GetUpperLayers();
    CAppEvent* event = upper ? upper->GetAppEvent() : nullptr;
    return event && (event->Get() & m_EventBits) != 0;
}

void CEffectWait::CheckInput() {
    CInput* input = FindInput();
    if (!input) return;
    if ((m_SkipMask & SKIP_DECIDE) && input->Query(CInput::kDecide, 0)) throw EVENT_SKIP;
    if ((m_SkipMask & SKIP_CANCEL) && input->Query(CInput::kCancel, 0)) throw EVENT_SKIP;
    if ((m_SkipMask & SKIP_WHEEL) && input->GetMouse() && input->GetMouse()->GetWheel() != 0) throw EVENT_SKIP;
    if ((m_SkipMask & SKIP_SKIPPING) && input->Query(CInput::kSkipping, 0)) throw EVENT_SKIP;
    if ((m_SkipMask & SKIP_CTRL) && input->Query(CInput::kCtrl, 0)) throw EVENT_SKIP;
    if ((m_SkipMask & SKIP_SHIFT) && input->Query(CInput::kShift, 0)) throw EVENT_SKIP;
}

int CEffectWait::Wait(uint32_t duration, int pump) {
    // The sum may wrap: a start of 0xFFFFFFF0 plus 32 gives 0x10, and at 0xFFFFFFF8 now - end is
    // -24, so the wait goes on.
    const uint32_t end = m_StartTime + duration;
    try {
        for (;;) {
            const uint32_t now = GetTime();
            // The clock wraps after 49.7 days: the difference says which side of the
            // deadline it is on.
            if (static_cast<int32_t>(now - end) >= 0 || !App().PumpMessages()) return 0;
            plat::Sleep(0);
            if (pump) {
                ServeAppEvents();
                if (EventBitsSet()) throw EVENT_SKIP;
            }
            CheckInput();
            // Gives up a millisecond only while more than 3 remain, so that a sleep that overruns
            // is less likely to miss the deadline.
            if (static_cast<int32_t>(end - now) > 3) plat::Sleep(1);
        }
    } catch (tagEVENT_SKIP value) {
        return value == EVENT_SKIP ? 1 : 0;
    }
}

int CEffectWait::Poll() {
    if (EventBitsSet()) return 1;
    try {
        CheckInput();
    } catch (tagEVENT_SKIP) {
        return 1;
    }
    return 0;
}
