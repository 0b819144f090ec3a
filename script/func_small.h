// The small command families: each gives the scripts a handful of operations on one part
// of the system. A call pops its sub-command and then the arguments, so a script pushes
// them last one first; a sub-command a family does not list pops nothing and does
// nothing.
//
//   3  CFuncShake   0 begin; 1 x, y: one step; 2 end
//   11 CFuncValue   0 n: draws n as message text
//   12 CFuncMouse   0 show, 1 hide the pointer; 2 its position into system variables 27
//                   and 28 (game coordinates); 3 x, y: moves it there; 4 pushes the
//                   wheel counter; 5 v: sets it
//   13 CFuncAnime   takes its arguments and does nothing (0 pops one; 1-5, 8, 9 two)
//   20 CFuncScreen  the full-screen fade: 0 colour, frames: fade in; 1 frames: fade out;
//                   2 colour, rule, frames and 3 rule, frames: the same by a rule;
//                   4 pushes 1 while the fade sprite shows. 0-3 do nothing in a scene
//                   skip; frames below 1 are 0 for 0 and 1.
//   25 CFuncXML     0 key, default: pushes the setting, of the default's type (text or
//                   integer); 1 key, value: stores it
//   28 CFuncWait    0 ms, pump: waits; 1 ms, pump: the same, ended early by a skip, Ctrl
//                   or Shift. With pump the application events are served meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "script/ifunc.h"

// Shakes the whole picture with two half-transparent copies of the screen, held as the
// document's sprite layers 100 and 101 between a begin and an end.
class CFuncShake final : public IFunc {
public:
    void Execute(CScript* script) override;

    // Ends a shake that runs, then captures the screen into sprites 100 (priority 1) and
    // 101 (priority 0) at half alpha.
    void Begin();
    // Shows both copies, 100 at (x, y) and 101 halfway back from where it was, presents
    // and waits 28 ms (a skip ends the wait early). Nothing without a begin.
    void Step(int32_t x, int32_t y);
    // Hides both copies, presents and deletes them; nothing without a begin.
    void End();

    static constexpr int32_t kFront = 100, kBack = 101;
    static constexpr uint32_t kStepMs = 28;
};

class CFuncValue final : public IFunc {
public:
    void Execute(CScript* script) override;

    // The number n as unsigned decimal, zero-padded to the width of system variable 41
    // (0-32 digits), in full-width digits when system variable 40 is 1; recorded in the
    // open backlog entry as text and drawn at the pen as message text is.
    void DrawNumber(int32_t n);
    // The text DrawNumber draws with those two variables.
    static std::string FormatNumber(int32_t n, int32_t width, int32_t fullWidth);
};

class CFuncMouse final : public IFunc {
public:
    void Execute(CScript* script) override;
};

class CFuncAnime final : public IFunc {
public:
    void Execute(CScript* script) override;
};

class CFuncScreen final : public IFunc {
public:
    void Execute(CScript* script) override;
};

class CFuncXML final : public IFunc {
public:
    void Execute(CScript* script) override;
};

class CFuncWait final : public IFunc {
public:
    void Execute(CScript* script) override;
};
