// IOmakeParts: what the three extras screens (the gallery, the scene replay, the music
// room) share: one use count for the whole program, which tabs may be chosen, the
// completion percentages and the large percent number on the screen, and the modal run
// and cancel that they use.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scene/select.h"

class ILayer;
class CSpriteLayer;

// The extras screen being run: 0 gallery, 1 scene replay, 2 music room; -1 at start.
extern int32_t CurrentExtrasMode;

// Byte flags of the scene ids whose seen state the scene percent counts.
constexpr int kFirstSceneFlag = 3101, kSceneCount = 10;

// The run of every extras screen and the gallery's viewer: the loop, then Leave (also
// when a document code ends it, which passes on). Unlike ISelect::Run it leaves the wheel
// counter as it is.
SELECT_RESULT RunExtrasModal(ISelect& part);

class IOmakeParts : public ISelect {
public:
    ~IOmakeParts() override = default;

    // The screens override these as their CreateParts and ReleaseParts and call the base
    // first. The extras screens share no parts, so the count has no other effect and
    // AddRefParts always succeeds.
    virtual int AddRefParts();
    virtual void ReleaseParts();
    // A slot the extras screens do not call.
    virtual void ResetParts() {}

    // Tab 0, 1, 2 (gallery, scene replay, music room) may be chosen when it is not the
    // screen being run and its byte flag (3002, 3003, 3004) is set; any other tab may.
    bool IsTabAvailable(int tab);
    // Seen variations of all groups against all of them, in whole percent: 0 only for
    // none, 100 only for all, at least 1 otherwise.
    int GetCGPercent();
    // Scenes 1-10 seen, in whole percent (at least 1 when any is).
    int GetScenePercent();
    // The percent sign and the decimal digits of n, alpha-blended onto sprite layer 0 from
    // the sheet (digit d the 72 × 77 cell at (474 + 72 d, 0), the sign at (1194, 0)).
    void DrawPercent(ILayer* sheet, int n);

    static int GetUseCount() { return s_UseCount; }

protected:
    // The cancel of the gallery and the scene replay: the cancel sound, the run ends with
    // {0, -1}, and the cancel keys are waited for and the wheel counter reset.
    void CancelToBack();
    // Moves the pointer onto the area's centre (nowhere for -1), then updates the hover and
    // waits for the arrow key's release.
    void MoveTo(int id, int key);
    void ResetWheel();
    // The curtain between the game and the extras (the document's fade sprite): the
    // screen shown and the curtain lifted when it is down (outside a scene skip), else
    // the screen presented as it is; and the curtain let down again on the way out.
    void LiftCurtain(CSpriteLayer* screen);
    void LowerCurtain();
    // A control pressed: the decide sound and its pressed picture (each screen's own).
    virtual void Press(int /*id*/) {}
    // The back button decided: pressed, and the run ends with {0, -1}.
    void DecideBack(int id);
    // A tab (0 gallery, 1 scene replay, 2 music room) drawn pressed by the caller: the
    // decide is waited out, and a tab that may be chosen is pressed and ends the run with
    // 256 + tab, the screen's page variable 0 and its tab variable the tab.
    void DecideTab(int id, int tab, size_t pageVariable, size_t tabVariable);

private:
    static int s_UseCount;
};
