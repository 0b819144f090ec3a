// The message window's bar over the sample game's data, run by the game harness: the
// buttons' states, what a click on each does to the message, the tooltip balloons, the
// window's reading modes (automatic reading, read skip), the right click, the drag, the
// arrow keys and the scene skip with its hidden save.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config_accessors.h"
#include "app/input.h"
#include "platform/sjis.h"
#include "render/sprite_layer.h"
#include "scene/area_map.h"
#include "scene/mes_wnd.h"
#include "script/already_read_bits.h"
#include "script/flag_set.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "tests/scene/mes_story.h"
#include "tests/support/game_harness.h"

using namespace mes_story;
using testing_support::GameHarness;

namespace {

// Where bar button i is on screen (its centre), and the window's body.
int ButtonX(int i) { return 486 + 60 * i; }
constexpr int kButtonY = 690;
constexpr int kBodyX = 640, kBodyY = 600;

// Three messages, ids 0-2, then the story idles.
std::string ThreeMessages() {
    return Story() + Message(U8(u8"いち"), 0) + Message(U8(u8"に"), 1) + Message(U8(u8"さん"), 2) + kIdle;
}

bool WaitingAtClick(GameHarness& game) {
    return game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000);
}

// The game started on ThreeMessages, waiting at the first one's click.
bool AtTheFirstOfThree(GameHarness& game) {
    game.SetStartScript(ThreeMessages());
    return game.Start() && WaitingAtClick(game);
}

int MessageId(GameHarness& game) {
    int id = -1;
    game.OnGameThread([&] { id = MesMessageId; });
    return id;
}

CAlreadyReadBits* ReadRecord() { return GetDocument()->GetScriptVM()->GetAlreadyRead(); }

int Config(const char* path) { return GetConfigInt(path, 0); }

void SetValueFlag(size_t n, int32_t value) { GetDocument()->GetFlagStore()->valueFlags[n].value = value; }

}  // namespace

