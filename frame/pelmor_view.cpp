/*
 * Owns the main window and its parts and carries out its mode changes. GetView makes the one view
 * object and registers it with the message pump; Create then builds the status word, window,
 * screen, display, menu band and menu handler in that order, and Release takes them down.
 * Minimize, Maximize and Restore share a busy flag kept in the display. OnMessage keeps the status
 * word and the keyboard in step with activation, and turns the close box into the exit command.
 */
#include "frame/pelmor_view.h"

#include <new>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/pump_window.h"
#include "core/redraw.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/display.h"
#include "frame/input.h"
#include "frame/menu_event.h"
#include "frame/popup_menu.h"
#include "platform/display_info.h"
#include "platform/input_state.h"
#include "platform/screen.h"
#include "platform/win_defs.h"
#include "res/resources.h"

namespace {
CPelmorView* g_View = nullptr;

// The view as the application object's message pump sees it, registered while the view
// exists.
class CViewPumpWindow final : public IPumpWindow {
public:
    plat::Window* GetHandle() override { return g_View ? g_View->GetHandle() : nullptr; }
    const plat::AcceleratorTable* GetAccelerators() override { return g_View ? g_View->GetAccelerators() : nullptr; }
    bool IsClosing() override {
        return g_View && g_View->GetStatus() && (*g_View->GetStatus() & CPelmorView::kClosing);
    }
};
CViewPumpWindow g_ViewPumpWindow;

constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
constexpr uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
}  // namespace

CPelmorView* GetView() {
    if (!g_View) {
        g_View = new (std::nothrow) CPelmorView();
        if (!g_View) throw CExecException("View Class の作成に失敗しました");
        SetPumpWindow(&g_ViewPumpWindow);
    }
    return g_View;
}

CPelmorView* FindView() { return g_View; }

void DeleteView() {
    // The destructor runs Release while g_View still points to the object, so FindView keeps
    // answering for messages handled during the destruction.
    delete g_View;
    g_View = nullptr;
    SetPumpWindow(nullptr);
}

CPelmorView::~CPelmorView() { Release(); }

bool CPelmorView::RegisterClass(const CREATESTRUCT& record) {
    CREATESTRUCT withIcon = record;
    withIcon.iconId = 109;
    return CWindow::RegisterClass(withIcon);
}

void CPelmorView::Create() {
    ScreenSize size = GetWindowSize();
    m_Menu = res::LoadMenu(105);

    CREATESTRUCT record;
    record.x = 0;
    record.y = 0;
    record.cx = size.width;
    record.cy = size.height;
    record.style = WS_POPUPWINDOW | WS_DLGFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    record.lpszName = App().GetTitle();
    record.lpszClass = "PELMOR";
    record.hMenu = m_Menu.get();
    record.iconId = 109;

    // The status word exists before the window, so that handlers running during creation can
    // already set bits in it.
    m_Status = new (std::nothrow) unsigned(0);
    if (!m_Status) throw CExecException("ウィンドウステータスの作成に失敗しました");

    CWindow::Create(record);
    std::string error;
    if (!plat::Screen::Create(m_hWnd, &error)) throw CExecException("ウィンドウの作成に失敗しました");

    m_Display = new (std::nothrow) CDisplay(this);
    if (!m_Display) throw CExecException("ディスプレイオブジェクトの作成に失敗しました");
    m_Display->Init(m_hWnd);

    m_PopUp = new (std::nothrow) CPopUpMenu();
    if (!m_PopUp) throw CExecException("ポップアップメニューの作成に失敗しました");
    m_PopUp->CreateWindow(m_hWnd);

    m_MenuEvent = new (std::nothrow) CPelmorMenuEvent();
    if (!m_MenuEvent) throw CExecException("メニューイベントの作成に失敗しました");
    m_HookList.Add(m_MenuEvent);

    // Centred horizontally; vertically only when the window fits the screen.
    plat::Rect window = AdjustWindowRect({0, 0, size.width, size.height}, m_Style, true);
    plat::Rect desktop = plat::DesktopRect(m_hWnd);
    int x = desktop.left + (desktop.Width() - window.Width()) / 2;
    // A window taller than the screen stays at the top edge: 1110 pixels centred on 1080 would
    // start at -15 and push the title bar off the screen.
    int y = desktop.top + (window.Height() < plat::GetSystemMetrics(SM_CYSCREEN) ? (desktop.Height() - window.Height()) / 2 : 0);
    SetPos(reinterpret_cast<HWND>(-2), x, y, window.Width(), window.Height(), 0);
}

