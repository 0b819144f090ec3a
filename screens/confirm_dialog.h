// How the save and load operations ask their yes/no questions: CDialog::Create with a
// kind and a z order gives 0 when that kind of confirmation is switched off, 1 when the
// dialog is ready, -1 when it cannot be built; a dialog that was ready is run, and its
// answer is 0 yes, 1 no, -1 cancelled.
//
// The questions are the system's yes/no dialog (CDialog); tests give their own answers.
#pragma once

#include "screens/dialog.h"

// Creates the dialog of that kind; when Create gives 1, runs it and puts its answer in
// *answer. Answers what Create gave.
using ConfirmDialogRunner = int (*)(int kind, int z, int* answer);

int RunConfirmDialog(int kind, int z, int* answer);
// How the save and load pages take the outcome: true when a switched-off kind lets the
// action go ahead or the dialog was answered yes; false when it could not be built or
// any other answer came.
bool ConfirmedToGoAhead(int kind, int z);
// Null puts the default back.
void SetConfirmDialogRunner(ConfirmDialogRunner runner);

// The kinds these operations ask, with the z order they give.
namespace save_load_confirm {
constexpr int kLoad = DIALOG_LOAD;
constexpr int kDeleteAll = DIALOG_DELETE_ALL;
constexpr int kDelete = DIALOG_DELETE;
constexpr int kZOrder = 118;
}  // namespace save_load_confirm
