// CEffectWait: the timed wait and skip test of waits, shakes, effect sequences and sprite
// animation. Its user sets the skip mask, the event bits and the start time before each
// wait. The skip mask says which inputs end a wait:
//
//   0x01 the application event word has any of the event bits (tested only by a Wait
//        that serves the event word, and by Poll)
//   0x02 decide (input 256)     0x04 cancel (257)     0x08 the mouse wheel moved
//   0x10 a skip runs (260)      0x20 Ctrl (259)       0x40 Shift (258)
//
// 0x70 (skip, Ctrl, Shift) is what a skippable wait means throughout the game; the
// input singleton silences those three while the status word has bit 0x4000.
#pragma once

#include <cstdint>

class CEffectWait {
public:
    // Thrown by value, always with value 1, when the user skips.
    enum tagEVENT_SKIP : int { EVENT_SKIP = 1 };

    enum : uint32_t {
        SKIP_EVENT = 0x01,
        SKIP_DECIDE = 0x02,
        SKIP_CANCEL = 0x04,
        SKIP_WHEEL = 0x08,
        SKIP_SKIPPING = 0x10,
        SKIP_CTRL = 0x20,
        SKIP_SHIFT = 0x40,
        SKIP_USUAL = 0x70,
    };

    virtual ~CEffectWait() = default;

    // Waits until start time + duration (compared wrap-safely): 1 when skipped, 0 when
    // the time ran out or the application is closing. With pump, serves the
    // application event word on every pass. Main thread.
    int Wait(uint32_t duration, int pump);
    // One test of the event bits (without serving them) and the inputs: 1 when skipped.
    int Poll();
    // Throws tagEVENT_SKIP(1) at the first input of the mask that is on (held state).
    void CheckInput();

    uint32_t m_SkipMask = 0;
    uint32_t m_EventBits = 0;
    uint32_t m_StartTime = 0;

protected:
    // Whether the application event word has any of the event bits (mask bit 0x01).
    bool EventBitsSet();
};
