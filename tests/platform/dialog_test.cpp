// Dialogs from templates: the messages their procedures receive, the controls' own
// behaviour, the modal loop and window timers. No video: the dialogs are not drawn.
#include <gtest/gtest.h>

#include <vector>

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/timer.h"
#include "platform/win_defs.h"

namespace {

// All controls share one place and text, which does no harm: the tests click them by id, not by
// position.
plat::ControlTemplate Control(int id, plat::ControlKind kind, bool group = false) {
    plat::ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = "x";
    c.rect = {0, 0, 50, 20};
    c.group = group;
    return c;
}

plat::DialogTemplate Template() {
    using K = plat::ControlKind;
    plat::DialogTemplate t;
    t.id = 7;
    t.width = 200;
    t.height = 100;
    // A control with the group flag starts a group that lasts until the next flag. So 10 and 11
    // exclude each other, and 20 and 21 do so on their own.
    t.controls = {Control(10, K::RadioButton, true), Control(11, K::RadioButton), Control(12, K::CheckBox, true),
                  Control(20, K::RadioButton, true), Control(21, K::RadioButton), Control(30, K::Tab, true),
                  Control(IDOK, K::DefPushButton), Control(IDCANCEL, K::PushButton)};
    return t;
}

struct Received {
    uint32_t message;
    uintptr_t wParam;
};

class DialogTest : public testing::Test {
protected:
    void SetUp() override {
        plat::test_clock::Enable(5000);
        // The owner's procedure notes every message it gets, which shows what still reaches a
        // window that a dialog has disabled.
        owner = plat::Window::CreateChild(nullptr, [this](plat::Window*, uint32_t m, uintptr_t, intptr_t) -> intptr_t {
            ownerGot.push_back(m);
            return 0;
        });
        owner->SetChildRect({0, 0, 800, 600});
    }
    void TearDown() override {
        // The hook refers to locals of Run, which are gone by now, so it is removed before
        // anything else happens.
        plat::dialog_test::SetIdleHook(nullptr);
        plat::Window::Destroy(owner);
        plat::test_clock::Disable();
    }
    // Runs the dialog; `idle` acts each time the loop waits, with the count of waits so far.
    intptr_t Run(std::function<void(plat::Window*, int)> idle, std::function<intptr_t(plat::Window*, uint32_t, uintptr_t, intptr_t)> extra = nullptr) {
        int waits = 0;
        // The count is passed and then raised, so the first wait is number 0. Tests use it as the
        // step of a script: what one step clicks or posts is handled before the next.
        plat::dialog_test::SetIdleHook([&](plat::Window* dialog) { idle(dialog, waits++); });
        return plat::DialogBoxIndirectParam(owner, Template(), [&, extra](plat::Window* w, uint32_t m, uintptr_t wp, intptr_t lp) -> intptr_t {
            // Requests to colour or draw a control are left out, so the record holds what the
            // tests reason about.
            if (m != WM_CTLCOLORSTATIC && m != WM_DRAWITEM) got.push_back({m, wp});
            if (m == WM_INITDIALOG) initParam = lp;
            // Runs after the message is recorded, so Count also sees messages that the test's own
            // handler answers. A nonzero answer keeps the handling below from running.
            if (extra) if (intptr_t answer = extra(w, m, wp, lp)) return answer;
            if (m == WM_COMMAND && (LOWORD(wp) == IDOK || LOWORD(wp) == IDCANCEL)) {
                // OK gives 42 and Cancel 0, so a result of 42 can only come from OK.
                plat::EndDialog(w, LOWORD(wp) == IDOK ? 42 : 0);
                return 1;
            }
            return 0;
        }, 1234);
    }
    size_t Count(uint32_t message, uintptr_t wParam) const {
        size_t n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Received& r : got) n += r.message == message && r.wParam == wParam;
        return n;
    }

    plat::Window* owner = nullptr;
    std::vector<uint32_t> ownerGot;
    std::vector<Received> got;
    intptr_t initParam = 0;
};

}  // namespace

TEST_F(DialogTest, ClicksChangeTheAutoStatesThenNotifyAndOkEndsTheLoop) {
    intptr_t result = Run([&](plat::Window* dialog, int wait) {
        switch (wait) {
        case 0:
            EXPECT_TRUE(dialog->IsVisible());
            // The owner is disabled while the dialog runs and enabled again once Run has returned.
            EXPECT_FALSE(plat::IsWindowEnabled(owner));
            // Sets a known start: 10 and 21 are checked. The click on 11 must then clear 10 but
            // leave 21.
            plat::CheckRadioButton(dialog, 10, 11, 10);
            plat::CheckRadioButton(dialog, 20, 21, 21);
            plat::ClickDlgItem(dialog, 11);
            plat::ClickDlgItem(dialog, 12);
            // The procedure hears of it only after the current message.
            EXPECT_EQ(Count(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED)), 0u);
            break;
        case 1:
            EXPECT_EQ(Count(WM_COMMAND, MAKEWPARAM(11, BN_CLICKED)), 1u);
            EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 10), BST_UNCHECKED);
            EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 11), BST_CHECKED);
            EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 21), BST_CHECKED);  // another group
            EXPECT_EQ(plat::IsDlgButtonChecked(dialog, 12), BST_CHECKED);
            // The count of clicks on 12 stays at 1 below, since the click on the disabled box
            // sends no notification.
            plat::EnableWindow(plat::GetDlgItem(dialog, 12), false);
            plat::ClickDlgItem(dialog, 12);  // disabled: nothing
            plat::ClickDlgItem(dialog, IDOK);
            break;
        default: FAIL() << "the dialog did not end";
        }
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(initParam, 1234);
    EXPECT_EQ(Count(WM_COMMAND, MAKEWPARAM(12, BN_CLICKED)), 1u);
    EXPECT_EQ(Count(WM_SHOWWINDOW, 1), 1u);
    EXPECT_TRUE(plat::IsWindowEnabled(owner));
    // Guards front() and back(), which need at least one element.
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().message, WM_INITDIALOG);
    EXPECT_EQ(got.back().message, WM_DESTROY);
}