TEST(MesBarTest, ButtonStatesFollowSkipsReadSkipAndTheFlags) {
    GameHarness game;
    ASSERT_TRUE(AtTheFirstOfThree(game));
    struct Case {
        const char* name;
        bool skip, readSkip, read;
        int window[12], choice[12];
    };
    // Ids 0-11: save, load, quick save, quick load, voice loop, scene skip, backlog, auto,
    // read skip, skip all, configuration, menu. A save and a quick save exist throughout.
    const Case cases[] = {
        {"a skip runs", true, false, true, {3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 3}, {0, 0, 0, 0, 3, 3, 0, 3, 3, 2, 0, 3}},
        {"read skip on a read message", false, true, true, {3, 3, 3, 3, 3, 3, 3, 3, 0, 3, 3, 3},
         {0, 0, 0, 0, 0, 3, 0, 3, 0, 3, 0, 3}},
        {"read skip on an unread message", false, true, false, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3},
         {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 3}},
        {"a read message", false, false, true, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
        {"an unread message", false, false, false, {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        game.OnGameThread([&] {
            SetValueFlag(53, 1);
            SetValueFlag(57, 1);
            GetInput()->SetSkip(c.skip ? 1 : 0);
            MesReadSkipOn = c.readSkip ? 1 : 0;
            ReadRecord()->ClearAll();
            if (c.read) ReadRecord()->Set(static_cast<uint32_t>(MesMessageId));
            for (int id = 0; id < 12; ++id) {
                EXPECT_EQ(Window()->GetButtonState(id, 0), c.window[id]) << c.name << " button " << id;
                EXPECT_EQ(Window()->GetButtonState(id, 1), c.choice[id]) << c.name << " at a choice, button " << id;
            }
            GetInput()->SetSkip(0);
            MesReadSkipOn = 0;
        });
    }
    // Without a save or a quick save, load and quick load are disabled; replay mode (69)
    // disables saving and loading, and value flag 68 the scene skip.
    game.OnGameThread([&] {
        ReadRecord()->Set(static_cast<uint32_t>(MesMessageId));
        SetValueFlag(53, 0);
        SetValueFlag(57, 0);
        EXPECT_EQ(Window()->GetButtonState(1, 0), 3);
        EXPECT_EQ(Window()->GetButtonState(3, 0), 3);
        EXPECT_EQ(Window()->GetButtonState(0, 0), 0);
        SetValueFlag(69, 1);
        EXPECT_EQ(Window()->GetButtonState(0, 0), 3);
        EXPECT_EQ(Window()->GetButtonState(2, 0), 3);
        EXPECT_EQ(Window()->GetButtonState(5, 0), 3);
        SetValueFlag(69, 0);
        SetValueFlag(68, 1);
        EXPECT_EQ(Window()->GetButtonState(5, 0), 3);
        SetValueFlag(68, 0);
    });
}

TEST(MesBarTest, WhichButtonsMoveTheMessageOn) {
    GameHarness game;
    ASSERT_TRUE(AtTheFirstOfThree(game));
    struct Case {
        const char* name;
        int button;
        bool autoRead, oneMes, skip, read;
        int hoveredAfter;
    };
    // -2 moves the message on; 100 is a disabled button; an id that stays leaves it.
    const Case cases[] = {
        {"automatic reading on", 7, false, false, false, false, -2},
        {"automatic reading off", 7, true, false, false, false, -2},
        {"read skip on", 8, false, false, false, false, -2},
        {"read skip off", 8, false, true, false, false, 8},
        {"skip all on", 9, false, false, false, false, -2},
        {"skip all off", 9, false, false, true, false, 9},
        {"scene skip on a read message", 5, false, false, false, true, -2},
        {"scene skip on an unread message (disabled)", 5, false, false, false, false, 100},
        {"quick load without a quick save (disabled)", 3, false, false, false, false, 100},
        {"voice loop", 4, false, false, false, false, 4},
    };
    for (const Case& c : cases) {
        game.OnGameThread([&] {
            SetConfigInt("/Config/AutoRead", c.autoRead ? 1 : 0);
            SetConfigInt("/Config/OneMes", c.oneMes ? 1 : 0);
            MesReadSkipOn = c.oneMes ? 1 : 0;
            GetInput()->SetSkip(c.skip ? 1 : 0);
            SetValueFlag(57, 0);
            ReadRecord()->ClearAll();
            if (c.read) ReadRecord()->Set(static_cast<uint32_t>(MesMessageId));
            int32_t hovered = c.button;
            Window()->OnButton(hovered, 0);
            EXPECT_EQ(hovered, c.hoveredAfter) << c.name;
            // What the buttons switched goes back for the next case.
            if (c.button == 5 && hovered == -2) {
                EXPECT_EQ(Config("/Config/SceneSkip"), 1) << c.name;
                EXPECT_NE(CMesButton::GetSceneSkipMarker(), nullptr) << c.name;
                Window()->CancelSceneSkip();
                EXPECT_EQ(CMesButton::GetSceneSkipMarker(), nullptr) << c.name;
            }
            GetInput()->SetSkip(0);
            SetConfigInt("/Config/AutoRead", 0);
            SetConfigInt("/Config/OneMes", 0);
            SetConfigInt("/Config/Voice/Loop", 0);
            MesReadSkipOn = 0;
        });
    }
    EXPECT_EQ(MessageId(game), 0);

    // In the running game: a click on the disabled quick load leaves the message; a click
    // on automatic reading moves it on at once.
    game.Click(ButtonX(3), kButtonY);
    game.RunFor(300);
    EXPECT_EQ(MessageId(game), 0);
    game.Click(ButtonX(7), kButtonY);
    ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 1; }, 200));
    EXPECT_EQ(Config("/Config/AutoRead"), 1);
}

TEST(MesBarTest, TooltipBalloonsSitOverTheirButtons) {
    GameHarness game;
    ASSERT_TRUE(AtTheFirstOfThree(game));
    game.OnGameThread([&] {
        Window()->ShowTooltip(3, 0);
        CSpriteLayer* tooltip = CMesButton::GetTooltipSprite();
        ASSERT_TRUE(tooltip->IsVisible());
        EXPECT_EQ(tooltip->GetPosition().x, 486);
        EXPECT_EQ(tooltip->GetPosition().y, 597);
        ILayer* layer = tooltip->GetLayer();
        layer->Lock();
        // The down tail at (165, 48) hangs below the frame's bottom border, on the
        // button's centre; beside it the balloon is clear.
        EXPECT_GT(layer->GetPixel(165 + 15, 48 + 22)[3], 0);
        EXPECT_EQ(layer->GetPixel(165 - 30, 48 + 22)[3], 0);
        // White text inside the frame.
        int white = 0;
        for (int y = 30; y < 46; ++y)
            for (int x = 30; x < 210; ++x) {
                const uint8_t* p = layer->GetPixel(x, y);
                white += p[0] > 200 && p[1] > 200 && p[2] > 200;
            }
        layer->Unlock();
        EXPECT_GT(white, 50);
    });
    // Help switched off: no tooltip.
    game.OnGameThread([&] {
        SetConfigInt("/Config/MesHelp/Enable", 0);
        Window()->ShowTooltip(3, 0);
        EXPECT_FALSE(CMesButton::GetTooltipSprite()->IsVisible());
    });
}

