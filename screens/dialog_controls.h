// The controls of the system's dialogs (the yes/no dialog and the save-comment dialog):
// an area, its place on the screen, and its first state's picture on the dialog sheet with
// the step from one state to the next.
#pragma once

#include <cstddef>
#include <cstdint>

class ILayer;

struct DIALOG_CONTROL {
    int area;
    int x, y, width, height;
    int sourceX, sourceY, stateStep;
};

// The control of the area; null when none has it.
template <size_t N>
const DIALOG_CONTROL* FindDialogControl(const DIALOG_CONTROL (&controls)[N], int area) {
    for (const DIALOG_CONTROL& control : controls)
        if (control.area == area) return &control;
    return nullptr;
}

// Composes a control's picture in a state over the layer.
void ComposeDialogControl(ILayer* layer, ILayer* sheet, const DIALOG_CONTROL& control, int state);
// Draws a control again in a state: its place dimmed as the screen around the box, the
// box's own pixels there (the box lies at (boxX, boxY), drawn from (0, boxSourceY) of the
// sheet), then the control's picture.
void RedrawDialogControl(ILayer* layer, ILayer* sheet, const DIALOG_CONTROL& control, int state, int boxX, int boxY,
                         int boxSourceY);
