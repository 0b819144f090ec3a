// The game-status word: is a story message or a choice on screen (so that saving is
// possible), and was the game screen captured for this visit of the system screens. The
// message window, the choices and the save commands set and read it; the system hub
// opens it when it builds its parts and closes it when it deletes them.
#pragma once

#include <cstdint>

// Bits of the game-status word.
enum : uint32_t {
    GAME_STATUS_CAN_SAVE = 1,  // a story message or a choice is on screen: saving is possible
    GAME_STATUS_CAPTURED = 2,  // the game screen was captured for this visit of the system screens
};

// The word is 0, and changes go nowhere, while it is closed (no hub has built its parts).
uint32_t GetGameStatus();
void SetGameStatusBits(uint32_t bits);
void ClearGameStatusBits(uint32_t bits);

// The hub's Create opens the word at 0; its Destroy closes it.
void OpenGameStatus();
void CloseGameStatus();
