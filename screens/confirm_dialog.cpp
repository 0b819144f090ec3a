#include "screens/confirm_dialog.h"

#include "app/config_accessors.h"

namespace {

int NoDialogYet(int kind, int, int* answer) {
    *answer = -1;
    return IsDialogEnabled(static_cast<unsigned>(kind)) ? -1 : 0;
}

ConfirmDialogRunner g_Runner = NoDialogYet;

}  // namespace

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

void SetConfirmDialogRunner(ConfirmDialogRunner runner) { g_Runner = runner ? runner : NoDialogYet; }
