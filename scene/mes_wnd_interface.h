// IMesWnd: what the message window and the choice display offer besides the screen-part
// base. It has no code of its own; CMesButton gives the shared parts and CMesWnd and
// the choice display the rest.
#pragma once

#include <cstdint>

#include "scene/select.h"

class IMesWnd : public ISelect {
public:
    // Makes the part's sprites and objects; false when one cannot be made.
    virtual bool CreateParts() = 0;
    virtual void ReleaseParts() = 0;
    // The window's colour and opacity from the settings.
    virtual void ApplyColor() = 0;
    // The text area, the pen and the text layer back to their start.
    virtual void ResetTextArea() = 0;
    // Shows or hides the window's pictures while it is open.
    virtual void SetVisible(int visible) = 0;
    // Runs the part for one message (mode 0 clear afterwards, 1 continue on the line,
    // 2 advance when the voice ends; id the message's already-read bit).
    virtual SELECT_RESULT ShowMessage(int32_t mode, int32_t id) = 0;
    // The speaker's name over the text.
    virtual void DrawName() = 0;
    // Saving is not offered (replay mode).
    virtual int IsSaveLocked() = 0;
    // The message's voice: started at the message start, ended (or let play on) by the
    // click that ends it, and asked after.
    virtual void BeginVoice() = 0;
    virtual void EndVoiceOnClick() = 0;
    virtual int IsVoicePlaying() = 0;
    virtual int HasVoice() = 0;
};
