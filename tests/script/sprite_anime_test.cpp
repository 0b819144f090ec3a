// The sprite animation engine: per-sprite stepping of command lists, the 15 ms task that
// plays a set of sprites, waiting plays with their skips, stop points and the speed
// setting. A test thread stands in for the task thread, advancing the test clock by one
// tick and running the task list; input is scripted through the window's messages.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "script/pelmor_doc.h"
#include "tests/frame/view_fixture.h"

namespace {

struct TestSprite : CSprite {
    TestSprite() { SetVisible(1); }
    void Release() override {}
    void Draw(ILayer*) override {}
};

ANIME_COMMAND Move(int fromX, int toX, int steps) {
    ANIME_COMMAND c;
    c.Flags = ANIME_MOVE;
    c.StepCount = steps;
    c.MoveFromX = fromX;
    c.MoveToX = toX;
    return c;
}

ANIME_COMMAND Alpha(int from, int to, int steps) {
    ANIME_COMMAND c;
    c.Flags = ANIME_ALPHA;
    c.StepCount = steps;
    c.AlphaFrom = static_cast<uint8_t>(from);
    c.AlphaTo = static_cast<uint8_t>(to);
    return c;
}

ANIME_COMMAND Marker(uint32_t flags, int target = 0) {
    ANIME_COMMAND c;
    c.Flags = flags;
    c.LoopCount = -1;
    c.LoopTarget = target;
    return c;
}

// Counts the ticks of a play and notes the step count its sprites run at first.
struct CountingAnime : CSpriteAnime {
    void Run() override {
        if (IsPlaying()) {
            if (ticks++ == 0 && !GetSprites().empty()) firstSteps = GetSprites().front()->GetAnimeSteps();
        }
        Tick();
    }
    std::atomic<int> ticks{0};
    std::atomic<int> firstSteps{0};
};

struct Recorder : IUserAnime {
    void Start() override { calls.push_back("Start"); }
    void Update(int i, int n) override { calls.push_back(std::to_string(i) + "/" + std::to_string(n)); }
    void End() override { calls.push_back("End"); }
    std::vector<std::string> calls;
};

class AnimeTest : public ViewFixture {
protected:
    void SetUp() override {
        ViewFixture::SetUp();
        App().SetTaskList(&tasks);
    }
    void TearDown() override {
        StopDriver();
        App().SetTaskList(nullptr);
        ViewFixture::TearDown();
    }

