// CDialog: the yes/no confirmation of the system screens. The screen is dimmed, a box
// shows the kind's message with a Yes and a No button and a check box with which the
// player switches this kind of confirmation off. A switched-off kind is not shown at all
// and its caller goes ahead as if the answer were yes.
//
// Built on the stack by the code that asks, made with Create, run once with Run and
// destroyed. Its only lasting effect is the kind's setting, changed at once when the
// check box is clicked, whatever the answer.
#pragma once

#include "screens/dialog_controls.h"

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

class CDialog : public IDialogBox {
public:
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
    // Yes or No ends the run with that answer; the check box flips the kind's setting.
    void Decide() override;

    // Where a key leads from the area (or from nothing, -1): Yes, No and the check box.
    static int NextArea(int from, int key);

private:
    int KeyTarget(int from, int key) const override { return NextArea(from, key); }
};
