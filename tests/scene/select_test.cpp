// The screen-part base: the modal run and its input order, the first pass's click latch,
// key waits with their 300 ms repeat, the hit test, and the thin services.
#include <gtest/gtest.h>

#include <functional>

#include "core/get_time.h"
#include "render/direct3d_app.h"
#include "render/sprite_layer.h"
#include "scene/select.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "tests/frame/view_fixture.h"
#include "tests/scene/point_compare.h"

namespace {

// A part whose passes follow a script: before pass n (from 1) the step for n runs; the
// handlers record what they were called with; the part ends after the last step.
class ScriptedPart : public ISelect {
public:
    std::vector<std::function<void()>> steps;
    std::vector<std::string> calls;
    int pass = 0;
    bool latchOnEnter = false;
    std::function<void()> onCtrl;

    void Enter() override {
        calls.push_back("enter");
        if (latchOnEnter) m_ClickLatchMode = 1;
    }
    void Leave() override { calls.push_back("leave"); }
    void Update() override {
        if (pass >= static_cast<int>(steps.size())) {
            m_Running = 0;
            return;
        }
        calls.push_back("pass " + std::to_string(++pass));
        steps[pass - 1]();
    }
    void OnEnterKey() override { calls.push_back("enter key"); }
    void OnEscapeKey() override { calls.push_back("escape"); }
    void OnDeleteKey() override { calls.push_back("delete"); }
    void OnShiftKey() override { calls.push_back("shift"); }
    void OnCtrlKey() override {
        calls.push_back("ctrl");
        if (onCtrl) onCtrl();
    }
    void OnSpaceKey() override { calls.push_back("space"); }
    void OnUpKey() override { calls.push_back("up"); }
    void OnLeftClick() override { calls.push_back("left"); }
    void OnRightClick() override { calls.push_back("right"); }
    void OnWheel(int delta) override {
        calls.push_back("wheel " + std::to_string(delta));
        ISelect::OnWheel(delta);
    }
    void SetResult(int kind, int value) {
        m_Result.kind = kind;
        m_Result.value = value;
        m_Result.text = "done";
    }
    void EndNow() { m_Running = 0; }
};

// Time passes by 1 ms each time an input is asked for, and the key comes up at a
// scripted moment: key waits can then be followed without real waiting.
class TimedPart : public ISelect {
public:
    std::function<void(uint32_t elapsed)> atTime;
    uint32_t start = 0;
    int IsInputOn(int code) override {
        plat::test_clock::Advance(1);
        if (atTime) atTime(GetTime() - start);
        return ISelect::IsInputOn(code);
    }
};

class SelectTest : public ViewFixture {
protected:
    void TearDown() override {
        ReleaseDocument();
        ViewFixture::TearDown();
    }
    void Key(unsigned vk, bool down) { Send(down ? WM_KEYDOWN : WM_KEYUP, vk); }
};

}  // namespace

