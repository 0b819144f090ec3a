// The message window over the sample game's data, run by the game harness with start-up
// scripts of the tests' own: the reveal's pace and wrapping, clicks during and after it,
// the end of a message in each mode, the frame's colour, the name line, the click-wait
// icon with and without a voice, and settings and scripts out of range.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/config_accessors.h"
#include "app/game_system_getter.h"
#include "app/input.h"
#include "platform/win_defs.h"
#include "render/sprite_layer.h"
#include "scene/mes_wnd.h"
#include "screens/game_system.h"
#include "script/already_read_bits.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "tests/scene/mes_story.h"
#include "tests/script/script_fixture.h"
#include "tests/support/game_harness.h"

using namespace mes_story;
using testing_support::GameHarness;

namespace {

constexpr int kWindowTop = 464;

// The clock times at which the reveal position changed, from now until the reveal ends.
std::vector<uint32_t> RevealSteps(GameHarness& game, uint32_t limitMs) {
    std::vector<uint32_t> times;
    int position = -2;
    const uint32_t end = game.Now() + limitMs;
    while (game.Now() < end) {
        int now = 0, running = 0;
        game.OnGameThread([&] {
            now = Window()->GetRevealPosition();
            running = Window()->IsRevealRunning();
        });
        if (now != position && position != -2) times.push_back(game.Now());
        position = now;
        if (!running && !times.empty()) break;
        game.RunFor(1);
    }
    return times;
}

// Waits until the window's reveal has begun (its first cell is there).
bool RevealBegun(GameHarness& game) {
    return game.RunUntil([] { return Window() && Window()->IsOpen() && Window()->GetRevealPosition() > 0; }, 5000);
}

int SystemInt(GameHarness& game, size_t i) {
    int value = 0;
    game.OnGameThread([&] { value = GetDocument()->GetSystemInt(i); });
    return value;
}

// Pixels of a sprite's layer whose alpha is not 0, inside and outside a rectangle.
struct Ink {
    int inside = 0, outside = 0;
};
Ink InkOf(CSpriteLayer* sprite, const plat::Rect& rect) {
    Ink ink;
    ILayer* layer = sprite->GetLayer();
    layer->Lock();
    for (int y = 0; y < layer->GetHeight(); ++y)
        for (int x = 0; x < layer->GetWidth(); ++x)
            if (layer->GetPixel(x, y)[3] != 0)
                (x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom ? ink.inside : ink.outside)++;
    layer->Unlock();
    return ink;
}

}  // namespace

TEST(MesWndTest, OneCellPerStepAtTheSpeedWithAPauseAfterPunctuation) {
    // Speed 50 gives 75 ms; "。" adds 300 ms unless KutoutenWait is 0.
    for (int kutouten : {1, 0}) {
        GameHarness game;
        game.SetConfig("/Config/MesWnd/KutoutenWait", kutouten);
        game.SetStartScript(Story() + Message(U8(u8"あいう。えお"), 0) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(RevealBegun(game));
        const std::vector<uint32_t> steps = RevealSteps(game, 3000);
        ASSERT_EQ(steps.size(), 5u) << kutouten;
        const uint32_t pause = kutouten ? 300 : 0;
        const uint32_t expected[] = {75, 75, 75 + pause, 75, 75};
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GE(steps[i] - steps[i - 1], expected[i - 1]) << kutouten << " " << i;
            EXPECT_LE(steps[i] - steps[i - 1], expected[i - 1] + 1) << kutouten << " " << i;
        }
        EXPECT_TRUE(game.TakeMessageBoxes().empty());
    }
}

