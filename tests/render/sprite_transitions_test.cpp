// Transitions of sprite layers: rule masks from the data archive, cross-fades, the
// wrap-around scroll and the stand-alone fades.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "core/archive_manager.h"
#include "platform/message_box.h"
#include "render/data_archive.h"
#include "render/sprite_layer.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"

namespace {

uint32_t PixelOf(ILayer& layer, int x, int y) { return *reinterpret_cast<uint32_t*>(layer.GetPixel(x, y)); }
uint8_t AlphaOf(ILayer& layer, int x, int y) { return static_cast<uint8_t>(PixelOf(layer, x, y) >> 24); }

// A rule mask of the logical screen (1280 × 720) whose value is the column mod 256.
std::vector<uint8_t> ColumnRule() {
    std::vector<uint8_t> rule(1280 * 720);
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>((i % 1280) % 256);
    return rule;
}

// Rule masks are members of the data archive, in the program folder.
class RuleTest : public testing::Test {
protected:
    void SetUp() override {
        previous = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        Pack("data.arc", {{"01.BIN", ColumnRule()}, {"03.BIN", std::vector<uint8_t>(100, 7)}});
        archive = std::make_unique<CArchiveManager>("data.arc", false, false);
        SetDataArchive(archive.get());
        plat::message_box_recorder::Take();
        sprite.Create(0, 0, 300, 4, -1);
        std::mt19937 random(3);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 300; ++x) *reinterpret_cast<uint32_t*>(sprite.GetPixel(x, y)) = random() | 0x80000000u;
        original = Alphas();
    }
    void TearDown() override {
        SetDataArchive(nullptr);
        std::filesystem::current_path(previous);
    }

    void Pack(const std::string& file, const std::vector<arctool::Member>& members) {
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(arctool::BuildArchive(members, arctool::Packing::Raw, bytes, nullptr));
        dir.Write(file, bytes);
    }

    std::vector<uint8_t> Alphas() {
        std::vector<uint8_t> out;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 300; ++x) out.push_back(AlphaOf(sprite, x, y));
        return out;
    }

    ANIME_COMMAND Rule(int in, int hard) {
        ANIME_COMMAND c;
        c.Flags = ANIME_RULE;
        c.RuleNumber = 1;
        c.RuleIn = in;
        c.HardEdge = hard;
        return c;
    }

    testing_support::TempDir dir;
    std::filesystem::path previous;
    std::unique_ptr<CArchiveManager> archive;
    CSpriteLayer sprite;
    std::vector<uint8_t> original;
};

}  // namespace

TEST_F(RuleTest, OneStepRuleChangesNothingAndRestoresTheAlpha) {
    sprite.SetAlpha(40);
    sprite.StartRuleFade(Rule(1, 0));
    EXPECT_EQ(sprite.GetAlpha(), 255);
    EXPECT_EQ(sprite.IsVisible(), 1);
    EXPECT_EQ(AlphaOf(sprite, 7, 2), 0);  // revealed from nothing
    sprite.OnCommandBegin(ANIME_RULE, 1);
    sprite.OnCommandEnd(ANIME_RULE);
    EXPECT_EQ(Alphas(), original);
}

TEST_F(RuleTest, SoftRuleRevealsThroughTheBandAndALongOneEnds) {
    const int steps = 600;  // an integer band step of 0
    sprite.StartRuleFade(Rule(1, 0));
    sprite.OnCommandBegin(ANIME_RULE, steps);
    for (int i = 1; i < 300; ++i) sprite.OnStep(ANIME_RULE, i, steps);
    // After 299 steps the band reaches 255 (299 × 512 / 599): rule value r shows
    // min(alpha, 255 - r); values at or above the band still show nothing.
    EXPECT_EQ(AlphaOf(sprite, 250, 1), std::min<int>(original[300 + 250], 5));
    EXPECT_EQ(AlphaOf(sprite, 255, 1), 0);
    for (int i = 300; i < steps; ++i) sprite.OnStep(ANIME_RULE, i, steps);
    EXPECT_EQ(Alphas(), original);  // every value has passed through the band
    sprite.OnCommandEnd(ANIME_RULE);
    EXPECT_EQ(Alphas(), original);
}

TEST_F(RuleTest, HardRuleHidesWhatTheBandHasPassed) {
    const int steps = 4;  // band steps of 85
    sprite.StartRuleFade(Rule(0, 1));
    sprite.OnCommandBegin(ANIME_RULE, steps);
    sprite.OnStep(ANIME_RULE, 1, steps);
    EXPECT_EQ(AlphaOf(sprite, 84, 0), 0);
    EXPECT_EQ(AlphaOf(sprite, 85, 0), original[85]);
    sprite.OnStep(ANIME_RULE, 2, steps);
    EXPECT_EQ(AlphaOf(sprite, 169, 0), 0);
    EXPECT_EQ(AlphaOf(sprite, 170, 0), original[170]);
    sprite.OnCommandEnd(ANIME_RULE);
    EXPECT_EQ(Alphas(), original);
}

