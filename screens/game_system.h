// CGameSystem: the system hub, one object from the document's start-up to its tear-down.
// It owns the game's long-lived screen parts (so far the message window and the standing
// characters) and keeps two
// small words the rest of the program reads: the game-status word (is a story message or
// choice on screen, so that saving is possible; was the screen captured for the system
// screens) and the lock-status word (which modal system activity runs).
//
// The choice display, the system pages, the confirmations and the other parts it owns
// join with their own parts.
#pragma once

#include <cstdint>
#include <memory>

class CMesWnd;
class CStandCharManager;

class CGameSystem {
public:
    CGameSystem();
    ~CGameSystem();
    CGameSystem(const CGameSystem&) = delete;
    CGameSystem& operator=(const CGameSystem&) = delete;

    // Builds the parts in their order; a part that cannot be made throws CExecException
    // with its text (the parts made so far stay for Destroy).
    void Create();
    // Deletes every part and clears its pointer.
    void Destroy();

    // Null before Create.
    CMesWnd* GetMesWnd() { return m_MesWnd.get(); }
    uint32_t* GetGameStatus() { return m_GameStatus.get(); }
    uint32_t* GetLockStatus() { return m_LockStatus.get(); }
    CStandCharManager* GetStandChars() { return m_StandChars.get(); }

private:
    int32_t m_OpenScreenCount = 0;
    std::unique_ptr<uint32_t> m_LockStatus;
    std::unique_ptr<uint32_t> m_GameStatus;
    std::unique_ptr<CMesWnd> m_MesWnd;
    std::unique_ptr<CStandCharManager> m_StandChars;
};
