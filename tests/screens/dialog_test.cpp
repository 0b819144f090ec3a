// The yes/no dialog over the sample game's coded sheet and area file: what Create
// answers, the dimmed screen with the box and the kind's message row, the answers by
// click and key, the check box that switches the kind off at once, and the arrow keys.
#include <gtest/gtest.h>

#include "core/config_accessors.h"
#include "render/sprite_layer.h"
#include "screens/confirm_dialog.h"
#include "screens/dialog.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/coded_sheet.h"

namespace {

// Colours of the sample's coded sheet (sample/pictures/coded/dialog_p.txt), read where
// its labels leave the parts clear.
using coded_sheet::Part;
constexpr uint32_t kOpaque = 0xFF000000;
constexpr uint32_t kDim = 0x7F000000;
constexpr uint32_t kBox = 0xFF1E2A42;
// Message row r is the box's colour as part r + 1.
constexpr uint32_t Row(int r) { return kBox + (static_cast<uint32_t>((r + 1) % 8) << 16) + (static_cast<uint32_t>((r + 1) / 8) << 8); }
constexpr uint32_t kYes[] = {kOpaque | Part(0, 0), kOpaque | Part(0, 1), kOpaque | Part(0, 2)};
constexpr uint32_t kNo[] = {kOpaque | Part(1, 0), kOpaque | Part(1, 1), kOpaque | Part(1, 2)};
// The check box: normal, hovered, pressed, then ticked (part 3 on the pressed ground).
constexpr uint32_t kCheck[] = {kOpaque | Part(2, 0), kOpaque | Part(2, 1), kOpaque | Part(2, 2), kOpaque | Part(3, 2)};

using DrivenDialog = Driven<CDialog>;

class DialogTest : public ScreensFixture {
protected:
    void Start(bool withSheet = true) {
        std::vector<arctool::Member> layers;
        if (withSheet) layers.push_back(CodedPicture("dialog_p", "DIALOG_P.AKB"));
        StartWith({SampleAreas("dialog", "DIALOG.AREA")}, layers);
        Messages();
    }
    static uint32_t At(CDialog& dialog, int x, int y) { return PixelAt(dialog.GetLayer(), x, y); }
    // Where the pointer goes to hover an area.
    static void Point(CDialog& dialog, int area) { dialog.GetAreaMap().MoveCursorTo(area); }
};

}  // namespace

TEST_F(DialogTest, CreateAnswersWhetherTheDialogCanRun) {
    Start();
    SetDialogEnabled(0, DIALOG_EXIT);
    {
        CDialog dialog;
        EXPECT_EQ(dialog.Create(DIALOG_EXIT, 200), 0);  // switched off: nothing is made
        EXPECT_EQ(dialog.GetLayer(), nullptr);
    }
    for (int kind : {-1, int{DIALOG_KIND_COUNT}}) {
        CDialog dialog;
        EXPECT_EQ(dialog.Create(kind, 200), -1) << kind;
    }
    CDialog dialog;
    EXPECT_EQ(dialog.Create(DIALOG_RETURN_TITLE, 105), 1);
    EXPECT_EQ(dialog.GetLayer()->GetPriority(), 106);
    EXPECT_EQ(dialog.GetLayer()->IsVisible(), 0);  // shown by its open animation
    EXPECT_EQ(dialog.GetAreaMap().GetRecords().size(), 3u);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(DialogTest, ASheetThatDoesNotLoadMakesNoDialog) {
    Start(false);
    CDialog dialog;
    EXPECT_EQ(dialog.Create(DIALOG_EXIT, 200), -1);
    EXPECT_EQ(dialog.GetLayer(), nullptr);
    const std::vector<std::string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("dialog_p.akb"), std::string::npos) << shown[0];
}

