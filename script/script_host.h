// What the script engine asks of the layers above it: the system hub (its making and
// deleting with the document, its message window, characters, faces, full-screen text
// and movie volume, its automatic save and the save slots' system file), the scene's
// presentations (screen effects, effect sequences, the shake, pop-up pictures) and the
// screens the game-function family runs (title, extras, letter, staff roll). Declared
// here, implemented by the system screens and registered by the application object at
// start-up, so that the engine includes none of their headers.
#pragma once

#include <array>
#include <cstdint>

#include "script/face_host.h"
#include "script/message_window.h"
#include "script/presentation_host.h"
#include "script/screen_effect_host.h"
#include "script/stand_char_host.h"

class CMovieVolume;
class IFunc;

class IScriptHost {
public:
    virtual ~IScriptHost() = default;

    // The document's start-up builds the hub's parts once the script machine exists; a
    // part that cannot be made throws CExecException with its text. Its tear-down
    // deletes the hub.
    virtual void CreateHub() = 0;
    virtual void DeleteHub() = 0;
    // A damaged system file (flag file 0) is kept aside and made again from the slots'
    // own flag files, and the player is told once; the start-up calls it before the
    // start-up script can read the file.
    virtual void RepairDamagedSystemFile() = 0;
    // After the game state came back from a save, a backlog entry or a choice record:
    // the save-slot table and its value flags are taken from the system file again.
    virtual void TakeSaveSlotsFromSystemFile() = 0;
    // The automatic save through the hub's save page; false when there is none or the
    // save failed (what failed has been shown).
    virtual bool RunHubAutoSave() = 0;

    // The hub's parts; each null while the hub has not made it.
    virtual CMovieVolume* FindMovieVolume() = 0;
    virtual IMessageWindow* GetMessageWindow() = 0;
    virtual IMessageFace* GetMessageFace() = 0;
    virtual IFaceSequence* GetFaceSequence() = 0;
    virtual IStandCharManager* GetStandCharManager() = 0;
    virtual IFunc* GetMessageFadeSprite() = 0;

    // The presentations (script/screen_effect_host.h, script/presentation_host.h).
    virtual void StartScreenEffect(SCREEN_EFFECT_SLOT& slot, int number) = 0;
    virtual void StopScreenEffect(SCREEN_EFFECT_SLOT& slot, int op) = 0;
    virtual void DeleteScreenEffect(SCREEN_EFFECT_SLOT& slot) = 0;
    virtual void PlaySpiral(int op) = 0;
    virtual void PlayEffectSequence(SCREEN_EFFECT_SLOT& effect, int op, int a, int b, int c) = 0;
    virtual void ShakeOp(SHAKE_SLOT& slot, int op, int row) = 0;
    virtual void DeleteShake(SHAKE_SLOT& slot) = 0;
    // Null when the pictures cannot be made.
    virtual IPopupPictures* CreatePopupPictures() = 0;

    // The screens. Extras loop from mode 0 (gallery), 1 (scene replay) or 2 (music room)
    // and the title from page 0 or 1 answer the value to push; the letter runs its
    // operation; the staff roll answers 0 when it ended by itself, 1 when cancelled. A
    // document code thrown inside passes on.
    virtual int32_t RunExtrasLoop(int mode) = 0;
    virtual int32_t RunTitleScreen(int32_t page) = 0;
    virtual void RunLetterOp(int32_t op, const std::array<int32_t, 8>& values) = 0;
    virtual int32_t RunStaffRoll(int32_t variant) = 0;
};

// The application object registers the host before the document starts; null clears it.
void SetScriptHost(IScriptHost* host);
// Null while none is registered.
IScriptHost* FindScriptHost();
// The registered host, or, while there is none (the engine run on its own, without the
// layers above it), one that has no hub and plays nothing: getters answer null, runs
// answer 0 and the automatic save false.
IScriptHost& ScriptHost();
