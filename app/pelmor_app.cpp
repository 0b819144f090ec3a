#include "app/pelmor_app.h"

#include <new>

#include "app/config_keys.h"
#include "app/exceptions.h"
#include "app/get_time.h"
#include "app/str_util.h"
#include "app/xml_document.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"

CPelmorApp g_App;

CPelmorApp::~CPelmorApp() = default;

int CPelmorApp::MessageBox(const std::string& text, unsigned type) {
    plat::Window* owner = plat::Window::Main();
    if (owner) owner->Raise();
    return ShowBox(text, type, owner);
}

bool CPelmorApp::PumpMessages() {
    plat::Message msg;
    while (plat::PeekMessage(&msg)) {
        plat::DispatchMessage(msg);
        if (msg.message == WM_PAINT) break;
    }
    return plat::Window::Main() != nullptr;
}

int CPelmorApp::InitInstance() {
    try {
        return InitSteps();
    } catch (const CExecException& e) {
        MessageBox(e.GetText(), MB_OK);
        return 0;
    }
}

int CPelmorApp::InitSteps() {
    // A second copy stops here without a word.
    if (!LockInstance(LoadStringResource(110))) return 0;
    m_Locked = true;

    DisableScreenSaver();
    m_ScreenSaverDisabled = true;

    uint32_t minimum = plat::MinimumTimerPeriod();
    m_TimerPeriodMin = minimum;
    m_UseTickCount = minimum >= 10;
    m_TimerPeriodBegun = minimum < 10;

    m_TaskList = new (std::nothrow) CAppTask();
    if (!m_TaskList) throw CExecException("アプリケーションタスクリストの構築に失敗しました");

    m_StopEvent.Create(true, false);
    m_TaskThreadRunning = m_TaskThread.Start([this] { return TaskThread(); });
    return 1;
}

unsigned CPelmorApp::TaskThread() {
    while (!m_StopEvent.Handle()->Wait(0)) {
        if (m_TaskList) plat::Sleep(m_TaskList->Run());
    }
    return 0;
}

int CPelmorApp::Run() {
    for (;;) {
        for (int i = 0; i < 20; ++i) {
            if (!IsAlive()) return 1;
        }
        // A scene skip runs as fast as the processor allows.
        CXMLDocument* config = GetConfigStore();
        if (!config || config->GetInt(config_keys::kSceneSkip.path, config_keys::kSceneSkip.def) != 1) plat::Sleep(1);
    }
}

int CPelmorApp::ExitInstance() {
    if (m_TaskThreadRunning) {
        m_StopEvent.Handle()->Set();
        m_TaskThread.Join();
        m_TaskThreadRunning = false;
    }
    delete m_TaskList;
    m_TaskList = nullptr;
    m_TimerPeriodBegun = false;
    if (m_ScreenSaverDisabled) {
        RestoreScreenSaver();
        m_ScreenSaverDisabled = false;
    }
    UnlockInstance();
    m_Locked = false;
    return 1;
}
