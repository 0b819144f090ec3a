// The story's message window as the script's command families reach it. The window
// belongs to the scene layer above the script engine and is owned by the system hub,
// which answers for it through the script host while it exists.
#pragma once

#include <cstdint>

// What a message wait answers: kind 0 with value 1 when the player left for the scene
// selection, otherwise kind and value 0.
struct MESSAGE_RESULT {
    int32_t kind = 0;
    int32_t value = 0;
};

class IMessageWindow {
public:
    // Colour and opacity from the settings.
    virtual void ApplyColor() = 0;
    // The text area, the pen and the text layer back to their start.
    virtual void ResetTextArea() = 0;
    // The window's fade-out.
    virtual void CloseAnimation() = 0;
    // The text area, the pen and the shown text afresh, as at the start of a page.
    virtual void StartNewPage() = 0;
    // Runs the window for one message until the player (or automatic reading, a skip, the
    // voice) moves the story on. Mode 0 clears the text afterwards, 1 continues on the
    // same line, 2 advances when the voice ends; the id is the message's already-read bit.
    virtual MESSAGE_RESULT ShowMessage(int32_t mode, int32_t id) = 0;

protected:
    ~IMessageWindow() = default;
};
