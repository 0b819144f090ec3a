// The system hub as the parts below the system screens reach it: its getter, its
// making and deleting by the document, and its game-status word. Declared here so that
// those parts need none of the hub's headers; they are defined with the hub.
#pragma once

#include <cstdint>

class CGameSystem;
class CMovieVolume;

// The hub singleton, made (empty) on first use; throws CExecException when it cannot be.
CGameSystem* GetGameSystem();
// The hub, or null while none was made.
CGameSystem* FindGameSystem();

// The document's start-up builds the hub's parts once the script machine exists; a part
// that cannot be made throws CExecException with its text. Its tear-down deletes the hub.
void CreateGameSystem();
void DeleteGameSystem();

// The hub's movie volume: the setting the movies' volume follows; null while the hub
// has not made it.
CMovieVolume* FindMovieVolume();

// Bits of the game-status word.
enum : uint32_t {
    GAME_STATUS_CAN_SAVE = 1,  // a story message or a choice is on screen: saving is possible
    GAME_STATUS_CAPTURED = 2,  // the game screen was captured for this visit of the system screens
};
// The word is 0, and changes go nowhere, while the hub has not made it.
uint32_t GetGameStatus();
void SetGameStatusBits(uint32_t bits);
void ClearGameStatusBits(uint32_t bits);

// Entries into the hub's system-screen loop for the parts below the screens (the message
// window's right click and bar, the title): the save page and the load page, each with
// the screen captured first, and the configuration at the page last left. Nothing
// without a hub; a document code thrown inside (a load) passes on.
void OpenSaveScreens();
void OpenLoadScreens();
void OpenConfigScreens();
// The automatic save through the hub's save page: the automatic slots move one along and
// slot 110 is written from the current capture. False when there is no save page or the
// save failed (what failed has been shown).
bool RunHubAutoSave();

// The save slots' system file (flag file 0), for the parts below the save model.
// A damaged system file is kept aside under another name and made again from the slots'
// own flag files, and the player is told once; the document's start-up calls it before
// the start-up script can read the file.
void RepairDamagedSystemFile();
// After the game state came back from a save, a backlog entry or a choice record: the
// save-slot table and value flags 53 (a save exists), 56 (continue) and 57 (quick save)
// are taken from the system file again. They say what the save folder holds now, not
// what it held when that state was taken. Nothing when the flag store cannot hold them.
void TakeSaveSlotsFromSystemFile();
