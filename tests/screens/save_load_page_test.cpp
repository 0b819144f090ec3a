// The save and load pages over the sample game's coded sheet, covers and area file: the
// first row, the slot cells with their backgrounds, marks, dates, comments and
// thumbnails, the panels and buttons, the status line, the wheel's limits, delete mode,
// and the save-comment dialog with its field, caret and input method. Animations are
// played without a task list, so they end at once in their end state.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "core/config_accessors.h"
#include "core/get_time.h"
#include "platform/clock.h"
#include "platform/ime.h"
#include "platform/sjis.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "screens/save_note.h"
#include "tests/screens/save_fixture.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/coded_sheet.h"

namespace {

// Colours of the sample's coded sheet (sample/pictures/coded/save_p.txt), read where its
// labels leave the parts clear: a cell is part 0 when used, 1 when saved last, 2 when
// empty; page button i is part 16 + i, the quick and automatic panels parts 8 and 9, the
// tabs part 40 + column, the delete-mode and delete-all buttons parts 32 and 33.
using coded_sheet::Part;
constexpr uint32_t kOpaque = 0xFF000000;
uint32_t CellColour(int kind, int state) { return kOpaque | Part(kind, state); }
uint32_t PageButtonColour(int i, int state) { return kOpaque | Part(16 + i, state); }
uint32_t PanelColour(bool quick, int row) {  // rows 3 normal, 4 hovered, 5 pressed
    return kOpaque | Part(quick ? 8 : 9, row - 3);
}
uint32_t TabColour(int column, int state) { return kOpaque | Part(40 + column, state); }
// The glyphs the page copies one by one are drawn in colours of their own: slot mark k
// (digits 0-9, then the automatic and the quick mark) is (232, 236, 240 - k); the small
// glyphs of dates and times, digit d (212, 220, 236 - d), then '/' and ':'.
uint32_t MarkColour(int k) { return 0xFFE8EC00u | static_cast<uint32_t>(240 - k); }
const uint32_t kAutoMark = MarkColour(10), kQuickMark = MarkColour(11);
uint32_t SmallColour(char c) {
    const int k = c == '/' ? 10 : c == ':' ? 11 : c - '0';
    return 0xFFD4DC00u | static_cast<uint32_t>(236 - k);
}
bool IsGlyph(uint32_t pixel) { return (pixel & 0xFFFF0000u) == 0xFFE80000u || (pixel & 0xFFFF0000u) == 0xFFD40000u; }
constexpr uint32_t kCapture = 0xFF336699;

int CellX(int cell) { return cell % 2 == 0 ? 44 : 593; }
int CellY(int cell) { return 151 + 129 * (cell / 2); }

std::string Sjis(const char8_t* utf8) { return plat::Utf8ToSjis(reinterpret_cast<const char*>(utf8)); }

// The pages take longer to end than the other screens: they slide out.
template <typename Page>
class DrivenPage : public Driven<Page, 50> {
public:
    using Page::DrawArea;
};

class SaveLoadPageTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartWith({SampleAreas("saveload", "SAVELOAD.AREA"), SampleAreas("savenote", "SAVENOTE.AREA"),
                   SampleAreas("dialog", "DIALOG.AREA")},
                  {CodedPicture("save_p", "SAVE_P.AKB"), CodedPicture("save_cover", "SAVE_COVER.AKB"),
                   CodedPicture("load_cover", "LOAD_COVER.AKB"), CodedPicture("system_base", "SYSTEM_BASE.AKB"),
                   CodedPicture("dialog_p", "DIALOG_P.AKB")});
        flags().tempBytes.resize(save_slots::kTableSize);
        flags().valueFlags.resize(100);
        plat::test_clock::SetLocalTime({2025, 3, 7, 14, 5, 9});
        g_DialogScript = {};
        SetConfirmDialogRunner(ScriptedDialog);
        CSpriteLayer* capture = doc->GetEffectLayer(1);
        capture->FillRect(0, 0, capture->GetWidth(), capture->GetHeight(), kCapture, 1);
        // The status word allows the save tab (return to the title allowed).
        doc->SetStatusBits(STATUS_RETURN_TITLE);
        Messages();
    }
    void TearDown() override {
        SetConfirmDialogRunner(nullptr);
        plat::test_clock::ClearLocalTime();
        ScreensFixture::TearDown();
    }
    static uint32_t Back(int x, int y) { return PixelAt(ISystemParts::GetBackLayer(), x, y); }
    static uint32_t Front(int x, int y) { return PixelAt(ISystemParts::GetFrontLayer(), x, y); }
    // The colour of the glyph drawn in the box (x, y, w, h) of the back layer, or 0.
    static uint32_t GlyphIn(int x, int y, int w, int h) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i)
                if (IsGlyph(Back(i, j))) return Back(i, j);
        return 0;
    }
    // The slot mark of a cell: its three glyphs' colours (each read in the middle of its
    // 36-wide place, which its neighbours overlap).
    static std::vector<uint32_t> Marks(int cell) {
        std::vector<uint32_t> marks;
        for (int dx : {406, 438, 468}) marks.push_back(GlyphIn(CellX(cell) + dx + 8, CellY(cell) + 21, 20, 31));
        return marks;
    }
    // The small glyphs of a text drawn at (x, y): the colour of each glyph in its place.
    static std::vector<uint32_t> Small(int x, int y, const std::string& text) {
        std::vector<uint32_t> seen;
        for (char c : text) {
            if (c == '/') {
                seen.push_back(GlyphIn(x + 1, y, 7, 14));
                x += 8;
            } else if (c == ':') {
                seen.push_back(GlyphIn(x + 1, y, 5, 12));
                x += 6;
            } else {
                seen.push_back(GlyphIn(x + 1, y, 10, 11));
                x += 13;
            }
        }
        return seen;
    }
    static std::vector<uint32_t> SmallText(const std::string& text) {
        std::vector<uint32_t> colours;
        for (char c : text) colours.push_back(SmallColour(c));
        return colours;
    }
    // A save into a numbered slot with this comment, made through the model.
    void Save(unsigned slot, const std::string& comment = "") {
        CSaveDialog saver;
        ASSERT_TRUE(saver.WriteSlot(slot, &comment));
    }
    void Hover(int area, ISelect& page) { page.GetAreaMap().MoveCursorTo(area); }
};

}  // namespace

