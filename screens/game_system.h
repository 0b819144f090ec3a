// CGameSystem: the system hub, one object from the document's start-up to its tear-down.
// It owns the game's long-lived screen parts (so far the message window and the standing
// characters) and the system pages, and keeps two small words the rest of the program
// reads: the game-status word (is a story message or choice on screen, so that saving is
// possible; was the screen captured for this visit of the system screens) and the
// lock-status word (which modal system activity runs).
//
// Once made, it is the application frame's upper layer: the event service asks it for its
// lock word and has it serve the requests of the application event word (the exit
// confirmation, the return confirmation for the title with its script, the system-screen
// loop and the window-settings dialog). It also offers entries into the loop at a page
// for the message window's bar, the right click, the wheel and the title screen.
// Everything runs on the main thread; a confirmed exit or return ends in a document code
// that only the document's step catches.
//
// Every activity counts itself in the open-screen count (which greys the configuration
// command while it is below 0) and brackets itself with its lock bit; both, the mouse
// wheel, the status word's bits 4 and 8 and game-status bit 2 are put back on every way
// out, a document code or any other exception included.
#pragma once

#include <cstdint>
#include <memory>

class CFaceVoice;
class CLetter;
class CLoadDialog;
class CMesFadeSprite;
class CMesWnd;
class CMovieVolume;
class CNormalSelect;
class CSaveDialog;
class CStandCharManager;
class ISelect;
class IUpperLayers;

class CGameSystem {
public:
    // Bits of the lock-status word: the activity runs (the event service does not start
    // it again meanwhile).
    enum : uint32_t {
        LOCK_EXIT = 1,            // the exit confirmation
        LOCK_SYSTEM_SCREENS = 2,  // the system-screen loop
        LOCK_RETURN = 4,          // the return confirmation
        LOCK_WINDOW_MODE = 8,     // the window-settings dialog
    };
    // Targets of the return confirmation.
    enum : int { RETURN_TITLE = 0, RETURN_SCENE_SELECTION = 1 };
    // The system pages (page ids 0-4).
    static constexpr int kPageCount = 5;

    CGameSystem();
    ~CGameSystem();
    CGameSystem(const CGameSystem&) = delete;
    CGameSystem& operator=(const CGameSystem&) = delete;

    // Builds the parts in their order; a part that cannot be made throws CExecException
    // with its text (the parts made so far stay for Destroy).
    void Create();
    // Deletes every part and clears its pointer.
    void Destroy();

    // The exit confirmation: returns when the answer is no; a yes saves the already-read
    // record, merges the global flags and throws document code 0.
    void ConfirmExit();
    // The return confirmation for the title (target 0) or the scene selection (1):
    // returns when the answer is no; a yes throws document code 4, after making the
    // target's script current when `switchScript` is non-zero.
    void ConfirmReturn(int target, int switchScript);
    // The system-screen loop from the page (a tagSYSTEM_PAGE id) until a page answers -1,
    // then the confirmation that page 8 or 9 asked for.
    void RunSystemScreens(int page);
    // The loop at the page that "/Config/TopPage" names (0 or 1; any other opens nothing).
    void OpenConfig();
    // The loop at the save, load or backlog page, with the screen captured first.
    void OpenSave();
    void OpenLoad();
    void OpenBackLog();
    // One visit of the backlog page: the next page id.
    int RunBackLog();
    // The modal window-settings dialog.
    void OpenWindowModeDialog();
    // Captures the game screen into the document's capture layer, once per visit and
    // only while a story message or choice is on screen.
    void CaptureScreen();
    // Adjusts the open-screen count: the configuration command is allowed (status-word
    // bit 8) only while the count is not below 0.
    void AddScreenCount(int delta);
    // Hides the message window and the choice display that are open: the mask of what was
    // open (bit 0 the message window, bit 1 the choice display); and shows them again.
    int HideSceneWindows();
    void RestoreSceneWindows(int mask);

    // Null before Create.
    CMesWnd* GetMesWnd() { return m_MesWnd.get(); }
    CNormalSelect* GetSelect() { return m_Select.get(); }
    uint32_t* GetGameStatus() { return m_GameStatus.get(); }
    uint32_t* GetLockStatus() { return m_LockStatus.get(); }
    int32_t GetOpenScreenCount() const { return m_OpenScreenCount; }
    // The system page of that id; null for a page that is not part of the program yet
    // (the loop then leaves). Each page's Create step sets its own; tests give theirs.
    ISelect* GetPage(int page);
    void SetPage(int page, std::unique_ptr<ISelect> part);
    // The save and load pages, whose methods are the quick and automatic saves and the
    // quick load and continue; null when a test has put other pages there.
    CSaveDialog* GetSavePage();
    CLoadDialog* GetLoadPage();
    CStandCharManager* GetStandChars() { return m_StandChars.get(); }
    CMovieVolume* GetMovieVolume() { return m_MovieVolume.get(); }
    // The face-sequence player; null before Create.
    CFaceVoice* GetFaceVoice() { return m_FaceVoice.get(); }
    // The full-screen text of the game-function family.
    CMesFadeSprite* GetMesFadeSprite() { return m_MesFadeSprite.get(); }
    // The letter screen of the game-function family; null before Create.
    CLetter* GetLetter() { return m_Letter.get(); }

private:
    // A page of the hub, made unless one is there (a test's).
    template <typename Page>
    void MakePage(int page);
    void SetLock(uint32_t bits);
    void ClearLock(uint32_t bits);

    int32_t m_OpenScreenCount = 0;
    // What the frame asks of the layers above it, while the hub is made: the hub's lock
    // word and its four requests, the rest from the layers registered before it.
    std::unique_ptr<IUpperLayers> m_UpperLayers;
    std::unique_ptr<uint32_t> m_LockStatus;
    std::unique_ptr<uint32_t> m_GameStatus;
    std::unique_ptr<CMesWnd> m_MesWnd;
    std::unique_ptr<CLetter> m_Letter;
    std::unique_ptr<CNormalSelect> m_Select;
    std::unique_ptr<CStandCharManager> m_StandChars;
    std::unique_ptr<CFaceVoice> m_FaceVoice;
    std::unique_ptr<CMovieVolume> m_MovieVolume;
    std::unique_ptr<CMesFadeSprite> m_MesFadeSprite;
    // The configuration, sound, backlog, save and load pages, by page id.
    std::unique_ptr<ISelect> m_Pages[kPageCount];
};
