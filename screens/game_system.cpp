#include "screens/game_system.h"

#include <new>

#include "app/exceptions.h"
#include "app/game_system_getter.h"
#include "scene/mes_wnd.h"
#include "scene/stand_char_manager.h"
#include "script/message_window.h"
#include "script/stand_char_host.h"

namespace {

CGameSystem* g_GameSystem = nullptr;

template <typename T>
void Make(std::unique_ptr<T>& holder, const char* failure) {
    holder.reset(new (std::nothrow) T());
    if (!holder) throw CExecException(failure);
}

}  // namespace

CGameSystem::CGameSystem() = default;

CGameSystem::~CGameSystem() { Destroy(); }

void CGameSystem::Create() {
    Make(m_GameStatus, "ゲームステータスの作成に失敗しました。");
    *m_GameStatus = 0;
    Make(m_LockStatus, "ロックステータスの作成に失敗しました。");
    *m_LockStatus = 0;
    // The full-screen letter comes here, with its screen.
    Make(m_MesWnd, "メッセージ枠オブジェクトの作成に失敗しました。");
    if (!m_MesWnd->CreateParts()) throw CExecException("メッセージ枠オブジェクトの作成に失敗しました。");
    // The choice display, the message fade sprite and the system pages come here, with
    // their parts.
    Make(m_StandChars, "キャラクターオブジェクトの作成に失敗しました。");
    // The face sequences and the movie volume come here, with their parts.
}

void CGameSystem::Destroy() {
    m_LockStatus.reset();
    m_GameStatus.reset();
    m_MesWnd.reset();
    // The characters' manager takes its bodies out of the shared animation set as it goes.
    m_StandChars.reset();
}

CGameSystem* GetGameSystem() {
    if (!g_GameSystem) {
        g_GameSystem = new (std::nothrow) CGameSystem();
        if (!g_GameSystem) throw CExecException("システムオブジェクトの作成に失敗しました。");
    }
    return g_GameSystem;
}

void CreateGameSystem() { GetGameSystem()->Create(); }

void DeleteGameSystem() {
    if (!g_GameSystem) return;
    g_GameSystem->Destroy();
    delete g_GameSystem;
    g_GameSystem = nullptr;
}

uint32_t GetGameStatus() {
    uint32_t* word = g_GameSystem ? g_GameSystem->GetGameStatus() : nullptr;
    return word ? *word : 0;
}

void SetGameStatusBits(uint32_t bits) {
    if (uint32_t* word = g_GameSystem ? g_GameSystem->GetGameStatus() : nullptr) *word |= bits;
}

void ClearGameStatusBits(uint32_t bits) {
    if (uint32_t* word = g_GameSystem ? g_GameSystem->GetGameStatus() : nullptr) *word &= ~bits;
}

IStandCharManager* GetStandCharManager() {
    return g_GameSystem ? g_GameSystem->GetStandChars() : nullptr;
}

IMessageWindow* GetMessageWindow() {
    CMesWnd* window = g_GameSystem ? g_GameSystem->GetMesWnd() : nullptr;
    return window ? window->GetScriptPort() : nullptr;
}
