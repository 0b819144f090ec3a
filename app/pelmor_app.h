// The one application object: start-up, the main loop, the task thread and exit.
#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include "core/app_task.h"
#include "core/event.h"
#include "core/win_app.h"
#include "platform/signature.h"
#include "platform/sync.h"

class CHttpClient;
struct UpdateSettings;

class CPelmorApp : public CWinApp {
public:
    CPelmorApp() = default;
    // Normally ExitInstance has stopped the task thread. When the process ends without
    // it, the thread is told to stop and left to end; nothing waits for it here.
    ~CPelmorApp();

    int InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    // The base's pump, once the task thread is known not to have failed.
    bool PumpMessages() override;

    // The task thread's body: passes over the task list until the stop event is set.
    unsigned TaskThread();
    // Stops and joins the task thread (nothing when it does not run). The main window's
    // destruction calls it too: the task thread draws and presents into the window, and
    // the game's animations may still run when the player closes it.
    void StopTaskThread();
    // Before the main window goes: the threads that present into it (the task thread and
    // the movies' streaming threads) stop.
    void StopDrawingThreads() override;

    // For an end that cannot go through ExitInstance (the display went away under a
    // thread other than the main one): stops the task passes without waiting for them
    // and writes the settings.
    void SaveBeforeSuddenEnd();

    // The update check before start-up (update_check.cpp): true when start-up goes on.
    bool CheckUpdate();
    enum class DownloadResult { kDone, kFailed, kRefused };
    // Asks the update service for `fileName` and writes it to `targetPath` (Windows
    // form). The bytes go to a private temporary file beside the target, which replaces
    // it only once complete and, for a program (`programKey` given), once its appended
    // signature verifies against that key (else kRefused); a program is made executable.
    DownloadResult Download(const std::string& fileName, const std::string& targetPath,
                            const plat::SigningPublicKey* programKey = nullptr);
    // Starts the updater in the program's folder once its signature verifies, after
    // releasing the single-instance lock so that it can run; tells the player and
    // answers false when it is refused or cannot be started.
    bool StartUpdater();

private:
    int InitSteps();
    bool CheckUpdateWithClient(const UpdateSettings& settings);
    // Main thread: once the task thread has failed, shows why (once) and answers true:
    // the program then ends as after a failure of its main loop.
    bool TaskThreadFailed();

    CEvent m_StopEvent;
    plat::Thread m_TaskThread;
    bool m_TaskThreadRunning = false;
    // What ended the task thread's passes, for the main thread to show.
    std::mutex m_TaskFailureLock;
    std::string m_TaskFailure;
    std::atomic<bool> m_TaskFailed{false};
    bool m_TaskFailureShown = false;
    bool m_Locked = false;
    bool m_ScreenSaverDisabled = false;
    bool m_TimerPeriodBegun = false;
    // The update client, owned while the update check runs.
    CHttpClient* m_HttpClient = nullptr;
};

extern CPelmorApp g_App;
