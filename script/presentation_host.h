// The presentations that the game-function family starts (effect sequences, the shake,
// pop-up pictures and the full-screen text) belong to the scene layer and the system hub
// above the script engine; they define these operations, and the family keeps only what
// it owns between its sub-commands.
#pragma once

#include <cstdint>
#include <string>

#include "script/screen_effect_host.h"

class CSpriteAnime;
class IFunc;
class IUserAnime;

// Sub-command 1002: effect sequence `op` played and waited for (skip, Ctrl and Shift cut
// it short); `a`, `b` and `c` are the arguments it popped (op 0 its kind, op 3 from, to
// and steps). Sequence 2 first deletes the running screen effect of `effect`. A
// document code thrown meanwhile passes on after the sequence has put things back.
void PlayEffectSequence(SCREEN_EFFECT_SLOT& effect, int op, int a, int b, int c);

// The shake of sub-command 993 and the set that plays it (made by the family's Init).
struct SHAKE_SLOT {
    CSpriteAnime* set = nullptr;
    IUserAnime* shake = nullptr;
};
// Op 0 makes a new shake (one that runs is stopped first), 1 stops and deletes it, 2
// sets its row, 3 starts it looping without waiting, 4 snapshots the background into
// sprite layer 6. Ops other than 0 do nothing without a shake.
void ShakeOp(SHAKE_SLOT& slot, int op, int row);
// Stops and deletes the shake (op 1).
void DeleteShake(SHAKE_SLOT& slot);

// The pop-up pictures of sub-command 1006.
class IPopupPictures {
public:
    virtual ~IPopupPictures() = default;
    // Shows the picture that definition `name` of the data archive describes, after
    // `delay` steps, in puff `kind` (0 slow, 1 quick); answers its id, always 0.
    virtual int32_t Show(const std::string& name, int32_t delay, int32_t kind) = 0;
    // Deletes the picture of that id; an id naming none does nothing.
    virtual void Remove(int32_t id) = 0;
    // Ends the puff of that id at its next stop point, without waiting.
    virtual void Hide(int32_t id) = 0;
    // Deletes every picture.
    virtual void Clear() = 0;
};
IPopupPictures* CreatePopupPictures();

// Sub-command 1003's full-screen text, which the system hub keeps; null without a hub.
IFunc* GetMessageFadeSprite();
