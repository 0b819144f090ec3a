#include "app/pelmor_app.h"

#include <exception>
#include <new>

#include "core/config_keys.h"
#include "core/exceptions.h"
#include "core/get_time.h"
#include "core/str_util.h"
#include "core/xml_document.h"
#include "frame/input.h"
#include "frame/pelmor_view.h"
#include "platform/clock.h"
#include "platform/ime.h"
#include "platform/win_defs.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"
#include "screens/script_host.h"
#include "script/game_singletons.h"
#include "script/movie_pair.h"
#include "script/pelmor_doc.h"

CPelmorApp g_App;

namespace {

// The text to show for an exception that ends one of the program's loops: the system's
// own exceptions carry their message; anything else still ends the loop with a message
// rather than the process without one.
std::string TextOf(std::exception_ptr thrown) {
    try {
        std::rethrow_exception(thrown);
    } catch (const CExecException& e) {  // tagDirect3DExecException too
        return e.GetText();
    } catch (const tagDirect3DException& e) {
        return e.GetMessage();
    } catch (const CString& text) {
        return text;
    } catch (const std::bad_alloc&) {
        return "メモリが足りません。";
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "予期しないエラーが発生しました。";
    }
}

}  // namespace

CPelmorApp::~CPelmorApp() {
    if (!m_TaskThreadRunning) return;
    if (plat::Event* stop = m_StopEvent.Handle()) stop->Set();
    // The thread may still look at the event; it outlives this object.
    m_StopEvent.Abandon();
}

void CPelmorApp::SaveBeforeSuddenEnd() {
    if (plat::Event* stop = m_StopEvent.Handle()) stop->Set();
    SaveConfig();
}

bool CPelmorApp::TaskThreadFailed() {
    if (!m_TaskFailed.load()) return false;
    if (!m_TaskFailureShown) {
        m_TaskFailureShown = true;
        std::string text;
        {
            std::lock_guard<std::mutex> lock(m_TaskFailureLock);
            text = m_TaskFailure;
        }
        MessageBox(text, MB_OK);
    }
    return true;
}

bool CPelmorApp::PumpMessages() {
    // Every wait loop pumps: a failed task thread ends them all.
    if (TaskThreadFailed()) return false;
    return CWinApp::PumpMessages();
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

    // The document builds the system hub and starts the presentations through the host.
    RegisterScriptHost();
    GetDocument()->Init();

    // Text entry stays off until a field asks for it.
    plat::ImeEnable(false);

    if (m_TaskThreadEnabled) {
        m_StopEvent.Create(true, false);
        m_TaskFailed = false;
        m_TaskFailureShown = false;
        m_TaskThreadRunning = m_TaskThread.Start([this] { return TaskThread(); });
    }
    return 1;
}

unsigned CPelmorApp::TaskThread() try {
    // Taken once: should this object end before the thread (the process ending without
    // ExitInstance), the event it was told to stop by stays behind for it.
    plat::Event* stop = m_StopEvent.Handle();
    CAppTask* tasks = m_TaskList;
    while (!stop->Wait(0)) {
        if (tasks && tasks->Run() != 0) tasks->WaitForDueTask(stop);
    }
    return 0;
} catch (...) {
    // A task or its redraw failed: the passes end here (the task would fail again), and
    // the main thread shows why and ends the program as it would for its own failure.
    {
        std::lock_guard<std::mutex> lock(m_TaskFailureLock);
        m_TaskFailure = TextOf(std::current_exception());
    }
    m_TaskFailed = true;
    plat::PostMessage(nullptr, WM_NULL, 0, 0);  // wakes the main thread
    return 1;
}

void CPelmorApp::StopTaskThread() {
    if (!m_TaskThreadRunning) return;
    m_StopEvent.Handle()->Set();
    m_TaskThread.Join();
    m_TaskThreadRunning = false;
}

void CPelmorApp::StopDrawingThreads() {
    StopTaskThread();
    if (CPelmorDoc* doc = FindDocument())
        if (CMoviePair* movies = doc->GetMoviePair()) movies->Stop();
}

int CPelmorApp::Run() try {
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
} catch (...) {
    // A failure of a step or of a message handler ends the loop with its message; the
    // program then ends through ExitInstance and saves the settings.
    MessageBox(TextOf(std::current_exception()), MB_OK);
    return 0;
}

int CPelmorApp::ExitInstance() {
    if (CPelmorView* view = FindView()) view->Show(SW_HIDE);
    StopTaskThread();
    DeleteGameSingletons();
    delete m_TaskList;
    m_TaskList = nullptr;
    m_TimerPeriodBegun = false;
    if (m_ScreenSaverDisabled) {
        RestoreScreenSaver();
        m_ScreenSaverDisabled = false;
    }
    UnlockInstance();
    m_Locked = false;
    // A failure of the task thread ended this instance's loops; it must not end the
    // loops of whatever runs after the instance (they would return at once).
    m_TaskFailed = false;
    m_TaskFailureShown = false;
    return 1;
}