TEST(MesBarTest, TheHideButtonsBalloonGoesBelowItWhenTheWindowIsAtTheTop) {
    GameHarness game;
    game.SetConfig("/Config/MesWnd/Pos", 10);
    ASSERT_TRUE(AtTheFirstOfThree(game));
    game.OnGameThread([&] {
        Window()->ShowTooltip(CMesButton::kHideButton, 0);
        CSpriteLayer* tooltip = CMesButton::GetTooltipSprite();
        ASSERT_TRUE(tooltip->IsVisible());
        EXPECT_EQ(tooltip->GetPosition().x, 969);
        EXPECT_EQ(tooltip->GetPosition().y, 92);
        ILayer* layer = tooltip->GetLayer();
        layer->Lock();
        // The up tail at (198, 0) reaches into the top row's clear band.
        EXPECT_GT(layer->GetPixel(198 + 15, 8)[3], 0);
        EXPECT_EQ(layer->GetPixel(100, 8)[3], 0);
        layer->Unlock();
    });
}

TEST(MesBarTest, HoveringAButtonLightsItAndShowsItsBalloon) {
    GameHarness game;
    ASSERT_TRUE(AtTheFirstOfThree(game));
    game.MoveMouse(ButtonX(7), kButtonY);
    game.RunFor(50);
    int hovered = -1;
    plat::Point at;
    bool shown = false;
    game.OnGameThread([&] {
        hovered = Window()->GetHovered();
        shown = CMesButton::GetTooltipSprite()->IsVisible();
        at = CMesButton::GetTooltipSprite()->GetPosition();
    });
    EXPECT_EQ(hovered, 7);
    EXPECT_TRUE(shown);
    // "文章の自動再生を開始します": 13 characters, 234 wide; n = 294.
    EXPECT_EQ(at.x, 881 + 25 - 294 / 4 - 294 / 2);
    game.RunFor(200);
    const auto frame = game.LastFrame();
    // The hovered cell is a light blue (the normal one a dark blue).
    const uint32_t cell = frame.At(881 + 8, 660 + 20);
    EXPECT_TRUE((cell & 0xFF) > 120 && (cell & 0xFF) > (cell >> 16 & 0xFF) + 50) << std::hex << cell;
    // Off the bar the balloon goes.
    game.MoveMouse(200, 300);
    game.RunFor(50);
    game.OnGameThread([&] { shown = CMesButton::GetTooltipSprite()->IsVisible(); });
    EXPECT_FALSE(shown);
}

TEST(MesBarTest, AutomaticReadingWaitsForItsDeadlineAndTheReveal) {
    // AutoMesSpeed 50: 500 ms and 125 per character left; 20 characters (40 bytes) wait
    // 500 + 19 × 125 = 2,875 ms from the message's start.
    const std::string twenty = U8(u8"あいうえおかきくけこさしすせそたちつてと");
    for (int speed : {50, 0}) {
        GameHarness game;
        game.SetConfig("/Config/AutoRead", 1);
        game.SetConfig("/Config/AutoMesSpeed", 50);
        game.SetConfig("/Config/MesWnd/Speed", speed);
        game.SetStartScript(Story() + Message(twenty, 5) + Message(U8(u8"つぎ"), 6) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Window() && MesMessageId == 5; }, 5000));
        const uint32_t start = game.Now();
        bool revealing = false, revealEnded = false;
        ASSERT_TRUE(game.RunUntil(
            [&] {
                if (Window()->IsRevealRunning())
                    revealing = true;
                else if (revealing)
                    revealEnded = true;
                return MesMessageId == 6;
            },
            8000));
        const uint32_t advanced = game.Now() - start;
        if (speed == 50) {
            // 20 characters at 75 ms end well before the deadline.
            EXPECT_GE(advanced, 2875u);
            EXPECT_LE(advanced, 2875u + 20);
        } else {
            // At speed 0 (150 ms a character) the reveal ends after the deadline, and the
            // message waits for it.
            EXPECT_GT(advanced, 2875u + 100);
            EXPECT_TRUE(revealEnded);
        }
    }
}

