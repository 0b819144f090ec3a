// The sample's message window as the game holds it, for conditions the harness tries on
// the game's thread.
#pragma once

#include "scene/mes_button.h"
#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/game_status.h"
#include "tests/support/game_harness.h"

inline CMesWnd* MessageWindow() {
    CGameSystem* hub = FindGameSystem();
    return hub ? hub->GetMesWnd() : nullptr;
}

// Runs the game until the window waits for a click on message `id`.
inline bool AtClickWait(testing_support::GameHarness& game, int id) {
    return game.RunUntil(
        [id] { return MessageWindow() && MessageWindow()->IsClickWaitRunning() && MesMessageId == id; }, 20000);
}
