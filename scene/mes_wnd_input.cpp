// The message window's other inputs: Backspace and the wheel (the backlog, or the next
// message), the drag of the window by its body, and the arrow keys over the bar.
#include <algorithm>

#include "core/config_accessors.h"
#include "core/redraw.h"
#include "frame/input.h"
#include "scene/area_map.h"
#include "scene/mes_settings.h"
#include "scene/mes_wnd.h"
#include "scene/select_keys.h"
#include "scene/system_hub.h"
#include "script/history_buffer.h"

namespace {

// Where the pointer goes on the window's body, from the body's top-left.
constexpr int kBodyPointX = 1104, kBodyPointY = 190;

// An arrow key's move: an area, the body, or nothing.
constexpr int kStay = -1000, kToBody = -1001;

bool Moving() { return GetConfigInt(config_keys::kMesWndIsMove) != 1; }

// The table of moves while the menu is open, from the hovered id h.
int MenuOpenMove(int key, int h) {
    if (h == -1) return CMesButton::kMenuButton;
    if (h == CMesButton::kBodyArea) return key == KEY_LEFT || key == KEY_DOWN ? CMesButton::kMenuButton : CMesButton::kHideButton;
    if (h < 0 || h > CMesButton::kHideButton) return kStay;
    switch (key) {
        case KEY_LEFT:
            if (h == CMesButton::kHideButton) return kToBody;
            return h == 0 ? kStay : h - 1;
        case KEY_RIGHT:
            if (h >= CMesButton::kMenuButton) return kToBody;
            return h + 1;
        case KEY_UP:
            return kToBody;
        default:
            return h == CMesButton::kHideButton ? kToBody : kStay;
    }
}

}  // namespace

void CMesWnd::OnBackspaceKey() {
    const bool skip = m_Input->Query(CInput::kForcedSkip, 0) != 0;
    if (skip) return;
    CApiMouse* mouse = m_Input->GetMouse();
    if (IsOpen()) {
        if (mouse) mouse->SetWheel(0);
        HideTooltip();
        if (CountBackLogEntries() > 0 && m_GameSystem) m_GameSystem->OpenBackLog();
    }
    OpenWindow(0);
    if (mouse) mouse->SetWheel(0);
    if (!m_Input->Query(CInput::kForcedSkip, 0)) WaitRelease(KEY_BACKSPACE);
}

void CMesWnd::OnWheel(int delta) {
    ISelect::OnWheel(delta);
    if (m_Input->Query(CInput::kForcedSkip, 0)) return;
    if (delta > 0) {
        HideTooltip();
        if (CountBackLogEntries() > 0 && m_GameSystem) m_GameSystem->OpenBackLog();
        OpenWindow(0);
    } else if (delta < 0) {
        Advance();
    }
}

void CMesWnd::OnDrag() {
    if (Moving() && !m_Dragging) StartDrag();
}

void CMesWnd::StartDrag() {
    m_Dragging = 1;
    m_DragNow = m_DragStart = GetGameCursorPos();
    m_WindowY = GetMesWndPosSetting();
}

bool CMesWnd::UpdateDrag() {
    const plat::Point pointer = GetGameCursorPos();
    if ((IsInputOn(CInput::kLeftButton) || IsInputOn(CInput::kDragging)) && Moving()) {
        const int top = std::clamp(pointer.y - m_DragNow.y + m_WindowY, kMesWndTopMin, kMesWndTopMax);
        PlaceSprites(top);
        RedrawIfReady();
        MoveWindowAreas(top - m_WindowY);
        m_WindowY = top;
        m_DragNow = pointer;
        return true;
    }
    m_Hovered = -1;
    m_Dragging = 0;
    // A press and release without moving up or down is a click on the window.
    if (pointer.y == m_DragStart.y) Decide();
    // The stored top changes only when the window moved; a value out of range stays.
    if (m_WindowY != GetMesWndPosSetting()) SetConfigInt(config_keys::kMesWndPos.path, m_WindowY);
    return m_Running == 0;
}

void CMesWnd::OnUpKey() { MoveOverBar(KEY_UP); }
void CMesWnd::OnDownKey() { MoveOverBar(KEY_DOWN); }
void CMesWnd::OnLeftKey() { MoveOverBar(KEY_LEFT); }
void CMesWnd::OnRightKey() { MoveOverBar(KEY_RIGHT); }

void CMesWnd::MoveOverBar(int key) {
    if (!IsOpen()) return;
    const int h = m_Hovered;
    int target = MenuOpenMove(key, h);
    if (MesMenuOpen != 1 && (key == KEY_LEFT || key == KEY_RIGHT)) {
        // Closed, the bar is only the menu button: the sideways keys go there.
        if (h != -1 && h != kBodyArea && h != kMenuButton && h != kHideButton)
            target = kMenuButton;
        else if (h == kMenuButton && key == KEY_LEFT)
            target = kStay;
    }
    if (target == kToBody) {
        MoveCursorToBody();
    } else if (target != kStay) {
        if (CAreaMap* map = GetActiveMap()) map->MoveCursorTo(target);
    }
    Update();
    if (!m_Input->Query(CInput::kForcedSkip, 0)) WaitRelease(key);
}

void CMesWnd::MoveCursorToBody() {
    CAreaMap* map = GetActiveMap();
    const AREA_RECORD* body = map ? map->Find(kBodyArea) : nullptr;
    const int x = (body ? body->left : 0) + kBodyPointX;
    const int y = (body ? body->top : 0) + kBodyPointY;
    CApiMouse* mouse = m_Input->GetMouse();
    if (!mouse) return;
    const plat::Point client = GameToClient(x, y);
    mouse->SetPos(client.x, client.y);
}
