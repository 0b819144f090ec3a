#include <gtest/gtest.h>

#include "core/app_task.h"
#include "core/render_control.h"
#include "platform/clock.h"

namespace {

struct CountingTask : IAppTask {
    explicit CountingTask(uint32_t interval, bool dirty = false) : dirty(dirty) { m_Interval = interval; }
    void Run() override {
        ++runs;
        if (dirty) SetDirty();
    }
    int runs = 0;
    bool dirty;
};

struct FakeRender : IRenderControl {
    ICriticalSection* GetRenderLock() override { return &lock; }
    void RedrawNow() override { ++redraws; }
    CCriticalSection lock;
    int redraws = 0;
};

// The clock starts at 1000, so a task whose last run is 0 is long due. The render control is
// cleared after each test because the renderer it points to is local to the test body.
class TaskListTest : public ::testing::Test {
protected:
    void SetUp() override { plat::test_clock::Enable(1000); }
    void TearDown() override {
        plat::test_clock::Disable();
        SetRenderControl(nullptr);
    }
};

}  // namespace

TEST_F(TaskListTest, SleepsOneMsWhenEmptyOrSomeTaskWaits) {
    CAppTask list;
    EXPECT_EQ(list.Run(), 1u);  // empty list
    CountingTask a(15), b(15);
    // The elapsed 16 ms exceed the interval of 15, while the other task has 0 ms behind it. One
    // waiting task is enough for the answer 1.
    a.m_LastRun = 1000 - 16;  // due
    b.m_LastRun = 1000;       // not due yet
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.Run(), 1u);
    EXPECT_EQ(a.runs, 1);
    EXPECT_EQ(b.runs, 0);
}

TEST_F(TaskListTest, SleepsZeroWhenEveryTaskRan) {
    CAppTask list;
    CountingTask a(15), b(30);
    list.Add(&a);
    list.Add(&b);  // last run 0: both long due
    EXPECT_EQ(list.Run(), 0u);
    EXPECT_EQ(a.runs + b.runs, 2);
    EXPECT_EQ(a.m_LastRun, 1000u);
}

TEST_F(TaskListTest, DueTestIsStrictAndWrapSafe) {
    CAppTask list;
    CountingTask t(15);
    list.Add(&t);
    t.m_LastRun = 1000;
    plat::test_clock::Set(1015);
    list.Run();
    EXPECT_EQ(t.runs, 0);  // exactly interval later: not yet
    plat::test_clock::Set(1016);
    list.Run();
    EXPECT_EQ(t.runs, 1);
    // Across the clock's wrap: last run just before it, now just after.
    t.m_LastRun = 0xFFFFFFF8u;
    // Unsigned subtraction carries over the wrap: 0x00000008 - 0xFFFFFFF8 is 16, more than 15, so
    // the task runs. Comparing the two times directly would take the last run for a later moment.
    plat::test_clock::Set(0x00000008u);
    list.Run();
    EXPECT_EQ(t.runs, 2);
    t.m_LastRun = 0xFFFFFFF8u;
    plat::test_clock::Set(0x00000006u);  // 14 ms later
    list.Run();
    EXPECT_EQ(t.runs, 2);
}

TEST_F(TaskListTest, AddIgnoresDuplicatesAndRemoveTakesTheTaskOut) {
    CAppTask list;
    CountingTask a(15), b(15);
    list.Add(&a);
    list.Add(&a);
    list.Add(&b);
    EXPECT_EQ(list.Count(), 2u);
    list.Remove(&a);
    EXPECT_EQ(list.Count(), 1u);
    // A list adds what is not listed yet, once, so one removal takes a task out.
    list.AddList({&a, &b, &a});
    EXPECT_EQ(list.Count(), 2u);
    list.Remove(&b);
    list.Run();
    EXPECT_EQ(b.runs, 0);
    // The second task was already taken out above, so this also shows that removing an unlisted
    // task does no harm.
    list.RemoveList({&a, &b});
    EXPECT_EQ(list.Count(), 0u);
    list.AddList({&a});
    EXPECT_EQ(list.Count(), 1u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

TEST_F(TaskListTest, DirtyTaskRedrawsAfterThePass) {
    FakeRender render;
    SetRenderControl(&render);
    CAppTask list;
    CountingTask clean(15), dirty(15, true);
    list.Add(&clean);
    list.Run();
    EXPECT_EQ(render.redraws, 0);
    list.Add(&dirty);
    // The first task last ran at 1000; at 1100 both are due again, and the pass with one dirty
    // task among them redraws once.
    plat::test_clock::Advance(100);
    list.Run();
    EXPECT_EQ(render.redraws, 1);
}