TEST(MesBarTest, AutomaticReadingWithAVoiceMovesOnWhenTheVoiceEnds) {
    GameHarness game;
    game.SetConfig("/Config/AutoRead", 1);
    game.SetConfig("/Config/AutoVoiceWait", 0);
    game.SetStartScript(Story() + FamilyCall(18, 0, {3}) + "push 0\npushs \"V01A0001.OGG\"\npush 5\npush 18\nfamily\n" +
                        Message(U8(u8"あ"), 5) + Message(U8(u8"つぎ"), 6) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsVoicePlaying(); }, 5000));
    ASSERT_TRUE(game.RunUntil([] { return !Window()->IsVoicePlaying(); }, 10000));
    const uint32_t ended = game.Now();
    ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 6; }, 1000));
    EXPECT_LE(game.Now() - ended, 20u);
}

TEST(MesBarTest, ReadSkipPassesReadMessagesAndStopsAtAnUnreadOne) {
    GameHarness game;
    game.SetConfig("/Config/OneMes", 1);
    game.SetConfig("/Config/OneMesSpeed", 100);
    game.SetStartScript(Story() + FamilyCall(24, 4, {10}) + FamilyCall(24, 4, {11}) + Message(U8(u8"いち"), 10) +
                        Message(U8(u8"に"), 11) + Message(U8(u8"さん"), 12) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && MesMessageId == 12; }, 3000));
    game.RunFor(2000);
    EXPECT_EQ(MessageId(game), 12);
}

TEST(MesBarTest, ARightClickStopsAReadingModeFirstThenDoesItsAction) {
    struct Case {
        const char* name;
        const char* key;
    };
    for (const Case& c : {Case{"automatic reading", "/Config/AutoRead"}, Case{"read skip", "/Config/OneMes"}}) {
        GameHarness game;
        game.SetConfig(c.key, 1);
        // Automatic reading waits 750 ms on the read first line, read skip 500 ms.
        game.SetConfig("/Config/AutoMesSpeed", 0);
        game.SetConfig("/Config/OneMesSpeed", 0);
        game.SetStartScript(Story() + FamilyCall(24, 4, {0}) + Message(U8(u8"いち"), 0) + Message(U8(u8"に"), 1) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Window() && MesMessageId == 0 && Window()->IsOpen(); }, 5000));
        game.RightClick(kBodyX, kBodyY);
        game.RunFor(100);
        EXPECT_EQ(Config(c.key), 0) << c.name;
        game.RunFor(1000);
        bool open = false;
        game.OnGameThread([&] { open = Window()->IsOpen(); });
        EXPECT_TRUE(open) << c.name;
        EXPECT_EQ(MessageId(game), 0) << c.name;
        // With "/Config/System" 0 the next right click hides the window.
        game.RightClick(kBodyX, kBodyY);
        game.RunFor(500);
        game.OnGameThread([&] { open = Window()->IsOpen(); });
        EXPECT_FALSE(open) << c.name;
        EXPECT_EQ(MessageId(game), 0) << c.name;
    }
}

TEST(MesBarTest, ARightClickDuringASkipOnlyStopsIt) {
    GameHarness game;
    ASSERT_TRUE(AtTheFirstOfThree(game));
    game.OnGameThread([&] {
        GetInput()->SetSkip(1);
        Window()->Cancel();
        EXPECT_EQ(GetInput()->Query(CInput::kForcedSkip, 0), 0);
        EXPECT_TRUE(Window()->IsOpen());
        EXPECT_EQ(Window()->GetButtonState(9, 0), 0);
    });
    EXPECT_EQ(MessageId(game), 0);
}

