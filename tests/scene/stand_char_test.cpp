// The standing characters: places and the size rule, queued changes and their flush,
// cross-fades of pictures and faces, slides, shakes, hops, moves, replacing, extras and
// the priority sort, over a running document with pictures on 2048-wide canvases.
#include <gtest/gtest.h>

#include <climits>
#include <mutex>
#include <tuple>

#include "render/sprite_anime.h"
#include "tests/scene/point_compare.h"
#include "tests/scene/stand_char_fixture.h"

using namespace stand_char_test;

namespace {

constexpr int X0 = -384;  // (1280 - 2048) / 2
// The stored colours of A_ONE, A_TWO, A_FACE1 and A_FACE2 in the fixture's picture table. The
// tests tell by these which picture reached a layer, so a colour changed there must be changed
// here too.
constexpr uint32_t kRed = 0xFFC00000u, kBlue = 0xFF0000C0u, kYellow = 0xFFFFFF00u, kCyan = 0xFF00FFFFu;

class StandCharTest : public StandCharFixture {};

}  // namespace

TEST(StandCharRules, SizeClassSizeRuleAndPlaces) {
    // The class comes from the first character alone: lowercase a to e give 0 to 4. Uppercase,
    // other letters, an empty name and a non-ASCII lead byte all give -1.
    for (const auto& [name, sizeClass] : std::vector<std::pair<std::string, int>>{
             {"a01", 0}, {"b", 1}, {"c_x", 2}, {"d", 3}, {"e", 4}, {"f", -1}, {"A01", -1}, {"", -1}, {"\x82\xa0", -1}})
        EXPECT_EQ(GetSizeClass(name), sizeClass) << name;
    // zoom percent, size class, y
    for (const auto& [percent, sizeClass, y] : std::vector<std::tuple<int, int, int>>{
             {100, 2, -250}, {100, 0, -180}, {50, 1, 0}, {100, 1, -180}, {100, 3, -250}, {50, 4, -75},
             {80, 0, -124}, {100, -1, -120}, {INT_MAX, 0, -1000000000}, {INT_MIN, 2, 1000000000}})
        EXPECT_EQ(ApplySizeRule(sizeClass, static_cast<float>(percent) / 100.0f, -120), y) << percent << " " << sizeClass;
    // Places 2 and 3 share an x and differ only in order. The order feeds the starting priority:
    // with order 3, place 0 starts at 8, and with order 2, place 1 starts at 7.
    const int xs[4] = {0, -400, 400, 400}, orders[4] = {3, 2, 1, 0};
    for (int p = 0; p < 4; ++p) {
        ASSERT_NE(GetStandPosition(p), nullptr);
        EXPECT_EQ(GetStandPosition(p)->x, xs[p]);
        EXPECT_EQ(GetStandPosition(p)->order, orders[p]);
        EXPECT_EQ(GetStandPosition(p)->y, -120);
    }
    EXPECT_EQ(GetStandPosition(-1), nullptr);
    EXPECT_EQ(GetStandPosition(4), nullptr);
}

