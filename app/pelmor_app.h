// The one application object: start-up, the main loop, the task thread and exit.
#pragma once

#include "app/app_task.h"
#include "app/event.h"
#include "app/win_app.h"
#include "platform/sync.h"

class CPelmorApp : public CWinApp {
public:
    CPelmorApp() = default;
    ~CPelmorApp();

    int MessageBox(const std::string& text, unsigned type) override;
    int InitInstance() override;
    int Run() override;
    int ExitInstance() override;
    bool PumpMessages() override;

    CAppTask* GetTaskList() { return m_TaskList; }

    // The task thread's body: passes over the task list until the stop event is set.
    unsigned TaskThread();

private:
    int InitSteps();

    CEvent m_StopEvent;
    plat::Thread m_TaskThread;
    bool m_TaskThreadRunning = false;
    CAppTask* m_TaskList = nullptr;
    bool m_Locked = false;
    bool m_ScreenSaverDisabled = false;
    bool m_TimerPeriodBegun = false;
};

extern CPelmorApp g_App;
