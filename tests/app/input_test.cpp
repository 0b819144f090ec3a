/*
 * Sends mouse, key, touch and activation messages to the view's window and checks what CInput then
 * answers. Its Query takes a code and a mode: 1 asks for a click remembered after its release, 0
 * for what is held now. Some questions change the state they read, so the order of the checks
 * within a test matters. Time moves only through the test clock, which lets the limits be tried to
 * the millisecond.
 */
#include <gtest/gtest.h>

#include "tests/app/view_fixture.h"

namespace {

// Sends one touch contact at a client position. WM_TOUCH carries screen coordinates in hundredths
// of a pixel, hence the conversion and the factor: client x 50 in a window whose client area
// begins at screen x 100 goes out as 15000.
void Touch(HWND hwnd, unsigned flags, int x, int y) {
    plat::Point screen = hwnd->ClientToScreen({x, y});
    plat::TouchInput t;
    t.x = screen.x * 100;
    t.y = screen.y * 100;
    t.flags = flags;
    plat::SendMessage(hwnd, WM_TOUCH, 1, plat::StoreTouchInputs({t}));
}

}  // namespace

TEST_F(ViewFixture, ClickLatchLastsOneSecondAfterRelease) {
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(input->Query(CInput::kDecide, 1), 1);
    EXPECT_EQ(input->Query(CInput::kDecide, 0), 0);  // held state: already released
    // The click still counts 999 ms after the release and is gone at 1000, so the end of the
    // second is exclusive.
    plat::test_clock::Advance(999);
    EXPECT_EQ(input->Query(CInput::kDecide, 1), 1);  // asking does not clear it
    EXPECT_EQ(input->Query(CInput::kLeftButton, 1), 1);
    plat::test_clock::Advance(1);
    EXPECT_EQ(input->Query(CInput::kDecide, 1), 0);
    Click(WM_RBUTTONDOWN, WM_RBUTTONUP);
    EXPECT_EQ(input->Query(CInput::kCancel, 1), 1);
    input->GetMouse()->ClearClicks();
    EXPECT_EQ(input->Query(CInput::kCancel, 1), 0);
}

TEST_F(ViewFixture, AClickThatCameWithinOnePumpCountsOnceAsAHeldButton) {
    // Press and release both reached the window before anyone asked for the held state
    // (synthetic input, a remote desktop): the first question sees the button down.
    struct Case {
        uint32_t down, up;
        int code;
    } cases[] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, CInput::kDecide},      {WM_LBUTTONDOWN, WM_LBUTTONUP, CInput::kLeftButton},
                 {WM_RBUTTONDOWN, WM_RBUTTONUP, CInput::kCancel},      {WM_RBUTTONDOWN, WM_RBUTTONUP, CInput::kRightButton},
                 {WM_MBUTTONDOWN, WM_MBUTTONUP, CInput::kMiddleButton}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        Click(c.down, c.up);
        EXPECT_EQ(input->Query(c.code, 0), 1);
        EXPECT_EQ(input->Query(c.code, 0), 0);  // once
        // The clock stands still between the cases, so this click would still be remembered when
        // the next one begins.
        input->GetMouse()->ClearClicks();
    }

    // A press seen down is not counted again after its release.
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(10, 10));
    // This question sees the press itself, which uses up the single answer kept for a press nobody
    // saw.
    EXPECT_EQ(input->Query(CInput::kDecide, 0), 1);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(input->Query(CInput::kDecide, 0), 0);
    // Nor is a click taken through its latch.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    // Asking for the remembered click also counts as having seen the press, so the held question
    // after it finds nothing, although the button was never reported as down.
    EXPECT_EQ(input->Query(CInput::kLeftButton, 1), 1);
    EXPECT_EQ(input->Query(CInput::kLeftButton, 0), 0);
    // Clearing the clicks drops it, and it lasts no longer than its click would.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    input->GetMouse()->ClearClicks();
    EXPECT_EQ(input->Query(CInput::kDecide, 0), 0);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    // A full second ends the remembered click, and the unseen press goes with it.
    plat::test_clock::Advance(1000);
    EXPECT_EQ(input->Query(CInput::kDecide, 0), 0);
}

