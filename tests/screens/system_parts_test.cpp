// The system pages' shared frame: made once for every page and freed by the last, its
// sprites and their drawing order, the tab states and the tab pictures from a coded tab
// sheet, the hand-over kinds with what leaves and comes back, and the help text's
// layout. Animations are played without a task list, so they end at once in their end
// state.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/config_accessors.h"
#include "render/dib.h"
#include "render/font_dib.h"
#include "render/sprite_anime.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"
#include "screens/system_parts.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "tests/screens/screens_fixture.h"

namespace {

// The coded tab sheet: the band and the caption, and tab cells from (0, 100) whose
// colour names their column and state.
constexpr uint32_t kBand = 0xFF0000A0;
constexpr uint32_t kCaption = 0xFF00A000;
constexpr int kTabTop = 100;
uint32_t TabColour(int column, int state) {
    return 0xFF000080u | static_cast<uint32_t>(column) << 16 | static_cast<uint32_t>(state) << 8;
}
akbtool::Picture TabSheet() {
    std::vector<akbtool::PaintRect> rects{{0, 0, 1280, 48, kBand}, {0, 48, 512, 24, kCaption}};
    for (int column = 0; column < 9; ++column)
        for (int state = 0; state < 4; ++state)
            rects.push_back({46 * column, kTabTop + 56 * state, 46, 56, TabColour(column, state)});
    return akbtool::PaintRects(1280, kTabTop + 4 * 56, rects);
}
// The background of the sample (sample/pictures/coded/system_base.txt).
constexpr uint32_t kBase = 0xFF1A2232;

class Page : public ISystemParts {
public:
    explicit Page(int page = SYSTEM_PAGE_CONFIG) { m_PageId = page; }
    int CreateParts() { return AddRefParts(); }
    int TabOriginY() const { return m_TabOriginY; }
};

class SystemPartsTest : public ScreensFixture {
protected:
    void Start(bool withBackground = true) {
        std::vector<arctool::Member> layers{Picture("TABS.AKB", TabSheet())};
        if (withBackground) layers.push_back(CodedPicture("system_base", "SYSTEM_BASE.AKB"));
        StartWith({}, layers);
        flags().valueFlags.resize(100);
        Messages();
    }
    // The parts in the order the sprite manager draws them.
    static std::vector<CSprite*> Drawn(const std::vector<CSprite*>& parts) {
        std::vector<CSprite*> drawn;
        for (CSprite* sprite : GetSpriteManager()->GetSprites())
            if (std::find(parts.begin(), parts.end(), sprite) != parts.end()) drawn.push_back(sprite);
        return drawn;
    }
    static std::vector<CSprite*> Frame() {
        std::vector<CSprite*> parts{ISystemParts::GetBackground(), ISystemParts::GetBackLayer(),
                                    ISystemParts::GetTopStrip(), ISystemParts::GetBottomBand()};
        for (int i = 0; i < ISystemParts::TAB_COUNT; ++i) parts.push_back(ISystemParts::GetTabSprite(i));
        parts.push_back(ISystemParts::GetFrontLayer());
        parts.push_back(ISystemParts::GetCaption());
        return parts;
    }
    // The parts that are on screen, by name.
    static std::string Visible() {
        std::string shown;
        auto note = [&](const char* name, CSprite* sprite) {
            if (sprite->IsVisible()) shown += std::string(shown.empty() ? "" : " ") + name;
        };
        note("strip", ISystemParts::GetTopStrip());
        note("band", ISystemParts::GetBottomBand());
        note("background", ISystemParts::GetBackground());
        note("tabs", ISystemParts::GetTabSprite(0));
        note("caption", ISystemParts::GetCaption());
        return shown;
    }
    std::unique_ptr<CSpriteLayer> LoadSheet() {
        std::unique_ptr<CSpriteLayer> sheet(LoadPictureToLayer("tabs.akb", nullptr, 0, -1));
        EXPECT_NE(sheet, nullptr);
        return sheet;
    }
};

}  // namespace

