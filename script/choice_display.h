// The story's choice display, which the scene layer builds above the script engine. It
// shows the options of the machine's current choice set, tells the document's choice
// history which one the player took and answers its value (the option's id + 1, or -1
// when the player left for the scene selection). It registers itself while it exists;
// until then the choice family has no display to run.
#pragma once

#include <cstdint>

class IChoiceDisplay {
public:
    virtual ~IChoiceDisplay() = default;
    virtual int32_t RunChoice() = 0;
};

void SetChoiceDisplay(IChoiceDisplay* display);
// Null while no display is registered.
IChoiceDisplay* GetChoiceDisplay();
