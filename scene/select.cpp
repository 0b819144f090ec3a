// The modal run of a screen part: its loop with the input order, the key waits, the
// hit test and the render lock.
#include "scene/select.h"

#include "core/app_task.h"
#include "core/config_accessors.h"
#include "core/get_time.h"
#include "core/render_control.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/sync.h"
#include "scene/select_keys.h"
#include "scene/system_hub.h"
#include "script/pelmor_doc.h"

namespace {

// Status-word bit: a movie plays, and the loop must not sleep between passes.
constexpr uint32_t kMoviePlaying = 0x2000;

}  // namespace

ISelect::ISelect()
    : m_Document(GetDocument()), m_View(GetView()), m_Input(GetInput()), m_GameSystem(FindSystemHub()) {}

ISelect::~ISelect() = default;

SELECT_RESULT ISelect::Run() {
    // Wheel movement from before the run would otherwise reach OnWheel on the first pass.
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->SetWheel(0);
    try {
        Loop();
    } catch (CPelmorDoc::tagDOCUMENT_CODE) {
        Leave();
        throw;
    }
    Leave();
    return m_Result;
}

// DispatchInput looks at the counter on every pass, so an override has to clear it too, or the
// same turn is handed over again.
void ISelect::OnWheel(int) {
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->SetWheel(0);
}

void ISelect::Loop() {
    Enter();
    // The click-latch mode of Enter lasts for the first pass only.
    if (m_ClickLatchMode == 1) m_ClickLatchPasses = 1;
    // Pump answers m_Running, so an Enter that clears it ends the run before the first Update.
    if (Pump()) {
        for (;;) {
            Update();
            if (!m_Running) break;
            // Ctrl and Shift come with whatever else the pass dispatches.
            if (IsInputOn(CInput::kCtrl)) OnCtrlKey();
            if (IsInputOn(CInput::kShift)) OnShiftKey();
            // A Ctrl or Shift handler may have ended the run; no further input is then dispatched.
            if (!m_Running) break;
            DispatchInput();
            CountClickLatch();
            if (!Pump()) break;
        }
    }
    if (GetConfigInt(config_keys::kSceneSkip) != 1) plat::Sleep(1);
    // Clicks left over from this run must not reach whatever reads the mouse next.
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->ClearClicks();
}

void ISelect::DispatchInput() {
    CApiMouse* mouse = m_Input->GetMouse();
    // One input per pass, the first that is on.
    if (IsInputOn(KEY_RETURN) || IsInputOn(KEY_NUMPAD_ENTER))
        OnEnterKey();
    else if (IsInputOn(KEY_ESCAPE))
        OnEscapeKey();
    else if (IsInputOn(KEY_NUMPAD0))
        OnEscapeKey();
    else if (IsInputOn(KEY_DELETE))
        OnDeleteKey();
    else if (IsInputOn(KEY_BACKSPACE))
        OnBackspaceKey();
    else if (IsInputOn(KEY_SPACE))
        OnSpaceKey();
    else if (IsInputOn(KEY_TAB))
        OnTabKey();
    else if (IsInputOn(KEY_HOME))
        OnHomeKey();
    else if (IsInputOn(KEY_END))
        OnEndKey();
    else if (IsInputOn(KEY_PAGE_UP))
        OnPageUpKey();
    else if (IsInputOn(KEY_PAGE_DOWN))
        OnPageDownKey();
    else if (IsInputOn(KEY_UP))
        OnUpKey();
    else if (IsInputOn(KEY_DOWN))
        OnDownKey();
    else if (IsInputOn(KEY_LEFT))
        OnLeftKey();
    else if (IsInputOn(KEY_RIGHT))
        OnRightKey();
    else if (IsInputOn(CInput::kLeftButton))
        OnLeftClick();
    else if (IsInputOn(CInput::kRightButton))
        OnRightClick();
    else if (IsInputOn(CInput::kMiddleButton))
        OnMiddleClick();
    else if (mouse && mouse->GetWheel() != 0)
        OnWheel(mouse->GetWheel());
    else if (IsInputOn(CInput::kDragging))
        OnDrag();
    else if (!TestStateFlag(kMoviePlaying))
        WaitForInputOrNextTick();
}

// Loop sets one pass for mode 1, so the first call here brings the count to 0 and switches the
// mode off. A mode with a count of 0 is not counted down and stays on.
void ISelect::CountClickLatch() {
    if (m_ClickLatchMode && m_ClickLatchPasses != 0) {
        if (--m_ClickLatchPasses == 0) m_ClickLatchMode = 0;
    }
}

// Does not end the run; a part that wants that clears m_Running in its override. Waiting for the
// release keeps one long press from being dispatched again on the next pass.
void ISelect::Decide() {
    for (int32_t key : m_DecideKeys) WaitRelease(key);
}

// The keys are tried in turn, and one that is off costs no time. A held key blocks here until it
// is released or the delay has passed.
int ISelect::IsDecideHeld() {
    for (int32_t key : m_DecideKeys)
        if (WaitReleaseOrRepeat(key) == 1) return 1;
    return 0;
}

// The listed codes are Escape, Delete, the right button and numpad 0, the same inputs that
// DispatchInput leads here by default. A part that sends another key to Cancel should add its code
// to the list.
void ISelect::Cancel() {
    for (int32_t key : m_CancelKeys) WaitRelease(key);
}

int ISelect::Pump() {
    if (!App().PumpMessages()) return 0;
    plat::Sleep(0);
    ServeAppEvents();
    return m_Running;
}

int ISelect::IsInputOn(int code) { return m_Input->Query(code, m_ClickLatchMode); }

// There is no time limit, but messages and application events are still served while the key is
// down. The answer is 0 even when closing cuts the wait short.
int ISelect::WaitRelease(int code) {
    while (IsInputOn(code)) {
        if (!App().PumpMessages()) break;
        plat::Sleep(0);
        ServeAppEvents();
    }
    return 0;
}

int ISelect::WaitReleaseOrRepeat(int code) {
    // With the default delay of 300, a start of 0xFFFFFF00 and a present time of 0x2C differ by
    // 0x12C, which is 300, and the wait ends.
    const uint32_t start = GetTime();
    while (IsInputOn(code)) {
        if (!App().PumpMessages()) return 1;
        plat::Sleep(0);
        ServeAppEvents();
        // Unsigned: right across the clock's wrap.
        if (GetTime() - start >= m_RepeatDelay) return 1;
    }
    return 0;
}

plat::Point ISelect::GetGameCursorPos() {
    plat::Point client;
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->GetPos(&client);
    return ClientToGame(client);
}

// The areas are kept in game coordinates, so the window position is converted first. An area with
// id -1 could not be told from a miss.
int ISelect::HitTest() {
    const plat::Point p = GetGameCursorPos();
    const AREA_RECORD* area = m_AreaMap.HitTest(p.x, p.y);
    return area ? area->id : -1;
}

void ISelect::LockRender() {
    IRenderControl* control = GetRenderControl();
    ICriticalSection* lock = control ? control->GetRenderLock() : nullptr;
    if (lock) lock->Lock();
    // A null is pushed as well, so each UnlockRender pairs with its own LockRender even if the
    // render control appears between the two.
    m_RenderLocks.push_back(lock);
}

void ISelect::UnlockRender() {
    if (m_RenderLocks.empty()) return;
    if (ICriticalSection* lock = m_RenderLocks.back()) lock->Unlock();
    m_RenderLocks.pop_back();
}