TEST(MesBarTest, ADragMovesTheWindowWithinItsLimitsAndAStillPressAdvances) {
    GameHarness game;
    game.SetConfig("/Config/MesWnd/IsMove", 0);
    ASSERT_TRUE(AtTheFirstOfThree(game));
    // A press and release on the body without moving: the next message.
    game.Click(kBodyX, kBodyY);
    ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 1; }, 500));
    ASSERT_TRUE(WaitingAtClick(game));

    // Dragged far up, the window stops at 10; far down, at 464. The top is stored.
    struct Move {
        int toY, expected;
    };
    int y = kBodyY;
    for (const Move& m : {Move{-400, 10}, Move{900, 464}, Move{300, 164}}) {
        game.MoveMouse(kBodyX, y);
        game.RunFor(20);
        game.Click(kBodyX, y, 400);
        game.RunFor(20);
        // The pointer moves in steps, as a hand does, while the button is held.
        const int steps = 3;
        for (int i = 1; i <= steps; ++i) {
            game.MoveMouse(kBodyX, y + (m.toY - y) * i / steps);
            game.RunFor(10);
        }
        game.RunFor(400);
        int top = 0;
        game.OnGameThread([&] { top = Window()->GetFrameSprite()->GetPosition().y; });
        EXPECT_EQ(top, m.expected) << m.toY;
        EXPECT_EQ(Config("/Config/MesWnd/Pos"), m.expected) << m.toY;
        y = m.expected + 136;
    }
    EXPECT_EQ(MessageId(game), 1);
}

TEST(MesBarTest, ArrowKeysMoveThePointerOverTheBar) {
    GameHarness game;
    ASSERT_TRUE(AtTheFirstOfThree(game));
    auto hovered = [&] {
        int h = 0;
        game.OnGameThread([&] { h = Window()->GetHovered(); });
        return h;
    };
    auto press = [&](unsigned key) {
        game.PressKey(key, 40);
        game.RunFor(80);
    };
    constexpr unsigned kLeft = 0x25, kUp = 0x26, kRight = 0x27, kDown = 0x28;
    game.MoveMouse(10, 10);
    game.RunFor(20);
    // Menu open: from nowhere to the menu button, left along the bar, up to the body.
    press(kRight);
    EXPECT_EQ(hovered(), 11);
    press(kLeft);
    EXPECT_EQ(hovered(), 10);
    press(kLeft);
    EXPECT_EQ(hovered(), 9);
    press(kRight);
    EXPECT_EQ(hovered(), 10);
    press(kDown);
    EXPECT_EQ(hovered(), 10);
    press(kUp);
    EXPECT_EQ(hovered(), CMesButton::kBodyArea);
    press(kRight);
    EXPECT_EQ(hovered(), CMesButton::kHideButton);
    press(kDown);
    EXPECT_EQ(hovered(), CMesButton::kBodyArea);
    press(kLeft);
    EXPECT_EQ(hovered(), 11);

    // Menu closed (the menu button): sideways keys go to the menu button, Left from it
    // stays.
    game.Click(ButtonX(11), kButtonY);
    game.RunFor(500);
    EXPECT_EQ(MesMenuOpen, 0);
    EXPECT_EQ(Config("/Config/MesWnd/WndOpen"), 0);
    press(kLeft);
    EXPECT_EQ(hovered(), 11);
    press(kRight);
    EXPECT_EQ(hovered(), CMesButton::kBodyArea);
    press(kRight);
    EXPECT_EQ(hovered(), CMesButton::kHideButton);
    EXPECT_EQ(MessageId(game), 0);
}

// A story with save points: the scene skip passes the read messages 20 and 21 and ends at
// the unread 22. Rebuilt from the hidden save (status bit 0x1000 set), the story goes back
// to its save point (family 27's sub-command 10), the one before message 22, which counts
// its passes in value flag 9.
std::string SkipStory() {
    return ".save sp0, sp1, sp2\npush 55\nldsv\npush 0x1000\nand\njz fresh\n" + FamilyCall(27, 10) + "fresh:\n" +
           Story() + FamilyCall(24, 4, {20}) + FamilyCall(24, 4, {21}) + "sp0:\nsavepoint 0\n" +
           Message(U8(u8"いち"), 20) + "sp1:\nsavepoint 1\n" + Message(U8(u8"に"), 21) +
           "sp2:\nsavepoint 2\npush 55\nldsv\npush 0xFFFFEFFF\nand\npush 55\nstsv\n" +
           "push 9\nldvf\npush 1\nadd\npush 9\nstvf\n" + Message(U8(u8"さん"), 22) + kIdle;
}