TEST_F(SelectTest, OneInputPerPassInPriorityOrderWithCtrlAndShiftBesides) {
    ScriptedPart part;
    part.steps = {
        // Return and a held left button: Enter only.
        [&] {
            Key(VK_RETURN, true);
            Send(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
        },
        // Escape and Delete: Escape.
        [&] {
            Key(VK_RETURN, false);
            Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
            Key(VK_ESCAPE, true);
            Key(VK_DELETE, true);
        },
        // Ctrl and Shift each come with the pass's one other input.
        [&] {
            Key(VK_ESCAPE, false);
            plat::SetKeyDown(VK_LCONTROL, true);
            plat::SetKeyDown(VK_RSHIFT, true);
        },
        // The left click released before this pass counts as held no more.
        [&] {
            plat::SetKeyDown(VK_LCONTROL, false);
            plat::SetKeyDown(VK_RSHIFT, false);
            Key(VK_DELETE, false);
            Key(VK_SPACE, true);
            Key(VK_UP, true);
        },
        [&] {
            Key(VK_SPACE, false);
            Key(VK_UP, false);
            input->GetMouse()->SetWheel(-1);
        },
        [&] {},
    };
    part.SetResult(3, 42);
    SELECT_RESULT result = part.Run();
    EXPECT_EQ(part.calls, (std::vector<std::string>{"enter", "pass 1", "enter key", "pass 2", "escape", "pass 3", "ctrl",
                                                    "shift", "delete", "pass 4", "space", "pass 5", "wheel -1", "pass 6",
                                                    "leave"}));
    EXPECT_EQ(result.kind, 3);
    EXPECT_EQ(result.value, 42);
    EXPECT_EQ(result.text, "done");
    EXPECT_EQ(input->GetMouse()->GetWheel(), 0);
}

TEST_F(SelectTest, ACtrlHandlerThatEndsThePartStopsThePass) {
    ScriptedPart part;
    part.onCtrl = [&] { part.EndNow(); };
    part.steps = {[&] {
        plat::SetKeyDown(VK_RCONTROL, true);
        Key(VK_RETURN, true);
    }};
    part.Run();
    plat::SetKeyDown(VK_RCONTROL, false);
    EXPECT_EQ(part.calls, (std::vector<std::string>{"enter", "pass 1", "ctrl", "leave"}));
}

// A button still held from before the part began does not count in the first pass of a
// part that asks for click latches; a click made just before does.
TEST_F(SelectTest, FirstPassTakesClicksNotHeldButtons) {
    Send(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
    ScriptedPart part;
    part.latchOnEnter = true;
    part.steps = {[] {}, [] {}};
    part.Run();
    EXPECT_EQ(part.calls, (std::vector<std::string>{"enter", "pass 1", "pass 2", "left", "leave"}));
    Send(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    input->GetMouse()->ClearClicks();

    Send(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    Send(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    ScriptedPart clicked;
    clicked.latchOnEnter = true;
    clicked.steps = {[] {}, [] {}};
    clicked.Run();
    EXPECT_EQ(clicked.calls, (std::vector<std::string>{"enter", "pass 1", "right", "pass 2", "leave"}));
    // The run's end clears the click latches.
    EXPECT_EQ(input->Query(CInput::kCancel, 1), 0);
}

TEST_F(SelectTest, ADocumentCodeEndsTheRunThroughLeave) {
    ScriptedPart part;
    part.steps = {[] { throw CPelmorDoc::DOCUMENT_RESTORE; }};
    EXPECT_THROW(part.Run(), CPelmorDoc::tagDOCUMENT_CODE);
    EXPECT_EQ(part.calls, (std::vector<std::string>{"enter", "pass 1", "leave"}));
}

TEST_F(SelectTest, HeldKeysRepeatAfter300MsAndTapsReturnAtRelease) {
    TimedPart part;
    Key(VK_UP, true);
    part.start = GetTime();
    EXPECT_EQ(part.WaitReleaseOrRepeat(200), 1);
    EXPECT_EQ(GetTime() - part.start, 300u);

    // A tap: released after 40 ms.
    part.atTime = [&](uint32_t elapsed) {
        if (elapsed == 40) Key(VK_UP, false);
    };
    part.start = GetTime();
    EXPECT_EQ(part.WaitReleaseOrRepeat(200), 0);
    EXPECT_EQ(GetTime() - part.start, 40u);

    // The decide keys: Return held past the delay.
    Key(VK_RETURN, true);
    part.atTime = nullptr;
    part.start = GetTime();
    EXPECT_EQ(part.IsDecideHeld(), 1);
    Key(VK_RETURN, false);
    EXPECT_EQ(part.IsDecideHeld(), 0);
    // The arrow handlers are the waits themselves.
    Key(VK_DOWN, true);
    part.start = GetTime();
    part.OnDownKey();
    EXPECT_EQ(GetTime() - part.start, 300u);
    Key(VK_DOWN, false);
}

TEST_F(SelectTest, KeyWaitsEndWhenTheApplicationCloses) {
    TimedPart part;
    Key(VK_LEFT, true);
    *view->GetStatus() |= CPelmorView::kClosing;
    part.start = GetTime();
    EXPECT_EQ(part.WaitReleaseOrRepeat(203), 1);
    EXPECT_EQ(part.WaitRelease(203), 0);
    EXPECT_LT(GetTime() - part.start, 5u);
    *view->GetStatus() &= ~CPelmorView::kClosing;
    Key(VK_LEFT, false);
}

TEST_F(SelectTest, HitTestThroughTheDrawnArea) {
    ScriptedPart part;
    part.GetAreaMap().SetRecords({{256, 0, 0, 100, 100}, {257, 100, 0, 200, 100}});
    CDirect3DApp* app = GetDirect3DApp();
    app->m_OffsetX = 20;
    app->m_ScaleX = 2.0f;
    plat::Point screen = hwnd->ClientToScreen({60, 10});  // game (80, 10)
    plat::SetCursorPos(screen.x, screen.y);
    EXPECT_EQ(part.GetGameCursorPos(), (plat::Point{80, 10}));
    EXPECT_EQ(part.HitTest(), 256);
    screen = hwnd->ClientToScreen({70, 10});  // game (100, 10): the second area's edge
    plat::SetCursorPos(screen.x, screen.y);
    EXPECT_EQ(part.HitTest(), 257);
    screen = hwnd->ClientToScreen({10, 10});  // game (-20, 10)
    plat::SetCursorPos(screen.x, screen.y);
    EXPECT_EQ(part.HitTest(), -1);
    DeleteDirect3DApp();
}

TEST_F(SelectTest, ServicesOverTheFlagStoreAndTheValueStack) {
    ScriptedPart part;
    // Without a flag store the status word and byte flags do nothing.
    part.SetStateFlag(0x10);
    EXPECT_FALSE(part.TestStateFlag(0x10));
    EXPECT_EQ(part.GetByteFlag(3), 0);

    CPelmorDoc* doc = GetDocument();
    doc->CreateFlagStore();
    doc->GetFlagStore()->byteFlags.assign(8, 0);
    part.SetStateFlag(0x14);
    EXPECT_TRUE(part.TestStateFlag(0x10));
    part.ClearStateFlag(0x10);
    EXPECT_FALSE(part.TestStateFlag(0x10));
    EXPECT_TRUE(part.TestStateFlag(0x04));
    EXPECT_EQ(doc->GetSystemVariable(SV_STATUS)->type, 0);
    part.SetByteFlag(7, 9);
    part.SetByteFlag(8, 9);  // past the store: nothing
    part.SetByteFlag(-1, 9);
    EXPECT_EQ(part.GetByteFlag(7), 9);
    EXPECT_EQ(part.GetByteFlag(8), 0);
    EXPECT_EQ(part.GetByteFlag(-1), 0);

    doc->CreateScriptVM();
    part.PushValue({0, 5, ""});
    part.PushValue({1, 0, "six"});
    EXPECT_EQ(part.PopValue().text, "six");
    EXPECT_EQ(part.PopValue().value, 5);
}

// A new sprite of each kind, of that size and priority, outside the sprite manager.
TEST_F(SelectTest, CreatesSpritesOfEachKind) {
    ScriptedPart part;
    for (int kind : {0, 1}) {
        std::unique_ptr<CSpriteLayer> sprite(part.CreateSprite(3, 4, 16, 8, -1, kind));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetKind(), kind);
        EXPECT_EQ(sprite->GetRect(), (plat::Rect{3, 4, 19, 12}));
        EXPECT_EQ(sprite->GetPriority(), -1);
    }
    EXPECT_EQ(part.CreateSprite(0, 0, 1, 1, -1, 9), nullptr);
    EXPECT_EQ(part.LoadSpriteAlt("X.AKB", nullptr, 0, -1, nullptr, 0, 0), nullptr);
}
