#include "app/pelmor_app.h"

#include <new>

#include "app/config_keys.h"
#include "app/exceptions.h"
#include "app/get_time.h"
#include "app/str_util.h"
#include "app/input.h"
#include "app/pelmor_view.h"
#include "app/xml_document.h"
#include "platform/accelerator.h"
#include "platform/ime.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"
#include "script/pelmor_doc.h"

CPelmorApp g_App;

CPelmorApp::~CPelmorApp() = default;

int CPelmorApp::MessageBox(const std::string& text, unsigned type) {
    plat::Window* owner = plat::Window::Main();
    if (owner) owner->Raise();
    return ShowBox(text, type, owner);
}

bool CPelmorApp::PumpMessages() {
    CPelmorView* view = FindView();
    HWND hwnd = view ? view->GetHandle() : nullptr;
    const plat::AcceleratorTable* accelerators = view ? view->GetAccelerators() : nullptr;
    plat::Message msg;
    while (plat::PeekMessage(&msg)) {
        if (msg.message == WM_PAINT) {
            plat::DispatchMessage(msg);
            break;
        }
        if (msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSKEYUP) {
            // Keys with Alt act only through the accelerators, never on the window itself.
            plat::TranslateAccelerator(hwnd, accelerators, msg);
            break;
        }
        if (!plat::TranslateAccelerator(hwnd, accelerators, msg)) plat::DispatchMessage(msg);
        // A message may have ended the window (and the view with it).
        view = FindView();
        if (!view) break;
    }
    view = FindView();
    return !(view && view->GetStatus() && (*view->GetStatus() & CPelmorView::kClosing));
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
    if (!IsNoUpdate() && !CheckUpdate()) return 0;
    if (!CheckInstallLocation()) return 0;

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

    CPelmorView* view = GetView();
    view->Create();

    // A renderer that cannot start stops start-up with its result's message.
    if (HRESULT hr = GetDirect3DApp()->Initialize(); hr != 1) throw tagDirect3DExecException(hr);

    GetInput()->Create(view->GetHandle());

    GetDocument()->Init();

    // Text entry stays off until a field asks for it.
    plat::ImeEnable(false);

    if (m_TaskThreadEnabled) {
        m_StopEvent.Create(true, false);
        m_TaskThreadRunning = m_TaskThread.Start([this] { return TaskThread(); });
    }
    return 1;
}

unsigned CPelmorApp::TaskThread() {
    while (!m_StopEvent.Handle()->Wait(0)) {
        if (m_TaskList) plat::Sleep(m_TaskList->Run());
    }
    return 0;
}

void CPelmorApp::StopTaskThread() {
    if (!m_TaskThreadRunning) return;
    m_StopEvent.Handle()->Set();
    m_TaskThread.Join();
    m_TaskThreadRunning = false;
}

int CPelmorApp::Run() {
    CPelmorDoc* doc = GetDocument();
    for (;;) {
        for (int i = 0; i < 20; ++i) {
            if (!IsAlive()) return 1;
            if (doc->Step() == 0) return 1;
        }
        // A scene skip runs as fast as the processor allows.
        CXMLDocument* config = GetConfigStore();
        if (!config || config->GetInt(config_keys::kSceneSkip.path, config_keys::kSceneSkip.def) != 1) plat::Sleep(1);
    }
}

void CPelmorApp::DeleteSingletons() {
    ReleaseDocument();
    if (CPelmorView* view = FindView()) {
        view->Release();
        DeleteView();
    }
    CInput::Release();
    DeleteDirect3DApp();
}

int CPelmorApp::ExitInstance() {
    if (CPelmorView* view = FindView()) view->Show(SW_HIDE);
    StopTaskThread();
    DeleteSingletons();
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