TEST(SaveLoadPageRules, TheFirstRowShowsTheHighlightedSlot) {
    struct Case {
        unsigned highlighted;
        bool used;
        int lastRow, row;
    } cases[] = {{0, true, 46, 0}, {5, true, 46, 0}, {6, true, 46, 1}, {10, true, 46, 3},
                 {99, true, 46, 46}, {99, false, 46, 0}, {10, false, 46, 0}, {119, true, 56, 56}};
    for (const Case& c : cases)
        EXPECT_EQ(ISaveLoad::FirstRowFor(c.highlighted, c.used, c.lastRow), c.row) << c.highlighted << " " << c.used;
}

TEST(SaveLoadPageRules, TheStatusLineSaysWhatThePointerIsOver) {
    struct Case {
        int page;
        bool deleteMode;
        int area, row;
        const char8_t* text;
    } cases[] = {
        {SYSTEM_PAGE_SAVE, false, -1, 0, u8""},
        {SYSTEM_PAGE_LOAD, true, -1, 0, u8"削除するデータを選択してください"},
        {SYSTEM_PAGE_SAVE, false, 3, 4, u8"12番のデータをセーブします"},
        {SYSTEM_PAGE_LOAD, false, 1, 0, u8"02番のデータをロードします"},
        {SYSTEM_PAGE_LOAD, true, 7, 46, u8"100番のデータを削除します"},
        {SYSTEM_PAGE_LOAD, false, 2, 50, u8"クイックセーブ03番のデータをロードします"},
        {SYSTEM_PAGE_LOAD, true, 0, 50, u8"クイックセーブ01番のデータを削除します"},
        {SYSTEM_PAGE_LOAD, false, 7, 56, u8"オートセーブ10番のデータをロードします"},
        {SYSTEM_PAGE_LOAD, true, 7, 56, u8"オートセーブデータは削除できません"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_QUICK, 0, u8"最新のクイックセーブデータにセーブします"},
        {SYSTEM_PAGE_LOAD, false, ISaveLoad::AREA_QUICK, 0, u8"最新のクイックセーブデータをロードします"},
        {SYSTEM_PAGE_LOAD, true, ISaveLoad::AREA_QUICK, 0, u8"最新のクイックセーブデータを削除します"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_AUTO, 0, u8"オートセーブデータにはセーブできません"},
        {SYSTEM_PAGE_LOAD, false, ISaveLoad::AREA_AUTO, 0, u8"最新のオートセーブデータをロードします"},
        {SYSTEM_PAGE_SAVE, true, ISaveLoad::AREA_AUTO, 0, u8"オートセーブデータは削除できません"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_PAGE + 3, 0, u8"セーブデータ31番目に移動します"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_PAGE + 10, 0, u8"クイックセーブのページに移動します"},
        {SYSTEM_PAGE_LOAD, true, ISaveLoad::AREA_PAGE + 11, 0, u8"オートセーブページに移動します"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_SCROLL_UP, 0, u8"１つ上にスクロールします"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_SCROLL_DOWN, 0, u8"１つ下にスクロールします"},
        {SYSTEM_PAGE_LOAD, false, ISaveLoad::AREA_SCROLL_BAR, 0, u8"スクロールします"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_DELETE_MODE, 0, u8"セーブデータ削除モードを始めます"},
        {SYSTEM_PAGE_SAVE, true, ISaveLoad::AREA_DELETE_MODE, 0, u8"セーブデータ削除モードを終了します"},
        {SYSTEM_PAGE_LOAD, false, ISaveLoad::AREA_DELETE_ALL, 0, u8"全セーブデータを削除します"},
        {SYSTEM_PAGE_LOAD, false, ISaveLoad::AREA_TAB + 7, 0, u8"ロード画面から抜けます"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_TAB + 7, 0, u8"セーブ画面から抜けます"},
        {SYSTEM_PAGE_SAVE, true, ISaveLoad::AREA_TAB + 0, 0, u8"環境設定を開きます"},
        {SYSTEM_PAGE_SAVE, false, ISaveLoad::AREA_TAB + 9, 0, u8"ゲームを終了します"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ISaveLoad::StatusText(c.page, c.deleteMode, c.area, c.row), Sjis(c.text))
            << c.page << " " << c.deleteMode << " " << c.area << " " << c.row;
}

TEST(SaveLoadPageRules, ArrowKeysFollowTheLayout) {
    using P = ISaveLoad;
    struct Case {
        int from, key, to;
    } cases[] = {
        {-1, P::KEY_RIGHT, 0},
        {0, P::KEY_UP, P::AREA_QUICK},
        {1, P::KEY_RIGHT, P::AREA_SCROLL_UP},
        {6, P::KEY_DOWN, P::AREA_TAB + 0},
        {7, P::KEY_DOWN, P::AREA_DELETE_ALL},
        {P::AREA_QUICK, P::KEY_UP, P::AREA_QUICK},
        {P::AREA_PAGE + 4, P::KEY_RIGHT, 2},
        {P::AREA_PAGE + 10, P::KEY_RIGHT, 6},
        {P::AREA_PAGE + 11, P::KEY_DOWN, P::AREA_TAB + 0},
        {P::AREA_SCROLL_DOWN, P::KEY_DOWN, P::AREA_TAB + 9},
        {P::AREA_DELETE_MODE, P::KEY_LEFT, P::AREA_TAB + 10},
        {P::AREA_TAB + 10, P::KEY_RIGHT, P::AREA_DELETE_MODE},
        {P::AREA_TAB + 9, P::KEY_RIGHT, P::AREA_TAB + 9},
    };
    for (const Case& c : cases) EXPECT_EQ(ISaveLoad::NextArea(c.from, c.key), c.to) << c.from << " " << c.key;
    EXPECT_EQ(CSaveNote::NextArea(-1, CSaveNote::KEY_DOWN), CSaveNote::AREA_YES);
    EXPECT_EQ(CSaveNote::NextArea(CSaveNote::AREA_YES, CSaveNote::KEY_UP), CSaveNote::AREA_CLEAR);
    EXPECT_EQ(CSaveNote::NextArea(CSaveNote::AREA_NO, CSaveNote::KEY_DOWN), CSaveNote::AREA_CHECK);
    EXPECT_EQ(CSaveNote::NextArea(CSaveNote::AREA_CHECK, CSaveNote::KEY_RIGHT), CSaveNote::AREA_CHECK);
    EXPECT_EQ(CSaveNote::NextArea(CSaveNote::AREA_CLEAR, CSaveNote::KEY_DOWN), CSaveNote::AREA_NO);
}

// The save page at its first row: the last saved slot highlighted, a used and an empty
// cell, the slot marks, the date and time of 7 March 2025 14:05:09, the thumbnail, the
// panels, the buttons and the tab of the page; then a hovered cell and the wheel's end.
TEST_F(SaveLoadPageTest, TheSavePageShowsItsCells) {
    Save(1, "");
    Save(0, Sjis(u8"夕暮れ"));
    DrivenPage<CSaveDialog> page;
    ASSERT_EQ(page.CreateParts(), 1);
    std::vector<int> rows;
    page.steps = {
        [&] {
            EXPECT_EQ(page.GetFirstRow(), 0);
            EXPECT_EQ(page.GetHighlighted(), 0u);
            EXPECT_EQ(Back(CellX(0) + 5, CellY(0) + 5), CellColour(1, 0));
            EXPECT_EQ(Back(CellX(1) + 5, CellY(1) + 5), CellColour(0, 0));
            EXPECT_EQ(Back(CellX(2) + 5, CellY(2) + 5), CellColour(2, 0));
            EXPECT_EQ(Marks(0), (std::vector<uint32_t>{MarkColour(0), MarkColour(0), MarkColour(1)}));
            EXPECT_EQ(Marks(1), (std::vector<uint32_t>{MarkColour(0), MarkColour(0), MarkColour(2)}));
            EXPECT_EQ(Marks(7), (std::vector<uint32_t>{MarkColour(0), MarkColour(0), MarkColour(8)}));
            EXPECT_EQ(Small(CellX(0) + 214, CellY(0) + 36, "25/03/07"), SmallText("25/03/07"));
            EXPECT_EQ(Small(CellX(0) + 312, CellY(0) + 36, "14:05:09"), SmallText("14:05:09"));
            // The thumbnail, and the comment's box (black where no glyph lies).
            EXPECT_EQ(Back(CellX(0) + 9, CellY(0) + 10), kCapture);
            EXPECT_EQ(Back(CellX(0) + 198, CellY(0) + 115), kCapture);
            EXPECT_EQ(Back(CellX(0) + 9 + 190, CellY(0) + 10), CellColour(1, 0));
            EXPECT_EQ(Back(CellX(0) + 460, CellY(0) + 117), 0xFF000000u);
            EXPECT_EQ(Back(CellX(2) + 9, CellY(2) + 10), CellColour(2, 0));  // empty: no picture
            // On the save page the automatic panel and page buttons 10 and 11 cannot be used.
            EXPECT_EQ(Back(360, 20), PanelColour(true, 3));
            EXPECT_LT(Back(790, 20) & 0xFF, PanelColour(false, 3) & 0xFF);
            EXPECT_EQ(Front(1170, 160), PageButtonColour(0, 0));
            EXPECT_EQ(Front(1120, 580), PageButtonColour(10, 3));
            EXPECT_EQ(Front(1120, 627), PageButtonColour(11, 3));
            EXPECT_EQ(Front(1230, 30), kOpaque | Part(30, coded_sheet::kUnavailable));  // scroll up at row 0
            EXPECT_EQ(Front(1230, 75), kOpaque | Part(28, coded_sheet::kNormal));       // the thumb at row 0
            EXPECT_EQ(PixelAt(ISystemParts::GetTabSprite(3), 4, 4), TabColour(3, 2));
            EXPECT_EQ(Front(100, 60), 0xFF4A322Eu);  // the save page's cover
            EXPECT_EQ(page.GetStatusText(), "");
            Hover(2, page);
        },
        [&] {
            EXPECT_EQ(page.GetHovered(), 2);
            EXPECT_EQ(Back(CellX(2) + 5, CellY(2) + 5), CellColour(2, 1));
            EXPECT_EQ(page.GetStatusText(), Sjis(u8"03番のデータをセーブします"));
            Hover(-1, page);
            PointAt(5, 5);
            for (int i = 0; i < 60; ++i) page.OnWheel(-1);
            rows.push_back(page.GetFirstRow());
            for (int i = 0; i < 60; ++i) page.OnWheel(1);
            rows.push_back(page.GetFirstRow());
            Press(VK_ESCAPE);
        },
    };
    EXPECT_EQ(page.Run().value, SYSTEM_PAGE_LEAVE);
    EXPECT_EQ(rows, (std::vector<int>{46, 0}));
    EXPECT_TRUE(Messages().empty());
}

// The load page: the quick and automatic slots with their marks, the wheel's end at row
// 56; delete mode dims the automatic slots, which cannot be chosen; a cancel leaves
// delete mode, a second one the page.
TEST_F(SaveLoadPageTest, TheLoadPagesDeleteModeKeepsTheAutomaticSaves) {
    Save(0);
    {
        CSaveDialog saver;
        ASSERT_TRUE(saver.QuickSave(1));
        for (int i = 0; i < 10; ++i) ASSERT_TRUE(saver.AutoSave());
    }
    DrivenPage<CLoadDialog> page;
    ASSERT_EQ(page.CreateParts(), 1);
    bool ended = false;
    page.steps = {
        [&] {
            EXPECT_EQ(Front(100, 60), 0xFF283A58u);  // the load page's cover
            EXPECT_EQ(Back(360, 20), PanelColour(true, 3));
            EXPECT_EQ(Back(790, 20), PanelColour(false, 3));
            PointAt(5, 5);
            for (int i = 0; i < 60; ++i) page.OnWheel(-1);
            EXPECT_EQ(page.GetFirstRow(), 56);
            EXPECT_EQ(Marks(6), (std::vector<uint32_t>{kAutoMark, MarkColour(0), MarkColour(9)}));
            EXPECT_EQ(Marks(7), (std::vector<uint32_t>{kAutoMark, MarkColour(1), MarkColour(0)}));
            Hover(ISaveLoad::AREA_PAGE + 10, page);
        },
        [&] { Click(); },
        [&] {
            EXPECT_EQ(page.GetFirstRow(), 50);
            EXPECT_EQ(Marks(0), (std::vector<uint32_t>{kQuickMark, MarkColour(0), MarkColour(1)}));
            EXPECT_EQ(Back(CellX(0) + 5, CellY(0) + 5), CellColour(0, 0));
            EXPECT_EQ(Back(CellX(1) + 5, CellY(1) + 5), CellColour(2, 0));
            Hover(ISaveLoad::AREA_PAGE + 11, page);
        },
        [&] { Click(); },
        [&] {
            EXPECT_EQ(page.GetFirstRow(), 55);
            Hover(ISaveLoad::AREA_DELETE_MODE, page);
        },
        [&] { Click(); },
        [&] {
            EXPECT_TRUE(page.IsDeleteMode());
            // Used automatic slots are dimmed over their normal background.
            const uint32_t dimmed = Back(CellX(0) + 5, CellY(0) + 5);
            EXPECT_NEAR(static_cast<int>(dimmed >> 16 & 0xFF), (CellColour(0, 0) >> 16 & 0xFF) * 127 / 255, 2);
            EXPECT_NEAR(static_cast<int>(dimmed >> 8 & 0xFF), (CellColour(0, 0) >> 8 & 0xFF) * 127 / 255, 2);
            EXPECT_NE(PixelAt(ISystemParts::GetTabSprite(5), 20, 30), 0u);
            Hover(0, page);
        },
        [&] {
            EXPECT_EQ(page.GetStatusText(), Sjis(u8"オートセーブデータは削除できません"));
            Click();
        },
        [&] {
            EXPECT_TRUE(g_DialogScript.kindsAsked.empty());
            EXPECT_TRUE(page.IsDeleteMode());
            Hover(-1, page);
            PointAt(5, 5);
        },
        [&] {
            EXPECT_EQ(page.GetStatusText(), Sjis(u8"削除するデータを選択してください"));
            Press(VK_ESCAPE);
        },
        [&] {
            EXPECT_FALSE(page.IsDeleteMode());
            EXPECT_EQ(page.GetStatusText(), "");
            ended = true;
            Press(VK_ESCAPE);
        },
    };
    EXPECT_EQ(page.Run().value, SYSTEM_PAGE_LEAVE);
    EXPECT_TRUE(ended);
    CSaveSlotTable table(flags().tempBytes);
    for (unsigned slot : {0u, 100u, 110u, 119u}) EXPECT_TRUE(table.IsUsed(slot)) << slot;
    EXPECT_TRUE(Messages().empty());
}

// Deleting the last numbered save leaves delete mode, and the delete buttons cannot be
// used any more; a thumbnail once read stays for the visit although its file goes.
TEST_F(SaveLoadPageTest, DeletingTheLastSaveLeavesDeleteMode) {
    Save(2, "x");
    g_DialogScript.created = 1;
    g_DialogScript.answer = 0;
    DrivenPage<CSaveDialog> page;
    ASSERT_EQ(page.CreateParts(), 1);
    page.steps = {
        [&] {
            EXPECT_EQ(Back(CellX(2) + 9, CellY(2) + 10), kCapture);
            std::filesystem::remove(dir.File("savedata/thm003"));
            PointAt(5, 5);
            page.OnWheel(-1);
            page.OnWheel(1);
            EXPECT_EQ(Back(CellX(2) + 9, CellY(2) + 10), kCapture);
            Hover(ISaveLoad::AREA_DELETE_MODE, page);
        },
        [&] { Click(); },
        [&] {
            EXPECT_TRUE(page.IsDeleteMode());
            Hover(2, page);
        },
        [&] { Click(); },
        [&] {
            EXPECT_EQ(g_DialogScript.kindsAsked, std::vector<int>{DIALOG_DELETE});
            EXPECT_FALSE(page.IsDeleteMode());
            // The delete-mode and delete-all buttons unavailable (read left of their labels).
            EXPECT_EQ(PixelAt(ISystemParts::GetTabSprite(5), 4, 16), kOpaque | Part(32, coded_sheet::kUnavailable));
            EXPECT_EQ(PixelAt(ISystemParts::GetTabSprite(6), 4, 16), kOpaque | Part(33, coded_sheet::kUnavailable));
            Press(VK_ESCAPE);
        },
    };
    EXPECT_EQ(page.Run().value, SYSTEM_PAGE_LEAVE);
    EXPECT_FALSE(CSaveSlotTable(flags().tempBytes).IsUsed(2));
}

// With the confirmation of saving into an empty slot switched off, choosing the slot
// saves at once without a comment; the slot becomes the highlighted one.
TEST_F(SaveLoadPageTest, ASwitchedOffConfirmationSavesAtOnceWithoutAComment) {
    SetDialogEnabled(0, 0);
    DrivenPage<CSaveDialog> page;
    ASSERT_EQ(page.CreateParts(), 1);
    page.steps = {
        [&] { Hover(3, page); },
        [&] { Click(); },
        [&] {
            EXPECT_EQ(page.GetHighlighted(), 3u);
            EXPECT_EQ(Back(CellX(3) + 5, CellY(3) + 5), CellColour(1, 0));
            Press(VK_ESCAPE);
        },
    };
    page.Run();
    const SAVE_SLOT_HEADER record = CSaveSlotTable(flags().tempBytes).Get(3);
    EXPECT_EQ(record.used, 1);
    EXPECT_EQ(record.GetComment(), "");
    EXPECT_EQ(dir.Read("savedata/thm004").size(), 80560u);
}

class SaveNoteTest : public SaveLoadPageTest {
protected:
    // Text typed through the input method, as one finished composition.
    void Type(const char8_t* utf8) {
        plat::ImeSetComposing(true);
        Send(WM_IME_STARTCOMPOSITION);
        plat::ImeSetResult(reinterpret_cast<const char*>(utf8));
        Send(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTCLAUSE);
        Send(WM_IME_ENDCOMPOSITION);
        plat::ImeSetComposing(false);
    }
    static bool Inked(CSaveNote& note, int x) {
        for (int y = 0; y < 24; ++y)
            for (int dx = 0; dx < 12; ++dx)
                if ((PixelAt(note.GetTextLine(), x + dx, y) >> 24) != 0) return true;
        return false;
    }
};

TEST_F(SaveNoteTest, OverwritingStartsWithTheOldCommentAndTypingIsCutOnACharacter) {
    {
        CSaveNote empty;
        ASSERT_EQ(empty.Create("", 0), 1);
        EXPECT_EQ(empty.GetKind(), 0);
        EXPECT_EQ(PixelAt(empty.GetLayer(), 410, 238), 0xFF1E2B42u);  // the save question
        EXPECT_EQ(empty.GetComment(), "");
    }
    // 31 bytes: "a" and fifteen double-byte characters.
    std::string old = "a";
    for (int i = 0; i < 15; ++i) old += Sjis(u8"あ");
    CSaveNote note;
    ASSERT_EQ(note.Create(old, 1), 1);
    EXPECT_EQ(note.GetKind(), 1);
    EXPECT_EQ(PixelAt(note.GetLayer(), 410, 238), 0xFF222A42u);  // the overwrite question
    EXPECT_EQ(PixelAt(note.GetLayer(), 412, 340), 0xFF242424u);  // the comment field
    EXPECT_EQ(PixelAt(note.GetLayer(), 808, 316), kOpaque | Part(4, coded_sheet::kNormal));  // the clear button
    EXPECT_EQ(note.GetComment(), old);
    EXPECT_TRUE(Inked(note, 0));
    EXPECT_TRUE(Inked(note, 12 * 29));
    note.Enter();
    EXPECT_EQ(note.GetEditRecord().maxLength, 1);
    // A double-byte character does not fit into the last byte.
    Type(u8"い");
    note.Update();
    EXPECT_EQ(note.GetComment(), old);
    // Backspace removes the last character whole: both of its bytes.
    Send(WM_KEYDOWN, VK_BACK);
    plat::PostMessage(hwnd, WM_KEYUP, VK_BACK, 0);
    note.OnBackspaceKey();
    EXPECT_EQ(note.GetComment(), old.substr(0, 29));
    EXPECT_EQ(note.GetEditRecord().maxLength, 3);
    Type(u8"いうえ");
    note.Update();
    EXPECT_EQ(note.GetComment(), old.substr(0, 29) + Sjis(u8"い"));
    EXPECT_EQ(note.GetEditRecord().maxLength, 1);
    Type(u8"b");
    note.Update();
    EXPECT_EQ(note.GetComment().size(), 32u);
    note.Leave();
    EXPECT_FALSE(plat::ImeGetOpenStatus());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(SaveNoteTest, TheCaretBlinksEvery300Milliseconds) {
    plat::test_clock::Enable(5000);
    CSaveNote note;
    ASSERT_EQ(note.Create("ab", 0), 1);
    note.Enter();
    auto caretShown = [&] { return (PixelAt(note.GetTextLine(), 24, 10) >> 24) != 0; };
    std::vector<int> seen;
    for (int t = 0; t < 1200; t += 50) {
        note.Update();
        if (t % 300 == 250) seen.push_back(caretShown() ? 1 : 0);
        plat::test_clock::Advance(50);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 0, 1, 0}));
    note.Leave();
    plat::test_clock::Disable();
}