TEST_F(ViewFixture, TheInputDevicesFollowANewWindow) {
    // The window goes while the devices stay: the pointer is no longer measured
    // through it, and devices made again for a new window hear that one.
    view->Release();
    // The input object outlives the view here, so the mouse must let go of the deleted window;
    // GetPos then gives plain screen coordinates.
    DeleteView();
    plat::SetCursorPos(700, 400);
    plat::Point point;
    input->GetMouse()->GetPos(&point);
    EXPECT_EQ(point.x, 700);
    EXPECT_EQ(point.y, 400);

    view = GetView();
    view->Create();
    hwnd = view->GetHandle();
    // The same input object is bound to the new window, so the pointer is measured from that
    // window's client origin again.
    GetInput()->Create(hwnd);
    const plat::Point origin = hwnd->ClientToScreen({0, 0});
    input->GetMouse()->GetPos(&point);
    EXPECT_EQ(point.x, 700 - origin.x);
    EXPECT_EQ(point.y, 400 - origin.y);
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(input->Query(CInput::kDecide, 1), 1);
}

TEST_F(ViewFixture, ASecondButtonWhileOneIsHeldIsIgnored) {
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(1, 1));
    Send(WM_RBUTTONDOWN, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(input->Query(CInput::kRightButton, 0), 0);
    Send(WM_RBUTTONUP, 0, MAKELPARAM(1, 1));
    // The right button's press was not taken, so its release must not leave a remembered click
    // either.
    EXPECT_EQ(input->Query(CInput::kRightButton, 1), 0);
    EXPECT_EQ(input->Query(CInput::kLeftButton, 0), 1);
    Send(WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
    EXPECT_EQ(input->Query(CInput::kLeftButton, 1), 1);
}

TEST_F(ViewFixture, TheClickThatActivatesTheWindowIsNoClick) {
    Send(WM_ACTIVATE, WA_CLICKACTIVE);
    EXPECT_TRUE(*view->GetStatus() & CPelmorView::kActive);
    // This pair is the click that brought the window forward: its press is swallowed, and its
    // release only ends the swallowing.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(input->Query(CInput::kDecide, 1), 0);
    // The release freed the capture: the next click counts.
    Click(WM_LBUTTONDOWN, WM_LBUTTONUP);
    EXPECT_EQ(input->Query(CInput::kDecide, 1), 1);
}

TEST_F(ViewFixture, LosingFocusDisablesTheKeyboardAndClearsKeys) {
    Send(WM_KEYDOWN, VK_RETURN);
    // Return is asked for twice, by its scan code 0x1C and through kDecide, and one key press
    // answers both.
    EXPECT_EQ(input->Query(0x1C, 0), 1);
    EXPECT_EQ(input->Query(CInput::kDecide, 0), 1);
    Send(WM_ACTIVATE, WA_INACTIVE);
    EXPECT_FALSE(*view->GetStatus() & CPelmorView::kActive);
    // No key-up was sent: losing the focus must clear the key itself, since the release would go
    // to another window and the key would seem held for good.
    EXPECT_EQ(input->Query(0x1C, 0), 0);
    Send(WM_KEYDOWN, VK_RETURN);  // ignored while disabled
    Send(WM_ACTIVATE, WA_ACTIVE);
    EXPECT_EQ(input->Query(0x1C, 0), 0);
}

TEST_F(ViewFixture, ReleasingShiftReleasesOtherKeysButControl) {
    Send(WM_KEYDOWN, 'A');
    Send(WM_KEYDOWN, VK_CONTROL);
    Send(WM_KEYDOWN, VK_SHIFT);
    EXPECT_EQ(input->Query(0x1E, 0), 1);  // A
    // A gets no key-up of its own, so only the release of Shift can have cleared it.
    Send(WM_KEYUP, VK_SHIFT);
    EXPECT_EQ(input->Query(0x1E, 0), 0);
    // The WM_KEYDOWN for Control sent above does not count here; the answer turns to 1 only when
    // the system's key state says so.
    EXPECT_EQ(input->GetKeyboard()->IsDown(0x1D), 0);  // left Control reads the system's state
    plat::SetKeyDown(VK_LCONTROL, true);
    EXPECT_EQ(input->Query(CInput::kCtrl, 0), 1);
    plat::SetKeyDown(VK_LSHIFT, true);
    EXPECT_EQ(input->Query(CInput::kShift, 0), 1);
}

TEST_F(ViewFixture, StatusBit4000SilencesShiftCtrlAndSkips) {
    plat::SetKeyDown(VK_LSHIFT, true);
    plat::SetKeyDown(VK_RCONTROL, true);
    input->SetSkip(1);
    upper.status = 0x4000;
    for (int code : {CInput::kShift, CInput::kCtrl, CInput::kSkipping, CInput::kForcedSkip})
        EXPECT_EQ(input->Query(code, 0), 0) << code;
    // The bit only masks the answers. The keys and the skip setting are kept beneath it, so they
    // answer again without a new press.
    upper.status = 0;
    for (int code : {CInput::kShift, CInput::kCtrl, CInput::kSkipping, CInput::kForcedSkip})
        EXPECT_EQ(input->Query(code, 0), 1) << code;
    input->SetSkip(0);
    // Read skip counts as skipping but not as forced skip, whereas SetSkip(1) above turned on
    // both.
    input->SetReadSkip(1);
    EXPECT_EQ(input->Query(CInput::kSkipping, 0), 1);
    EXPECT_EQ(input->Query(CInput::kForcedSkip, 0), 0);
    for (int code : {255, 261, 515, 1023, 1025}) EXPECT_EQ(input->Query(code, 1), 0) << code;
}

TEST_F(ViewFixture, TouchTapLongPressAndDrag) {
    struct Case {
        const char* name;
        // Milliseconds between touching and lifting: 499 is still a tap, 500 already a long press.
        uint32_t hold;
        int move;
        int tap, longPress;
    } cases[] = {
        {"short touch is a tap", 499, 0, 1, 0},
        {"long touch is a long press", 500, 0, 0, 1},
        {"ten pixels is still a tap", 100, 10, 1, 0},
        {"eleven pixels is a drag", 100, 11, 0, 0},
    };
    for (const Case& c : cases) {
        // GetTap and the held question leave the tap in place, so both touch results are cleared
        // before each case.
        input->GetMouse()->ClearTouch(0);
        input->GetMouse()->ClearTouch(1);
        Touch(hwnd, TOUCHEVENTF_DOWN, 50, 50);
        if (c.move) {
            Touch(hwnd, TOUCHEVENTF_MOVE, 50 + c.move, 50);
            EXPECT_EQ(input->Query(CInput::kDragging, 0), c.move > 10) << c.name;
        }
        plat::test_clock::Advance(c.hold);
        // The finger lifts where it was moved to, so the 11-pixel case ends as a drag and leaves
        // neither a tap nor a long press.
        Touch(hwnd, TOUCHEVENTF_UP, 50 + c.move, 50);
        EXPECT_EQ(input->GetMouse()->GetTap(), c.tap) << c.name;
        EXPECT_EQ(input->GetMouse()->GetLongPress(), c.longPress) << c.name;
        EXPECT_EQ(input->Query(CInput::kDecide, 0), c.tap) << c.name;
    }
    // Code 512 answers the tap once and clears it.
    Touch(hwnd, TOUCHEVENTF_DOWN, 50, 50);
    Touch(hwnd, TOUCHEVENTF_UP, 50, 50);
    // Unlike a mouse click, which can be asked for repeatedly during its second, a tap is used up
    // by this question.
    EXPECT_EQ(input->Query(CInput::kLeftButton, 1), 1);
    EXPECT_EQ(input->Query(CInput::kLeftButton, 1), 0);
}

TEST_F(ViewFixture, WheelCountsStepsNotDistance) {
    CApiMouse* mouse = input->GetMouse();
    // The distance is a signed 16-bit value in the high word of wParam. The cast to uint16_t stops
    // the sign from spreading into the bits above: -240 becomes 0xFF10 and is sent as 0xFF100000.
    Send(WM_MOUSEWHEEL, static_cast<uintptr_t>(static_cast<uint16_t>(-240)) << 16);
    EXPECT_EQ(mouse->GetWheel(), -1);  // two notches in one message are one step
    Send(WM_MOUSEWHEEL, static_cast<uintptr_t>(120) << 16);
    Send(WM_MOUSEWHEEL, static_cast<uintptr_t>(120) << 16);
    EXPECT_EQ(mouse->GetWheel(), 1);
    Send(WM_MOUSEWHEEL, 0);
    EXPECT_EQ(mouse->GetWheel(), 0);
}
