// The title's buttons: how one rises from below the screen and bounces onto its line;
// and the title as a screen over the sample's sheet and area files: which rows the save
// and extras flags grey, what the keys and clicks do on them, the extras page and its
// results.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "screens/title.h"
#include "script/flag_set.h"
#include "tests/screens/screens_fixture.h"
#include "tests/support/coded_sheet.h"

TEST(TitleMotion, AButtonRisesBouncesTwiceAndRestsOnItsLineAfter41Ticks) {
    struct Step {
        int tick;
        float y;
        bool active;
    };
    // y by tick: the top of the rise at tick 16, the first impact at 26, the last at 41.
    const Step steps[] = {{1, 704.98f, true},  {16, 597.28f, true}, {17, 597.94f, true}, {28, 652.75f, true},
                          {32, 645.55f, true}, {37, 657.0f, true},  {40, 656.03f, true}, {41, 657.0f, false}};
    TITLE_BUTTON_MOTION motion{-16, 720, 0, 1, 657};
    int tick = 0;
    for (const Step& step : steps) {
        while (tick < step.tick) CTitle::StepMotion(motion, 3), ++tick;
        EXPECT_NEAR(motion.y, step.y, 0.01) << "tick " << tick;
        EXPECT_EQ(motion.active != 0, step.active) << "tick " << tick;
    }
    // At rest it waits its place on the page (100 ms apart from the left) before it moves
    // again; the extras page's buttons count from their own first.
    EXPECT_EQ(motion.delay, 300u);
    TITLE_BUTTON_MOTION extras{-16, 720, 0, 1, 657};
    for (int i = 0; i < 41; ++i) CTitle::StepMotion(extras, 8);
    EXPECT_EQ(extras.delay, 200u);
}

namespace {

// The sample's coded sheet: button b in row r is part b in state r, read inside its left
// edge, clear of its label.
uint32_t ButtonColour(int b, int row) { return 0xFF000000u | coded_sheet::Part(b, row); }

// A title driven by steps, which a step may end.
class DrivenTitle : public Driven<CTitle> {
public:
    void Stop() { m_Running = 0; }
};

class TitleScreenTest : public ScreensFixture {
protected:
    void SetUp() override {
        ScreensFixture::SetUp();
        StartWith({SampleAreas("title", "TITLE.AREA"), SampleAreas("title2", "TITLE2.AREA")},
                  {CodedPicture("title_p", "TITLE_P.AKB")});
        CSpriteLayer* sheet = doc->GetLayerArchive()->LoadSprite("TITLE_P.AKB", nullptr, 0, -1, nullptr, 0, 0, 0);
        ASSERT_NE(sheet, nullptr);
        doc->AddSpriteLayer(5, sheet);
        if (flags().valueFlags.size() < 100) flags().valueFlags.resize(100);
        if (flags().byteFlags.size() < 4000) flags().byteFlags.resize(4000);
        plat::SetCursorPos(5, 5);  // on no button
        Messages();
    }
    void SetFlags(int continueSlot, int save, uint8_t gallery, uint8_t scenes, uint8_t music) {
        flags().valueFlags[56].value = continueSlot;
        flags().valueFlags[53].value = save;
        flags().byteFlags[3002] = gallery;
        flags().byteFlags[3003] = scenes;
        flags().byteFlags[3004] = music;
    }
    // The row button b's sprite shows, or -1 when it shows none of them.
    static int RowOf(CTitle& title, int b) {
        CSpriteLayer* button = title.GetButton(b);
        if (!button) return -1;
        const uint32_t pixel = PixelAt(button, 2, CTitle::kButtonHeight / 2);
        for (int row = 0; row < 4; ++row)
            if (pixel == ButtonColour(b, row)) return row;
        return -1;
    }
    // Runs the title from a page with these steps; its result value.
    static int RunTitle(DrivenTitle& title, int page) {
        EXPECT_EQ(title.CreateParts(), 1);
        return title.RunPage(page).value;
    }
    int SystemPage() { return doc->GetSystemInt(2); }
};

}  // namespace

