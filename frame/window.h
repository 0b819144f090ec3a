// The window base of the program's small framework: a window handle, its creation
// record, and the hook chain that every message of the window walks.
#pragma once

#include <string>

#include "frame/win_hook.h"
#include "platform/menu.h"

// What creating a window needs, in the shape of the Win32 creation record.
struct CREATESTRUCT {
    void* lpCreateParams = nullptr;
    plat::Menu* hMenu = nullptr;
    HWND hwndParent = nullptr;
    int cy = 0;  // client height for a top-level window, window height for a child
    int cx = 0;
    int y = 0;
    int x = 0;
    uint32_t style = 0;
    std::string lpszName;   // Shift-JIS
    std::string lpszClass;
    uint32_t dwExStyle = 0;
    unsigned iconId = 0;    // icon resource of the window class (0: none)
};

class CWindow : public IWinHook {
public:
    CWindow();
    ~CWindow() override;

    intptr_t OnMessage(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    // Throws CExecException when the class or the window cannot be made.
    virtual void Create(const CREATESTRUCT& record);
    virtual int Destroy();
    virtual void SetHandle(HWND hwnd) { m_hWnd = hwnd; }
    virtual bool IsVisible();
    virtual bool IsIconic();
    virtual bool IsZoomed();
    virtual bool HasMenu() { return GetMenu() != nullptr; }
    // Centres the window (from the record's client size) on the desktop.
    virtual void CenterOnDesktop(const CREATESTRUCT* record);
    virtual bool SetPos(HWND insertAfter, int x, int y, int width, int height, unsigned flags);
    virtual bool Move(int x, int y, int width, int height, bool repaint);
    virtual bool Show(int command);
    virtual bool SetMenu(plat::Menu* menu);
    virtual bool SetForeground();
    virtual HWND SetFocus();
    virtual void SetStyle(uint32_t style) { SetLong(GWL_STYLE_INDEX, style); }
    virtual void SetExStyle(uint32_t style) { SetLong(GWL_EXSTYLE_INDEX, style); }
    virtual intptr_t SetLong(int index, intptr_t value);
    virtual void Update();
    virtual void Invalidate(const plat::Rect* rect, bool erase);
    virtual bool GetClientRect(plat::Rect* rect);
    virtual bool GetWindowRect(plat::Rect* rect);
    virtual bool ClientToScreen(plat::Point* point);
    virtual bool ScreenToClient(plat::Point* point);
    virtual plat::Menu* GetMenu();
    virtual HWND GetParent();
    virtual bool RegisterClass(const CREATESTRUCT& record);

    HWND GetHandle() const { return m_hWnd; }
    uint32_t GetStyle() const { return m_Style; }
    CWinHookList& GetHookList() { return m_HookList; }
    const CREATESTRUCT& GetCreateRecord() const { return m_Create; }

    // The framework's object behind a window handle (null for a handle it did not make).
    static CWindow* FromHandle(HWND hwnd);
    // The hook chain of the window behind a handle (null when there is none).
    static CWinHookList* HookListOf(HWND hwnd) {
        CWindow* window = FromHandle(hwnd);
        return window ? &window->GetHookList() : nullptr;
    }

    // The one window procedure of the framework's windows.
    static intptr_t WindowProc(HWND hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam);

protected:
    static constexpr int GWL_STYLE_INDEX = -16;
    static constexpr int GWL_EXSTYLE_INDEX = -20;

    CWinHookList m_HookList;
    std::string m_ClassAtom;  // the registered class name; empty when none
    HWND m_hWnd = nullptr;
    uint32_t m_Style = 0;
    uint32_t m_ExStyle = 0;
    CREATESTRUCT m_Create;
};

// The window rectangle for a client rectangle, with or without a menu band.
plat::Rect AdjustWindowRect(const plat::Rect& client, uint32_t style, bool hasMenu);
