// CGameSystem: the system hub, one object from the document's start-up to its tear-down.
// It owns the game's long-lived screen parts (so far the message window and the standing
// characters) and the system pages, keeps the lock-status word (which modal system
// activity runs) and opens, for the time its parts exist, the game-status word the rest
// of the program reads (script/game_status.h: is a story message or choice on screen, so
// that saving is possible; was the screen captured for this visit of the system screens).
// The screen parts below reach it through ISystemHub, the script engine through the
// script host (screens/script_host.h).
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

#include "scene/system_hub.h"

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
class IFunc;
class IMessageWindow;
class IStandCharManager;

class CGameSystem final : public ISystemHub {
public:
    // Bits of the lock-status word: the activity runs (the event service does not start
    // it again meanwhile).
    enum : uint32_t {
        LOCK_EXIT = 1,            // the exit confirmation
        LOCK_SYSTEM_SCREENS = 2,  // the system-screen loop
        LOCK_RETURN = 4,          // the return confirmation
        LOCK_WINDOW_MODE = 8,     // the window-settings dialog
    };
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
    void ConfirmExit() override;
    // The return confirmation for the title (target 0) or the scene selection (1):
    // returns when the answer is no; a yes throws document code 4, after making the
    // target's script current when `switchScript` is non-zero.
    void ConfirmReturn(int target, int switchScript) override;
    // The system-screen loop from the page (a tagSYSTEM_PAGE id) until a page answers -1,
    // then the confirmation that page 8 or 9 asked for.
    void RunSystemScreens(int page);
    // The loop at the page that "/Config/TopPage" names (0 or 1; any other opens nothing).
    void OpenConfig() override;
    // The loop at the save, load or backlog page, with the screen captured first.
    void OpenSave() override;
    void OpenLoad() override;
    void OpenBackLog() override;
    // One visit of the backlog page: the next page id.
    int RunBackLog();
    // The modal window-settings dialog.
    void OpenWindowModeDialog();
    // Captures the game screen into the document's capture layer, once per visit and
    // only while a story message or choice is on screen.
    void CaptureScreen() override;
    // Adjusts the open-screen count: the configuration command is allowed (status-word
    // bit 8) only while the count is not below 0.
    void AddScreenCount(int delta);
    // Hides the message window and the choice display that are open: the mask of what was
    // open (bit 0 the message window, bit 1 the choice display); and shows them again.
    int HideSceneWindows();
    void RestoreSceneWindows(int mask);

    // Null before Create.
    CMesWnd* GetMesWnd() override { return m_MesWnd.get(); }
    CNormalSelect* GetSelect() { return m_Select.get(); }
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
    // The quick save and quick load through the save and load pages, or, while those are
    // not the hub's (a test's pages), through the slot model on its own; the automatic
    // save through the save page only (false without one).
    bool QuickSave(int reload) override;
    bool QuickLoad() override;
    bool AutoSave() override;
    CStandCharManager* GetStandChars() override { return m_StandChars.get(); }
    CMovieVolume* GetMovieVolume() { return m_MovieVolume.get(); }
    // The face-sequence player; null before Create.
    CFaceVoice* GetFaceVoice() override { return m_FaceVoice.get(); }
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
    // Create opened the game-status word (script/game_status.h); Destroy closes it.
    bool m_GameStatusOpen = false;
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

// The hub singleton, made (empty) on first use; throws CExecException when it cannot be.
CGameSystem* GetGameSystem();
// The hub, or null while none was made.
CGameSystem* FindGameSystem();

// The document's start-up builds the hub's parts once the script machine exists (through
// the script host); a part that cannot be made throws CExecException with its text. Its
// tear-down deletes the hub.
void CreateGameSystem();
void DeleteGameSystem();

// The hub's movie volume: the setting the movies' volume follows; null while the hub
// has not made it.
CMovieVolume* FindMovieVolume();
// The hub's parts as the script engine reaches them; null while there are none.
IMessageWindow* GetMessageWindow();
IStandCharManager* GetStandCharManager();
// Sub-command 1003's full-screen text; null without a hub.
IFunc* GetMessageFadeSprite();

// Entries into the hub's system-screen loop: the save page and the load page, each with
// the screen captured first, and the configuration at the page last left. Nothing
// without a hub; a document code thrown inside (a load) passes on.
void OpenSaveScreens();
void OpenLoadScreens();
void OpenConfigScreens();
// The automatic save through the hub's save page: the automatic slots move one along and
// slot 110 is written from the current capture. False when there is no save page or the
// save failed (what failed has been shown).
bool RunHubAutoSave();