TEST_F(SaveNoteTest, TheClearButtonEmptiesTheFieldAndASwitchedOffKindMakesNothing) {
    SetDialogEnabled(0, 1);
    CSaveNote off;
    EXPECT_EQ(off.Create("old", 1), 0);
    EXPECT_EQ(off.GetLayer(), nullptr);

    CSaveNote note;
    ASSERT_EQ(note.Create("abc", 0), 1);
    note.Enter();
    note.GetAreaMap().MoveCursorTo(CSaveNote::AREA_CLEAR);
    note.Update();
    EXPECT_EQ(note.GetHovered(), CSaveNote::AREA_CLEAR);
    EXPECT_EQ(PixelAt(note.GetLayer(), 808, 316), kOpaque | Part(4, coded_sheet::kHovered));
    note.Decide();
    EXPECT_EQ(note.GetComment(), "");
    EXPECT_FALSE(Inked(note, 12));
    EXPECT_EQ(note.GetEditRecord().maxLength, 32);
    note.GetAreaMap().MoveCursorTo(CSaveNote::AREA_YES);
    note.Update();
    note.Decide();
    EXPECT_EQ(note.GetResult().value, CSaveNote::ANSWER_YES);
    note.Leave();
}

// While the player composes, the composition is drawn across the text line after the
// comment (on the field's dark ground), and the finished text joins the comment.
TEST_F(SaveNoteTest, TheCompositionIsDrawnInTheFieldAndJoinsTheComment) {
    CSaveNote note;
    ASSERT_EQ(note.Create("ab", 0), 1);
    note.Enter();
    plat::ImeSetComposing(true);
    Send(WM_IME_STARTCOMPOSITION);
    plat::ImeSetComposition(reinterpret_cast<const char*>(u8"かな"), 2, 0);
    Send(WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_COMPCLAUSE | GCS_CURSORPOS | GCS_DELTASTART);
    uint32_t ground = 0;
    PumpScript script(hwnd, {
                                [] {},
                                [&] {
                                    ground = PixelAt(note.GetTextLine(), 24 + 47, 23);
                                    plat::ImeSetResult(reinterpret_cast<const char*>(u8"かな"));
                                    Send(WM_IME_COMPOSITION, 0, GCS_RESULTSTR | GCS_RESULTCLAUSE);
                                    Send(WM_IME_ENDCOMPOSITION);
                                    plat::ImeSetComposing(false);
                                },
                            });
    note.Update();
    EXPECT_EQ(ground, 0xFF242424u);
    EXPECT_EQ(note.GetComment(), "ab" + Sjis(u8"かな"));
    note.Leave();
    EXPECT_TRUE(Messages().empty());
}

