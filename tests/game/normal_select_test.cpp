// The choice display over the sample game's data, run by the game harness with stories of
// the tests' own: the rows and pages of three and six options with their arrows, the
// centring of the texts, deciding by mouse and by keys, options that may not be chosen,
// the bar under the choices (its highlight, balloons and a disabled button),
// the skips and the scene skip at a choice, and when the automatic save is made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/config_accessors.h"
#include "frame/input.h"
#include "platform/win_defs.h"
#include "render/sprite_layer.h"
#include "scene/mes_wnd.h"
#include "scene/normal_select.h"
#include "screens/game_system.h"
#include "screens/save_dialog.h"
#include "screens/system_page.h"
#include "script/choice_history.h"
#include "script/flag_set.h"
#include "script/game_status.h"
#include "script/pelmor_doc.h"
#include "script/value_file.h"
#include "tests/script/script_fixture.h"
#include "tests/support/game_harness.h"

using testing_support::GameHarness;

namespace {

// Flags with room for the enable table (temp bytes from 7500), the backlog and the
// already-read record, the window, sprite layer 0 on screen and 1 for the text, the
// story's font and colours, the text area reset.
std::string Story() {
    return FamilyCall(14, 0, {4000, 1000, 8000, 256}) + FamilyCall(22, 0, {64}) + FamilyCall(24, 0, {1024}) +
           "push 55\nldsv\npush 0x80\nor\npush 55\nstsv\n" + FamilyCall(26, 3) +
           FamilyCall(19, 0, {0, 1280, 720, 0, 1}) + FamilyCall(19, 0, {1, 1280, 720, -1, 0}) +
           FamilyCall(19, 2, {0}) + FamilyCall(10, 0, {28, 28}) +
           "push 2\npush 29\nstsv\npush 28\npush 30\nstsv\npush 36\npush 31\nstsv\npush 0\npush 32\nstsv\n"
           "push 0xFFFFFF\npush 33\nstsv\npush 28\npush 34\nstsv\npush 32\npush 35\nstsv\n" +
           FamilyCall(2, 1);
}

struct Option {
    int id;
    std::string text;  // UTF-8
    int enable = 1;
};

// A choice point, the options with their enable bytes, the display's run, and its answer
// in value flag 1 (-99 until then); then the story idles.
std::string Choice(const std::vector<Option>& options) {
    std::string source = ".choice cp\npush -99\npush 1\nstvf\n";
    for (const Option& o : options)
        source += "push " + std::to_string(o.enable) + "\npush " + std::to_string(7500 + o.id) + "\nsttb\n";
    source += "cp:\nchoicepoint 0\n" + FamilyCall(1, 0, {0});
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string after = "after" + std::to_string(i);
        source += "push " + std::to_string(options[i].id) + "\noption " + after + "\ntext \"" + options[i].text +
                  "\"\nend\n" + after + ":\n";
    }
    return source + FamilyCall(1, 2) + "push 1\nstvf\nidle:\njmp idle\n";
}

CNormalSelect* Select() { return GetGameSystem()->GetSelect(); }

bool Shown(GameHarness& game) {
    return game.RunUntil([] { return Select() && Select()->IsOpen() && Select()->GetChoiceSprite()->GetAlpha() == 255; },
                         10000);
}

// The scene skip's cell as the bar button's sprite holds it.
uint32_t SkipCell(GameHarness& game) {
    uint32_t pixel = 0;
    game.OnGameThread([&] {
        ILayer* layer = CMesButton::GetButtonSprite(5)->GetLayer();
        layer->Lock();
        const uint8_t* p = layer->GetPixel(8, 20);
        pixel = static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
        layer->Unlock();
    });
    return pixel;
}

int ValueFlag(GameHarness& game, size_t n) {
    int value = 0;
    game.OnGameThread([&] { value = GetDocument()->GetFlagStore()->valueFlags[n].value; });
    return value;
}

std::vector<AREA_RECORD> Areas(GameHarness& game) {
    std::vector<AREA_RECORD> areas;
    game.OnGameThread([&] { areas = Select()->GetAreaMap().GetRecords(); });
    return areas;
}

const AREA_RECORD* FindArea(const std::vector<AREA_RECORD>& areas, int id) {
    for (const AREA_RECORD& area : areas)
        if (area.id == id) return &area;
    return nullptr;
}