TEST_F(DialogTest, InputForTheDisabledOwnerIsDroppedButOtherMessagesArrive) {
    // Forgets anything the owner received while SetUp made and placed it.
    ownerGot.clear();
    Run([&](plat::Window* dialog, int wait) {
        if (wait == 0) {
            // The first three are what mouse, keyboard and close box would send, and are dropped.
            // The command is no input and gets through.
            plat::PostMessage(owner, WM_LBUTTONDOWN, 0, 0);
            plat::PostMessage(owner, WM_KEYDOWN, VK_RETURN, 0);
            plat::PostMessage(owner, WM_SYSCOMMAND, SC_CLOSE, 0);
            plat::PostMessage(owner, WM_COMMAND, 40004, 0);
        } else {
            plat::ClickDlgItem(dialog, IDCANCEL);
        }
    });
    EXPECT_EQ(ownerGot, std::vector<uint32_t>{WM_COMMAND});
}

TEST_F(DialogTest, TheCloseBoxCancelsUnlessTheProcedureAnswersIt) {
    intptr_t result = Run([&](plat::Window* dialog, int wait) {
        // Run's procedure does not answer the close command, so the dialog turns it into a click
        // on Cancel, and that ends the loop with 0.
        if (wait == 0) plat::SendMessage(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Count(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)), 1u);
}

TEST_F(DialogTest, TimersTickOncePerPeriodUntilKilled) {
    int ticks = 0;
    Run(
        [&](plat::Window* dialog, int wait) {
            if (wait == 0) plat::SetTimer(dialog, 5, 1000);
            // OK is clicked at the wait after the third tick, when the timer has already been
            // killed.
            if (ticks == 3) plat::ClickDlgItem(dialog, IDOK);
            // Two steps of 500 ms fill the first period. After that tick, one jump of 3500 ms
            // covers more than three periods.
            plat::test_clock::Advance(ticks == 1 ? 3500 : 500);  // a late timer ticks once
        },
        [&](plat::Window* dialog, uint32_t m, uintptr_t wp, intptr_t) -> intptr_t {
            // The counter rises only for this timer, because the conditions before it are tested
            // first.
            if (m == WM_TIMER && wp == 5 && ++ticks == 3) plat::KillTimer(dialog, 5);
            return 0;
        });
    EXPECT_EQ(ticks, 3);
    // With the timer killed none is left, and the time to the next one is reported as the largest
    // value.
    EXPECT_EQ(plat::TimeToNextTimer(), UINT32_MAX);
}

TEST_F(DialogTest, ATabsSelectionChangeCanBeRefused) {
    bool refuse = true;
    Run(
        [&](plat::Window* dialog, int wait) {
            plat::Window* tab = plat::GetDlgItem(dialog, 30);
            switch (wait) {
            case 0:
                plat::TabInsertItem(tab, 0, "a");
                plat::TabInsertItem(tab, 1, "b");
                plat::TabClickItem(tab, 1);
                break;
            case 1:
                // The first click was refused, so the first tab is still selected. The same click
                // is then repeated with the refusal lifted.
                EXPECT_EQ(plat::TabGetCurSel(tab), 0);
                refuse = false;
                plat::TabClickItem(tab, 1);
                break;
            case 2:
                EXPECT_EQ(plat::TabGetCurSel(tab), 1);
                plat::ClickDlgItem(dialog, IDOK);
                break;
            }
        },
        [&](plat::Window* dialog, uint32_t m, uintptr_t, intptr_t lp) -> intptr_t {
            // The last parameter points to a notification header only in this message, so the
            // check has to come before the cast.
            if (m != WM_NOTIFY) return 0;
            auto* header = reinterpret_cast<const NMHDR*>(lp);
            if (header->code == TCN_SELCHANGING && refuse) {
                // The refusal travels in the message result; the procedure's own return value only
                // says that the message was handled. Both are needed.
                plat::SetDialogMsgResult(dialog, 1);
                return 1;
            }
            return 0;
        });
    EXPECT_EQ(Count(WM_NOTIFY, 30), 3u);  // changing (refused), changing, change
}

TEST_F(DialogTest, TheLoopEndsWhenItsOwnerGoesAway) {
    plat::Window* child = nullptr;
    intptr_t result = Run([&](plat::Window* dialog, int) {
        // Kept so that the dialog can be asked about after the loop has ended.
        child = dialog;
        plat::Window::Destroy(owner);
        // The old owner is gone, and TearDown destroys whatever this member points to.
        owner = plat::Window::CreateChild(nullptr, nullptr);  // for TearDown
    });
    // Nobody called EndDialog here, and the result is 0, the same as for Cancel. The dialog went
    // away together with its owner.
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(plat::Window::IsWindow(child));
}