TEST_F(RuleTest, RulesAreReadOnceAndFailuresKeepThePreviousOne) {
    sprite.LoadRule(1);
    EXPECT_EQ(sprite.GetLoadedRule(), 1);
    // Another archive with another mask 1: the one loaded is not read again.
    Pack("other.arc", {{"01.BIN", std::vector<uint8_t>(1280 * 720, 9)}});
    CArchiveManager other("other.arc", false, false);
    SetDataArchive(&other);
    sprite.LoadRule(1);
    EXPECT_EQ(sprite.GetRuleBytes()[1000], 1000 % 256);
    SetDataArchive(archive.get());
    EXPECT_TRUE(plat::message_box_recorder::Take().empty());
    sprite.LoadRule(2);  // missing: reported, the previous rule stays
    auto boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("02.bin"), std::string::npos);
    EXPECT_EQ(sprite.GetLoadedRule(), 1);
    EXPECT_EQ(sprite.GetRuleBytes()[1000], 1000 % 256);

    // A short mask is filled with 0 up to the logical size.
    sprite.LoadRule(3);
    ASSERT_EQ(sprite.GetRuleBytes().size(), 1280u * 720u);
    EXPECT_EQ(sprite.GetRuleBytes()[99], 7);
    EXPECT_EQ(sprite.GetRuleBytes()[100], 0);
}

TEST(CrossFade, LevelZeroKeepsTheLastStepAndTheEndCopiesTheSource) {
    CSpriteLayer layer, source;
    layer.Create(0, 0, 8, 4, -1);
    source.Create(0, 0, 8, 4, -1);
    layer.FillRect(0, 0, 8, 4, 0xFF000000, 1);
    source.FillRect(0, 0, 8, 4, 0xFFFFFFFF, 1);
    ANIME_COMMAND c;
    c.Flags = ANIME_CROSSFADE;
    c.CrossFadeSource = &source;
    c.CrossFadeFrom = 128;
    c.CrossFadeTo = 0;
    c.CrossFadeRect = {2, 1, 6, 3};
    layer.StartCrossFade(c);
    layer.OnCommandBegin(ANIME_CROSSFADE, 2);
    layer.OnStep(ANIME_CROSSFADE, 1, 2);  // level 64
    EXPECT_EQ(PixelOf(layer, 2, 1), 0xFF404040u);
    EXPECT_EQ(PixelOf(layer, 1, 1), 0xFF000000u);  // outside the rectangle
    layer.OnStep(ANIME_CROSSFADE, 2, 2);  // level 0: as the last step left it
    EXPECT_EQ(PixelOf(layer, 2, 1), 0xFF404040u);
    layer.OnCommandEnd(ANIME_CROSSFADE);
    EXPECT_EQ(PixelOf(layer, 5, 2), 0xFFFFFFFFu);
    EXPECT_EQ(PixelOf(layer, 6, 2), 0xFF000000u);

    // Level 255 makes the rectangle a whole copy of the source.
    layer.FillRect(0, 0, 8, 4, 0xFF000000, 1);
    source.FillRect(0, 0, 8, 4, 0x12345678, 1);
    c.CrossFadeFrom = 0;
    c.CrossFadeTo = 255;
    layer.StartCrossFade(c);
    layer.OnCommandBegin(ANIME_CROSSFADE, 1);
    layer.OnStep(ANIME_CROSSFADE, 1, 1);
    EXPECT_EQ(PixelOf(layer, 3, 2), 0x12345678u);
    EXPECT_EQ(PixelOf(layer, 1, 2), 0xFF000000u);
}

TEST(Scroll, MovesRowsWithWrapAround) {
    CSpriteLayer layer, scratch;
    layer.Create(0, 0, 4, 720, -1);
    scratch.Create(0, 0, 4, 720, -1);
    auto reset = [&] {
        for (int y = 0; y < 720; ++y) layer.FillRect(0, y, 4, 1, 0xFF000000u | y, 1);
    };
    auto row = [&](int y) { return static_cast<int>(PixelOf(layer, 0, y) & 0xFFFF); };
    ANIME_COMMAND c;
    c.Flags = ANIME_SCROLL;
    c.ScrollSprite = &scratch;
    struct CASE {
        int step, firstRow, lastRow;
    } cases[] = {
        {10, 10, 9},      // up: rows 10 … 719 to the top, 0 … 9 to the bottom
        {-10, 710, 709},  // down: the last 10 rows to the top
        {0, 0, 719},
        {730, 10, 9},  // a distance of the height or more wraps by its remainder
        {-1450, 710, 709},
    };
    for (const CASE& k : cases) {
        reset();
        c.ScrollStep = k.step;
        layer.StartScroll(c);
        layer.OnStep(ANIME_SCROLL, 1, 1);
        EXPECT_EQ(row(0), k.firstRow) << k.step;
        EXPECT_EQ(row(719), k.lastRow) << k.step;
        EXPECT_EQ(row(100), (100 + ((k.step % 720) + 720)) % 720) << k.step;
    }
}

// Without a task list nothing would step the fade: it ends at once in its end state.
TEST(StandAloneFade, EndsInTheEndStateWithoutATaskList) {
    CSpriteLayer s;
    s.Create(0, 0, 4, 4, -1);
    s.FadeOut(30);  // hidden: nothing
    EXPECT_EQ(s.IsVisible(), 0);
    EXPECT_EQ(s.GetAlpha(), 255);
    s.FadeIn(0x102030, 30);
    EXPECT_EQ(s.IsVisible(), 1);
    EXPECT_EQ(s.GetAlpha(), 255);
    EXPECT_EQ(PixelOf(s, 3, 3), 0xFF102030u);
    s.FadeIn(0x405060, 30);  // visible: nothing
    EXPECT_EQ(PixelOf(s, 3, 3), 0xFF102030u);
    s.FadeOut(30);
    EXPECT_EQ(s.IsVisible(), 0);
    EXPECT_EQ(s.GetAlpha(), 0);
    EXPECT_EQ(s.GetAnimeCount(), 0);
}
