/*
 * Ties a platform window to a framework object and routes its messages. The constructor enters the
 * object in its own hook chain, so its OnMessage runs ahead of hooks added later; what the whole
 * chain answers with 0 falls through to the default procedure. Create takes the class name, makes
 * the window and links it to the object through the window's user data, and Destroy gives up
 * handle and name. Wrappers such as Show, SetMenu and GetClientRect test the handle first, so they
 * fail quietly without a live window.
 */
#include "frame/window.h"

#include <algorithm>
#include <set>

#include "core/exceptions.h"
#include "platform/display_info.h"
#include "platform/win_defs.h"
#include "res/resources.h"

namespace {

// Window classes registered by name, as the system keeps them: a second registration
// of the same name fails.
std::set<std::string>& RegisteredClasses() {
    // One set shared by all windows. A name leaves it in Destroy or when Create fails to make the
    // window.
    static std::set<std::string> classes;
    return classes;
}

}  // namespace

// Uses the main window's frame, or no frame while there is no main window. With a frame of 8, 31,
// 8, 8 and no menu, the client {0, 0, 640, 480} becomes {-8, -31, 648, 488}; a menu band of 20
// moves the top to -51.
plat::Rect AdjustWindowRect(const plat::Rect& client, uint32_t style, bool hasMenu) {
    (void)style;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (plat::Window* main = plat::Window::Main()) main->FrameSizes(&left, &top, &right, &bottom);
    plat::Rect r = client;
    r.left -= left;
    r.top -= top + (hasMenu ? plat::MenuBandHeight() : 0);
    r.right += right;
    r.bottom += bottom;
    return r;
}

CWindow::CWindow() { m_HookList.Add(this); }

// The list holds plain pointers, so clearing it does not delete the hooks.
CWindow::~CWindow() { m_HookList.Clear(); }

intptr_t CWindow::OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    return IWinHook::OnMessage(hwnd, message, wParam, lParam);
}

// IsWindow comes first so that user data is never read through a null or stale handle. Non-zero
// user data must be a CWindow pointer, because it is cast unchecked.
CWindow* CWindow::FromHandle(HWND hwnd) {
    return plat::Window::IsWindow(hwnd) ? reinterpret_cast<CWindow*>(hwnd->UserData()) : nullptr;
}

// A non-zero answer from the chain becomes the result and skips the default handling. A hook that
// wants the default to run as well has to return 0.
intptr_t CWindow::WindowProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) {
    CWindow* self = reinterpret_cast<CWindow*>(hwnd ? hwnd->UserData() : 0);
    if (self) {
        intptr_t result = self->m_HookList.Dispatch(hwnd, message, wParam, lParam);
        if (result != 0) return result;
    }
    return plat::DefWindowProc(hwnd, message, wParam, lParam);
}

// On failure m_ClassAtom stays as it was, so a window refused for a duplicate name does not later
// release the name of the window that holds it.
bool CWindow::RegisterClass(const CREATESTRUCT& record) {
    if (record.lpszClass.empty() || RegisteredClasses().count(record.lpszClass)) return false;
    RegisteredClasses().insert(record.lpszClass);
    m_ClassAtom = record.lpszClass;
    return true;
}

