/*
 * Answers the input and window commands and holds the script while it waits for the player. The
 * small On tests read the input singleton afresh at each call, and WaitClick combines them: once
 * up front for a timed wait, which is then left to CEffectWait, and in each pass of its loops for
 * an untimed one, after the application events were served.
 */
#include "script/func_ui.h"

#include "core/get_time.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/sync.h"
#include "platform/win_defs.h"
#include "render/effect_wait.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"

namespace {

// Keys by DirectInput scan code.
enum : int {
    KEY_RETURN = 28,
    // An extended key has the code of its plain twin plus 128: 28 + 128 = 156 here, 29 + 128 = 157
    // for the right Ctrl.
    KEY_NUMPAD_ENTER = 156,
    KEY_LEFT_SHIFT = 42,
    KEY_RIGHT_SHIFT = 54,
    KEY_LEFT_CTRL = 29,
    KEY_RIGHT_CTRL = 157,
};

}  // namespace

void CFuncUI::Execute(CScript*) {
    switch (PopValue().value) {
        case 0:
            WaitClick(PopValue().value);
            break;
        case 1: {
            const int32_t code = PopValue().value;
            PushInt(m_Input ? m_Input->Query(code, 0) : 0);
            break;
        }
        case 2:
            // The menu band is drawn from the menu's state; it only needs drawing again.
            if (CPelmorView* view = FindView()) view->Invalidate(nullptr, false);
            break;
        case 3:
            if (CPelmorView* view = FindView()) view->Show(SW_SHOW);
            break;
        case 4: {
            const int on = PopValue().value != 0 ? 1 : 0;
            if (m_Input) {
                m_Input->SetSkip(on);
                m_Input->SetReadSkip(on);
            }
            break;
        }
        // An unknown number pops nothing more, so arguments pushed for it stay on the stack.
        default:
            break;
    }
}

bool CFuncUI::SkipIgnored() { return m_Doc->TestSystemFlag(STATUS_SKIP_IGNORED); }

bool CFuncUI::ClickOn() {
    if (!m_Input) return false;
    CApiMouse* mouse = m_Input->GetMouse();
    return m_Input->Query(KEY_RETURN, 0) || m_Input->Query(KEY_NUMPAD_ENTER, 0) ||
           (mouse && (mouse->IsLeftDown() || mouse->GetTap()));
}

bool CFuncUI::CtrlOn() {
    return m_Input && !SkipIgnored() && (m_Input->Query(KEY_LEFT_CTRL, 0) || m_Input->Query(KEY_RIGHT_CTRL, 0));
}

bool CFuncUI::ShiftOn() {
    return m_Input && !SkipIgnored() && (m_Input->Query(KEY_LEFT_SHIFT, 0) || m_Input->Query(KEY_RIGHT_SHIFT, 0));
}

bool CFuncUI::SkipOn() { return m_Input && !SkipIgnored() && (m_Input->GetSkip() || m_Input->GetReadSkip()); }

void CFuncUI::WaitClick(int32_t t) {
    if (t > 0) {
        // A key or button already held ends the wait before it starts, so holding one runs through
        // a row of timed waits without delay.
        if (ShiftOn() || CtrlOn() || SkipOn() || ClickOn()) return;
        CEffectWait wait;
        wait.m_StartTime = GetTime();
        wait.m_SkipMask = CEffectWait::SKIP_DECIDE | CEffectWait::SKIP_USUAL;
        wait.Wait(static_cast<uint32_t>(t), 1);
        return;
    }
    // The press, then its release. Each pass sleeps a millisecond, so that waiting for
    // the player does not hold a processor.
    while (App().IsAlive()) {
        ServeAppEvents();
        // Ctrl or a skip leaves without the release phase; only a click goes on to the loop below.
        if (CtrlOn() || SkipOn()) return;
        if (ClickOn()) break;
        plat::Sleep(1);
    }
    // ClickOn reads held keys, so without this second loop one long press would also answer the
    // next wait.
    while (App().IsAlive()) {
        ServeAppEvents();
        if (!ClickOn() || CtrlOn()) return;
        if (m_Input && m_Input->Query(CInput::kSkipping, 0)) return;
        plat::Sleep(1);
    }
}