TEST(StandCharRules, LargerCharactersRiseOverSmallerOnesAndTiesKeepTheirOrder) {
    struct Case {
        const char* what;
        // An entry's second number is the zoom in percent and its third the priority p, the one
        // value compared afterwards. Entries are matched by index, so the sort must leave them in
        // their slots and rewrite only p.
        STAND_PRIORITY_ENTRY in[4];
        int out[4];
    };
    // Marks a place with nobody in it. Its p must still be -1 after the sort, also when it lies
    // between two occupied places.
    const STAND_PRIORITY_ENTRY e{-1, -1, -1};
    // In "reversed sizes" the 60 % figure keeps 8, the 80 % one has to pass it and gets 9, and the
    // 100 % one gets 10. In "the smallest holds the top" the three 100 % figures rise above 8 as a
    // group and keep their order among themselves: 5, 6, 7 become 9, 10, 11.
    const Case cases[] = {
        {"equal zooms keep 7 and 8", {{0, 100, 8}, {1, 100, 7}, e, e}, {8, 7, -1, -1}},
        {"100 % over 80 %", {{0, 80, 8}, e, {2, 100, 6}, e}, {8, -1, 9, -1}},
        {"the last of a full tie still rises", {{0, 100, 7}, {1, 100, 7}, e, e}, {7, 8, -1, -1}},
        {"already in order", {{0, 100, 8}, {1, 80, 7}, {2, 60, 6}, e}, {8, 7, 6, -1}},
        {"reversed sizes", {{0, 60, 8}, {1, 80, 7}, {2, 100, 6}, e}, {8, 9, 10, -1}},
        {"four of one size", {{0, 100, 8}, {1, 100, 7}, {2, 100, 6}, {3, 100, 5}}, {8, 7, 6, 5}},
        {"the smallest holds the top", {{0, 50, 8}, {1, 100, 7}, {2, 100, 6}, {3, 100, 5}}, {8, 11, 10, 9}},
        {"no one", {e, e, e, e}, {-1, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        // The sort works in place, so it gets a copy and the case table stays constant.
        STAND_PRIORITY_ENTRY entries[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
        SortStandPriorities(entries);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(entries[i].p, c.out[i]) << c.what << ", entry " << i;
    }
}

TEST_F(StandCharTest, CharactersStandAtTheirPlacesAtTheirSizeAfterTheFlush) {
    // The four names cover different size rules: c is class 2, a class 0, b class 1, and x has no
    // class and so keeps the table's y of -120.
    chars->Show("c_one.akb", 0, 100, 8, 255);
    chars->Show("a_one.akb", 1, 100, 8, 255);
    chars->Show("b_one.akb", 2, 50, 8, 200);
    chars->Show("x_one.akb", 3, 100, 8, 255);
    chars->Show("a_one.akb", 4, 100, 8, 255);   // no such place
    chars->Show("a_one.akb", -1, 100, 8, 255);  // nor this
    // The two calls with a bad place added nothing, not even an entry without a body.
    ASSERT_EQ(chars->GetCharacters().size(), 4u);
    // Nothing shows before the flush.
    for (int p = 0; p < 4; ++p) EXPECT_EQ(Body(p)->IsVisible(), 0) << p;
    chars->Flush();
    // x is X0 plus the place's own offset; y is the size rule's result for the picture's class and
    // zoom. For b at 50 % that is 180 - 180 = 0.
    const plat::Point places[4] = {{X0, -250}, {X0 - 400, -180}, {X0 + 400, 0}, {X0 + 400, -120}};
    const float zooms[4] = {1.0f, 1.0f, 0.5f, 1.0f};
    const int alphas[4] = {255, 255, 200, 255};
    for (int p = 0; p < 4; ++p) {
        CSpriteTexture* body = Body(p);
        ASSERT_NE(body, nullptr) << p;
        EXPECT_EQ(body->IsVisible(), 1) << p;
        EXPECT_EQ(body->GetAlpha(), alphas[p]) << p;
        EXPECT_EQ(body->GetPosition(), places[p]) << p;
        EXPECT_EQ(body->GetScale().x, zooms[p]) << p;
        // 1024 is half the canvas width, so a zoom leaves the figure centred on its place, and a
        // centre y of 0 keeps the canvas's top edge where the position puts it.
        EXPECT_EQ(body->GetScaleCenter().x, 1024.0f) << p;
        EXPECT_EQ(body->GetScaleCenter().y, 0.0f) << p;
    }
    // Moving to a place that does not exist does nothing.
    chars->MoveToPosition(1, 7, 4);
    EXPECT_EQ(Body(1)->GetAnimeCount(), 0);
    EXPECT_EQ(chars->Find(1)->position, 1);
    EXPECT_TRUE(Messages().empty());
}

// Show has to play the old character's fade-out to its end before it returns, and queue only the
// new one's fade-in for Flush. A driver ticks the animation set meanwhile, and what it saw is
// split into the time during Show and the time during Flush.
TEST_F(StandCharTest, AnotherSizeClassAtOnePlaceFadesTheFirstOutCompletelyBeforeTheSecondFadesIn) {
    constexpr uint32_t kGreen = 0xFF00C000u;  // the "b" picture
    chars->Show("a_one.akb", 0, 100, 4, 255);
    chars->Flush();
    ASSERT_NE(Body(0), nullptr);
    // What every tick leaves: the sprites of the set with the picture they show (told
    // apart by its colour, as the first sprite's memory may be reused for the second),
    // their alpha and visibility.
    struct Seen {
        uint32_t colour;
        int alpha;
        int visible;
    };
    std::vector<std::vector<Seen>> ticks;
    std::mutex seenLock;
    // The callback shares ticks with the test body, so both take seenLock around it. Ticks with no
    // playing animation or no sprites are left out, which is why back() below is the last state
    // that was really animated.
    StartDriver([&] {
        std::vector<Seen> now;
        if (!chars->GetAnimeSet().IsPlaying()) return;
        for (CSprite* s : chars->GetAnimeSet().GetSprites()) {
            auto* layer = dynamic_cast<ILayer*>(s);
            // Canvas point (1050, 200) lies in the stored rectangle of both pictures, (1000..1100,
            // 40..360), so it reads either the red or the green figure's colour.
            now.push_back({layer ? Pixel(layer, 1050, 200) : 0u, s->GetAlpha(), s->IsVisible()});
        }
        std::lock_guard<std::mutex> guard(seenLock);
        if (!now.empty()) ticks.push_back(now);
    });
    chars->Show("b_one.akb", 0, 100, 4, 255);
    std::vector<std::vector<Seen>> duringShow;
    {
        std::lock_guard<std::mutex> guard(seenLock);
        // Swapping empties ticks, so whatever it holds later was recorded after Show returned.
        duringShow.swap(ticks);
    }
    // The old character is gone once Show returns; the new one waits, hidden.
    ASSERT_EQ(chars->GetCharacters().size(), 1u);
    CSpriteTexture* second = Body(0);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(chars->Find(0)->name, "b_one.akb");
    EXPECT_EQ(second->IsVisible(), 0);
    chars->Flush();
    // The driver is stopped before ticks is read again, as the checks below read it without the
    // lock.
    StopDriver();
    ASSERT_FALSE(duringShow.empty());
    for (const auto& tick : duringShow)
        for (const Seen& s : tick) EXPECT_EQ(s.colour, kRed);
    // The last animated tick of Show must already have the old figure at alpha 0 and hidden, not
    // just nearly faded.
    EXPECT_EQ(duringShow.back().back().alpha, 0);
    EXPECT_EQ(duringShow.back().back().visible, 0);
    ASSERT_FALSE(ticks.empty());
    for (const auto& tick : ticks)
        for (const Seen& s : tick) EXPECT_EQ(s.colour, kGreen);
    EXPECT_EQ(ticks.back().back().alpha, 255);
    EXPECT_EQ(second->IsVisible(), 1);
    EXPECT_EQ(second->GetAlpha(), 255);
}

// Within one size class the body is kept and the new picture waits as the next picture, the source
// of the cross-fade, until Flush. A changed zoom adds its zoom and move to that same command, so
// all three run over the same steps.
TEST_F(StandCharTest, AnotherPictureOfTheSameClassCrossFadesOverBothRectanglesAndZoomsAboutTheTopCentre) {
    chars->Show("a_one.akb", 0, 100, 4, 255);
    chars->Flush();
    CSpriteTexture* body = Body(0);
    chars->Show("a_two.akb", 0, 100, 6, 255);
    ASSERT_EQ(Body(0), body);  // the same body takes the new picture
    ASSERT_EQ(body->GetAnimeCount(), 1);
    {
        const ANIME_COMMAND c = body->GetCommands()[0];
        EXPECT_EQ(c.Flags, ANIME_CROSSFADE);
        EXPECT_EQ(c.StepCount, 6);
        EXPECT_EQ(c.CrossFadeRect, (plat::Rect{980, 20, 1120, 380}));  // the union of both
        EXPECT_EQ(c.CrossFadeSource, chars->Find(0)->GetNextPicture());
        EXPECT_EQ(c.CrossFadeFrom, 0);
        EXPECT_EQ(c.CrossFadeTo, 255);
    }
    chars->Flush();
    // (985, 25) is covered by A_TWO alone, (1050, 200) by both pictures and (970, 200) by neither.
    // Together they show that the whole union was drawn and nothing beside it.
    EXPECT_EQ(Pixel(body, 985, 25), kBlue);
    EXPECT_EQ(Pixel(body, 1050, 200), kBlue);
    EXPECT_EQ(Pixel(body, 970, 200), 0u);
    EXPECT_EQ(chars->Find(0)->GetNextPicture(), nullptr);

    // At another zoom the same command zooms about (1024, 0) and moves to the new place.
    chars->Show("a_one.akb", 0, 80, 5, 255);
    ASSERT_EQ(body->GetAnimeCount(), 1);
    const ANIME_COMMAND c = body->GetCommands()[0];
    EXPECT_EQ(c.Flags, ANIME_CROSSFADE | ANIME_ZOOM | ANIME_MOVE);
    EXPECT_EQ(c.ZoomFromX, 1.0f);
    EXPECT_EQ(c.ZoomToX, 0.8f);
    EXPECT_EQ(c.ZoomToY, 0.8f);
    EXPECT_EQ(c.ScaleCenterX, 1024.0f);
    EXPECT_EQ(c.ScaleCenterY, 0.0f);
    EXPECT_EQ((plat::Point{c.MoveFromX, c.MoveFromY}), (plat::Point{X0, -180}));
    // Class 0 at 80 % stands at 100 - 224 = -124. The move has to go with the zoom, since the size
    // rule ties y to the zoom.
    EXPECT_EQ((plat::Point{c.MoveToX, c.MoveToY}), (plat::Point{X0, -124}));
    chars->Flush();
    EXPECT_EQ(body->GetScale().x, 0.8f);
    EXPECT_EQ(body->GetPosition(), (plat::Point{X0, -124}));
    EXPECT_EQ(Pixel(body, 1050, 200), kRed);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(StandCharTest, ATallerPictureOfTheSameClassCrossFadesOnlyWhereBothPicturesExist) {
    chars->Show("a_one.akb", 0, 100, 4, 255);  // 400 rows
    chars->Flush();
    CSpriteTexture* body = Body(0);
    chars->Show("a_tall.akb", 0, 100, 4, 255);  // 600 rows, stored down to row 560
    ASSERT_EQ(body->GetAnimeCount(), 1);
    // The union of (1000, 40, 1100, 360) and (990, 300, 1060, 560) would reach down to row 560; it
    // is cut at 400, the height of the shorter canvas.
    EXPECT_EQ(body->GetCommands()[0].CrossFadeRect, (plat::Rect{990, 40, 1100, 400}));
    chars->Flush();  // under the sanitizers: no row past either layer is touched
    // Row 399 is the last one both canvases have. A_ONE stores nothing below row 360, so this
    // colour can only come from the tall picture.
    EXPECT_EQ(Pixel(body, 1000, 399), 0xFF804000u);
}

TEST_F(StandCharTest, PositionsOneAndTwoSlideInAndOutByFortyEightPixels) {
    const int xs[4] = {X0, X0 - 400, X0 + 400, X0 + 400};
    // The slide offset is added to the place's x as the start of the way in and the end of the way
    // out. Place 3 has the x of place 2 but does not slide, so the slide goes by the place and not
    // by its x.
    const int slide[4] = {0, -48, 48, 0};
    for (int p = 0; p < 4; ++p) {
        chars->Show("a_one.akb", p, 100, 8, 255);
        CSpriteTexture* body = Body(p);
        ASSERT_EQ(body->GetAnimeCount(), 1);
        ANIME_COMMAND in = body->GetCommands()[0];
        // The move flag is masked out here because it depends on the place; it is checked by
        // itself below.
        EXPECT_EQ(in.Flags & (ANIME_SHOW | ANIME_ALPHA), ANIME_SHOW | ANIME_ALPHA) << p;
        EXPECT_EQ(in.ShowValue, 1);
        EXPECT_EQ(in.AlphaFrom, 0);
        EXPECT_EQ(in.AlphaTo, 255);
        EXPECT_EQ((in.Flags & ANIME_MOVE) != 0, slide[p] != 0) << p;
        if (slide[p]) {
            EXPECT_EQ(in.MoveFromX, xs[p] + slide[p]) << p;
            EXPECT_EQ(in.MoveToX, xs[p]) << p;
            EXPECT_EQ(in.MoveFromY, -180);
            EXPECT_EQ(in.MoveToY, -180);
        }
        chars->Flush();
        chars->Hide(p, 8);
        ASSERT_EQ(body->GetAnimeCount(), 1);
        ANIME_COMMAND out = body->GetCommands()[0];
        EXPECT_EQ(out.ShowValue, 0);
        EXPECT_EQ(out.AlphaFrom, 255);
        EXPECT_EQ(out.AlphaTo, 0);
        EXPECT_EQ((out.Flags & ANIME_MOVE) != 0, slide[p] != 0) << p;
        if (slide[p]) {
            EXPECT_EQ(out.MoveFromX, xs[p]) << p;
            EXPECT_EQ(out.MoveToX, xs[p] + slide[p]) << p;
        }
        chars->Flush();
        // A hidden character is removed by the flush that plays its fade-out, which also leaves
        // the place free for the next Show.
        EXPECT_EQ(chars->Find(p), nullptr) << p;
    }

    // Played tick by tick: the left place comes in from 48 pixels further left.
    UseTaskList();
    chars->Show("a_one.akb", 1, 100, 4, 255);
    CSpriteTexture* body = Body(1);
    CSpriteAnime& set = chars->GetAnimeSet();
    // The set is started and ticked by hand here instead of through Flush, so that the state after
    // each single step can be read.
    set.Play(0, 0, 0, 0);
    std::vector<int> seenX{body->GetPosition().x}, seenAlpha{body->GetAlpha()};
    for (int i = 0; i < 4; ++i) {
        set.Tick();
        seenX.push_back(body->GetPosition().x);
        seenAlpha.push_back(body->GetAlpha());
    }
    // Four steps cover 48 pixels, 12 at a time. Alpha is 255 * i / 4 cut to a whole number: 63.75
    // gives 63, 127.5 gives 127 and 191.25 gives 191. The first entry is the state before any
    // tick.
    EXPECT_EQ(seenX, (std::vector<int>{X0 - 448, X0 - 436, X0 - 424, X0 - 412, X0 - 400}));
    EXPECT_EQ(seenAlpha, (std::vector<int>{0, 63, 127, 191, 255}));
    set.FinishAll();
    g_App.SetTaskList(nullptr);
}

TEST_F(StandCharTest, PrioritiesFollowTheSizeAfterEveryShow) {
    chars->Show("a_one.akb", 1, 100, 4, 255);  // priority 7
    chars->Show("a_one.akb", 0, 100, 4, 255);  // priority 8
    EXPECT_EQ(Body(1)->GetPriority(), 7);
    EXPECT_EQ(Body(0)->GetPriority(), 8);
    // Both characters have to be gone before the second half, or their zooms would take part in
    // the next sort.
    chars->HideAll(4);
    chars->Flush();
    EXPECT_TRUE(chars->GetCharacters().empty());

    chars->Show("a_one.akb", 2, 100, 4, 255);  // priority 6
    chars->Show("a_one.akb", 0, 80, 4, 255);   // priority 8
    // At 100 % place 2 would start at 6, below the 80 % figure's 8, so the sort lifts it to 9.
    EXPECT_EQ(Body(2)->GetPriority(), 9);
    EXPECT_EQ(Body(0)->GetPriority(), 8);
    chars->SetPriority(2, 3);
    // A priority set directly stands as given; no sort follows that would lift the larger figure
    // again.
    EXPECT_EQ(Body(2)->GetPriority(), 3);
}

TEST_F(StandCharTest, AShakeShowsItsOffsetsOverFourTicksAndEndsAtItsBase) {
    chars->Show("a_one.akb", 0, 100, 4, 255);
    chars->Flush();
    CSpriteTexture* body = Body(0);
    UseTaskList();
    CSpriteAnime& set = chars->GetAnimeSet();
    // Plays one shake through its four ticks and returns the position after each. FinishAll closes
    // the run, so the next shake starts from the resting position.
    auto play = [&](int horizontal, int amount) {
        chars->Shake(0, horizontal, amount);
        set.Play(0, 0, 0, 0);
        std::vector<plat::Point> seen;
        for (int i = 0; i < 4; ++i) {
            set.Tick();
            seen.push_back(body->GetPosition());
        }
        set.FinishAll();
        return seen;
    };
    // A horizontal shake goes the full amount left, then right, then rests for two ticks. A
    // vertical one only rises: half the amount, all of it, half again, and back to the base.
    EXPECT_EQ(play(1, 10), (std::vector<plat::Point>{{X0 - 10, -180}, {X0 + 10, -180}, {X0, -180}, {X0, -180}}));
    EXPECT_EQ(play(0, 30), (std::vector<plat::Point>{{X0, -195}, {X0, -210}, {X0, -195}, {X0, -180}}));
    // A shake of an odd height: -h/2 truncates toward zero.
    EXPECT_EQ(play(0, 7)[0], (plat::Point{X0, -183}));
    g_App.SetTaskList(nullptr);
    // After a flush the shake stays inactive until the next one.
    chars->Flush();
    EXPECT_EQ(chars->Find(0)->GetShake()->IsActive(), 0);
}

TEST_F(StandCharTest, HopsMovesAndMoveByGoWhereTheyShould) {
    chars->Show("a_one.akb", 1, 80, 4, 255);
    chars->Flush();
    CSpriteTexture* body = Body(1);
    const plat::Point at = body->GetPosition();
    ASSERT_EQ(at, (plat::Point{X0 - 400, -124}));

    chars->Hop(1, 6, 20, 3);
    ASSERT_EQ(body->GetAnimeCount(), 4);
    // One hop is four moves of three steps each: up to the right, back, up to the left, back. The
    // last stop is the starting point, so a hop leaves no drift.
    const plat::Point stops[4] = {{at.x + 6, at.y - 20}, at, {at.x - 6, at.y - 20}, at};
    plat::Point from = at;
    for (int i = 0; i < 4; ++i) {
        const ANIME_COMMAND& c = body->GetCommands()[static_cast<size_t>(i)];
        EXPECT_EQ(c.Flags, ANIME_MOVE);
        EXPECT_EQ(c.StepCount, 3);
        EXPECT_EQ((plat::Point{c.MoveFromX, c.MoveFromY}), from) << i;
        EXPECT_EQ((plat::Point{c.MoveToX, c.MoveToY}), stops[i]) << i;
        from = stops[i];
    }
    chars->Flush();
    EXPECT_EQ(body->GetPosition(), at);

    // To the right place: the size rule at the zoom cut to hundredths; the order stays.
    chars->MoveToPosition(1, 2, 5);
    ASSERT_EQ(body->GetAnimeCount(), 1);
    EXPECT_EQ((plat::Point{body->GetCommands()[0].MoveToX, body->GetCommands()[0].MoveToY}),
              (plat::Point{X0 + 400, -124}));
    chars->Flush();
    // The character is filed under its new place, with the same body. It also keeps priority 7
    // from place 1, where a fresh Show at place 2 would start at 6.
    EXPECT_EQ(chars->Find(1), nullptr);
    ASSERT_EQ(Body(2), body);
    EXPECT_EQ(body->GetPosition(), (plat::Point{X0 + 400, -124}));
    EXPECT_EQ(body->GetPriority(), 7);

    // MoveBy changes the picture at once and presents nothing.
    TakeFrames();
    chars->MoveBy(2, -5, 9);
    EXPECT_EQ(body->GetPosition(), (plat::Point{X0 + 395, -115}));
    // The character's own x must follow the body's position.
    EXPECT_EQ(chars->Find(2)->x, X0 + 395);
    EXPECT_EQ(body->GetAnimeCount(), 0);
    EXPECT_TRUE(TakeFrames().empty());
}

TEST_F(StandCharTest, ReplaceFlashesTheNewPictureAndLeavesThePlaceEmpty) {
    chars->Show("a_one.akb", 1, 100, 4, 255);
    chars->Flush();
    CSpriteTexture* body = Body(1);
    chars->Replace("a_two.akb", 1, 4);
    CStandChar* spare = chars->GetSpare();
    ASSERT_NE(spare, nullptr);
    ASSERT_NE(spare->GetBody(), nullptr);
    EXPECT_EQ(spare->GetBody()->GetAdditive(), 1);
    // 10 puts the flash above the old character, which stands at 7 in place 1.
    EXPECT_EQ(spare->GetBody()->GetPriority(), 10);
    // Its fade-in, then its vanishing; the old character fades out meanwhile.
    ASSERT_EQ(spare->GetBody()->GetAnimeCount(), 2);
    EXPECT_EQ(spare->GetBody()->GetCommands()[1].ShowValue, 0);
    EXPECT_EQ(spare->GetBody()->GetCommands()[1].AlphaTo, 0);
    EXPECT_EQ(body->GetAnimeCount(), 1);
    chars->Flush();
    EXPECT_EQ(chars->Find(1), nullptr);
    EXPECT_EQ(chars->GetSpare(), nullptr);
    EXPECT_TRUE(chars->GetCharacters().empty());
}

// A face change waits in a face layer that the queued cross-fade reads, and a second change
// rebuilds that layer. The queued command must therefore go before the layer does, leaving one
// command that points at the new layer.
TEST_F(StandCharTest, ASecondFaceBeforeTheFlushReplacesTheFirstSafely) {
    chars->Show("a_one.akb", 0, 100, 4, 255);
    chars->Flush();
    CSpriteTexture* body = Body(0);
    chars->SetFace("a_face1.akb", 0, 4);
    ASSERT_EQ(body->GetAnimeCount(), 1);
    EXPECT_EQ(body->GetCommands()[0].CrossFadeRect, (plat::Rect{1020, 60, 1080, 100}));
    // The first change's cross-fade reads a face layer that the second one rebuilds: it
    // is dropped with it (the sanitizers would see a read of the deleted layer).
    chars->SetFace("a_face2.akb", 0, 4);
    ASSERT_EQ(body->GetAnimeCount(), 1);
    const ANIME_COMMAND c = body->GetCommands()[0];
    EXPECT_EQ(c.CrossFadeSource, chars->Find(0)->GetFaceLayer());
    EXPECT_EQ(c.CrossFadeRect, (plat::Rect{1030, 50, 1070, 110}));
    // Dropping and queuing again must not list the body twice in the set.
    EXPECT_EQ(chars->GetAnimeSet().GetSprites().size(), 1u);
    chars->Flush();
    // (1035, 55) lies only in the second face's rectangle, which starts at row 50 where the first
    // starts at 60. (1022, 62) lies only in the first's, and still shows the body's red.
    EXPECT_EQ(Pixel(body, 1035, 55), kCyan);
    EXPECT_EQ(Pixel(body, 1022, 62), kRed);  // the first face never landed
    EXPECT_EQ(Pixel(body, 1010, 300), kRed);
    EXPECT_EQ(chars->Find(0)->GetFaceLayer(), nullptr);

    // A face for a character that has not come in yet goes onto its body at once.
    chars->Show("a_one.akb", 1, 100, 4, 255);
    chars->SetFace("a_face1.akb", 1, 4);
    EXPECT_EQ(Pixel(Body(1), 1030, 70), kYellow);
    EXPECT_EQ(Body(1)->GetAnimeCount(), 1);  // only its fade-in
    EXPECT_TRUE(Messages().empty());
}

// The extra covers (1040..1060, 70..90), inside the first face's rectangle, so the probe at (1045,
// 75) shows whether the extra or the face came out on top.
TEST_F(StandCharTest, ExtrasGoWhereTheTableSays) {
    // Visible, with a face change pending: SetExtra lands on the face, LoadExtra nowhere.
    chars->Show("a_one.akb", 0, 100, 4, 255);
    chars->Flush();
    chars->SetFace("a_face1.akb", 0, 4);
    chars->LoadExtra("a_extra.akb", 0);
    chars->Flush();
    EXPECT_EQ(Pixel(Body(0), 1045, 75), kYellow);
    chars->SetFace("a_face1.akb", 0, 4);
    chars->SetExtra("a_extra.akb", 0);
    chars->Flush();
    EXPECT_EQ(Pixel(Body(0), 1045, 75), 0xFFFF00FFu);
    EXPECT_EQ(chars->Find(0)->GetExtraLayer(), nullptr);

    // Not shown yet: onto the body; with a next picture: onto that.
    chars->Show("a_one.akb", 1, 100, 4, 255);
    chars->LoadExtra("a_extra.akb", 1);
    EXPECT_EQ(Pixel(Body(1), 1045, 75), 0xFFFF00FFu);
    chars->Show("a_two.akb", 0, 100, 4, 255);
    chars->SetExtra("a_extra.akb", 0);
    // The extra is drawn onto the waiting picture at once and reaches the body with the cross-fade
    // at the next flush.
    EXPECT_EQ(Pixel(chars->Find(0)->GetNextPicture(), 1045, 75), 0xFFFF00FFu);
    chars->Flush();
    EXPECT_EQ(Pixel(Body(0), 1045, 75), 0xFFFF00FFu);
    EXPECT_EQ(Pixel(Body(0), 985, 25), kBlue);
}

// While the document's fade sprite is visible, a change is applied directly and queues no command.
// Removal still waits: a hidden character stays in the list, with its body, until Flush.
TEST_F(StandCharTest, WhileTheCurtainIsUpChangesActAtOnce) {
    doc->GetFadeSprite()->SetVisible(1);
    chars->Show("a_one.akb", 2, 100, 8, 180);
    CSpriteTexture* body = Body(2);
    EXPECT_EQ(body->IsVisible(), 1);
    EXPECT_EQ(body->GetAlpha(), 180);
    EXPECT_EQ(body->GetAnimeCount(), 0);
    chars->SetFace("a_face1.akb", 2, 8);
    EXPECT_EQ(Pixel(body, 1030, 70), kYellow);
    chars->Show("a_two.akb", 2, 50, 8, 255);  // same class: the picture and the zoom at once
    EXPECT_EQ(Pixel(body, 985, 25), kBlue);
    EXPECT_EQ(body->GetScale().x, 0.5f);
    // Class 0 at 50 % gives y = 100 - 140 = -40.
    EXPECT_EQ(body->GetPosition(), (plat::Point{X0 + 400, -40}));
    EXPECT_EQ(body->GetAnimeCount(), 0);
    // With the curtain up, Replace just hides the old character and makes no spare for a flash.
    chars->Replace("b_one.akb", 2, 8);
    EXPECT_EQ(body->IsVisible(), 0);
    EXPECT_EQ(chars->GetSpare(), nullptr);
    chars->Show("a_one.akb", 0, 100, 8, 255);
    chars->Hide(0, 8);
    EXPECT_EQ(Body(0)->IsVisible(), 0);
    chars->Flush();
    EXPECT_TRUE(chars->GetCharacters().empty());
    doc->GetFadeSprite()->SetVisible(0);
}

TEST_F(StandCharTest, AnEmptyPlaceOrAPictureThatDoesNotLoadLeavesNoCharacter) {
    chars->SetFace("a_face1.akb", 3, 4);
    chars->LoadExtra("a_extra.akb", 3);
    chars->SetExtra("a_extra.akb", 3);
    const std::string noCharacter = "指定の立ちキャラ位置が間違っています。";
    // Face and extra calls each report an empty place once. Reading Messages also takes them away,
    // which is why the later check can expect exactly one.
    EXPECT_EQ(Messages(), (std::vector<std::string>{noCharacter, noCharacter, noCharacter}));
    // The operations without a message do nothing.
    chars->Hide(3, 4);
    chars->Shake(3, 1, 4);
    chars->MoveBy(3, 1, 1);
    chars->SetPriority(3, 1);
    chars->MoveToPosition(3, 0, 4);
    chars->Hop(3, 1, 1, 4);
    chars->Replace("a_one.akb", 3, 4);
    EXPECT_TRUE(chars->GetCharacters().empty());

    // A failed load must leave no half-made character behind: the place stays empty, and the face
    // call after it reports that as before.
    chars->Show("a_missing.akb", 3, 100, 4, 255);
    EXPECT_FALSE(Messages().empty());  // the loader says what failed
    EXPECT_EQ(chars->Find(3), nullptr);
    chars->SetFace("a_face1.akb", 3, 4);
    EXPECT_EQ(Messages(), (std::vector<std::string>{noCharacter}));
    chars->Flush();
    EXPECT_TRUE(chars->GetCharacters().empty());
    EXPECT_FALSE(chars->IsShown("a_missing.akb", 3, 100));

    chars->Show("a_One.akb", 3, 100, 4, 255);
    // Names are compared without regard to case, but place, zoom and picture must all match.
    EXPECT_TRUE(chars->IsShown("a_ONE.AKB", 3, 100));
    EXPECT_FALSE(chars->IsShown("a_one.akb", 3, 80));
    EXPECT_FALSE(chars->IsShown("b_one.akb", 3, 100));
}