    // Runs the task list once per tick on a thread of its own until stopped; `after`
    // runs after each pass, still on that thread.
    void StartDriver(std::function<void()> after = {}) {
        stop = false;
        driver = std::thread([this, after] {
            while (!stop) {
                plat::test_clock::Advance(16);
                tasks.Run();
                if (after) after();
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    void StopDriver() {
        stop = true;
        if (driver.joinable()) driver.join();
    }
    void SetSpeed(int speed) { App().GetConfigStore()->SetInt("/Config/DisplayEffect/Speed", speed); }

    CAppTask tasks;
    std::thread driver;
    std::atomic<bool> stop{false};
};

}  // namespace

TEST_F(AnimeTest, AMoveOfFourStepsShowsEachStepAndItsEndOnTheFourthTick) {
    TestSprite s;
    s.AddAnimeCommand(Move(0, 100, 4));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    EXPECT_EQ(anime.Play(0, 0, 0, 0), 0);
    EXPECT_EQ(tasks.Count(), 1u);
    std::vector<int> xs{s.GetPosition().x};
    for (int i = 0; i < 4; ++i) {
        anime.Tick();
        xs.push_back(s.GetPosition().x);
    }
    EXPECT_EQ(xs, (std::vector<int>{0, 25, 50, 75, 100}));
    EXPECT_EQ(s.GetAnimeCount(), 0);
    EXPECT_TRUE(anime.IsPlaying());
    anime.Tick();  // nothing animates any more
    EXPECT_FALSE(anime.IsPlaying());
    // A play that does not wait stays listed until it is finished or goes.
    EXPECT_EQ(tasks.Count(), 1u);
}

TEST_F(AnimeTest, AOneStepCommandShowsItsStartThenItsEnd) {
    TestSprite s;
    s.AddAnimeCommand(Alpha(10, 200, 1));
    s.AddAnimeCommand(Move(5, 9, 1));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    anime.Play(0, 0, 0, 0);
    EXPECT_EQ(s.GetAlpha(), 10);
    anime.Tick();
    EXPECT_EQ(s.GetAlpha(), 200);
    // The next command begins in the same tick and makes its first step, which for a
    // single step is already its end position.
    EXPECT_EQ(s.GetPosition().x, 9);
    EXPECT_TRUE(s.IsAnimating());
    anime.Tick();
    EXPECT_EQ(s.GetPosition().x, 9);
    EXPECT_FALSE(s.IsAnimating());
}

TEST_F(AnimeTest, UserAnimationIsStartedUpdatedAndEnded) {
    TestSprite s;
    Recorder user;
    ANIME_COMMAND c;
    c.Flags = ANIME_CUSTOM;
    c.StepCount = 4;
    c.UserAnime = &user;
    s.AddAnimeCommand(c);
    CSpriteAnime anime;
    anime.AddSprite(&s);
    anime.Play(0, 0, 0, 0);
    for (int i = 0; i < 5; ++i) anime.Tick();
    EXPECT_EQ(user.calls, (std::vector<std::string>{"Start", "1/4", "2/4", "3/4", "End"}));

    // Finishing cuts it short: End without further updates.
    user.calls.clear();
    s.AddAnimeCommand(c);
    anime.Play(0, 0, 0, 0);
    anime.Tick();
    anime.FinishAll();
    EXPECT_EQ(user.calls, (std::vector<std::string>{"Start", "1/4", "End"}));
}

TEST_F(AnimeTest, WaitCountsDownBeforeTheCommandSteps) {
    TestSprite s;
    ANIME_COMMAND c = Move(0, 30, 3);
    c.Flags |= ANIME_WAIT;
    c.WaitCount = 2;
    s.AddAnimeCommand(c);
    CSpriteAnime anime;
    anime.AddSprite(&s);
    anime.Play(0, 0, 0, 0);
    std::vector<int> xs;
    for (int i = 0; i < 4; ++i) {
        anime.Tick();
        xs.push_back(s.GetPosition().x);
    }
    // Two ticks of waiting; the tick that ends the wait steps twice.
    EXPECT_EQ(xs, (std::vector<int>{0, 0, 20, 30}));
}

// A tick marks the frame for a redraw only when what the sprites show changed (the first
// shows the start state the play began with): the ticks of a wait, a move that has not
// yet moved a whole pixel, and a user animation's steps that draw nothing leave the
// frame as it is.
TEST_F(AnimeTest, OnlyTicksThatChangeWhatIsShownMarkTheFrame) {
    // Draws at every third step only.
    struct EveryThird : IUserAnime {
        bool UpdateChangesShown(int step, int) const override { return step % 3 == 0; }
    } user;
    struct Case {
        const char* name;
        ANIME_COMMAND command;
        std::vector<bool> dirty;  // after each tick
    };
    ANIME_COMMAND waitThenMove = Move(0, 30, 3);
    waitThenMove.Flags |= ANIME_WAIT;
    waitThenMove.WaitCount = 2;
    ANIME_COMMAND custom;
    custom.Flags = ANIME_CUSTOM;
    custom.StepCount = 7;
    custom.UserAnime = &user;
    const Case cases[] = {
        {"a wait, then a move", waitThenMove, {true, false, true, true, false}},
        {"a move of 2 pixels over 6 steps", Move(0, 2, 6), {true, false, true, false, false, true, false}},
        {"a fade", Alpha(0, 255, 3), {true, true, true, false}},
        {"a user animation", custom, {true, false, true, false, false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSprite s;
        s.AddAnimeCommand(c.command);
        CSpriteAnime anime;
        anime.AddSprite(&s);
        anime.Play(0, 0, 0, 0);
        std::vector<bool> dirty;
        for (size_t i = 0; i < c.dirty.size(); ++i) {
            anime.ClearDirty();
            anime.Tick();
            dirty.push_back(anime.IsDirty());
        }
        EXPECT_EQ(dirty, c.dirty);
        anime.FinishAll();
    }
}

// The display-effect speed shortens waiting plays only, and not while the status word
// has bit 0x4000.
TEST_F(AnimeTest, SpeedSettingShortensWaitingPlays) {
    struct CASE {
        int speed;
        int wait;
        bool locked;
        int steps;
        int waitCounter;
    } cases[] = {
        {0, 1, false, 60, 10}, {1, 1, false, 30, 5}, {2, 1, false, 1, 0},
        {2, 0, false, 60, 10}, {2, 1, true, 60, 10}, {7, 1, false, 60, 10},
    };
    for (const CASE& k : cases) {
        SetSpeed(k.speed);
        upper.status = k.locked ? 0x4000u : 0u;
        TestSprite s;
        ANIME_COMMAND c = Alpha(0, 255, 60);
        c.Flags |= ANIME_WAIT;
        c.WaitCount = 10;
        s.AddAnimeCommand(c);
        CountingAnime anime;
        anime.AddSprite(&s);
        if (k.wait) {
            StartDriver();
            anime.Play(1, 0, 0, 0);
            StopDriver();
            EXPECT_EQ(anime.firstSteps, k.steps) << k.speed;
            EXPECT_EQ(s.GetAlpha(), 255) << k.speed;
        } else {
            anime.Play(0, 0, 0, 0);
            EXPECT_EQ(s.GetAnimeSteps(), k.steps) << k.speed;
            EXPECT_EQ(s.GetWaitCounter(), k.waitCounter) << k.speed;
        }
        tasks.Clear();
    }
}

TEST_F(AnimeTest, HalvedWaitCounter) {
    SetSpeed(1);
    TestSprite s;
    ANIME_COMMAND c = Alpha(0, 255, 7);
    c.Flags |= ANIME_WAIT;
    c.WaitCount = 9;
    s.AddAnimeCommand(c);
    s.PrepareAnimePlay(false, true, 1);
    s.BeginNextAnimeCommand(0);
    EXPECT_EQ(s.GetWaitCounter(), 4);
    EXPECT_EQ(s.GetAnimeSteps(), 3);
}

TEST_F(AnimeTest, LoopRepeatsUntilFinishedOrStoppedAtAStopPoint) {
    TestSprite s;
    s.AddAnimeCommand(Move(0, 30, 3));
    s.AddAnimeCommand(Marker(ANIME_STOP));
    s.AddAnimeCommand(Marker(ANIME_LOOP, 0));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    anime.Play(0, 0, 0, 0);
    std::vector<int> xs;
    for (int i = 0; i < 6; ++i) {
        anime.Tick();
        xs.push_back(s.GetPosition().x);
    }
    // The end of each round and the restart share a tick: 30, then 0 and its first step.
    EXPECT_EQ(xs, (std::vector<int>{10, 20, 10, 20, 10, 20}));
    EXPECT_EQ(s.GetAnimeCount(), 3);

    // A requested stop ends the list at its stop point, after the command before it.
    anime.RequestStop(0);
    anime.Tick();
    EXPECT_EQ(s.GetPosition().x, 30);
    EXPECT_EQ(s.GetAnimeCount(), 0);
    EXPECT_FALSE(s.IsAnimating());
    EXPECT_EQ(s.GetAnimeStopState(), 0);

    // Finishing passes loop markers: the list ends in the state of its last command.
    s.AddAnimeCommand(Move(0, 10, 2));
    s.AddAnimeCommand(Marker(ANIME_LOOP, 0));
    s.AddAnimeCommand(Move(40, 50, 2));
    anime.Play(0, 0, 0, 0);
    anime.Tick();
    anime.FinishAll();
    EXPECT_EQ(s.GetPosition().x, 50);
    EXPECT_EQ(s.GetAnimeCount(), 0);
}

// Loops that can begin no command, and loop targets outside the list, end the list
// instead of going round for ever.
TEST_F(AnimeTest, LoopsWithoutACommandToBeginEndTheList) {
    const std::vector<std::vector<ANIME_COMMAND>> lists = {
        {Marker(ANIME_STOP), Marker(ANIME_LOOP, 0)},
        {Move(0, 10, 1), Marker(ANIME_LOOP, 7)},
        {Move(0, 10, 1), Marker(ANIME_LOOP, -2)},
    };
    for (const auto& list : lists) {
        TestSprite s;
        for (const ANIME_COMMAND& c : list) s.AddAnimeCommand(c);
        CSpriteAnime anime;
        anime.AddSprite(&s);
        anime.Play(0, 0, 0, 0);
        for (int i = 0; i < 3; ++i) anime.Tick();
        EXPECT_EQ(s.GetAnimeCount(), 0);
        EXPECT_FALSE(s.IsAnimating());
    }
}

TEST_F(AnimeTest, ReversePlayRunsFromTheLastCommand) {
    TestSprite s;
    s.AddAnimeCommand(Move(0, 10, 1));
    s.AddAnimeCommand(Move(20, 30, 1));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    anime.Play(0, 0, 0, 1);
    EXPECT_EQ(s.GetPosition().x, 20);
    anime.Tick();
    // The first command begins (at 0) and makes its single step.
    EXPECT_EQ(s.GetPosition().x, 10);
    EXPECT_EQ(s.GetAnimeIndex(), -1);
    anime.Tick();
    EXPECT_EQ(s.GetPosition().x, 10);
    EXPECT_EQ(s.GetAnimeCount(), 0);
}

TEST_F(AnimeTest, HiddenAndPausedSpritesDoNotAdvance) {
    TestSprite shown, hidden, paused;
    hidden.SetVisible(0);
    paused.SetAnimePaused(1);
    CSpriteAnime anime;
    for (TestSprite* s : {&shown, &hidden, &paused}) {
        s->AddAnimeCommand(Move(0, 100, 4));
        anime.AddSprite(s);
    }
    anime.AddSprite(&shown);  // once only
    EXPECT_EQ(anime.GetSprites().size(), 3u);
    anime.Play(0, 0, 0, 0);
    anime.Tick();
    EXPECT_EQ(shown.GetPosition().x, 25);
    EXPECT_EQ(hidden.GetPosition().x, 0);
    EXPECT_EQ(paused.GetPosition().x, 0);
    anime.RemoveSprite(&shown);
    anime.Tick();
    EXPECT_FALSE(anime.IsPlaying());
    EXPECT_EQ(shown.GetPosition().x, 25);  // no longer in the set
}

TEST_F(AnimeTest, WaitingPlayEndsWhenEverySpriteIsHidden) {
    TestSprite s;
    s.AddAnimeCommand(Move(0, 100, 1000));
    s.SetVisible(0);
    CSpriteAnime anime;
    anime.AddSprite(&s);
    StartDriver();
    EXPECT_EQ(anime.Play(1, 0x70, 15, 0), 0);
    StopDriver();
    EXPECT_EQ(tasks.Count(), 0u);
    EXPECT_EQ(s.GetPosition().x, 100);  // finished in its end state
}

// A skip by the inputs of the mask, on the task thread, leaves every sprite at the end
// state of its whole list.
TEST_F(AnimeTest, SkipLeavesEverySpriteAtItsEndState) {
    TestSprite a, b;
    a.AddAnimeCommand(Move(0, 100, 50));
    a.AddAnimeCommand(Alpha(255, 7, 50));
    b.AddAnimeCommand(Move(0, 10, 50));
    b.AddAnimeCommand(Marker(ANIME_LOOP, 0));
    b.AddAnimeCommand(Move(60, 70, 50));
    CSpriteAnime anime;
    anime.AddSprite(&a);
    anime.AddSprite(&b);
    std::atomic<int> passes{0};
    StartDriver([&] {
        if (++passes == 5) plat::SetKeyDown(VK_LSHIFT, true);
    });
    EXPECT_EQ(anime.PlayAndWait(), 0);  // the task's skip, not the waiting loop's
    StopDriver();
    plat::SetKeyDown(VK_LSHIFT, false);
    EXPECT_EQ(anime.IsSkipped(), 1);
    EXPECT_EQ(a.GetPosition().x, 100);
    EXPECT_EQ(a.GetAlpha(), 7);
    EXPECT_EQ(b.GetPosition().x, 70);
    EXPECT_EQ(a.GetAnimeCount() + b.GetAnimeCount(), 0);
    EXPECT_EQ(tasks.Count(), 0u);
}

TEST_F(AnimeTest, EventBitsEndTheWaitingLoop) {
    TestSprite s;
    s.AddAnimeCommand(Move(0, 100, 1000));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    upper.event.Set(CAppEvent::kReturn);
    StartDriver();
    EXPECT_EQ(anime.Play(1, 0x01, CAppEvent::kReturn, 0), 1);
    StopDriver();
    EXPECT_EQ(anime.IsSkipped(), 1);
    EXPECT_EQ(s.GetPosition().x, 100);
}

namespace {
// Serving the configuration request ends the game's current screen with a document code.
struct ThrowingUpper : FakeUpperLayers {
    void RunSystemScreens(int) override {
        event.Clear(CAppEvent::kConfig);
        throw CPelmorDoc::DOCUMENT_CONTINUE;
    }
};
}  // namespace

TEST_F(AnimeTest, DocumentCodeInsideAWaitIsThrownOnAfterCleanUp) {
    ThrowingUpper throwing;
    throwing.event.Create();
    throwing.status = 0;
    SetUpperLayers(&throwing);
    *view->GetStatus() |= CPelmorView::kActive;
    TestSprite s;
    s.AddAnimeCommand(Move(0, 100, 1000));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    std::atomic<int> passes{0};
    StartDriver([&] {
        if (++passes == 3) throwing.event.Set(CAppEvent::kConfig);
    });
    bool thrown = false;
    try {
        anime.PlayAndWait();
    } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
        thrown = code == CPelmorDoc::DOCUMENT_CONTINUE;
    }
    StopDriver();
    SetUpperLayers(&upper);
    throwing.event.Release();
    EXPECT_TRUE(thrown);
    EXPECT_EQ(tasks.Count(), 0u);
    EXPECT_FALSE(anime.IsPlaying());
    EXPECT_EQ(s.GetPosition().x, 100);
    EXPECT_EQ(s.GetAnimeCount(), 0);
}

TEST_F(AnimeTest, RequestStopWaitsForTheStopPointsOrEndsAtOnceOnCtrl) {
    TestSprite s;
    s.AddAnimeCommand(Move(0, 100, 4));
    s.AddAnimeCommand(Marker(ANIME_STOP));
    s.AddAnimeCommand(Move(100, 200, 4));
    CSpriteAnime anime;
    anime.AddSprite(&s);
    anime.Play(0, 0, 0, 0);
    // The request is marked before the task thread runs: otherwise a busy machine can
    // let it pass the stop point before the test gets to ask.
    s.RequestAnimeStop();
    StartDriver();
    anime.RequestStop(1);
    StopDriver();
    EXPECT_EQ(s.GetPosition().x, 100);  // the command after the stop point never ran
    EXPECT_EQ(s.GetAnimeCount(), 0);
    EXPECT_EQ(tasks.Count(), 0u);

    // A list without stop points loops on; Ctrl ends it at once in its end state.
    s.AddAnimeCommand(Move(0, 10, 4));
    s.AddAnimeCommand(Marker(ANIME_LOOP, 0));
    s.AddAnimeCommand(Move(30, 40, 4));
    anime.Play(0, 0, 0, 0);
    std::atomic<int> passes{0};
    StartDriver([&] {
        if (++passes == 20) plat::SetKeyDown(VK_LCONTROL, true);
    });
    anime.RequestStop(1);
    StopDriver();
    plat::SetKeyDown(VK_LCONTROL, false);
    EXPECT_EQ(s.GetPosition().x, 40);
    EXPECT_EQ(s.GetAnimeCount(), 0);
}

// The stand-alone fades play over time through the engine.
TEST_F(AnimeTest, StandAloneFadePlaysOverTime) {
    CSpriteLayer s;
    s.Create(0, 0, 4, 4, -1);
    std::vector<int> seen;
    StartDriver([&] {
        if (tasks.Count() != 0) seen.push_back(s.GetAlpha());
    });
    s.FadeIn(0x102030, 20);
    StopDriver();
    EXPECT_EQ(s.IsVisible(), 1);
    EXPECT_EQ(s.GetAlpha(), 255);
    int between = 0;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (seen[i] > 0 && seen[i] < 255) ++between;
        if (i > 0) EXPECT_GE(seen[i], seen[i - 1]);
    }
    EXPECT_EQ(between, 19);  // steps 1 … 19 of 20
}