TEST_F(DialogTest, TheScreenIsDimmedAroundTheBoxWithTheKindsMessageRow) {
    Start();
    const int rows[DIALOG_KIND_COUNT] = {7, 3, 8, 4, 0, 2, 1, 6, 5};
    for (int kind = 0; kind < DIALOG_KIND_COUNT; ++kind) {
        SCOPED_TRACE(kind);
        CDialog dialog;
        ASSERT_EQ(dialog.Create(kind, 100), 1);
        const uint32_t row = Row(rows[kind]);
        EXPECT_EQ(At(dialog, 0, 0), kDim);
        EXPECT_EQ(At(dialog, 1279, 719), kDim);
        EXPECT_EQ(At(dialog, 387, 207), kDim);
        EXPECT_EQ(At(dialog, 388, 207), kBox);
        EXPECT_EQ(At(dialog, 892, 390), kBox);
        EXPECT_EQ(At(dialog, 893, 390), kDim);
        EXPECT_EQ(At(dialog, 409, 238), kBox);
        EXPECT_EQ(At(dialog, 410, 238), row);
        EXPECT_EQ(At(dialog, 869, 277), row);
        EXPECT_EQ(At(dialog, 870, 277), kBox);
        EXPECT_EQ(At(dialog, 494, 295), kYes[0]);
        EXPECT_EQ(At(dialog, 787, 345), kNo[0]);
        EXPECT_EQ(At(dialog, 660, 351), kCheck[0]);
        EXPECT_EQ(At(dialog, 679, 371), kCheck[0]);
    }
}

