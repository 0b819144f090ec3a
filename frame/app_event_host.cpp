// The event service's host in the running program: the real main window, system hub
// and document.
#include "core/config_accessors.h"
#include "core/redraw.h"
#include "core/upper_layers.h"
#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "frame/popup_menu.h"

namespace {

// Looks up the view and the upper layers afresh in each call and keeps no pointer, so the event
// service notices when a handler has closed the window.
class ProgramHost : public IAppEventHost {
public:
    // Hands out the view's own status word, not a copy: CAppEvent::Pump clears its menu bits
    // through this pointer.
    unsigned* ViewStatus() override {
        CPelmorView* view = FindView();
        return view ? view->GetStatus() : nullptr;
    }
    bool IsPopUpMenuVisible() override {
        CPelmorView* view = FindView();
        // A missing view or menu counts as not visible, so Pump then skips both hiding and
        // redrawing.
        return view && view->GetPopUpMenu() && view->GetPopUpMenu()->IsVisible();
    }
    void ShowPopUpMenu() override {
        if (CPelmorView* view = FindView(); view && view->GetPopUpMenu()) view->GetPopUpMenu()->Show();
    }
    void HidePopUpMenuWindow() override {
        if (CPelmorView* view = FindView(); view && view->GetPopUpMenu()) view->GetPopUpMenu()->Hide();
    }
    bool GetHubLock(unsigned* lock) override {
        uint32_t value = 0;
        IUpperLayers* upper = GetUpperLayers();
        // `lock` is written only on success; after false the caller's value stands, and Pump takes
        // no dialog as open.
        if (!upper || !upper->GetHubLock(&value)) return false;
        *lock = value;
        return true;
    }
    bool GetStatusWord(unsigned* word) override {
        uint32_t value = 0;
        IUpperLayers* upper = GetUpperLayers();
        if (!upper || !upper->GetStatusWord(&value)) return false;
        *word = value;
        return true;
    }
    int GetTopPage() override { return GetConfigInt("/Config/TopPage", 0); }
    void RedrawIfRenderControl() override { RedrawIfReady(); }
    void ConfirmExit() override {
        if (IUpperLayers* upper = GetUpperLayers()) upper->ConfirmExit();
    }
    void RunSystemScreens(int firstPage) override {
        if (IUpperLayers* upper = GetUpperLayers()) upper->RunSystemScreens(firstPage);
    }
    void ConfirmReturn() override {
        if (IUpperLayers* upper = GetUpperLayers()) upper->ConfirmReturn();
    }
    void OpenWindowModeDialog() override {
        if (IUpperLayers* upper = GetUpperLayers()) upper->OpenWindowModeDialog();
    }
};

}  // namespace

IAppEventHost& GetAppEventHost() {
    // Built on the first call and shared by all callers; it has no data members, so nothing
    // carries over between them.
    static ProgramHost host;
    return host;
}

void ServeAppEvents() {
    IUpperLayers* upper = GetUpperLayers();
    // Does nothing without upper layers or an event object.
    if (CAppEvent* event = upper ? upper->GetAppEvent() : nullptr) event->Pump(GetAppEventHost());
}
