// Japanese text entry through SDL's text input, in the shape of the Input Method
// Manager: an open status, a composition string with its clauses and cursor, and the
// result string, read by the composition messages' handler.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// Whether text entry may run at all for the program (off unless a text field needs it).
void ImeEnable(bool enable);
bool ImeGetOpenStatus();
void ImeSetOpenStatus(bool open);

// The parts of the current composition: GCS_COMPSTR and GCS_RESULTSTR give Shift-JIS
// text; GCS_COMPCLAUSE and GCS_RESULTCLAUSE byte offsets of the clauses (the first 0,
// the last the text's length); GCS_CURSORPOS and GCS_DELTASTART byte offsets.
std::string ImeGetCompositionText(unsigned part);
std::vector<uint32_t> ImeGetCompositionClauses(unsigned part);
int ImeGetCompositionValue(unsigned part);

// Ends the composition without a result (the entry is cancelled).
void ImeCancelComposition();

// Used by the event translation and by tests: sets the composition from UTF-8 text with
// the cursor and the selected clause in characters.
void ImeSetComposition(const std::string& utf8, int cursorChars, int selectedChars);
void ImeSetResult(const std::string& utf8);
bool ImeComposing();
void ImeSetComposing(bool composing);

}  // namespace plat
