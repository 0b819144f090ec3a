// What the game-function family keeps between its presentation sub-commands (the shake's
// slot, the pop-up pictures). The presentations themselves (effect sequences, the shake,
// pop-up pictures and the full-screen text) belong to the scene layer and the system hub
// above the script engine, which the family reaches through the script host.
#pragma once

#include <cstdint>
#include <string>

#include "script/screen_effect_host.h"

class CSpriteAnime;
class IUserAnime;

// The shake of sub-command 993 and the set that plays it (made by the family's Init).
struct SHAKE_SLOT {
    CSpriteAnime* set = nullptr;
    IUserAnime* shake = nullptr;
};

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