// The leftmost column of the text source layer's band that holds ink, or -1.
int LeftmostInk(GameHarness& game, int band) {
    int left = -1;
    game.OnGameThread([&] {
        ILayer* layer = GetDocument()->FindSpriteLayer(1)->GetLayer();
        for (int x = 0; x < 690 && left < 0; ++x)
            for (int y = band * 70; y < band * 70 + 70; ++y)
                if (layer->GetPixel(x, y)[3] != 0) {
                    left = x;
                    break;
                }
    });
    return left;
}

// The brightest text pixel of a row on screen.
int Brightest(const GameHarness::Frame& frame, const AREA_RECORD& area) {
    int best = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t p = frame.At(x, y);
            best = std::max(best, static_cast<int>(std::min({p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF})));
        }
    return best;
}

int Centre(const AREA_RECORD& a, bool x) { return x ? (a.left + a.right) / 2 : (a.top + a.bottom) / 2; }

}  // namespace

TEST(NormalSelectTest, ThreeOptionsAreOnePageCentredAboveTheWindow) {
    GameHarness game;
    game.SetStartScript(Story() + Choice({{0, U8(u8"はい")}, {1, U8(u8"いいえ、ちがう")}, {2, U8(u8"まだ")}}));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(Shown(game));
    int page = -1, last = -1, rows = -1, top = -1, rowX = -1;
    game.OnGameThread([&] {
        page = Select()->GetPage();
        last = Select()->GetLastPage();
        rows = Select()->GetRows();
        top = Select()->GetTop();
        rowX = Select()->GetRowX();
    });
    EXPECT_EQ(page, 0);
    EXPECT_EQ(last, 0);
    EXPECT_EQ(rows, 3);
    EXPECT_EQ(top, 130);
    EXPECT_EQ(rowX, 295);
    const std::vector<AREA_RECORD> areas = Areas(game);
    ASSERT_EQ(areas.size(), 3u) << "no arrows";
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(areas[j].id, j);
        EXPECT_EQ(areas[j].left, 295);
        EXPECT_EQ(areas[j].right, 295 + 690);
        EXPECT_EQ(areas[j].top, 130 + 78 * j);
        EXPECT_EQ(areas[j].bottom, 130 + 78 * j + 70);
    }
    // A text of k full-width characters starts at (690 - 24 k) / 2 in its band.
    for (auto [band, k] : {std::pair{0, 2}, std::pair{1, 7}, std::pair{2, 2}}) {
        const int left = LeftmostInk(game, band);
        EXPECT_GE(left, (690 - 24 * k) / 2) << band;
        EXPECT_LE(left, (690 - 24 * k) / 2 + 6) << band;
    }
    // The rows are on screen and the message window is open under them.
    const GameHarness::Frame frame = game.LastFrame();
    EXPECT_GT(Brightest(frame, areas[1]), 200);
    bool windowOpen = false;
    game.OnGameThread([&] { windowOpen = GetGameSystem()->GetMesWnd()->IsOpen(); });
    EXPECT_TRUE(windowOpen);
    EXPECT_EQ(ValueFlag(game, 73), 1);
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(NormalSelectTest, SixOptionsPageWithTheArrows) {
    GameHarness game;
    std::vector<Option> options;
    for (int i = 0; i < 6; ++i) options.push_back({i, U8(u8"あ")});
    game.SetStartScript(Story() + Choice(options));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(Shown(game));
    std::vector<AREA_RECORD> areas = Areas(game);
    ASSERT_EQ(areas.size(), 5u);
    for (int j = 0; j < 4; ++j) EXPECT_EQ(FindArea(areas, j)->top, 134 + 78 * j);
    EXPECT_EQ(FindArea(areas, CNormalSelect::kArrowUp), nullptr);
    const AREA_RECORD* down = FindArea(areas, CNormalSelect::kArrowDown);
    ASSERT_NE(down, nullptr);
    EXPECT_EQ(down->top, 134 + 78 * 3 + 70 + 8);
    EXPECT_GT(LeftmostInk(game, 5), 300) << "the down mark in its band";

    game.Click(Centre(*down, true), Centre(*down, false));
    ASSERT_TRUE(game.RunUntil([] { return Select()->GetPage() == 1; }, 2000));
    areas = Areas(game);
    ASSERT_EQ(areas.size(), 3u);
    EXPECT_EQ(FindArea(areas, 0)->top, 134);
    EXPECT_EQ(FindArea(areas, 1)->top, 212);
    EXPECT_EQ(FindArea(areas, CNormalSelect::kArrowDown), nullptr);
    const AREA_RECORD* up = FindArea(areas, CNormalSelect::kArrowUp);
    ASSERT_NE(up, nullptr);
    EXPECT_EQ(up->top, 56);
    int top = 0;
    game.OnGameThread([&] { top = Select()->GetTop(); });
    EXPECT_EQ(top, 56);

    // The second row of page 1 is option 5: it answers 6.
    game.Click(Centre(*FindArea(areas, 1), true), Centre(*FindArea(areas, 1), false));
    ASSERT_TRUE(game.RunUntil([] { return GetDocument()->GetFlagStore()->valueFlags[1].value == 6; }, 2000));
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(NormalSelectTest, DecidingAnOptionAnswersItsIdPlusOneAndRecordsIt) {
    // By mouse, and by the keys (Down to the first row, Down again, Return).
    for (bool keys : {false, true}) {
        GameHarness game;
        game.SetStartScript(Story() + Choice({{3, U8(u8"まえ")}, {7, U8(u8"うしろ")}}));
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(Shown(game));
        const std::vector<AREA_RECORD> areas = Areas(game);
        if (keys) {
            game.MoveMouse(5, 5);
            game.RunFor(50);
            game.PressKey(VK_DOWN);
            game.RunFor(200);
            game.PressKey(VK_DOWN);
            game.RunFor(200);
            int hovered = -1;
            game.OnGameThread([&] { hovered = Select()->GetHovered(); });
            EXPECT_EQ(hovered, 1);
            game.PressKey(VK_RETURN);
        } else {
            game.Click(Centre(areas[1], true), Centre(areas[1], false));
        }
        ASSERT_TRUE(game.RunUntil([] { return GetDocument()->GetFlagStore()->valueFlags[1].value != -99; }, 3000));
        EXPECT_EQ(ValueFlag(game, 1), 8) << keys;
        int recorded = 0;
        game.OnGameThread([&] {
            CChoiceHistory* history = GetDocument()->GetChoiceHistory();
            recorded = history->GetRecord(history->GetCurrentIndex())->choiceValue;
        });
        EXPECT_EQ(recorded, 8);
        // The display has left: its picture hidden, flag 73 down, the text colour white.
        bool open = true;
        game.OnGameThread([&] { open = Select()->IsOpen() || Select()->GetChoiceSprite()->IsVisible(); });
        EXPECT_FALSE(open);
        EXPECT_EQ(ValueFlag(game, 73), 0);
        int colour = 0;
        game.OnGameThread([&] { colour = GetDocument()->GetSystemInt(SV_TEXT_COLOR); });
        EXPECT_EQ(colour, 0xFFFFFF);
    }
}

TEST(NormalSelectTest, OptionsThatMayNotBeChosenNeitherLightUpNorDecide) {
    GameHarness game;
    game.SetStartScript(Story() +
                        Choice({{0, U8(u8"だめ"), 0}, {1, U8(u8"いまは"), 2}, {2, U8(u8"よい"), 1}}));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(Shown(game));
    const std::vector<AREA_RECORD> areas = Areas(game);
    game.MoveMouse(5, 5);
    game.RunFor(100);
    const GameHarness::Frame still = game.LastFrame();
    // Byte 0 draws grey text, byte 2 white.
    EXPECT_LT(Brightest(still, areas[0]), 180) << "no white text (the cell's border is lighter than the grey)";
    EXPECT_GT(Brightest(still, areas[1]), 200);

    for (int row : {0, 1}) {
        const int x = areas[row].left + 20, y = areas[row].top + 35;
        game.MoveMouse(x, y);
        game.RunFor(100);
        EXPECT_EQ(game.LastFrame().At(x, y), still.At(x, y)) << "row " << row << " is not highlighted";
        game.Click(x, y);
        game.RunFor(300);
        EXPECT_EQ(ValueFlag(game, 1), -99) << "row " << row << " does not decide";
    }
    // The row that may be chosen lights up under the pointer, and decides.
    const int x = areas[2].left + 20, y = areas[2].top + 35;
    game.MoveMouse(x, y);
    game.RunFor(100);
    EXPECT_NE(game.LastFrame().At(x, y), still.At(x, y));
    game.Click(x, y);
    ASSERT_TRUE(game.RunUntil([] { return GetDocument()->GetFlagStore()->valueFlags[1].value == 3; }, 2000));
}

TEST(NormalSelectTest, SkipsAndAutomaticReadingEndAtTheChoiceUnlessTheyMayContinue) {
    for (int may : {0, 1}) {
        GameHarness game;
        game.SetConfig("/Config/SkipContinue/Enable", may);
        game.SetConfig("/Config/AutoContinue/Enable", may);
        game.SetConfig("/Config/OneMes", 1);
        game.SetConfig("/Config/AutoRead", 1);
        // Skip all on (family 26, sub-command 4 sets both skip switches).
        game.SetStartScript(Story() + FamilyCall(26, 4, {1}) + Choice({{0, U8(u8"はい")}}));
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(Shown(game));
        int oneMes = -1, autoRead = -1, skipAll = -1;
        game.OnGameThread([&] {
            oneMes = GetConfigInt("/Config/OneMes", -1);
            autoRead = GetConfigInt("/Config/AutoRead", -1);
            skipAll = GetInput()->GetSkip();
        });
        EXPECT_EQ(oneMes, may);
        EXPECT_EQ(autoRead, may);
        EXPECT_EQ(skipAll, may);
        EXPECT_EQ(ValueFlag(game, 1), -99) << "a choice never decides by itself";
    }
}

TEST(NormalSelectTest, AChoiceEndsASceneSkip) {
    GameHarness game;
    game.SetConfig("/Config/SceneSkip", 1);
    game.SetStartScript(Story() + Choice({{0, U8(u8"はい")}}));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(game.RunUntil([] { return GetConfigInt("/Config/SceneSkip", 1) == 0; }, 10000));
}

TEST(NormalSelectTest, TheAutomaticSaveIsMadeExactlyWhenEveryConditionHolds) {
    struct Case {
        const char* what;
        size_t flag;  // a value flag set to 1 before the choice (0: none)
        int setting;  // "/Config/AutoSave/Enable"
        bool returnAllowed;
        bool saves;
    };
    const Case cases[] = {
        {"all conditions", 0, 1, true, true},
        {"flag 68", 68, 1, true, false},
        {"flag 69", 69, 1, true, false},
        {"flag 54", 54, 1, true, false},
        {"flag 51", 51, 1, true, false},
        {"setting off", 0, 0, true, false},
        {"no return to the title", 0, 1, false, false},
    };
    for (const Case& c : cases) {
        GameHarness game;
        game.SetConfig("/Config/AutoSave/Enable", c.setting);
        std::string setup = Story();
        if (c.flag) setup += "push 1\npush " + std::to_string(c.flag) + "\nstvf\n";
        if (!c.returnAllowed) setup += "push 55\nldsv\npush 0xFFFFFFFB\nand\npush 55\nstsv\n";
        // The story waits for the test to give the hub its save page.
        setup += "wait:\npush 9\nldvf\njz wait\n";
        game.SetStartScript(setup + Choice({{0, U8(u8"はい")}}));
        ASSERT_TRUE(game.Start());
        game.OnGameThread([] {
            if (!dynamic_cast<CSaveDialog*>(GetGameSystem()->GetPage(SYSTEM_PAGE_SAVE)))
                GetGameSystem()->SetPage(SYSTEM_PAGE_SAVE, std::make_unique<CSaveDialog>());
            GetDocument()->GetFlagStore()->valueFlags[9] = SCRIPT_VALUE::Integer(1);
        });
        ASSERT_TRUE(Shown(game)) << c.what;
        game.RunFor(200);
        const std::string saved = game.Folder().Path() + "/savedata/FLAG111";
        FLAG_SET file;
        const bool exists = std::filesystem::exists(saved);
        EXPECT_EQ(exists, c.saves) << c.what;
        if (exists) {
            std::ifstream in(saved, std::ios::binary);
            const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
            CValueReader reader(bytes);
            ASSERT_TRUE(file.Read(reader));
            EXPECT_EQ(file.valueFlags[54].value, 1) << "the save holds the flag that keeps it from being made again";
        }
        // Afterwards the flag is down in every case.
        EXPECT_EQ(ValueFlag(game, 54), 0) << c.what;
        EXPECT_TRUE(game.TakeMessageBoxes().empty()) << c.what;
    }
}

TEST(NormalSelectTest, TheWindowOpenedUnderTheChoicesShowsTheSceneSkipDisabledBeforeItIsHovered) {
    GameHarness game;
    game.SetStartScript(Story() + Choice({{0, U8(u8"はい")}, {1, U8(u8"いいえ")}}));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(Shown(game));
    game.MoveMouse(200, 300);
    game.RunFor(200);
    const uint32_t opened = SkipCell(game);
    // The right click hides the choices with the window; a click brings both back.
    game.RightClick(200, 300);
    ASSERT_TRUE(game.RunUntil([] { return !Select()->IsOpen(); }, 3000));
    game.Click(200, 300);
    ASSERT_TRUE(Shown(game));
    game.RunFor(200);
    const uint32_t reopened = SkipCell(game);

    game.OnGameThread([] { Select()->DrawButton(5, 0, 0); });
    const uint32_t enabled = SkipCell(game);
    game.OnGameThread([] { Select()->DrawButton(5, 3, 0); });
    const uint32_t disabled = SkipCell(game);
    ASSERT_NE(enabled, disabled);
    EXPECT_EQ(opened, disabled) << "the window opened with the choices";
    EXPECT_EQ(reopened, disabled) << "the window brought back with the choices";
    EXPECT_TRUE(game.TakeMessageBoxes().empty());
}

TEST(NormalSelectTest, TheBarUnderTheChoicesLightsItsButtonsAndActsOnTheEnabledOnes) {
    GameHarness game;
    game.SetStartScript(Story() + Choice({{0, U8(u8"はい")}, {1, U8(u8"いいえ")}}));
    ASSERT_TRUE(game.Start());
    ASSERT_TRUE(Shown(game));
    // Bar button i's cell starts at x 461 + 60 i, y 660; its centre is 25 further on.
    auto cellAt = [](const GameHarness::Frame& frame, int i) { return frame.At(461 + 60 * i + 8, 660 + 20); };
    game.MoveMouse(200, 300);
    game.RunFor(200);
    const GameHarness::Frame still = game.LastFrame();

    // Automatic reading under the pointer: its cell lights up and its balloon sits over it.
    game.MoveMouse(486 + 60 * 7, 690);
    game.RunFor(200);
    bool shown = false;
    plat::Point at;
    game.OnGameThread([&] {
        shown = CMesButton::GetTooltipSprite()->IsVisible();
        at = CMesButton::GetTooltipSprite()->GetPosition();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(at.x, 881 + 25 - 294 / 4 - 294 / 2);
    const uint32_t cell = cellAt(game.LastFrame(), 7);
    EXPECT_NE(cell, cellAt(still, 7));
    EXPECT_TRUE((cell & 0xFF) > 120 && (cell & 0xFF) > (cell >> 16 & 0xFF) + 50) << std::hex << cell;

    // The scene skip is disabled at a choice: hovered it shows its disabled cell, and a click
    // neither starts a scene skip nor decides anything.
    game.MoveMouse(486 + 60 * 5, 690);
    game.RunFor(200);
    const uint32_t hovered = SkipCell(game);
    game.OnGameThread([] { Select()->DrawButton(5, 3, 0); });
    EXPECT_EQ(hovered, SkipCell(game)) << "the hovered scene skip shows its disabled cell";
    game.Click(486 + 60 * 5, 690);
    game.RunFor(300);
    bool open = false;
    game.OnGameThread([&] {
        EXPECT_EQ(GetConfigInt("/Config/SceneSkip", 0), 0);
        EXPECT_EQ(CMesButton::GetSceneSkipMarker(), nullptr);
        open = Select()->IsOpen();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(ValueFlag(game, 1), -99);

    // An enabled one acts: automatic reading switches on, and the choice stays.
    game.Click(486 + 60 * 7, 690);
    game.RunFor(300);
    game.OnGameThread([&] {
        EXPECT_EQ(GetConfigInt("/Config/AutoRead", 0), 1);
        open = Select()->IsOpen();
    });
    EXPECT_TRUE(open);
    EXPECT_EQ(ValueFlag(game, 1), -99);
}
