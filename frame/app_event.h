// The application event word: requests for system dialogs and screens that menus and
// the close box raise, and that every wait loop serves on the main thread.
#pragma once

#include <cstdint>

// What the event service needs of the main window, the system hub and the document.
// The program's own host reaches the real objects; tests give their own.
class IAppEventHost {
public:
    virtual ~IAppEventHost() = default;
    // The main window's status word (1 active, 2 closing, 4 show the pop-up menu,
    // 8 hide it); null while there is no main window.
    virtual unsigned* ViewStatus() = 0;
    virtual bool IsPopUpMenuVisible() = 0;
    virtual void ShowPopUpMenu() = 0;
    virtual void HidePopUpMenuWindow() = 0;
    // The system hub's lock word; false while there is no hub.
    virtual bool GetHubLock(unsigned* lock) = 0;
    // The document's status word (system variable 55); false while there is no flag store.
    virtual bool GetStatusWord(unsigned* word) = 0;
    virtual int GetTopPage() = 0;
    virtual void RedrawIfRenderControl() = 0;
    virtual void ConfirmExit() = 0;
    virtual void RunSystemScreens(int firstPage) = 0;
    virtual void ConfirmReturn() = 0;
    virtual void OpenWindowModeDialog() = 0;
};

class CAppEvent {
public:
    enum : unsigned {
        kExit = 1,          // exit confirmation
        kConfig = 2,        // configuration screens
        kReturn = 4,        // return-to-title confirmation
        kWindowMode = 8,    // window-settings dialog
    };

    // Throws CExecException when the word cannot be made.
    void Create();
    void Release();
    bool Exists() const { return m_Word != nullptr; }

    unsigned Get() const { return m_Word ? *m_Word : 0; }
    void Set(unsigned bits) {
        if (m_Word) *m_Word |= bits;
    }
    void Clear(unsigned bits) {
        if (m_Word) *m_Word &= ~bits;
    }

    // Serves the pending requests in the order exit, return, configuration, window settings.
    void Pump(IAppEventHost& host);

private:
    void HidePopUpMenu(IAppEventHost& host, unsigned* view);
    int* m_Word = nullptr;
};

// The host that reaches the program's real main window, hub and document.
IAppEventHost& GetAppEventHost();
// Serves the document's event word, when the document has one, with the real host.
// Every wait loop of the program calls it.
void ServeAppEvents();
