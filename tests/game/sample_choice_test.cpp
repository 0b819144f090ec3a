// The sample story's choice as a player meets it, from the night scene on (the game
// starts there, past the first scene): the picture is black and the evening fades in, a line counts the days with a number, the ground
// shakes, and three answers are offered above the message window, the third greyed. Each
// of the two that may be chosen, by mouse and by the keys, sets its flag and leads to a
// line of its own. A game loaded at the choice finds its scene as the night left it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "frame/app_event.h"
#include "frame/pelmor_view.h"
#include "media/wave_manager.h"
#include "platform/win_defs.h"
#include "platform/window.h"
#include "render/sprite_layer.h"
#include "scene/area_map.h"
#include "scene/mes_wnd.h"
#include "scene/normal_select.h"
#include "screens/game_system.h"
#include "script/flag_set.h"
#include "script/game_status.h"
#include "script/pelmor_doc.h"
#include "tests/game/frame_probe.h"
#include "tests/game/game_values.h"
#include "tests/support/game_harness.h"
#include "tests/support/sample_game_start.h"

using testing_support::GameHarness;

namespace {

constexpr int kWindowTop = 464;
constexpr int kTextLeft = 260, kTextTop = kWindowTop + 60, kCell = 28, kLine = 36;
// The answers' lines: twelve characters after the first, thirteen after the second.
constexpr int kFirstAnswerLine = 12, kSecondAnswerLine = 13;

bool ChoiceShown() {
    CNormalSelect* select = GetGameSystem()->GetSelect();
    return select && select->IsOpen() && select->GetChoiceSprite()->GetAlpha() == 255;
}

// Plays the story up to its choice, moving each line on once its icon shows.
// The title's script, which the game finds before the archive's, goes on at night.
void StartAtNight(GameHarness& game) { testing_support::StartAt(game.Folder(), "night.mes"); }

bool PlayToTheChoice(GameHarness& game) {
    for (int line = 0; line < 4; ++line) {
        if (!game.RunUntil([&] { return ChoiceShown() || IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 30000))
            return false;
        bool atChoice = false;
        game.OnGameThread([&] { atChoice = ChoiceShown(); });
        if (atChoice) return true;
        game.Click(640, 600);
        if (!game.RunUntil([&] { return !IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 2000)) return false;
    }
    return false;
}

std::vector<AREA_RECORD> Rows(GameHarness& game) {
    std::vector<AREA_RECORD> rows;
    game.OnGameThread([&] { rows = GetGameSystem()->GetSelect()->GetAreaMap().GetRecords(); });
    return rows;
}

// The lightest text pixel in a row (the least of its three channels).
int Lightest(const GameHarness::Frame& frame, const AREA_RECORD& row) {
    int best = 0;
    for (int y = row.top; y < row.bottom; ++y)
        for (int x = row.left; x < row.right; ++x) {
            const uint32_t p = frame.At(x, y);
            best = std::max(best, std::min({Red(p), Green(p), Blue(p)}));
        }
    return best;
}

uint8_t ByteFlag(GameHarness& game, size_t n) {
    uint8_t value = 0;
    game.OnGameThread([&] { value = GetDocument()->GetFlagStore()->byteFlags.at(n); });
    return value;
}

// Plays to the choice, looks at it, takes the answer (1 or 2) by mouse or by the keys and
// looks at what follows.
void TakeAnswer(int answer, bool keys) {
    GameHarness game;
    StartAtNight(game);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(PlayToTheChoice(game)) << answer << keys;
    game.MoveMouse(5, 5);
    game.RunFor(100);

    // Three rows centred above the window, the third grey.
    const std::vector<AREA_RECORD> rows = Rows(game);
    ASSERT_EQ(rows.size(), 3u);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(rows[j].left, 295);
        EXPECT_EQ(rows[j].right, 985);
        EXPECT_EQ(rows[j].top, 130 + 78 * j);
    }
    EXPECT_LT(rows[2].bottom, kWindowTop);
    GameHarness::Frame frame = game.LastFrame();
    EXPECT_GT(Lightest(frame, rows[0]), 200);
    EXPECT_GT(Lightest(frame, rows[1]), 200);
    EXPECT_LT(Lightest(frame, rows[2]), 180);
    bool windowOpen = false;
    game.OnGameThread([&] { windowOpen = GetGameSystem()->GetMesWnd()->IsOpen(); });
    EXPECT_TRUE(windowOpen);

    // The row under the pointer takes its hover cell, a bluer one.
    const int probeX = rows[1].left + 20, probeY = rows[1].top + 35;
    const uint32_t normal = frame.At(probeX, probeY);
    game.MoveMouse(probeX, probeY);
    game.RunFor(100);
    EXPECT_GT(Blue(game.LastFrame().At(probeX, probeY)), Blue(normal) + 30);
    // The grey row does not light up.
    const int greyX = rows[2].left + 20, greyY = rows[2].top + 35;
    const uint32_t grey = game.LastFrame().At(greyX, greyY);
    game.MoveMouse(greyX, greyY);
    game.RunFor(100);
    EXPECT_EQ(game.LastFrame().At(greyX, greyY), grey);

    if (keys) {
        game.MoveMouse(5, 5);
        game.RunFor(100);
        for (int i = 0; i < answer; ++i) {
            game.PressKey(VK_DOWN);
            game.RunFor(150);
        }
        game.PressKey(VK_RETURN);
    } else {
        const AREA_RECORD& row = rows[answer - 1];
        game.Click((row.left + row.right) / 2, (row.top + row.bottom) / 2);
    }

    // Its flag, and its own line typed into the window with the choices gone.
    ASSERT_TRUE(game.RunUntil([&] { return IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 10000));
    frame = game.LastFrame();
    EXPECT_EQ(ByteFlag(game, 110), answer == 1 ? 1 : 0);
    EXPECT_EQ(ByteFlag(game, 111), answer == 2 ? 1 : 0);
    const int length = answer == 1 ? kFirstAnswerLine : kSecondAnswerLine;
    EXPECT_EQ(InkedCells(frame, kTextLeft, kTextTop, kCell, kLine, length + 2), length) << answer << keys;
    bool choiceShown = true;
    game.OnGameThread([&] { choiceShown = GetGameSystem()->GetSelect()->IsOpen(); });
    EXPECT_FALSE(choiceShown);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}

}  // namespace

TEST(SampleChoice, TheSecondAnswerByMouse) { TakeAnswer(2, false); }
TEST(SampleChoice, TheFirstAnswerByKeys) { TakeAnswer(1, true); }
TEST(SampleChoice, TheFirstAnswerByMouse) { TakeAnswer(1, false); }
TEST(SampleChoice, TheSecondAnswerByKeys) { TakeAnswer(2, true); }

// The automatic save made as the choice opened, loaded from the title's load page after
// a return from the second answer's line: the choice comes back over the night's scene,
// the evening's picture with the two standing in it (she has not come in before here, as
// this game started at night), not over the title's picture; no music plays, as none
// played at night; and the game is its own again (status bit 0x1000 clear).
TEST(SampleChoice, ALoadAtTheChoiceBuildsItsSceneAgain) {
    constexpr uint32_t kHair = 0x5B3A29, kShirt = 0x38761D;  // her hair and his shirt
    GameHarness game;
    StartAtNight(game);
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(PlayToTheChoice(game));
    ASSERT_TRUE(std::filesystem::exists(game.Folder().File("savedata/SaveData111.dat")));
    const std::vector<AREA_RECORD> rows = Rows(game);
    ASSERT_EQ(rows.size(), 3u);
    game.Click((rows[1].left + rows[1].right) / 2, (rows[1].top + rows[1].bottom) / 2);
    ASSERT_TRUE(game.RunUntil([&] { return IconShown(game.LastFrame(), 1137, kWindowTop + 124); }, 10000));

    // The window menu's return to the title (the title's own now), its question's Yes,
    // the title's load button and the load page's automatic panel.
    testing_support::StartAtTitle(game.Folder());
    game.OnGameThread([] {
        plat::PostMessage(FindView()->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
        FindDocument()->AppEventOp(1, CAppEvent::kReturn);
    });
    game.RunFor(1000);
    for (auto [x, y, wait] : {std::tuple{541, 320, 5000}, {573, 686, 1500}, {982, 80, 0}}) {
        game.MoveMouse(x, y);
        game.RunFor(100);
        game.Click(x, y);
        game.RunFor(wait);
    }
    ASSERT_TRUE(game.RunUntil(ChoiceShown, 15000));
    game.RunFor(1000);
    const GameHarness::Frame frame = game.LastFrame();
    EXPECT_TRUE(EveningSky(frame.At(kSkyX, kSkyY))) << std::hex << frame.At(kSkyX, kSkyY);
    EXPECT_EQ(frame.At(119, 300) & 0xFFFFFFu, kHair);
    EXPECT_EQ(frame.At(1040, 400) & 0xFFFFFFu, kShirt);
    bool musicPlays = true;
    game.OnGameThread([&] {
        musicPlays = false;
        for (auto& channel : FindDocument()->GetSoundChannels(CPelmorDoc::kMusicChannels))
            musicPlays = musicPlays || channel->IsPlaying();
    });
    EXPECT_FALSE(musicPlays);
    EXPECT_EQ(SystemInt(game, 55) & 0x1000, 0);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
    EXPECT_TRUE(game.Quit());
}
