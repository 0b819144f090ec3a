// The controls of the system's dialogs (the yes/no dialog and the save-comment dialog):
// an area, its place on the screen, and its first state's picture on the dialog sheet with
// the step from one state to the next; and the base the two dialogs share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "scene/select.h"

class ILayer;
class CSpriteLayer;

struct DIALOG_CONTROL {
    int area;
    int x, y, width, height;
    int sourceX, sourceY, stateStep;
};

// The control of the area; null when none has it.
const DIALOG_CONTROL* FindDialogControl(std::span<const DIALOG_CONTROL> controls, int area);

// Composes a control's picture in a state over the layer.
void ComposeDialogControl(ILayer* layer, ILayer* sheet, const DIALOG_CONTROL& control, int state);
// Draws a control again in a state: its place dimmed as the screen around the box, the
// box's own pixels there (the box lies at (boxX, boxY), drawn from (0, boxSourceY) of the
// sheet), then the control's picture.
void RedrawDialogControl(ILayer* layer, ILayer* sheet, const DIALOG_CONTROL& control, int state, int boxX, int boxY,
                         int boxSourceY);

// A dialog box of the dialog sheet over the dimmed screen: its controls, the hover, the
// check box that switches the dialog's kind off, the arrow keys and the cancel.
class IDialogBox : public ISelect {
public:
    // Areas the dialogs share.
    enum : int { AREA_YES = 0, AREA_NO = 1, AREA_CHECK = 256 };
    // Answers: the run's result value.
    enum : int { ANSWER_YES = 0, ANSWER_NO = 1, ANSWER_CANCEL = -1 };
    enum : int { KEY_UP = 200, KEY_LEFT = 203, KEY_RIGHT = 205, KEY_DOWN = 208 };

    ~IDialogBox() override;

    // Follows the pointer: the area left is drawn normal, the one entered hovered.
    void Update() override { UpdateHover(); }
    // Arrow keys move the pointer between the controls.
    void OnUpKey() override { MoveByKey(KEY_UP); }
    void OnDownKey() override { MoveByKey(KEY_DOWN); }
    void OnLeftKey() override { MoveByKey(KEY_LEFT); }
    void OnRightKey() override { MoveByKey(KEY_RIGHT); }
    // Ends the run with the answer -1.
    void Cancel() override;

    int GetKind() const { return m_Kind; }
    int GetHovered() const { return m_Hovered; }
    CSpriteLayer* GetLayer() { return m_Layer.get(); }

protected:
    // The controls, and the row of the sheet the box is drawn from.
    IDialogBox(std::span<const DIALOG_CONTROL> controls, int boxSourceY);

    // Where a key leads from an area (or from nothing, -1).
    virtual int KeyTarget(int from, int key) const = 0;
    // The area under the pointer becomes the hovered one.
    void UpdateHover();
    // Redraws an area's control in a state (0 normal, 1 hovered, 2 pressed; the check box
    // ticked while the kind is off) over the box, then presents the frame.
    void DrawArea(int area, int state);
    // The check box clicked: the kind's setting flips at once and the box shows pressed
    // until the release.
    void FlipCheck();
    void MoveByKey(int key);
    const DIALOG_CONTROL* FindControl(int area) const { return FindDialogControl(m_Controls, area); }

    int m_Hovered = -1;
    int m_Kind = 0;
    std::unique_ptr<CSpriteLayer> m_Sheet;
    std::unique_ptr<CSpriteLayer> m_Layer;

private:
    std::span<const DIALOG_CONTROL> m_Controls;
    int m_BoxSourceY;
};