TEST_F(DialogTest, ClicksAnswerYesOrNoAndEscapeOrTheRightButtonCancel) {
    Start();
    struct Case {
        const char* name;
        int area;        // pointed at first (-1: nowhere)
        unsigned input;  // what then answers
        int answer;
    } cases[] = {
        {"yes", CDialog::AREA_YES, WM_LBUTTONDOWN, CDialog::ANSWER_YES},
        {"no", CDialog::AREA_NO, WM_LBUTTONDOWN, CDialog::ANSWER_NO},
        {"escape", CDialog::AREA_YES, VK_ESCAPE, CDialog::ANSWER_CANCEL},
        {"right button", -1, WM_RBUTTONDOWN, CDialog::ANSWER_CANCEL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DrivenDialog dialog;
        ASSERT_EQ(dialog.Create(DIALOG_EXIT, 200), 1);
        uint32_t hovered = 0;
        dialog.steps = {
            [&] {
                if (c.area == -1)
                    plat::SetCursorPos(5, 5);
                else
                    Point(dialog, c.area);
            },
            [&] {
                if (c.area == CDialog::AREA_YES) hovered = At(dialog, 500, 300);
                if (c.area == CDialog::AREA_NO) hovered = At(dialog, 700, 300);
                if (c.input == WM_LBUTTONDOWN)
                    Click();
                else if (c.input == WM_RBUTTONDOWN)
                    Click(WM_RBUTTONDOWN, WM_RBUTTONUP);
                else
                    Press(c.input);
            },
        };
        const SELECT_RESULT result = dialog.Run();
        EXPECT_EQ(result.kind, 0);
        EXPECT_EQ(result.value, c.answer);
        EXPECT_EQ(dialog.GetLayer()->IsVisible(), 0);  // hidden when it leaves
        if (c.area == CDialog::AREA_YES) {
            EXPECT_EQ(hovered, kYes[1]);
        }
        if (c.area == CDialog::AREA_NO) {
            EXPECT_EQ(hovered, kNo[1]);
        }
        if (c.answer == CDialog::ANSWER_YES) {
            EXPECT_EQ(At(dialog, 500, 300), kYes[2]);  // left pressed
        }
        if (c.answer == CDialog::ANSWER_NO) {
            EXPECT_EQ(At(dialog, 700, 300), kNo[2]);
        }
    }
}

// The setting changes at once, whatever the answer: two clicks put it back, one click
// and then No leaves the kind switched off.
TEST_F(DialogTest, TheCheckBoxSwitchesItsKindOffAndOnAtOnce) {
    Start();
    DrivenDialog dialog;
    ASSERT_EQ(dialog.Create(DIALOG_RETURN_TITLE, 105), 1);
    std::vector<std::pair<bool, uint32_t>> seen;
    auto note = [&] { seen.emplace_back(IsDialogEnabled(DIALOG_RETURN_TITLE), At(dialog, 661, 352)); };
    dialog.steps = {
        [&] { Point(dialog, CDialog::AREA_CHECK); },
        [&] { note(), Click(); },
        [&] { note(), Click(); },
        [&] { note(), Click(); },
        [&] { note(), Point(dialog, CDialog::AREA_NO); },
        [&] { Click(); },
    };
    EXPECT_EQ(dialog.Run().value, CDialog::ANSWER_NO);
    // Hovered; then ticked after each click that switches off, normal after each that
    // switches on (drawn normal after the release, though the pointer stays on it).
    EXPECT_EQ(seen, (std::vector<std::pair<bool, uint32_t>>{
                        {true, kCheck[1]}, {false, kCheck[3]}, {true, kCheck[0]}, {false, kCheck[3]}}));
    EXPECT_FALSE(IsDialogEnabled(DIALOG_RETURN_TITLE));
    CDialog next;
    EXPECT_EQ(next.Create(DIALOG_RETURN_TITLE, 105), 0);
    EXPECT_TRUE(IsDialogEnabled(DIALOG_EXIT));
}

TEST_F(DialogTest, ArrowKeysMoveThePointerBetweenTheControls) {
    using D = CDialog;
    const int none = -1;
    struct Case {
        int from, key, to;
    } table[] = {
        {none, D::KEY_UP, D::AREA_YES},         {none, D::KEY_DOWN, D::AREA_YES},
        {none, D::KEY_LEFT, D::AREA_YES},       {none, D::KEY_RIGHT, D::AREA_YES},
        {D::AREA_YES, D::KEY_UP, D::AREA_YES},  {D::AREA_NO, D::KEY_UP, D::AREA_NO},
        {D::AREA_YES, D::KEY_DOWN, D::AREA_CHECK}, {D::AREA_NO, D::KEY_DOWN, D::AREA_CHECK},
        {D::AREA_YES, D::KEY_LEFT, D::AREA_YES}, {D::AREA_NO, D::KEY_LEFT, D::AREA_YES},
        {D::AREA_YES, D::KEY_RIGHT, D::AREA_NO}, {D::AREA_NO, D::KEY_RIGHT, D::AREA_NO},
        {D::AREA_CHECK, D::KEY_UP, D::AREA_NO}, {D::AREA_CHECK, D::KEY_DOWN, D::AREA_CHECK},
        {D::AREA_CHECK, D::KEY_LEFT, D::AREA_YES}, {D::AREA_CHECK, D::KEY_RIGHT, D::AREA_CHECK},
    };
    for (const Case& c : table) EXPECT_EQ(CDialog::NextArea(c.from, c.key), c.to) << c.from << " " << c.key;

    // The keys themselves, in a run: right from nothing, down, right (stays), up, left.
    Start();
    DrivenDialog dialog;
    ASSERT_EQ(dialog.Create(DIALOG_EXIT, 200), 1);
    std::vector<int> hovered;
    plat::SetCursorPos(5, 5);
    dialog.steps = {[&] { Press(VK_RIGHT); },
                    [&] { hovered.push_back(dialog.GetHovered()), Press(VK_DOWN); },
                    [&] { hovered.push_back(dialog.GetHovered()), Press(VK_RIGHT); },
                    [&] { hovered.push_back(dialog.GetHovered()), Press(VK_UP); },
                    [&] { hovered.push_back(dialog.GetHovered()), Press(VK_LEFT); },
                    [&] { hovered.push_back(dialog.GetHovered()), Press(VK_RETURN); }};
    EXPECT_EQ(dialog.Run().value, CDialog::ANSWER_YES);
    EXPECT_EQ(hovered, (std::vector<int>{D::AREA_YES, D::AREA_CHECK, D::AREA_CHECK, D::AREA_NO, D::AREA_YES}));
}

// The save model's questions are this dialog: a switched-off kind goes ahead, an answer
// other than yes does not, nor does a dialog that cannot be made.
TEST_F(DialogTest, TheSaveModelsQuestionsAreThisDialog) {
    Start();
    SetDialogEnabled(0, DIALOG_DELETE);
    EXPECT_TRUE(ConfirmedToGoAhead(save_load_confirm::kDelete, save_load_confirm::kZOrder));
    const std::vector<std::function<void()>> escape{[this] { Send(WM_KEYDOWN, VK_ESCAPE); },
                                                    [this] { Send(WM_KEYUP, VK_ESCAPE); }};
    const std::vector<std::function<void()>> yes{[this] { PointAt(541, 320); }, [this] { Send(WM_LBUTTONDOWN); },
                                                 [this] { Send(WM_LBUTTONUP); }};
    {
        PumpScript answer(hwnd, escape);
        EXPECT_FALSE(ConfirmedToGoAhead(save_load_confirm::kLoad, save_load_confirm::kZOrder));
        EXPECT_EQ(answer.StepsRun(), 2u);
    }
    {
        PumpScript answer(hwnd, yes);
        int value = -5;
        EXPECT_EQ(RunConfirmDialog(save_load_confirm::kDeleteAll, save_load_confirm::kZOrder, &value), 1);
        EXPECT_EQ(value, CDialog::ANSWER_YES);
    }
}