TEST(MesWndTest, ALineBreakGoesToTheAreasLeftOnTheNextLine) {
    GameHarness game;
    game.SetStartScript(Story() + "text \"" + U8(u8"あい") + "\"\nesc 0\n" + Message(U8(u8"う"), 0) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    plat::Point cursor;
    game.OnGameThread([&] { cursor = Window()->GetCellCursor(); });
    EXPECT_EQ(cursor.x, 260 + 28);
    EXPECT_EQ(cursor.y, 60 + 36);
    // The character after the break is on the window's second line, at the left.
    Ink ink;
    game.OnGameThread([&] { ink = InkOf(Window()->GetTextSprite(), {260, 96, 288, 132}); });
    EXPECT_GT(ink.inside, 20);
}

TEST(MesWndTest, TextPastTheAreasBottom) {
    // Lines 60 high: two fit the area (60 and 120); the third (180) ends past 220.
    {
        // A wrapped character past the bottom stops the reveal until a click, which shows
        // the rest with the icon; the message goes on until the next click.
        GameHarness game;
        std::string text;
        for (int i = 0; i < 62; ++i) text += U8(u8"あ");
        game.SetStartScript(Story(60) + Message(text, 0) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(RevealBegun(game));
        game.RunFor(75 * 70);
        int running = 0, icon = 0;
        game.OnGameThread([&] {
            running = Window()->IsRevealRunning();
            icon = Window()->IsClickWaitRunning();
        });
        EXPECT_EQ(running, 1);
        EXPECT_EQ(icon, 0);
        game.Click(640, 600);
        game.RunFor(200);
        game.OnGameThread([&] {
            running = Window()->IsRevealRunning();
            icon = Window()->IsClickWaitRunning();
        });
        EXPECT_EQ(running, 0);
        EXPECT_EQ(icon, 1);
        EXPECT_EQ(SystemInt(game, SV_PEN_Y), 120 + 60) << "still in the message: the pen is where the text left it";
    }
    {
        // A line break past the bottom completes the reveal at once, icon included.
        GameHarness game;
        game.SetStartScript(Story(60) + "text \"" + U8(u8"あ") + "\"\nesc 0\ntext \"" + U8(u8"い") + "\"\nesc 0\n" +
                            Message(U8(u8"う"), 0) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(RevealBegun(game));
        const std::vector<uint32_t> steps = RevealSteps(game, 1000);
        ASSERT_EQ(steps.size(), 3u);
        EXPECT_LE(steps[2] - steps[1], 76u) << "no wait for the break";
        int icon = 0;
        game.OnGameThread([&] { icon = Window()->IsClickWaitRunning(); });
        EXPECT_EQ(icon, 1);
    }
}

TEST(MesWndTest, FullSpeedShowsAllAtOnceWithTheIcon) {
    GameHarness game;
    game.SetConfig("/Config/MesWnd/Speed", 100);
    game.SetStartScript(Story() + Message(U8(u8"あいうえお"), 0) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsOpen(); }, 5000));
    int running = 1, icon = 0;
    Ink ink;
    game.OnGameThread([&] {
        running = Window()->IsRevealRunning();
        icon = Window()->IsClickWaitRunning();
        ink = InkOf(Window()->GetTextSprite(), {260, 60, 260 + 5 * 28, 96});
    });
    EXPECT_EQ(running, 0);
    EXPECT_EQ(icon, 1);
    EXPECT_GT(ink.inside, 100);
}

TEST(MesWndTest, ClicksCompleteTheRevealThenEndTheMessage) {
    GameHarness game;
    game.SetStartScript(Story() + Message(U8(u8"あいうえおかきくけこ"), 7) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(RevealBegun(game));
    game.RunFor(100);

    // The first click shows the whole text and starts the icon; the message stays.
    game.Click(640, 600);
    game.RunFor(200);
    int running = 1, icon = 0;
    bool read = true;
    game.OnGameThread([&] {
        running = Window()->IsRevealRunning();
        icon = Window()->IsClickWaitRunning();
        read = GetDocument()->GetScriptVM()->GetAlreadyRead()->Test(7);
    });
    EXPECT_EQ(running, 0);
    EXPECT_EQ(icon, 1);
    EXPECT_FALSE(read);
    EXPECT_EQ(SystemInt(game, SV_PEN_X), 260 + 10 * 28) << "the pen still stands after the text";

    // The next ends it: its bit is set, and mode 0 resets the area, the pen and the layer.
    game.Click(640, 600);
    game.RunFor(200);
    game.OnGameThread([&] {
        icon = Window()->IsClickWaitRunning();
        read = GetDocument()->GetScriptVM()->GetAlreadyRead()->Test(7);
    });
    EXPECT_EQ(icon, 0);
    EXPECT_TRUE(read);
    const int expected[] = {260, 60, 1100, 220, 260, 60};
    for (size_t i = 0; i < std::size(expected); ++i) EXPECT_EQ(SystemInt(game, SV_AREA_LEFT + i), expected[i]) << i;
    EXPECT_EQ(SystemInt(game, SV_TEXT_LAYER), 1);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(MesWndTest, ReturnAndCtrlMoveTheStoryOn) {
    // Return and keypad Enter are the same key to the game (both read VK_RETURN).
    GameHarness game;
    game.SetStartScript(Story() + Message(U8(u8"あいう"), 0) + Message(U8(u8"えお"), 1) + Message(U8(u8"かき"), 2) +
                        kIdle);
    ASSERT_TRUE(game.Start());
    auto atMessage = [&](int id) { return game.RunUntil([id] { return Window() && MesMessageId == id; }, 3000); };
    ASSERT_TRUE(RevealBegun(game));
    // The first press completes the reveal, the second moves on.
    game.PressKey(VK_RETURN);
    game.RunFor(300);
    int running = 1;
    game.OnGameThread([&] { running = Window()->IsRevealRunning(); });
    EXPECT_EQ(running, 0);
    EXPECT_EQ(MesMessageId, 0);
    game.PressKey(VK_RETURN);
    EXPECT_TRUE(atMessage(1));
    // Held Ctrl runs through the rest, unread as they are, a message per pass.
    game.RunFor(100);
    game.HoldKey(VK_LCONTROL);
    EXPECT_TRUE(atMessage(2));
    game.RunFor(300);
    game.ReleaseKey(VK_LCONTROL);
    int read = 0;
    game.OnGameThread([&] {
        for (int id = 0; id < 3; ++id) read += GetDocument()->GetScriptVM()->GetAlreadyRead()->Test(id) ? 1 : 0;
    });
    EXPECT_EQ(read, 3);
}

TEST(MesWndTest, ModeOneContinuesTheLineFromTheByteAfterThePreviousText) {
    GameHarness game;
    game.SetStartScript(Story() + Message(U8(u8"あいう"), 0, 1) + Message(U8(u8"えお"), 1) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    game.Click(640, 600);
    ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 1 && Window()->GetRevealPosition() > 6; }, 3000));
    // The continuation's first step reveals its own first character, next to the first
    // text, which stays.
    plat::Point cursor;
    int position = 0;
    Ink ink;
    game.OnGameThread([&] {
        cursor = Window()->GetCellCursor();
        position = Window()->GetRevealPosition();
        ink = InkOf(Window()->GetTextSprite(), {260, 60, 260 + 4 * 28, 96});
    });
    EXPECT_EQ(position, 8);
    EXPECT_EQ(cursor.x, 260 + 4 * 28);
    EXPECT_EQ(cursor.y, 60);
    EXPECT_EQ(ink.outside, 0);
    game.RunUntil([] { return Window()->IsClickWaitRunning() != 0; }, 2000);
    game.OnGameThread([&] { ink = InkOf(Window()->GetTextSprite(), {260, 60, 260 + 5 * 28, 96}); });
    EXPECT_EQ(ink.outside, 0);
    EXPECT_GT(ink.inside, 200);
}

TEST(MesWndTest, ARestoredGameStartsTheWindowOnANewPage) {
    GameHarness game;
    // A page the next text would go on (mode 1), then the story idles.
    game.SetStartScript(Story() + Message(U8(u8"あいう"), 0, 1) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    game.Click(640, 600);
    game.RunFor(200);
    Ink ink;
    game.OnGameThread([&] { ink = InkOf(Window()->GetTextSprite(), {0, 0, 1280, 225}); });
    ASSERT_GT(ink.inside, 200);
    ASSERT_NE(SystemInt(game, SV_PEN_X), SystemInt(game, SV_AREA_LEFT));

    // A load, the end of a scene skip or a jump back ends in the document's restore.
    int answer = 0;
    game.OnGameThread([&] {
        answer = GetDocument()->HandleDocumentCode(CPelmorDoc::DOCUMENT_RESTORE);
        ink = InkOf(Window()->GetTextSprite(), {0, 0, 1280, 225});
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(ink.inside + ink.outside, 0) << "nothing of the page before the restore is shown";
    EXPECT_EQ(SystemInt(game, SV_PEN_X), SystemInt(game, SV_AREA_LEFT));
    EXPECT_EQ(SystemInt(game, SV_PEN_Y), SystemInt(game, SV_AREA_TOP));
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(MesWndTest, TheFrameTakesItsColourAndTheShapesAlphaScaledByTheOpacity) {
    // Alpha is the window's transparency in percent; values out of range are taken at
    // their limit and left in the settings as they are.
    struct Case {
        int alpha, red, expectedAlpha, expectedRed;
    } cases[] = {{50, 100, 128, 255}, {0, 50, 255, 127}, {100, 0, 0, 0}, {150, 200, 0, 255}, {-20, -5, 255, 0}};
    for (const Case& c : cases) {
        GameHarness game;
        game.SetConfig("/Config/MesWnd/Alpha", c.alpha);
        game.SetConfig("/Config/MesWnd/Red", c.red);
        game.SetStartScript(Story() + kIdle);
        ASSERT_TRUE(game.Start());
        uint32_t inside = 0, outside = 0;
        int stored = 0;
        game.OnGameThread([&] {
            ILayer* frame = Window()->GetFrameSprite()->GetLayer();
            frame->Lock();
            // Inside the shape, away from the decoration; and a corner outside the shape.
            inside = *reinterpret_cast<uint32_t*>(frame->GetPixel(640, 150));
            outside = *reinterpret_cast<uint32_t*>(frame->GetPixel(2, 2));
            frame->Unlock();
            stored = GetConfigInt("/Config/MesWnd/Alpha", 50);
        });
        EXPECT_EQ(static_cast<int>(inside >> 24), c.expectedAlpha) << c.alpha;
        EXPECT_EQ(static_cast<int>(inside >> 16 & 0xFF), c.expectedRed) << c.red;
        EXPECT_EQ(outside >> 24, 0u) << c.alpha;
        EXPECT_EQ(stored, c.alpha);
    }
}

TEST(MesWndTest, ANameInksItsStripAndLeavesTheTextAreaAsItWas) {
    GameHarness game;
    game.SetStartScript(Story() + Message(U8(u8"あい"), 0) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    std::vector<int> before, after;
    uint32_t statusBefore = 0, statusAfter = 0;
    Ink ink;
    game.OnGameThread([&] {
        CPelmorDoc* doc = GetDocument();
        for (size_t i = SV_AREA_LEFT; i <= SV_PEN_Y; ++i) before.push_back(doc->GetSystemInt(i));
        statusBefore = doc->GetStatusWord();
        doc->GetScriptVM()->GetHistory()->GetCurrentEntry()->SetName(U8(u8"あきら").c_str());
        Window()->ClearText();
        Window()->DrawName();
        for (size_t i = SV_AREA_LEFT; i <= SV_PEN_Y; ++i) after.push_back(doc->GetSystemInt(i));
        statusAfter = doc->GetStatusWord();
        ink = InkOf(Window()->GetTextSprite(), {260, 30, 1100, 60});
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(statusAfter, statusBefore);
    EXPECT_GT(ink.inside, 100);
    EXPECT_EQ(ink.outside, 0);
}

TEST(MesWndTest, TheIconShowsTheVoiceColumnWhileTheVoicePlays) {
    // A voice reserved on voice channel 0 plays with the message; while it plays the
    // icon flips the 4 cells of the column at x 1280, afterwards the 8 at x 1350.
    GameHarness game;
    game.SetStartScript(Story() + FamilyCall(18, 0, {3}) + "push 0\npushs \"V01A0001.OGG\"\npush 5\npush 18\nfamily\n" +
                        Message(U8(u8"あ"), 0) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    // Which cell of the sheet the icon shows: its column's x and its frame.
    auto cell = [&](int& column, int& frame) {
        column = frame = -1;
        game.OnGameThread([&] {
            ILayer* icon = Window()->GetClickWaitSprite()->GetLayer();
            ILayer* sheet = CMesButton::GetSheet();
            icon->Lock();
            for (const auto& [x, frames] : {std::pair{1280, 4}, {1350, 8}})
                for (int f = 0; f < frames && column < 0; ++f) {
                    bool same = true;
                    for (int y = 0; y < 69 && same; ++y)
                        for (int i = 0; i < 70 && same; ++i)
                            same = *reinterpret_cast<uint32_t*>(icon->GetPixel(i, y)) ==
                                   *reinterpret_cast<uint32_t*>(sheet->GetPixel(x + i, 69 * f + y));
                    if (same) column = x, frame = f;
                }
            icon->Unlock();
        });
    };
    std::vector<int> voiceFrames, laterFrames;
    int column = 0, frame = 0;
    for (int i = 0; i < 300; ++i) {
        cell(column, frame);
        bool playing = false;
        game.OnGameThread([&] { playing = Window()->IsVoicePlaying(); });
        if (playing) {
            EXPECT_EQ(column, 1280) << i;
            if (voiceFrames.empty() || voiceFrames.back() != frame) voiceFrames.push_back(frame);
        }
        game.RunFor(5);
    }
    ASSERT_GE(voiceFrames.size(), 5u);
    for (size_t i = 1; i < voiceFrames.size(); ++i) EXPECT_EQ(voiceFrames[i], (voiceFrames[i - 1] + 1) % 4) << i;
    ASSERT_TRUE(game.RunUntil([] { return !Window()->IsVoicePlaying(); }, 10000));
    // The new column's first cell comes at the icon's next frame, at most 150 ms on.
    game.RunFor(150);
    for (int i = 0; i < 300; ++i) {
        game.RunFor(5);
        cell(column, frame);
        EXPECT_EQ(column, 1350) << i;
        if (laterFrames.empty() || laterFrames.back() != frame) laterFrames.push_back(frame);
    }
    ASSERT_GE(laterFrames.size(), 8u);
    for (size_t i = 1; i < laterFrames.size(); ++i) EXPECT_EQ(laterFrames[i], (laterFrames[i - 1] + 1) % 8) << i;
}

// Automatic reading of a voiced line at the slowest speed: the 2.5 s voice ends long
// before the 45 characters are typed (150 ms each), and whether or not reading waits
// for the voice's deadline, the message moves on only once its text is all there.
TEST(MesWndTest, AutomaticReadingWaitsForTheVoiceAndTheWholeText) {
    const std::string text = U8(u8"夜の海はとても穏やかで月の光がゆっくりと静かに波の上を渡っていくのを二人で黙って見ていたよ");
    for (int voiceWait : {0, 1}) {
        SCOPED_TRACE("AutoVoiceWait " + std::to_string(voiceWait));
        GameHarness game;
        game.SetConfig("/Config/MesWnd/Speed", 0);
        game.SetConfig("/Config/AutoRead", 1);
        game.SetConfig("/Config/AutoVoiceWait", voiceWait);
        game.SetStartScript(Story() + FamilyCall(18, 0, {3}) +
                            "push 0\npushs \"V01A0001.OGG\"\npush 5\npush 18\nfamily\n" + Message(text, 0) +
                            Message(U8(u8"つぎ"), 1) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(RevealBegun(game));
        ASSERT_TRUE(game.RunUntil([] { return Window()->IsVoicePlaying() != 0; }, 1000));
        // How far the reveal got while the first message ran; the step that completes
        // the text may end the message in the same pass.
        int lastPosition = -1, voiceEndPosition = -1;
        const bool advanced = game.RunUntil(
            [&] {
                if (MesMessageId != 0) return true;
                lastPosition = std::max(lastPosition, Window()->GetRevealPosition());
                if (voiceEndPosition < 0 && !Window()->IsVoicePlaying()) voiceEndPosition = lastPosition;
                return false;
            },
            15000);
        ASSERT_TRUE(advanced);
        EXPECT_LT(voiceEndPosition, 60) << "the voice ends while the text is being typed";
        EXPECT_GE(lastPosition, 88) << "of 90 bytes";
    }
}

// A click taken before a line begins is not that line's: neither a quick click while the
// scene changes nor a press held from then into the line's start leaves a click that the
// line's loop could take (it reads clicks on a pass that asks for them), and the line
// is typed at its pace.
TEST(MesWndTest, AClickTakenBeforeALineBeginsDoesNotCompleteIt) {
    struct Case {
        const char* what;
        uint32_t holdMs;
    };
    for (const Case c : {Case{"a quick click while the scene changes", 5}, Case{"a press held into the line", 700}}) {
        SCOPED_TRACE(c.what);
        GameHarness game;
        game.SetStartScript(Story() + Message(U8(u8"まえ"), 0) + FamilyCall(28, 0, {600, 1}) +
                            Message(U8(u8"あいうえおかきくけこさしすせそたちつてと"), 1) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning() && MesMessageId == 0; }, 5000));
        game.Click(640, 600);
        ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 0 && !Window()->IsClickWaitRunning(); }, 1000));
        game.RunFor(100);  // in the script's wait before the next line
        game.Click(640, 600, c.holdMs);
        ASSERT_TRUE(game.RunUntil([] { return MesMessageId == 1 && Window()->GetRevealPosition() > 0; }, 3000));
        int latched = -1, running = 0, before = 0, after = 0;
        game.OnGameThread([&] {
            latched = GetInput()->Query(CInput::kLeftButton, 1);
            before = Window()->GetRevealPosition();
        });
        EXPECT_EQ(latched, 0);
        game.RunFor(300);
        game.OnGameThread([&] {
            running = Window()->IsRevealRunning();
            after = Window()->GetRevealPosition();
        });
        EXPECT_EQ(running, 1);
        EXPECT_GT(after, before);
        EXPECT_LT(after, 40);
    }
}

TEST(MesWndTest, ATextLayerThatIsNotThereRevealsNothing) {
    // The script points the text output and the window at a sprite layer that does not
    // exist: nothing is drawn or revealed, and the message still ends by a click.
    GameHarness game;
    game.SetStartScript(Story() + "push 99\npush 53\nstsv\n" + Message(U8(u8"あいう"), 0) + "push 1\npush 1\nstvf\n" +
                        kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    Ink ink;
    game.OnGameThread([&] { ink = InkOf(Window()->GetTextSprite(), {0, 0, 0, 0}); });
    EXPECT_EQ(ink.outside, 0);
    game.Click(640, 600);
    EXPECT_TRUE(game.RunUntil([] { return GetDocument()->GetFlagStore()->valueFlags[1].value == 1; }, 2000));
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(MesWndTest, TheWindowsTopIsKeptInItsRange) {
    for (const auto& [stored, top] : {std::pair{9999, 464}, {-50, 10}, {300, 300}}) {
        GameHarness game;
        game.SetConfig("/Config/MesWnd/Pos", stored);
        game.SetStartScript(Story() + Message(U8(u8"あ"), 0) + kIdle);
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
        plat::Point frame, icon;
        int setting = 0;
        game.OnGameThread([&] {
            frame = Window()->GetFrameSprite()->GetPosition();
            icon = Window()->GetClickWaitSprite()->GetPosition();
            setting = GetConfigInt("/Config/MesWnd/Pos", 464);
        });
        EXPECT_EQ(frame.y, top) << stored;
        EXPECT_EQ(icon.x, 1137);
        EXPECT_EQ(icon.y, top + 124) << stored;
        EXPECT_EQ(setting, stored);
    }
}

TEST(MesWndTest, ARightClickHidesTheWindowAndAClickBringsItBack) {
    GameHarness game;
    game.SetStartScript(Story() + Message(U8(u8"あいう"), 0) + FamilyCall(2, 2, {1}) + "push 1\npush 1\nstvf\n" +
                        FamilyCall(2, 2, {0}) + kIdle);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return Window() && Window()->IsClickWaitRunning(); }, 5000));
    auto state = [&](int& open, int& visible, bool& read) {
        game.OnGameThread([&] {
            open = Window()->IsOpen();
            visible = Window()->GetFrameSprite()->IsVisible();
            read = GetDocument()->GetScriptVM()->GetAlreadyRead()->Test(0);
        });
    };
    int open = 0, visible = 0;
    bool read = false;
    // With "/Config/System" 0 the right click hides the window; the message stays.
    game.RightClick(640, 600);
    game.RunFor(400);
    state(open, visible, read);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(visible, 0);
    EXPECT_FALSE(read);
    // A click brings it back and does not move the story on; the next click does.
    game.Click(640, 600);
    game.RunFor(400);
    state(open, visible, read);
    EXPECT_EQ(open, 1);
    EXPECT_EQ(visible, 1);
    EXPECT_FALSE(read);
    game.Click(640, 600);
    ASSERT_TRUE(game.RunUntil([] { return GetDocument()->GetFlagStore()->valueFlags[1].value == 1; }, 2000));
    // Family 2's sub-command 2 with 1 does nothing; with anything else the window fades out.
    game.RunFor(400);
    state(open, visible, read);
    EXPECT_TRUE(read);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(visible, 0);
}
