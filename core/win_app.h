// The application object's base: paths, stores, the single-instance lock, the
// screensaver, message boxes and the message pump.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/instance_lock.h"
#include "platform/window.h"

class CAppTask;
class CXMLDocument;

class CWinApp {
public:
    // The first application object constructed becomes the program's (see App()).
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // Pumps messages, then yields; false once the main window is closing.
    virtual bool IsAlive();
    virtual int MessageBox(const std::string& text, unsigned type);
    virtual int InitInstance() = 0;
    virtual int Run() = 0;
    virtual int ExitInstance() = 0;
    virtual bool LockInstance(const std::string& name);
    virtual void UnlockInstance();
    virtual void DisableScreenSaver();
    virtual void RestoreScreenSaver();
    // True when the running program is the installed copy (install_location.cpp).
    virtual bool CheckInstallLocation();
    virtual bool PumpMessages();
    virtual void InitPaths();
    virtual void LoadFileInfo();

    // The entry point's arguments: the command line without the program name.
    void SetCommandLine(const std::string& commandLine) { m_CommandLine = commandLine; }
    void SetShowState(int show) { m_ShowState = show; }
    // Tests place the program elsewhere; the program itself finds its own file.
    void SetProgramPath(const std::string& windowsPath) { m_ProgramPathOverride = windowsPath; }

    std::string GetTitle() const { return m_Title; }
    std::string GetProgramDirectory() const { return m_ProgramDirectory; }
    std::string GetProgramStem() const { return m_ProgramStem; }
    std::string GetSaveDirectory() const { return m_SaveDirectory; }
    const std::string& GetCommandLine() const { return m_CommandLine; }
    int GetShowState() const { return m_ShowState; }
    bool IsNoUpdate() const { return m_NoUpdate; }
    int GetXmlVersion() const { return m_XmlVersion; }
    bool UsesTickCount() const { return m_UseTickCount; }

    // The three settings documents; null before InitPaths.
    CXMLDocument* GetInstallStore() const { return m_InstallStore.get(); }
    CXMLDocument* GetConfigStore() const { return m_ConfigStore.get(); }
    CXMLDocument* GetFileInfoStore() const { return m_FileInfoStore.get(); }
    // Copies of the text at a path of the user configuration / the data-version file.
    std::string GetConfigString(const std::string& path, const std::string& def = "") const;
    std::string GetFileInfoString(const std::string& path, const std::string& def = "") const;
    // Writes the user configuration, whole, once at exit. Only a copy that held the
    // single-instance lock writes it: a second copy must not overwrite the settings of
    // the one that runs. A failed write is reported; false then.
    bool SaveConfig();

    // The list of periodic tasks the task thread runs; null before start-up makes it.
    CAppTask* GetTaskList() { return m_TaskList; }
    // Tests that run no start-up give a list of their own (not owned; null to take it
    // back before it goes).
    void SetTaskList(CAppTask* list) { m_TaskList = list; }
    // Tests that drive the clock by hand run the task list themselves, in step with the
    // clock; with this off, start-up starts no task thread.
    void SetTaskThreadEnabled(bool enabled) { m_TaskThreadEnabled = enabled; }
    bool IsTaskThreadEnabled() const { return m_TaskThreadEnabled; }
    // Before the main window goes: the threads that present into it stop. The game's
    // application object stops its task thread and the movies; a plain one has none.
    virtual void StopDrawingThreads() {}

protected:
    // A document on `path`, loaded; a file that does not parse is noted on standard error.
    static std::unique_ptr<CXMLDocument> OpenStore(const std::string& path);

    // Adds the warning icon where the caller gave none, then shows the box.
    int ShowBox(const std::string& text, unsigned type, plat::Window* owner);

    std::string m_CommandLine;
    int m_ShowState = 1;
    std::string m_Title;
    std::string m_ProgramStem;
    std::string m_ProgramDirectory;
    std::string m_SaveDirectory;
    std::string m_ProgramPathOverride;
    bool m_UseTickCount = false;
    uint32_t m_TimerPeriodMin = 1;
    uint32_t m_TimerPeriodMax = 1000000;
    plat::InstanceLock m_InstanceLock;
    bool m_ScreenSaverWasActive = true;
    int m_XmlVersion = 1;
    bool m_NoUpdate = false;
    std::unique_ptr<CXMLDocument> m_InstallStore;
    std::unique_ptr<CXMLDocument> m_ConfigStore;
    std::unique_ptr<CXMLDocument> m_FileInfoStore;
    // Set once this process has held the single-instance lock.
    bool m_HeldInstanceLock = false;
    CAppTask* m_TaskList = nullptr;
    bool m_TaskThreadEnabled = true;
};

// The program's application object, for the code below the top of the program. The
// first CWinApp constructed registers itself and unregisters when it goes; later ones
// (tests make extra objects) leave it alone. FindApp answers null while there is none;
// App() then gives a plain application object (paths, stores, message boxes and the
// message pump, no game), which the tools and the lower test suites run with.
CWinApp* FindApp();
CWinApp& App();

// Adds MB_ICONWARNING when no icon is given and the buttons are OK, OK/Cancel,
// Yes/No/Cancel or Yes/No.
unsigned AddDefaultIcon(unsigned type);