TEST_F(TitleScreenTest, TheSaveAndExtrasFlagsGreyTheirButtons) {
    struct Case {
        const char* name;
        int continueSlot, save;
        uint8_t gallery, scenes, music;
        int rows[5];  // continue, load, gallery, scenes, music
    } cases[] = {
        {"nothing yet", 0, 0, 0, 0, 0, {3, 3, 3, 3, 3}},
        {"a continue slot", 1, 0, 0, 0, 0, {0, 3, 3, 3, 3}},
        {"a save", 0, 1, 0, 0, 0, {3, 0, 3, 3, 3}},
        {"any value but 0 offers", -1, 7, 0, 0, 0, {0, 0, 3, 3, 3}},
        {"the gallery", 0, 0, 1, 0, 0, {3, 3, 0, 3, 3}},
        {"the scenes", 0, 0, 0, 1, 0, {3, 3, 3, 0, 3}},
        {"the music", 0, 0, 0, 0, 255, {3, 3, 3, 3, 0}},
        {"everything", 1, 1, 1, 1, 1, {0, 0, 0, 0, 0}},
    };
    const int gated[5] = {1, 2, 6, 7, 8};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFlags(c.continueSlot, c.save, c.gallery, c.scenes, c.music);
        int rows[10] = {};
        for (int page : {0, 1}) {
            DrivenTitle title;
            title.steps = {[&] {
                for (int b = page ? 6 : 0; b < (page ? 10 : 6); ++b) rows[b] = RowOf(title, b);
                title.Stop();
            }};
            RunTitle(title, page);
        }
        for (int i = 0; i < 5; ++i) EXPECT_EQ(rows[gated[i]], c.rows[i]) << "button " << gated[i];
        // Start, configuration, extras, quit and back are always offered.
        for (int b : {0, 3, 4, 5, 9}) EXPECT_EQ(rows[b], 0) << "button " << b;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TitleScreenTest, ArrowKeysWalkTheMainRowAndAGreyedButtonIgnoresDecide) {
    SetFlags(0, 0, 0, 0, 0);
    DrivenTitle title;
    std::vector<int> hovered;
    int continueRow = -1;
    auto note = [&] { hovered.push_back(title.GetHovered()); };
    title.steps = {
        [&] { Press(VK_UP); },  // from nowhere: start
        [&] { note(), Press(VK_RIGHT); },
        [&] { note(), continueRow = RowOf(title, 1), Press(VK_RETURN); },  // greyed continue
        [&] { note(), Click(); },
        [&] { note(), Press(VK_RIGHT); },
    };
    for (int i = 0; i < 4; ++i) title.steps.push_back([&] { note(), Press(VK_RIGHT); });
    for (int i = 0; i < 6; ++i) title.steps.push_back([&] { note(), Press(VK_LEFT); });
    title.steps.push_back([&] { note(), title.Stop(); });
    RunTitle(title, 0);
    EXPECT_EQ(hovered, (std::vector<int>{0, 1, 1, 1, 2, 3, 4, 5, 5, 4, 3, 2, 1, 0, 0}));
    EXPECT_EQ(continueRow, 3) << "greyed also under the pointer";
    // Nothing was tried for the greyed continue (a load would have said there is no slot).
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(SystemPage(), 0);
}

TEST_F(TitleScreenTest, TheExtrasPageOpensGreyedAndCancelGoesBackToTheMainPage) {
    SetFlags(0, 0, 0, 0, 0);
    DrivenTitle title;
    int openedOn = -1, galleryHovered = -1, afterRight = -1, afterClick = -1, afterCancel = -1, afterSecond = -1;
    title.steps = {
        [&] { openedOn = title.GetPage(), title.GetAreaMap().MoveCursorTo(CTitle::AREA_GALLERY); },
        [&] { galleryHovered = title.GetHovered(), Press(VK_RIGHT); },  // the pointer stays
        [&] { afterRight = title.GetHovered(), Click(); },              // greyed: nothing
        [&] { afterClick = title.GetPage(), Press(VK_ESCAPE); },
        [&] { afterCancel = title.GetPage(), Press(VK_ESCAPE); },  // on the main page it only waits
        [&] { afterSecond = title.GetPage(), title.Stop(); },
    };
    EXPECT_EQ(RunTitle(title, 1), 0);
    EXPECT_EQ(openedOn, 1);
    EXPECT_EQ(galleryHovered, CTitle::AREA_GALLERY);
    EXPECT_EQ(afterRight, CTitle::AREA_GALLERY);
    EXPECT_EQ(afterClick, 1);
    EXPECT_EQ(afterCancel, 0);
    EXPECT_EQ(afterSecond, 0);
    EXPECT_EQ(SystemPage(), 0);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(TitleScreenTest, AnOpenExtraEndsTheRunWithItsResult) {
    const struct {
        int area, result;
    } extras[] = {{CTitle::AREA_GALLERY, CTitle::RESULT_GALLERY},
                  {CTitle::AREA_SCENES, CTitle::RESULT_SCENES},
                  {CTitle::AREA_MUSIC, CTitle::RESULT_MUSIC}};
    for (const auto& e : extras) {
        SCOPED_TRACE(e.area);
        const int open = e.area - CTitle::AREA_GALLERY;
        SetFlags(0, 0, open == 0, open == 1, open == 2);
        DrivenTitle title;
        title.steps = {[&] { title.GetAreaMap().MoveCursorTo(e.area); }, [&] { Click(); }};
        EXPECT_EQ(RunTitle(title, 1), e.result);
        EXPECT_EQ(SystemPage(), 1);
    }
    EXPECT_TRUE(Messages().empty());
}
