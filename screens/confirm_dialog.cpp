/*
 * Asks a yes/no question through a replaceable function and turns the outcome into go ahead or
 * not. ConfirmedToGoAhead looks at the answer only when the runner gives 1.
 */
#include "screens/confirm_dialog.h"

#include "screens/dialog.h"

namespace {

// The system's yes/no dialog, built on the stack and run once.
int AskDialog(int kind, int z, int* answer) {
    CDialog dialog;
    const int made = dialog.Create(kind, z);
    if (made == 1) *answer = dialog.Run().value;
    return made;
}

ConfirmDialogRunner g_Runner = AskDialog;

}  // namespace

// The answer starts at -1, so a runner that shows no dialog leaves it as cancelled.
int RunConfirmDialog(int kind, int z, int* answer) {
    *answer = -1;
    return g_Runner(kind, z, answer);
}

bool ConfirmedToGoAhead(int kind, int z) {
    int answer = -1;
    switch (RunConfirmDialog(kind, z, &answer)) {
        case 0:
            return true;
        case 1:
            return answer == 0;
        default:
            return false;
    }
}

void SetConfirmDialogRunner(ConfirmDialogRunner runner) { g_Runner = runner ? runner : AskDialog; }
