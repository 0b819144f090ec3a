// CDialog: the yes/no confirmation of the system screens. The screen is dimmed, a box
// shows the kind's message with a Yes and a No button and a check box with which the
// player switches this kind of confirmation off. A switched-off kind is not shown at all
// and its caller goes ahead as if the answer were yes.
//
// Built on the stack by the code that asks, made with Create, run once with Run and
// destroyed. Its only lasting effect is the kind's setting, changed at once when the
// check box is clicked, whatever the answer.
#pragma once

#include <memory>

#include "scene/select.h"

class CSpriteLayer;

// The confirmations; the number is also the %02u of "/Config/Dialog/%02u/Enable".
enum tagDIALOG_KIND : int {
    DIALOG_SAVE_NEW = 0,       // save into an empty slot
    DIALOG_OVERWRITE = 1,      // overwrite a used slot
    DIALOG_LOAD = 2,           // load a slot
    DIALOG_DELETE_ALL = 3,     // delete all saves
    DIALOG_EXIT = 4,           // exit the game
    DIALOG_DELETE = 5,         // delete one save
    DIALOG_RETURN_TITLE = 6,   // return to the title
    DIALOG_RETURN_SCENE = 7,   // return to the scene selection
    DIALOG_JUMP_BACK = 8,      // jump back from the backlog
    DIALOG_KIND_COUNT = 9,
};

class CDialog : public ISelect {
public:
    // Areas of "dialog.area".
    enum : int { AREA_YES = 0, AREA_NO = 1, AREA_CHECK = 256 };
    // Answers: the run's result value.
    enum : int { ANSWER_YES = 0, ANSWER_NO = 1, ANSWER_CANCEL = -1 };

    CDialog();
    ~CDialog() override;

    // 0 when the kind is switched off (nothing is made); 1 when the dialog is ready to
    // run with its layer at priority z + 1; -1 when it cannot be made (its sheet does not
    // load, its layer cannot be made, or the kind is none of tagDIALOG_KIND).
    int Create(int kind, int z);

    // The dialog layer shows, its alpha rising over 12 frames; waited for.
    void OpenAnimation() override;
    // Hides the dialog layer.
    void Leave() override;
    // The arrow pointer, nothing hovered, then the open animation.
    void Enter() override;
    // Follows the pointer: the area left is drawn normal, the one entered hovered.
    void Update() override;
    // Arrow keys move the pointer between Yes, No and the check box.
    void OnUpKey() override { MoveByKey(KEY_UP); }
    void OnDownKey() override { MoveByKey(KEY_DOWN); }
    void OnLeftKey() override { MoveByKey(KEY_LEFT); }
    void OnRightKey() override { MoveByKey(KEY_RIGHT); }
    // Yes or No ends the run with that answer; the check box flips the kind's setting.
    void Decide() override;
    // Ends the run with the answer -1.
    void Cancel() override;

    int GetKind() const { return m_Kind; }
    int GetHovered() const { return m_Hovered; }
    CSpriteLayer* GetLayer() { return m_Layer.get(); }

    // Where a key leads from the area (or from nothing, -1).
    enum : int { KEY_UP = 200, KEY_LEFT = 203, KEY_RIGHT = 205, KEY_DOWN = 208 };
    static int NextArea(int from, int key);

private:
    // Redraws an area's control in a state (0 normal, 1 hovered, 2 pressed) over the
    // box, then presents the frame.
    void DrawArea(int area, int state);
    // The area under the pointer becomes the hovered one.
    void UpdateHover();
    void MoveByKey(int key);

    int m_Hovered = -1;
    int m_Kind = 0;
    std::unique_ptr<CSpriteLayer> m_Sheet;
    std::unique_ptr<CSpriteLayer> m_Layer;
};