TEST(MesBarTest, ASceneSkipEndsAtTheFirstUnreadMessageFromItsSavePoint) {
    for (bool writable : {true, false}) {
        GameHarness game;
        game.SetStartScript(SkipStory());
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning() && MesMessageId == 20; }, 5000));
        // A folder in the way of the hidden save's choice file makes its write fail.
        const std::filesystem::path blocker = game.Folder().File("savedata/sel121.new");
        if (!writable) std::filesystem::create_directory(blocker);
        int passes = 0;
        game.Click(ButtonX(5), kButtonY);
        const bool reached = game.RunUntil(
            [&] {
                passes += MesMessageId == 21;
                return MesMessageId == 22 && Window()->IsOpen();
            },
            5000);
        if (!reached) {
            for (const auto& box : game.TakeMessageBoxes()) ADD_FAILURE() << plat::SjisToUtf8(box.text);
            FAIL() << "message " << MessageId(game) << ", scene skip " << Config("/Config/SceneSkip");
        }
        EXPECT_EQ(passes, 0) << writable;
        game.RunFor(200);
        int32_t value = 0;
        game.OnGameThread([&] { value = GetDocument()->GetFlagStore()->valueFlags[9].value; });
        // Once on the way there and once more from the save point, the flags kept.
        EXPECT_EQ(value, 2) << writable;
        EXPECT_EQ(Config("/Config/SceneSkip"), 0);
        EXPECT_EQ(CMesButton::GetSceneSkipMarker(), nullptr);
        const auto boxes = game.TakeMessageBoxes();
        if (writable) {
            EXPECT_TRUE(boxes.empty());
            EXPECT_TRUE(std::filesystem::exists(game.Folder().File("savedata/FLAG121")));
        } else {
            EXPECT_EQ(boxes.size(), 1u);
            EXPECT_FALSE(std::filesystem::exists(game.Folder().File("savedata/FLAG121")));
        }
    }
}

// The script ends (op 4) or calls off (op 5) a scene skip that the player started at the
// read message 20; messages 21 and 22 are read too. Ending it rebuilds the game from the
// save point before message 20, which is then shown again; calling it off shows the
// story where it stands, from message 21. Either way the skip is over and the marker gone.
TEST(MesBarTest, TheScriptEndsOrCallsOffASceneSkip) {
    struct Case {
        int op;
        int shownAt;
    };
    for (const Case c : {Case{4, 20}, Case{5, 21}}) {
        SCOPED_TRACE("op " + std::to_string(c.op));
        GameHarness game;
        game.SetStartScript(".save sp0\npush 55\nldsv\npush 0x1000\nand\njz fresh\n" + FamilyCall(27, 10) +
                            "fresh:\n" + Story() + FamilyCall(24, 4, {20}) + FamilyCall(24, 4, {21}) +
                            FamilyCall(24, 4, {22}) + "sp0:\nsavepoint 0\n" + Message(U8(u8"いち"), 20) +
                            FamilyCall(29, 10, {c.op}) + Message(U8(u8"に"), 21) + Message(U8(u8"さん"), 22) +
                            kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning() && MesMessageId == 20; }, 5000));
        game.Click(ButtonX(5), kButtonY);
        // Past the scene skip's start, the script's op has run and a message waits again.
        bool started = false;
        const bool stopped = game.RunUntil(
            [&] {
                const bool marked = CMesButton::GetSceneSkipMarker() != nullptr;
                started = started || marked;
                return started && !marked && Window()->IsOpen() && Window()->IsClickWaitRunning();
            },
            5000);
        EXPECT_TRUE(stopped) << "message " << MessageId(game) << ", scene skip " << Config("/Config/SceneSkip");
        EXPECT_EQ(MessageId(game), c.shownAt);
        EXPECT_EQ(Config("/Config/SceneSkip"), 0);
        int skip = -1;
        game.OnGameThread([&] { skip = GetInput()->GetSkip(); });
        EXPECT_EQ(skip, 0);
        game.RunFor(500);
        EXPECT_EQ(MessageId(game), c.shownAt);
        EXPECT_TRUE(game.TakeMessageBoxes().empty());
    }
}