void CWindow::Create(const CREATESTRUCT& record) {
    m_Create = record;
    if (!RegisterClass(record)) throw CExecException("ウィンドウクラスの登録に失敗しました");

    // The object is known to the procedure from the first message on (WM_CREATE).
    auto procedure = [this](HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
        // The procedure captures this, so the object must outlive the window and stay at the same
        // address.
        if (message == WM_CREATE) hwnd->SetUserData(reinterpret_cast<intptr_t>(this));
        return WindowProc(hwnd, message, wParam, lParam);
    };
    HWND hwnd = nullptr;
    if (!record.hwndParent) {
        std::string error;
        hwnd = plat::Window::CreateMain(record.lpszName, record.cx, record.cy, procedure, &error);
    } else {
        hwnd = plat::Window::CreateChild(record.hwndParent, procedure);
        if (hwnd) {
            // The record's position is in screen coordinates, a child's rectangle in its parent's.
            // With the parent's client origin at (100, 80), a record at (130, 100) sized 200 by 50
            // gives {30, 20, 230, 70}.
            plat::Point p = record.hwndParent->ScreenToClient({record.x, record.y});
            hwnd->SetChildRect({p.x, p.y, p.x + record.cx, p.y + record.cy});
        }
    }
    if (!hwnd) {
        // Gives the name back so that a later Create can use it again.
        RegisteredClasses().erase(m_ClassAtom);
        m_ClassAtom.clear();
        throw CExecException("ウィンドウの作成に失敗しました");
    }
    // Set only after the window exists: a handler that runs during creation must use its hwnd
    // argument, since GetHandle is still null.
    m_hWnd = hwnd;
    m_Style = record.style;
    m_ExStyle = record.dwExStyle;
    if (record.iconId) {
        res::Icon icon;
        if (res::LoadIcon(record.iconId, &icon)) hwnd->SetIcon(icon.pixels.data(), icon.width, icon.height);
    }
    if (record.hMenu) hwnd->SetMenu(record.hMenu);
    // Shown last, so the window first appears with its icon and menu in place.
    if (record.style & WS_VISIBLE) hwnd->Show(SW_SHOW);
}

int CWindow::Destroy() {
    if (m_hWnd) {
        HWND hwnd = m_hWnd;
        // Cleared before the window goes, so a Destroy called again from a message of the
        // destruction finds no handle and does not repeat it.
        m_hWnd = nullptr;
        plat::Window::Destroy(hwnd);
    }
    if (!m_ClassAtom.empty()) {
        RegisteredClasses().erase(m_ClassAtom);
        m_ClassAtom.clear();
    }
    return 0;
}

bool CWindow::IsVisible() { return plat::Window::IsWindow(m_hWnd) && m_hWnd->IsVisible(); }
bool CWindow::IsIconic() { return plat::Window::IsWindow(m_hWnd) && m_hWnd->IsMinimized(); }
bool CWindow::IsZoomed() { return plat::Window::IsWindow(m_hWnd) && m_hWnd->IsMaximized(); }

// A null record means the one given to Create. On a 1920 wide desktop an 800 wide window starts at
// 1120 / 2 = 560; one wider than the desktop gets 1 / 2 = 0 and starts at the left edge.
void CWindow::CenterOnDesktop(const CREATESTRUCT* record) {
    const CREATESTRUCT& r = record ? *record : m_Create;
    plat::Rect window = AdjustWindowRect({0, 0, r.cx, r.cy}, m_Style, HasMenu());
    plat::Rect desktop = plat::DesktopRect(m_hWnd);
    int x = std::max(1, desktop.Width() - window.Width()) / 2;
    int y = std::max(1, desktop.Height() - window.Height()) / 2;
    SetPos(reinterpret_cast<HWND>(-2), desktop.left + x, desktop.top + y, window.Width(), window.Height(), 0);
}

