// How the save and load operations ask their yes/no questions: CDialog::Create with a
// kind and a z order gives 0 when that kind of confirmation is switched off, 1 when the
// dialog is ready, -1 when it cannot be built; a dialog that was ready is run, and its
// answer is 0 yes, 1 no, -1 cancelled.
//
// The dialog itself belongs to the system screens and fills this in. Until it is there,
// a switched-off kind gives 0 and any other -1, so nothing is deleted or loaded without
// the question having been asked. Tests give their own answers.
#pragma once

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
constexpr int kLoad = 2;
constexpr int kDeleteAll = 3;
constexpr int kDelete = 5;
constexpr int kZOrder = 118;
}  // namespace save_load_confirm
