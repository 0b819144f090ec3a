/*
 * Holds one unowned display pointer; registering replaces it, null unregisters it.
 */
#include "script/choice_display.h"

namespace {
IChoiceDisplay* g_ChoiceDisplay = nullptr;
}

void SetChoiceDisplay(IChoiceDisplay* display) { g_ChoiceDisplay = display; }

IChoiceDisplay* GetChoiceDisplay() { return g_ChoiceDisplay; }