// Of insertAfter only -1 (topmost) and -2 (not topmost) have an effect; other values leave the
// order alone.
bool CWindow::SetPos(HWND insertAfter, int x, int y, int width, int height, unsigned flags) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    HWND topmost = reinterpret_cast<HWND>(-1), notTopmost = reinterpret_cast<HWND>(-2);
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == topmost) m_hWnd->SetAlwaysOnTop(true);
        if (insertAfter == notTopmost) m_hWnd->SetAlwaysOnTop(false);
    }
    if (m_hWnd->Sdl()) {
        if (!(flags & SWP_NOSIZE)) {
            // The rectangle is the whole window; the client area is what lies inside the
            // frame and below the menu band.
            int l = 0, t = 0, r = 0, b = 0;
            m_hWnd->FrameSizes(&l, &t, &r, &b);
            // With a frame of 8, 31, 8, 8 and a menu band of 20, a window of 816 by 539 gets a
            // client area of 800 by 480. The lower limit of 1 covers sizes smaller than the frame.
            m_hWnd->SetClientSize(std::max(1, width - l - r), std::max(1, height - t - b - m_hWnd->MenuBandHeight()));
        }
        if (!(flags & SWP_NOMOVE)) m_hWnd->SetPosition(x, y);
    } else {
        plat::Rect rect = m_hWnd->ChildRect();
        if (!(flags & SWP_NOMOVE)) {
            plat::Point p = m_hWnd->Parent() ? m_hWnd->Parent()->ScreenToClient({x, y}) : plat::Point{x, y};
            // A move keeps the old size, and the resize below measures from the new corner, so
            // this order lets both happen in one call.
            rect = {p.x, p.y, p.x + rect.Width(), p.y + rect.Height()};
        }
        if (!(flags & SWP_NOSIZE)) rect.right = rect.left + width, rect.bottom = rect.top + height;
        m_hWnd->SetChildRect(rect);
    }
    if (flags & SWP_SHOWWINDOW) m_hWnd->Show(SW_SHOW);
    if (flags & SWP_HIDEWINDOW) m_hWnd->Show(SW_HIDE);
    return true;
}

bool CWindow::Move(int x, int y, int width, int height, bool repaint) {
    bool ok = SetPos(nullptr, x, y, width, height, SWP_NOZORDER);
    if (ok && repaint) plat::InvalidateWindow(m_hWnd);
    return ok;
}

// Answers whether the window was visible before the call, not whether the command worked.
bool CWindow::Show(int command) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    bool wasVisible = m_hWnd->IsVisible();
    m_hWnd->Show(command);
    return wasVisible;
}

bool CWindow::SetMenu(plat::Menu* menu) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    m_hWnd->SetMenu(menu);
    return true;
}

bool CWindow::SetForeground() {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    m_hWnd->Raise();
    return true;
}

HWND CWindow::SetFocus() {
    if (plat::Window::IsWindow(m_hWnd)) m_hWnd->SetInputFocus();
    return m_hWnd;
}

// Only records the style for later readers; the platform window is not changed. An unknown index
// changes nothing and answers 0.
intptr_t CWindow::SetLong(int index, intptr_t value) {
    intptr_t previous = 0;
    if (index == GWL_STYLE_INDEX) {
        previous = static_cast<intptr_t>(m_Style);
        m_Style = static_cast<uint32_t>(value);
    } else if (index == GWL_EXSTYLE_INDEX) {
        previous = static_cast<intptr_t>(m_ExStyle);
        m_ExStyle = static_cast<uint32_t>(value);
    }
    return previous;
}

void CWindow::Update() {
    if (plat::Window::IsWindow(m_hWnd)) plat::SendMessage(m_hWnd, WM_PAINT, 0, 0);
}

void CWindow::Invalidate(const plat::Rect* rect, bool erase) {
    (void)rect, (void)erase;
    plat::InvalidateWindow(m_hWnd);
}

// On failure the caller's rectangle is left untouched, as in the three methods below.
bool CWindow::GetClientRect(plat::Rect* rect) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    *rect = m_hWnd->ClientRect();
    return true;
}

bool CWindow::GetWindowRect(plat::Rect* rect) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    *rect = m_hWnd->WindowRect();
    return true;
}

bool CWindow::ClientToScreen(plat::Point* point) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    *point = m_hWnd->ClientToScreen(*point);
    return true;
}

bool CWindow::ScreenToClient(plat::Point* point) {
    if (!plat::Window::IsWindow(m_hWnd)) return false;
    *point = m_hWnd->ScreenToClient(*point);
    return true;
}

plat::Menu* CWindow::GetMenu() { return plat::Window::IsWindow(m_hWnd) ? m_hWnd->GetMenu() : nullptr; }

HWND CWindow::GetParent() { return plat::Window::IsWindow(m_hWnd) ? m_hWnd->Parent() : nullptr; }