void CPelmorView::Release() {
    plat::Screen::Destroy();
    // The window goes while m_Status still exists, because WM_DESTROY sets kClosing in it. The
    // members deleted below become null, so a second run from the destructor does not free them
    // twice.
    CWindow::Destroy();
    delete m_Display;
    m_Display = nullptr;
    if (m_MenuEvent) {
        // The handler leaves the hook list before it is deleted, or the list would keep a dangling
        // pointer.
        m_HookList.Remove(m_MenuEvent);
        delete m_MenuEvent;
        m_MenuEvent = nullptr;
    }
    if (m_PopUp) {
        m_PopUp->Destroy();
        delete m_PopUp;
        m_PopUp = nullptr;
    }
    delete m_Status;
    m_Status = nullptr;
    m_HookList.Clear();
}

plat::Menu* CPelmorView::GetMenu() {
    // Without a band the full-screen answer is null, which makes UpdateMenu do nothing.
    if (GetDisplayMode() == 2) return m_PopUp ? m_PopUp->CWindow::GetMenu() : nullptr;
    return CWindow::GetMenu();
}

int CPelmorView::GetDisplayMode() { return m_Display ? m_Display->GetMode() : CDisplay::kWindow; }

void CPelmorView::Minimize() {
    // A mode change can cause window messages that lead back here; while the busy flag is set,
    // such nested calls are dropped, not queued.
    if (!m_Display || m_Display->IsBusy()) return;
    m_Display->SetBusy(true);
    m_Display->Minimize();
    if (CInput* input = FindInput(); input && input->GetKeyboard()) input->GetKeyboard()->Disable();
    m_Display->SetBusy(false);
}

void CPelmorView::Maximize() {
    if (!m_Display || m_Display->IsBusy()) return;
    m_Display->SetBusy(true);
    m_Display->FullScreen();
    m_Display->SetBusy(false);
}

void CPelmorView::Restore() {
    if (!m_Display || m_Display->IsBusy()) return;
    m_Display->SetBusy(true);
    // A view minimised from full screen returns to full screen by way of the window mode.
    // Otherwise a minimised or full-screen view becomes a window, and a window is left alone.
    if (m_Display->WasMinimizedFromFullScreen() && m_Display->GetMode() == CDisplay::kMinimized) {
        m_Display->Window();
        m_Display->FullScreen();
    } else if (m_Display->GetMode() != CDisplay::kWindow) {
        m_Display->Window();
    }
    m_Display->SetBusy(false);
}

void CPelmorView::HidePopupMenu() {
    // The hiding is done now, so a pending request for it is cleared; a pending kShowPopUp stays.
    if (m_Status) *m_Status &= ~kHidePopUp;
    if (m_PopUp && m_PopUp->IsVisible()) {
        m_PopUp->Hide();
        RedrawIfReady();
    }
}

intptr_t CPelmorView::OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    (void)lParam;
    switch (message) {
    case WM_CREATE: m_Accelerators = res::LoadAccelerators(108); return 0;
    case WM_DESTROY:
        // Nothing may present into the window once it is gone: the task thread (whose
        // animations may still run when the player closes the window) and a movie that
        // still plays stop, and the screen that shows the frames in it goes.
        App().StopDrawingThreads();
        plat::Screen::Destroy();
        if (hwnd) hwnd->Show(SW_HIDE);
        SetStyle(WS_POPUP);
        if (hwnd) hwnd->SetAlwaysOnTop(false);
        if (m_Status) *m_Status |= kClosing;
        return 0;
    case WM_ACTIVATE: {
        CInput* input = FindInput();
        if (LOWORD(wParam) != WA_INACTIVE) {
            if (m_Status) *m_Status |= kActive;
            // The click that activated the window must not count as a click: with the
            // capture taken, the mouse ignores its press and its release.
            if (LOWORD(wParam) == WA_CLICKACTIVE) plat::SetCapture(hwnd);
            if (input && input->GetKeyboard()) input->GetKeyboard()->Enable();
            RedrawIfReady();
        } else {
            if (m_Status) *m_Status &= ~kActive;
            if (input && input->GetKeyboard()) input->GetKeyboard()->Disable();
        }
        return 0;
    }
    case WM_PAINT: RedrawIfReady(); return 0;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return wParam == HTSYSMENU ? 1 : 0;
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of wParam itself, so 0xF062 must still count as SC_CLOSE
        // (0xF060). The close becomes command 40001, which the menu handler can refuse or turn
        // into an exit request; the window is not destroyed here.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            plat::SendMessage(hwnd, WM_COMMAND, 40001, 0);
            return 1;
        }
        return 0;
    default: return 0;
    }
}