TEST_F(SystemPartsTest, TheFirstPageMakesTheFrameForAllAndTheLastFreesIt) {
    Start();
    auto first = std::make_unique<Page>();
    auto second = std::make_unique<Page>(SYSTEM_PAGE_SOUND);
    ASSERT_EQ(first->CreateParts(), 1);
    const std::vector<CSprite*> made = Frame();
    for (CSprite* sprite : made) ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(second->CreateParts(), 1);
    EXPECT_EQ(second->CreateParts(), 1);  // a page holds once
    EXPECT_EQ(Frame(), made);             // nothing new was built
    EXPECT_EQ(ISystemParts::GetUseCount(), 2);

    // Priority 100 keeps the order of creation; the front layer and the caption follow.
    EXPECT_EQ(Drawn(made), made);
    EXPECT_EQ(ISystemParts::GetBackground()->GetPriority(), 100);
    EXPECT_EQ(ISystemParts::GetFrontLayer()->GetPriority(), 101);
    EXPECT_EQ(ISystemParts::GetCaption()->GetPriority(), 102);
    for (CSprite* sprite : made) EXPECT_EQ(sprite->IsVisible(), 0);
    EXPECT_EQ(PixelAt(ISystemParts::GetBackground(), 640, 360), kBase);
    EXPECT_EQ(PixelAt(ISystemParts::GetTopStrip(), 19, 10), 0xFF000000u);
    EXPECT_EQ(ISystemParts::GetTopStrip()->GetScale().x, 65.0f);
    EXPECT_EQ(ISystemParts::GetBottomBand()->GetPosition().y, 672);
    EXPECT_EQ(ISystemParts::GetCaption()->GetPosition().x, 354);
    EXPECT_EQ(ISystemParts::GetCaption()->GetPosition().y, 691);
    for (int tab : {0, 1, 2, 3, 4, 7, 8, 9}) {
        EXPECT_EQ(ISystemParts::GetTabSprite(tab)->GetPosition().x, ISystemParts::TabX(tab)) << tab;
        EXPECT_EQ(ISystemParts::GetTabSprite(tab)->GetPosition().y, 663) << tab;
    }
    EXPECT_EQ(ISystemParts::TabX(0), 44);
    EXPECT_EQ(ISystemParts::TabX(9), 1191);
    EXPECT_NE(ISystemParts::GetHelpFont(), nullptr);

    first.reset();
    EXPECT_EQ(ISystemParts::GetUseCount(), 1);
    EXPECT_EQ(ISystemParts::GetBackground(), made[0]);
    second.reset();
    EXPECT_EQ(ISystemParts::GetBackground(), nullptr);
    EXPECT_EQ(ISystemParts::GetUseCount(), 0);
    EXPECT_TRUE(Drawn(made).empty());
    EXPECT_TRUE(Messages().empty());
}

// A frame that cannot be made leaves nothing, and the page that failed takes nothing
// from a later page's hold when it goes.
TEST_F(SystemPartsTest, AFrameThatCannotBeMadeLeavesNothingHeld) {
    Start(false);
    auto failed = std::make_unique<Page>();
    EXPECT_EQ(failed->CreateParts(), 0);
    EXPECT_EQ(ISystemParts::GetUseCount(), 0);
    EXPECT_EQ(ISystemParts::GetFrontLayer(), nullptr);
    EXPECT_EQ(Messages().size(), 1u);
    failed.reset();
    EXPECT_EQ(ISystemParts::GetUseCount(), 0);
}

