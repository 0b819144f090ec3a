#include "core/win_app.h"

#include <atomic>

#include "core/get_time.h"
#include "core/pump_window.h"
#include "core/str_util.h"
#include "core/xml_document.h"
#include "platform/accelerator.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "platform/message_box.h"
#include "platform/path.h"
#include "platform/screensaver.h"
#include "platform/sjis.h"
#include "platform/sync.h"
#include "platform/win_defs.h"

namespace {

// Read by the task, sound and movie threads too (message boxes, the task list). Null
// until the first application object is constructed; no static initialiser reads it.
constinit std::atomic<CWinApp*> g_app{nullptr};
// The main window the pump serves; main thread only.
IPumpWindow* g_pumpWindow = nullptr;

// The application object of a program without the game's (the tools, the lower test
// suites): it starts nothing and runs nothing.
class CPlainApp final : public CWinApp {
public:
    int InitInstance() override { return 1; }
    int Run() override { return 0; }
    int ExitInstance() override { return 1; }
};

}  // namespace

CWinApp::CWinApp() {
    CWinApp* none = nullptr;
    g_app.compare_exchange_strong(none, this);
}

CWinApp::~CWinApp() {
    CWinApp* self = this;
    g_app.compare_exchange_strong(self, nullptr);
    m_InstallStore.reset();
    m_ConfigStore.reset();
    m_FileInfoStore.reset();
}

CWinApp* FindApp() { return g_app.load(); }

void SetPumpWindow(IPumpWindow* window) { g_pumpWindow = window; }
IPumpWindow* FindPumpWindow() { return g_pumpWindow; }

CWinApp& App() {
    if (CWinApp* app = g_app.load()) return *app;
    static CPlainApp plain;
    // The plain one registered itself unless another object was there first.
    CWinApp* app = g_app.load();
    return app ? *app : plain;
}

uint32_t GetTime() {
    // Both of the original's clock sources have millisecond resolution here.
    return plat::TickCount();
}

unsigned AddDefaultIcon(unsigned type) {
    if (type & MB_ICON_MASK) return type;
    switch (type & MB_BUTTON_MASK) {
    case MB_OK:
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_YESNO: return type | MB_ICONWARNING;
    default: return type;
    }
}

int CWinApp::ShowBox(const std::string& text, unsigned type, plat::Window* owner) {
    return plat::ShowMessageBox(text, m_Title, AddDefaultIcon(type), owner ? owner->Sdl() : nullptr);
}


int CWinApp::MessageBox(const std::string& text, unsigned type) {
    plat::Window* owner = plat::Window::Main();
    if (owner) owner->Raise();
    return ShowBox(text, type, owner);
}

bool CWinApp::PumpMessages() {
    IPumpWindow* view = FindPumpWindow();
    plat::Window* hwnd = view ? view->GetHandle() : nullptr;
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
        view = FindPumpWindow();
        if (!view) break;
    }
    view = FindPumpWindow();
    return !(view && view->IsClosing());
}

bool CWinApp::IsAlive() {
    if (!PumpMessages()) return false;
    plat::Sleep(0);
    return true;
}

bool CWinApp::LockInstance(const std::string& name) {
    int error = 0;
    switch (m_InstanceLock.TryAcquire(name, &error)) {
    case plat::InstanceLock::Result::kAcquired: m_HeldInstanceLock = true; return true;
    // Another copy runs: this one ends without a word.
    case plat::InstanceLock::Result::kHeldElsewhere: return false;
    case plat::InstanceLock::Result::kFailed: break;
    }
    // Anything else would end the game as silently, and the player would never learn why.
    MessageBox(FormatString("多重起動を防ぐロックファイルを作成できないため、ゲームを起動できません。\n%s\n%s",
                            plat::Utf8ToSjis(plat::InstanceLock::LockFilePath(name)).c_str(),
                            plat::Utf8ToSjis(plat::ErrorText(error)).c_str()),
               MB_OK | MB_ICONERROR);
    return false;
}

void CWinApp::UnlockInstance() { m_InstanceLock.Release(); }

void CWinApp::DisableScreenSaver() {
    m_ScreenSaverWasActive = plat::IsScreenSaverEnabled();
    plat::SetScreenSaverEnabled(false);
}

void CWinApp::RestoreScreenSaver() { plat::SetScreenSaverEnabled(m_ScreenSaverWasActive); }

void CWinApp::InitPaths() {
    std::string programPath = m_ProgramPathOverride;
    if (programPath.empty()) programPath = plat::WindowsPath(plat::ProgramFile());
    CPath path(programPath);
    m_ProgramDirectory = path.GetDirectory();
    m_ProgramStem = path.GetFileName();

    std::string saveName = LoadStringResource(106);
    m_SaveDirectory = m_ProgramDirectory + saveName;
    AppendBackslash(m_SaveDirectory);

    // A missing or broken installation record is reported by the install-location check.
    m_InstallStore = OpenStore(m_SaveDirectory + saveName + "_inst.xml");

    m_Title = LoadStringResource(101);

    // A missing or broken user configuration is silent: every setting reads its default.
    m_ConfigStore = OpenStore(m_SaveDirectory + saveName + ".xml");

    std::string fileInfoPath = m_ProgramDirectory;
    AppendBackslash(fileInfoPath);
    fileInfoPath += "FileInfo.xml";
    m_FileInfoStore = OpenStore(fileInfoPath);
    if (!m_FileInfoStore->HasRoot()) MessageBox(FormatString("Load Error:\n%s", fileInfoPath.c_str()), MB_OK);

    LoadFileInfo();
    m_NoUpdate = m_CommandLine == "NO_UPDATE";
}

