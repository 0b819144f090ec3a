#include "frame/app_event.h"

#include <new>

#include "core/exceptions.h"

void CAppEvent::Create() {
    if (m_Word) return;
    m_Word = new (std::nothrow) int(0);
    if (!m_Word) throw CExecException("アプリケーションイベントクラスの作成に失敗しました");
}

void CAppEvent::Release() {
    delete m_Word;
    m_Word = nullptr;
}

void CAppEvent::HidePopUpMenu(IAppEventHost& host, unsigned* view) {
    *view &= ~8u;
    if (host.IsPopUpMenuVisible()) {
        host.HidePopUpMenuWindow();
        host.RedrawIfRenderControl();
    }
}

void CAppEvent::Pump(IAppEventHost& host) {
    unsigned* view = host.ViewStatus();
    if (!view || !m_Word) return;
    if (*view & 2) return;
    for (;;) {
        bool served = false;
        if (*view & 1) {
            static const unsigned kOrder[] = {kExit, kReturn, kConfig, kWindowMode};
            unsigned lock = 0;
            bool hasHub = host.GetHubLock(&lock);
            for (unsigned bit : kOrder) {
                if (!(*m_Word & bit)) continue;
                HidePopUpMenu(host, view);
                if (hasHub && (lock & bit)) break;  // that dialog is open already
                switch (bit) {
                case kExit: host.ConfirmExit(); served = true; break;
                case kReturn: host.ConfirmReturn(); served = true; break;
                case kConfig: {
                    // Only the two configuration pages open. Any other page opens
                    // nothing, but the request is dropped: left set, it would hold back
                    // every later request behind it.
                    const int page = host.GetTopPage();
                    if (page == 0 || page == 1)
                        host.RunSystemScreens(page);
                    else
                        Clear(kConfig);
                    served = true;
                    break;
                }
                case kWindowMode: host.OpenWindowModeDialog(); served = true; break;
                }
                break;
            }
        }
        if (!served) {
            if (*view & 4) {
                unsigned lock = 0;
                // While the window-settings dialog is open the request waits; going round
                // again would change nothing, so the service ends here.
                if (host.GetHubLock(&lock) && (lock & 8)) return;
                unsigned status = 0;
                if (!host.GetStatusWord(&status) || !(status & 1)) return;
                *view &= ~4u;
                if (!host.IsPopUpMenuVisible()) host.ShowPopUpMenu();
            } else if (*view & 8) {
                HidePopUpMenu(host, view);
            } else {
                return;
            }
        }
        // A handler may have closed the window or been the last request.
        view = host.ViewStatus();
        if (!view || (*view & 2)) return;
    }
}

