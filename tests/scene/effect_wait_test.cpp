// The timed wait: which inputs each skip-mask bit answers to, the event bits, deadlines
// across the clock's wrap, and waits that nothing may skip.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/get_time.h"
#include "render/effect_wait.h"
#include "tests/frame/view_fixture.h"

namespace {

// Checks when a CEffectWait ends, either because a skip its mask allows is active or because its
// deadline has passed. Tests put input, event bits or status into the fixture, then ask Poll for
// an instant answer or Wait for a blocking one, where 1 means skipped and 0 means not. The test
// clock stands still unless RunClock starts the thread that advances it, so a wait meant to run to
// its deadline needs RunClock before it and StopClock after it.
class EffectWaitTest : public ViewFixture {
protected:
    void TearDown() override {
        StopClock();
        ViewFixture::TearDown();
    }
    // Time runs on its own, 1 ms per 50 µs, while a wait waits.
    void RunClock() {
        // Must be cleared before the thread starts: an earlier StopClock leaves it true, and the
        // loop would end without advancing time.
        stop = false;
        clock = std::thread([this] {
            while (!stop) {
                plat::test_clock::Advance(1);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    void StopClock() {
        stop = true;
        // The joinable check lets TearDown call this again after a test has already stopped the
        // clock. A thread still joinable when destroyed or assigned over would terminate the
        // program.
        if (clock.joinable()) clock.join();
    }

    std::thread clock;
    std::atomic<bool> stop{false};
};

}  // namespace

TEST_F(EffectWaitTest, EachMaskBitAnswersToItsOwnInput) {
    struct INPUT {
        const char* name;
        std::function<void(bool)> set;
        uint32_t bit;
    } inputs[] = {
        {"Return", [&](bool on) { Send(on ? WM_KEYDOWN : WM_KEYUP, VK_RETURN); }, CEffectWait::SKIP_DECIDE},
        {"left button", [&](bool on) { Send(on ? WM_LBUTTONDOWN : WM_LBUTTONUP, 0, MAKELPARAM(3, 3)); },
         CEffectWait::SKIP_DECIDE},
        {"Escape", [&](bool on) { Send(on ? WM_KEYDOWN : WM_KEYUP, VK_ESCAPE); }, CEffectWait::SKIP_CANCEL},
        {"wheel", [&](bool on) { input->GetMouse()->SetWheel(on ? 1 : 0); }, CEffectWait::SKIP_WHEEL},
        {"read skip", [&](bool on) { input->SetReadSkip(on); }, CEffectWait::SKIP_SKIPPING},
        {"forced skip", [&](bool on) { input->SetSkip(on); }, CEffectWait::SKIP_SKIPPING},
        {"Ctrl", [&](bool on) { plat::SetKeyDown(VK_RCONTROL, on); }, CEffectWait::SKIP_CTRL},
        {"Shift", [&](bool on) { plat::SetKeyDown(VK_LSHIFT, on); }, CEffectWait::SKIP_SHIFT},
    };
    CEffectWait wait;
    for (const INPUT& in : inputs) {
        in.set(true);
        // Covers the six input bits 0x02 to 0x40, which together make 0x7E; bit 0x01 is tested
        // separately below.
        for (uint32_t bit = 0x02; bit <= 0x40; bit <<= 1) {
            wait.m_SkipMask = bit;
            EXPECT_EQ(wait.Poll(), bit == in.bit ? 1 : 0) << in.name << " mask " << bit;
        }
        wait.m_SkipMask = 0x7E & ~in.bit;
        EXPECT_EQ(wait.Poll(), 0) << in.name;
        in.set(false);
    }
    // The event bits count only with mask bit 0x01.
    upper.event.Set(CAppEvent::kReturn);
    wait.m_EventBits = CAppEvent::kReturn | CAppEvent::kExit;
    wait.m_SkipMask = 0x7E;
    EXPECT_EQ(wait.Poll(), 0);
    wait.m_SkipMask = CEffectWait::SKIP_EVENT;
    EXPECT_EQ(wait.Poll(), 1);
    // The Return event is still set, but the wait now asks only for another bit.
    wait.m_EventBits = CAppEvent::kConfig;
    EXPECT_EQ(wait.Poll(), 0);
    upper.event.Clear(CAppEvent::kReturn);
}

TEST_F(EffectWaitTest, StatusBit4000SilencesTheUsualMask) {
    upper.status = 0x4000;
    plat::SetKeyDown(VK_LSHIFT, true);
    plat::SetKeyDown(VK_LCONTROL, true);
    input->SetSkip(1);
    CEffectWait wait;
    wait.m_SkipMask = CEffectWait::SKIP_USUAL;
    EXPECT_EQ(wait.Poll(), 0);
    upper.status = 0;
    // The same keys are still held, so the status bit alone made the difference.
    EXPECT_EQ(wait.Poll(), 1);
    plat::SetKeyDown(VK_LSHIFT, false);
    plat::SetKeyDown(VK_LCONTROL, false);
    input->SetSkip(0);
}

TEST_F(EffectWaitTest, WaitsUntilTheDeadlineAcrossTheClocksWrap) {
    CEffectWait wait;
    wait.m_SkipMask = CEffectWait::SKIP_USUAL;
    wait.m_StartTime = GetTime();
    EXPECT_EQ(wait.Wait(0, 1), 0);  // at once
    EXPECT_EQ(GetTime(), wait.m_StartTime);

    // 16 ms before the 32-bit clock wraps: a 40 ms wait ends at 24, and the unsigned subtraction
    // below still gives 40.
    plat::test_clock::Set(0xFFFFFFF0u);
    wait.m_StartTime = GetTime();
    RunClock();
    EXPECT_EQ(wait.Wait(40, 1), 0);
    StopClock();
    EXPECT_GE(GetTime() - wait.m_StartTime, 40u);
    EXPECT_LT(GetTime() - wait.m_StartTime, 1000u);
}

TEST_F(EffectWaitTest, SkipsEndTheWaitUnlessTheMaskIsEmpty) {
    plat::SetKeyDown(VK_LSHIFT, true);
    CEffectWait wait;
    wait.m_SkipMask = CEffectWait::SKIP_USUAL;
    wait.m_StartTime = GetTime();
    // The clock is not running, so only the held Shift can end this wait.
    EXPECT_EQ(wait.Wait(100000, 0), 1);
    EXPECT_EQ(GetTime(), wait.m_StartTime);

    wait.m_SkipMask = 0;
    wait.m_StartTime = GetTime();
    RunClock();
    EXPECT_EQ(wait.Wait(30, 1), 0);
    StopClock();
    EXPECT_GE(GetTime() - wait.m_StartTime, 30u);
    plat::SetKeyDown(VK_LSHIFT, false);

    // The event bits end a wait that serves the event word.
    upper.event.Set(CAppEvent::kReturn);
    wait.m_SkipMask = CEffectWait::SKIP_EVENT;
    wait.m_EventBits = CAppEvent::kReturn;
    wait.m_StartTime = GetTime();
    EXPECT_EQ(wait.Wait(100000, 1), 1);
    // The event bit is still set, yet a wait of no length reports 0: the expired deadline wins
    // over the skip.
    EXPECT_EQ(wait.Wait(0, 1), 0);
    upper.event.Clear(CAppEvent::kReturn);

    // A closing application ends it too.
    *view->GetStatus() |= CPelmorView::kClosing;
    wait.m_SkipMask = 0;
    wait.m_StartTime = GetTime();
    // Returns 0 because closing does not count as a skip.
    EXPECT_EQ(wait.Wait(100000, 1), 0);
    *view->GetStatus() &= ~CPelmorView::kClosing;
}