TEST_F(SystemPartsTest, TabStatesFollowTheFlagsTheStatusWordAndTheBacklog) {
    Start();
    Page page;
    CHistoryBuffer* history = vm().GetHistory();
    history->Create(2);
    struct Case {
        const char* name;
        int flag69, flag70, flag53;
        bool titleAllowed;
        bool backlog;
        int page;
        std::vector<int> states;  // tabs 0, 1, 2, 3, 4, 7, 8, 9
    } cases[] = {
        {"all usable", 0, 0, 1, true, true, 0, {2, 0, 0, 0, 0, 0, 0, 0}},
        {"replay mode", 1, 0, 1, true, true, 0, {2, 0, 0, 3, 3, 0, 0, 0}},
        {"no saving", 0, 7, 1, true, true, 1, {0, 2, 0, 3, 3, 0, 0, 0}},
        {"no save yet", 0, 0, 0, true, true, 0, {2, 0, 0, 0, 3, 0, 0, 0}},
        {"no return to the title", 0, 0, 1, false, true, 0, {2, 0, 3, 3, 0, 0, 3, 0}},
        {"empty backlog", 0, 0, 1, true, false, 0, {2, 0, 3, 0, 0, 0, 0, 0}},
        {"on the backlog", 0, 0, 1, true, true, 2, {0, 0, 2, 0, 0, 0, 0, 0}},
        {"on the save page", 0, 0, 1, true, true, 3, {0, 0, 0, 2, 0, 0, 0, 0}},
        {"on the load page", 0, 0, 1, true, true, 4, {0, 0, 0, 0, 2, 0, 0, 0}},
        {"on the load page, none to load", 0, 0, 0, true, true, 4, {0, 0, 0, 0, 3, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flags().valueFlags[69] = SCRIPT_VALUE::Integer(c.flag69);
        flags().valueFlags[70] = SCRIPT_VALUE::Integer(c.flag70);
        flags().valueFlags[53] = SCRIPT_VALUE::Integer(c.flag53);
        if (c.titleAllowed)
            doc->SetStatusBits(STATUS_RETURN_TITLE);
        else
            doc->ClearStatusBits(STATUS_RETURN_TITLE);
        history->Reset();
        if (c.backlog) {
            history->Advance();
            history->GetCurrentEntry()->recordedCode.Append(1);
        }
        page.SetPageId(c.page);
        std::vector<int> states;
        for (int tab : {0, 1, 2, 3, 4, 7, 8, 9}) {
            states.push_back(page.GetTabState(tab));
            EXPECT_EQ(page.GetTabState(15 * 256 + tab), states.back()) << tab;  // the area id's low byte
        }
        EXPECT_EQ(states, c.states);
    }
}

TEST_F(SystemPartsTest, TabsAndTheBandAreDrawnFromTheSheet) {
    Start();
    Page page(SYSTEM_PAGE_SOUND);
    ASSERT_EQ(page.CreateParts(), 1);
    std::unique_ptr<CSpriteLayer> sheet = LoadSheet();
    page.SetTitleBand(sheet.get(), 0, kTabTop, 0, 0, 0, 48);
    EXPECT_EQ(PixelAt(ISystemParts::GetBottomBand(), 1279, 47), kBand);
    EXPECT_EQ(PixelAt(ISystemParts::GetCaption(), 511, 23), kCaption);

    auto tab = [](int i) { return PixelAt(ISystemParts::GetTabSprite(i), 45, 55); };
    page.DrawTab(8, 1);  // the title tab is column 6
    EXPECT_EQ(tab(8), TabColour(6, 1));
    page.DrawTab(15 * 256 + 9, 3);
    EXPECT_EQ(tab(9), TabColour(8, 3));
    page.DrawTab(14 * 256 + 9, 0);  // not a tab's area
    page.DrawTab(9, 4);             // no such state
    EXPECT_EQ(tab(9), TabColour(8, 3));
    const uint32_t untouched = tab(5);
    page.DrawTab(5, 0);
    EXPECT_EQ(tab(5), untouched);

    // A page asks for normal or hovered; the tab's own state wins when it has one.
    doc->ClearStatusBits(STATUS_RETURN_TITLE);
    page.ShowTab(8, ISystemParts::TAB_HOVERED);
    EXPECT_EQ(tab(8), TabColour(6, 3));
    page.ShowTab(1, ISystemParts::TAB_HOVERED);
    EXPECT_EQ(tab(1), TabColour(1, 2));
    page.ShowTab(0, ISystemParts::TAB_HOVERED);
    EXPECT_EQ(tab(0), TabColour(0, 1));
}

TEST_F(SystemPartsTest, HandOverKindsByPageAndTab) {
    Start();
    struct Case {
        int page;
        std::vector<int> kinds;  // leaving by tabs 0, 1, 2, 3, 4, 7, 8, 9
    } withBacklogMode[] = {
        {0, {1, 1, 2, 2, 2, 0, 0, 0}},
        {1, {1, 1, 2, 2, 2, 0, 0, 0}},
        {2, {2, 2, 0, 2, 2, 0, 0, 0}},
        {3, {2, 2, 2, 1, 1, 0, 0, 0}},
        {4, {2, 2, 2, 1, 1, 0, 0, 0}},
    };
    auto kinds = [](int page) {
        std::vector<int> out;
        for (int tab : {0, 1, 2, 3, 4, 7, 8, 9}) out.push_back(ISystemParts::HandOverKind(page, tab));
        return out;
    };
    SetConfigInt("/Config/BackLogMode", 100);
    for (const Case& c : withBacklogMode) EXPECT_EQ(kinds(c.page), c.kinds) << c.page;
    // Otherwise the backlog tab takes everything from the configuration page, all but
    // the strip and the band from the others.
    SetConfigInt("/Config/BackLogMode", 0);
    EXPECT_EQ(ISystemParts::HandOverKind(0, 2), 0);
    EXPECT_EQ(ISystemParts::HandOverKind(1, 2), 3);
    EXPECT_EQ(ISystemParts::HandOverKind(3, 2), 3);
    EXPECT_EQ(ISystemParts::HandOverKind(4, 2), 3);

    // Clicks: the page's own tab and a tab not available do nothing; back leaves.
    Page page(SYSTEM_PAGE_SAVE);
    doc->SetStatusBits(STATUS_RETURN_TITLE);
    flags().valueFlags[53] = SCRIPT_VALUE::Integer(1);
    page.SetHandOver(9);
    EXPECT_EQ(page.DecideTab(15 * 256 + 3), 0);
    EXPECT_EQ(page.DecideTab(2), 0);  // the backlog is empty
    EXPECT_EQ(page.GetHandOver(), 9);
    EXPECT_EQ(page.DecideTab(7), 1);
    EXPECT_EQ(page.GetResult().value, SYSTEM_PAGE_LEAVE);
    EXPECT_EQ(page.GetHandOver(), 0);
    EXPECT_EQ(page.DecideTab(4), 1);
    EXPECT_EQ(page.GetResult().value, SYSTEM_PAGE_LOAD);
    EXPECT_EQ(page.GetHandOver(), 1);
}

// What a hand-over takes away (played out at once) and what the next page's entry then
// brings back.
TEST_F(SystemPartsTest, FadesFollowTheHandOverKind) {
    Start();
    Page page;
    ASSERT_EQ(page.CreateParts(), 1);
    const std::string all = "strip band background tabs caption";
    {
        CSpriteAnime anime;
        page.FadeInParts(anime);
        EXPECT_EQ(anime.GetSprites().size(), 12u);  // strip, band, background, eight tabs, caption
        anime.PlayAndWait();
    }
    EXPECT_EQ(Visible(), all);
    EXPECT_EQ(ISystemParts::GetTabSprite(9)->GetPosition().y, 663);
    EXPECT_EQ(ISystemParts::GetBottomBand()->GetPosition().y, 672);
    EXPECT_EQ(ISystemParts::GetBackground()->GetAlpha(), 255);

    struct Case {
        int kind;
        const char* left;     // what stays on screen after the exit
        size_t broughtBack;   // sprites the next entry animates
    } cases[] = {
        {1, "strip band background tabs caption", 0},
        {2, "strip band background", 9},
        {3, "strip band", 10},
        {0, "", 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        page.SetHandOver(c.kind);
        {
            CSpriteAnime anime;
            page.FadeOutParts(anime);
            anime.PlayAndWait();
        }
        EXPECT_EQ(Visible(), c.left);
        CSpriteAnime anime;
        page.FadeInParts(anime);
        EXPECT_EQ(anime.GetSprites().size(), c.broughtBack);
        anime.PlayAndWait();
        EXPECT_EQ(Visible(), all);
    }

    // The close: hand-over 0 hides the whole frame at once; any other kind leaves it.
    page.SetHandOver(2);
    page.CloseAnimation();
    EXPECT_EQ(Visible(), all);
    page.SetHandOver(0);
    page.CloseAnimation();
    EXPECT_EQ(Visible(), "");
}

TEST_F(SystemPartsTest, HelpTextIsAlignedToTheBottomOfItsBox) {
    Start();
    Page page;
    ASSERT_EQ(page.CreateParts(), 1);
    CDIB target;
    target.Create(400, 200);
    // Which 20-pixel rows of the box (0, 0)-(200, 60) have something drawn.
    auto rows = [&](const std::string& text, int size = 20, int right = 200) {
        target.Clear();
        page.DrawHelpText(text, &target, 0xFFFFFFFF, size, 0, 0, right, 60);
        std::string drawn;
        for (int row = 0; row < 3; ++row) {
            bool any = false;
            for (int y = row * 20; y < row * 20 + 20 && !any; ++y)
                for (int x = 0; x < 400 && !any; ++x) any = PixelAt(&target, x, y) >> 24 != 0;
            drawn += any ? '#' : '.';
        }
        return drawn;
    };
    EXPECT_EQ(rows("AB\nCD"), ".##");                  // two lines in three rows
    EXPECT_EQ(rows(std::string(70, 'A')), "###");      // four lines: from the top
    EXPECT_EQ(rows(std::string(20, 'A')), "..#");      // 20 half cells fill one line
    EXPECT_EQ(rows("\x82\xa0\x82\xa0"), "..#");        // two double-byte characters
    EXPECT_EQ(rows(""), "...");
    EXPECT_EQ(rows("AB", 1), "...");                   // below size 2
    EXPECT_EQ(rows("AB", 20, 9), "...");               // narrower than half a cell
    // A double-byte character that would not fit goes whole to the next line; a lead
    // byte without its second byte is not drawn.
    EXPECT_EQ(rows("AA\x82\xa0", 20, 30), ".##");
    EXPECT_EQ(rows("A\x82"), rows("A"));
    // Below the layer's bottom nothing is drawn, and nothing breaks.
    page.DrawHelpText("AB\nCD", &target, 0xFFFFFFFF, 20, 0, 190, 200, 400);
}

// A two-byte character is drawn whole, as the font draws it, and the next one follows a
// full cell further; a one-byte character takes half a cell.
TEST_F(SystemPartsTest, HelpTextDrawsDoubleByteCharactersWhole) {
    Start();
    Page page;
    ASSERT_EQ(page.CreateParts(), 1);
    const std::string a = "\x82\xa0", i = "\x82\xa2", x = "X";  // "あ", "い", "X"
    CDIB drawn, expected;
    drawn.Create(200, 20);
    expected.Create(200, 20);
    drawn.Clear();
    expected.Clear();
    page.DrawHelpText(a + i + x + a, &drawn, 0xFFFFFFFF, 20, 0, 0, 200, 20);
    CFontDIB* font = ISystemParts::GetHelpFont();
    ASSERT_NE(font, nullptr);
    const auto flags = static_cast<uint32_t>(doc->GetSystemInt(SV_TEXT_FLAGS));
    int pen = 0;
    for (const std::string& character : {a, i, x, a}) {
        font->DrawChar(character.c_str(), pen, 0, 0xFFFFFFFF, 0, &expected, flags);
        pen += character.size() == 2 ? 20 : 10;
    }
    int differing = 0, inked = 0;
    for (int y = 0; y < 20; ++y)
        for (int px = 0; px < 200; ++px) {
            differing += PixelAt(&drawn, px, y) != PixelAt(&expected, px, y);
            inked += PixelAt(&expected, px, y) >> 24 != 0;
        }
    EXPECT_GT(inked, 0);  // the font has the characters
    EXPECT_EQ(differing, 0);
}

TEST_F(SystemPartsTest, PicturesLoadIntoAGivenSpriteOrANewOne) {
    Start();
    std::unique_ptr<CSpriteLayer> made(LoadPictureToLayer("system_base.akb", nullptr, 2, 50));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetLayerKind(), 2);
    EXPECT_EQ(made->GetPriority(), 50);
    EXPECT_EQ(PixelAt(made.get(), 1279, 719), kBase);
    EXPECT_EQ(LoadPictureToLayer("tabs.akb", made.get(), 0, 7), made.get());
    EXPECT_EQ(PixelAt(made.get(), 0, 0), kBand);
    EXPECT_EQ(PixelAt(made.get(), 1279, 719), kBase);  // beyond the picture, as it was
    EXPECT_EQ(made->GetPriority(), 50);
    EXPECT_TRUE(Messages().empty());

    EXPECT_EQ(LoadPictureToLayer("missing.akb", made.get(), 2, 7), nullptr);
    EXPECT_EQ(PixelAt(made.get(), 0, 0), kBand);
    EXPECT_EQ(LoadPictureToLayer("missing.akb", nullptr, 2, 7), nullptr);
    EXPECT_EQ(Messages().size(), 2u);
}
