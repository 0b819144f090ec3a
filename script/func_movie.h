// Command family 23: movies from the scripts, on the document's movie pair. Sub-command
// 0 plays a whole member on player 0, 2 stops both players, 3 waits for the current
// player's end, 4 and 5 pause and resume it. The cue-list plays (1, cross-faded, and 6,
// chained) pop their arguments and join with the cue lists.
//
// While "/Config/SceneSkip" is 1, sub-commands 0 and 1 pop their arguments and play
// nothing.
#pragma once

#include "script/ifunc.h"

class CMoviePair;

class CFuncMovie final : public IFunc {
public:
    void Execute(CScript* script) override;
    // Waits while the current player plays, serving the application's messages and
    // events: 1 when a cancel or Ctrl ended the wait (only while the status word allows
    // skipping movies), else 0. A document code or error thrown meanwhile stops both
    // players and is passed on.
    int WaitEnd();

private:
    CMoviePair* Pair();
};
