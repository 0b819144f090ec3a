// Screen pictures over a running document: the overlay table, composing the background
// and the overlays into the document's sprite layers (index order, the screen edges,
// the green key, alpha blending), the redraw's target and the two fades that bring the
// staging layer on screen, played by the animation engine or skipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>

#include "frame/app_event.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"
#include "tests/render/akb_test_util.h"
#include "tests/render/game_fixture.h"

namespace {

constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;

using Pixels = std::vector<uint32_t>;

using akb_test::Paint;

// Half-transparent, so that loading it as the background must make it opaque.
uint32_t Background(int x, int y) {
    return 0x80000000u | static_cast<uint32_t>((x * 3) & 0xFF) << 16 | static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
           static_cast<uint32_t>((x + y) & 0xFF);
}
// An opaque 200 × 100 overlay whose pixels tell where they came from.
uint32_t Edge(int x, int y) { return 0xFF100000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y); }
// Pure green (with any alpha) on even squares, translucent red elsewhere.
uint32_t Green(int x, int y) { return (x + y) % 2 == 0 ? 0x7F00FF00u : 0x40FF0000u; }
constexpr uint32_t kHalf = 0x80204060u;

Pixels Snapshot(CSpriteLayer* sprite) {
    ILayer* layer = sprite->GetLayer();
    Pixels pixels;
    layer->Lock();
    for (int y = 0; y < layer->GetHeight(); ++y)
        for (int x = 0; x < layer->GetWidth(); ++x) pixels.push_back(akb_test::LayerPixel(*layer, x, y));
    layer->Unlock();
    return pixels;
}

uint8_t Mix(uint32_t source, uint32_t target, int shift) {
    const unsigned e = source >> 24;
    return static_cast<uint8_t>(MultiplyTable[e][(source >> shift) & 0xFF] +
                                MultiplyTable[255 - e][(target >> shift) & 0xFF]);
}
// ILayer::AlphaBlend of one pixel: the colour mixed by the source alpha, alpha kept.
uint32_t Blend(uint32_t source, uint32_t target) {
    return (target & 0xFF000000u) | uint32_t{Mix(source, target, 16)} << 16 | uint32_t{Mix(source, target, 8)} << 8 |
           Mix(source, target, 0);
}

// Where every overlay of the table must land over the opaque background, pixel by pixel.
Pixels Expected(const std::vector<std::tuple<int, int, int, int, std::function<uint32_t(int, int)>>>& overlays) {
    Pixels out(static_cast<size_t>(W) * H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) out[static_cast<size_t>(y) * W + x] = Background(x, y) | 0xFF000000u;
    for (const auto& [left, top, width, height, colour] : overlays)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int64_t sx = int64_t{left} + x, sy = int64_t{top} + y;
                if (sx < 0 || sy < 0 || sx >= W || sy >= H) continue;
                uint32_t& d = out[static_cast<size_t>(sy) * W + static_cast<size_t>(sx)];
                d = Blend(colour(x, y), d);
            }
    return out;
}

// Where two whole layers differ first, for a readable failure.
std::string FirstDifference(const Pixels& a, const Pixels& b) { return akb_test::FirstDifference(a, b, W); }

// A rule mask of the screen whose value is the column mod 256.
std::vector<uint8_t> ColumnRule() {
    std::vector<uint8_t> rule(static_cast<size_t>(W) * H);
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>((i % W) % 256);
    return rule;
}

class ScreenPicturesTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        StartGame({{"01.BIN", ColumnRule()}},
                  {{"BG.AKB", akb_test::Encode(Paint(W, H, Background))},
                   {"EDGE.AKB", akb_test::Encode(Paint(200, 100, Edge))},
                   {"GREEN.AKB", akb_test::Encode(Paint(40, 40, Green))},
                   {"HALF.AKB", akb_test::Encode(Paint(40, 40, [](int, int) { return kHalf; }))}});
        for (int32_t number : {kScreenLayer, kBackgroundLayer, kPictureCacheLayer, kStagingLayer}) AddLayer(number);
        ScreenPictures = {};
    }
    void TearDown() override {
        ScreenPictures = {};
        GameFixture::TearDown();
    }

    // A full-screen layer as the scripts make them: transparent, hidden, unlisted.
    CSpriteTexture* AddLayer(int32_t number) {
        auto* sprite = new CSpriteTexture;
        sprite->Create(0, 0, W, H, -1);
        doc->AddSpriteLayer(number, sprite);
        return sprite;
    }
    CSpriteLayer* Layer(int32_t number) { return doc->FindSpriteLayer(number); }
};

}  // namespace

TEST(ScreenPictureTable, SetClearAndNamesThatDifferOnlyInCase) {
    ScreenPictures = {};
    SetScreenPictureAt("Face01.akb", 1, 2, 30, 40);
    SetScreenPicture("FACE01.AKB", 0, 2);  // the same name: the stored spelling stays
    EXPECT_EQ(ScreenPictures[2].name, "Face01.akb");
    EXPECT_EQ(ScreenPictures[2].shown, 1);
    EXPECT_EQ(ScreenPictures[2].blend, 0);
    EXPECT_EQ(ScreenPictures[2].x, 0);
    EXPECT_EQ(ScreenPictures[2].y, 0);
    // Double-byte characters are compared as they are: "ア" (83 41) is not "ャ" (83 61).
    SetScreenPicture("\x83\x41.akb", 1, 3);
    SetScreenPictureAt("\x83\x61.AKB", 1, 3, 5, 6);
    EXPECT_EQ(ScreenPictures[3].name, "\x83\x61.AKB");

    for (int index : {-1, 7, INT_MIN, INT_MAX}) SetScreenPictureAt("x.akb", 1, index, 1, 1);
    ClearScreenPictures();
    for (size_t i = 0; i < ScreenPictures.size(); ++i) {
        EXPECT_EQ(ScreenPictures[i].shown, 0) << i;
        EXPECT_EQ(ScreenPictures[i].blend, 0) << i;
    }
    EXPECT_EQ(ScreenPictures[3].name, "\x83\x61.AKB");  // names and positions stay
    EXPECT_EQ(ScreenPictures[3].x, 5);
    EXPECT_EQ(ScreenPictures[0].name, "");
    ScreenPictures = {};
}

TEST_F(ScreenPicturesTest, OverlaysLandInIndexOrderAndClipAtTheScreenEdges) {
    LoadBackgroundPicture("bg.akb");
    SetScreenPictureAt("edge.akb", 1, 0, 1200, 700);  // 80 × 20 of it on screen
    SetScreenPictureAt("EDGE.AKB", 1, 1, -150, -60);  // its last 50 × 40
    SetScreenPictureAt("edge.akb", 1, 2, INT_MAX, INT_MIN);
    SetScreenPictureAt("missing.akb", 1, 3, 0, 0);  // reported and left out
    SetScreenPictureAt("edge.akb", 1, 4, 1100, -99);
    SetScreenPictureAt("edge.akb", 1, 5, 300, 300);
    SetScreenPictureAt("edge.akb", 1, 6, 320, 330);  // over entry 5
    RedrawScreenPictures();

    const Pixels expected = Expected({{1200, 700, 200, 100, Edge},
                                      {-150, -60, 200, 100, Edge},
                                      {1100, -99, 200, 100, Edge},
                                      {300, 300, 200, 100, Edge},
                                      {320, 330, 200, 100, Edge}});
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kStagingLayer)), expected), "");
    EXPECT_EQ(expected[719 * W + 1279], Edge(79, 19) | 0xFF000000u);
    EXPECT_EQ(expected[0], Edge(150, 60));
    EXPECT_EQ(expected[330 * W + 330], Edge(10, 0));  // entry 6 on top
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing.akb"), std::string::npos);
    // The fade sprite is hidden: the screen layer is left alone.
    EXPECT_EQ(Snapshot(Layer(kScreenLayer)), Pixels(static_cast<size_t>(W) * H, 0));
}

TEST_F(ScreenPicturesTest, TheGreenKeyLetsTheBackgroundShowAndBlendedOverlaysMix) {
    LoadBackgroundPicture("bg.akb");
    SetScreenPictureAt("green.akb", 0, 0, 10, 20);
    SetScreenPictureAt("half.akb", 1, 1, 100, 20);
    SetScreenPictureAt("half.akb", 0, 2, 200, 20);  // no green: the colour replaced
    RedrawScreenPictures();

    const Pixels staged = Snapshot(Layer(kStagingLayer));
    auto at = [&](int x, int y) { return staged[static_cast<size_t>(y) * W + x]; };
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const uint32_t background = Background(10 + x, 20 + y) | 0xFF000000u;
            // Green pixels leave the background; the others give their colour and keep
            // the target's alpha, whatever their own.
            const uint32_t keyed = Green(x, y) == 0x7F00FF00u ? background : 0xFFFF0000u;
            ASSERT_EQ(at(10 + x, 20 + y), keyed) << x << ", " << y;
            ASSERT_EQ(at(100 + x, 20 + y), Blend(kHalf, Background(100 + x, 20 + y) | 0xFF000000u));
            ASSERT_EQ(at(200 + x, 20 + y), 0xFF204060u);
        }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScreenPicturesTest, TheRedrawFollowsTheFadeSpriteAndClearingShowsTheBackgroundAlone) {
    LoadBackgroundPicture("bg.akb");
    SetScreenPictureAt("edge.akb", 1, 0, 40, 50);
    doc->GetFadeSprite()->SetVisible(1);
    RedrawScreenPictures();
    const Pixels expected = Expected({{40, 50, 200, 100, Edge}});
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), expected), "");
    EXPECT_EQ(Snapshot(Layer(kStagingLayer)), Pixels(static_cast<size_t>(W) * H, 0));

    ClearScreenPictures();
    RedrawScreenPictures();
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), Expected({})), "");
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ScreenPicturesTest, ABackgroundThatDoesNotLoadKeepsThePreviousOneMadeOpaque) {
    // A half-transparent picture left in the layer by someone else.
    RECT rect;
    LoadPictureIntoSprite(rect, "bg.akb", Layer(kBackgroundLayer));
    EXPECT_EQ(rect.right, W);
    EXPECT_EQ(rect.bottom, H);
    LoadPictureIntoSprite(rect, "missing.akb", Layer(kBackgroundLayer));
    EXPECT_EQ(rect.right, 0);
    EXPECT_EQ(Messages().size(), 1u);
    LoadBackgroundPicture("missing.akb");
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kBackgroundLayer)), Expected({})), "");
}

// The cache layer is looked up on every use: a script may replace it between two
// compositions (with the old one kept, the second would read a deleted sprite).
TEST_F(ScreenPicturesTest, ThePictureCacheIsLookedUpOnEachUseAndMissingLayersAreReported) {
    LoadBackgroundPicture("bg.akb");
    SetScreenPictureAt("edge.akb", 1, 0, 40, 50);
    RedrawScreenPictures();
    doc->RemoveSpriteLayer(kPictureCacheLayer);
    AddLayer(kPictureCacheLayer);
    SetScreenPictureAt("edge.akb", 1, 0, 60, 70);
    RedrawScreenPictures();
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kStagingLayer)), Expected({{60, 70, 200, 100, Edge}})), "");
    EXPECT_TRUE(Messages().empty());

    doc->RemoveSpriteLayer(kPictureCacheLayer);
    RedrawScreenPictures();  // the background still comes; the overlays cannot
    EXPECT_EQ(FirstDifference(Snapshot(Layer(kStagingLayer)), Expected({})), "");
    doc->RemoveSpriteLayer(kStagingLayer);
    RedrawScreenPictures();
    FadeInScreenLayer(10);
    doc->RemoveSpriteLayer(kBackgroundLayer);
    LoadBackgroundPicture("bg.akb");
    const std::vector<std::string> messages = Messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[0], "3番のスプライトレイヤーがありません。(0)\nstart.mes");
    EXPECT_EQ(messages[1], "6番のスプライトレイヤーがありません。(0)\nstart.mes");
    EXPECT_EQ(messages[2], messages[1]);
    EXPECT_EQ(messages[3], "2番のスプライトレイヤーがありません。(0)\nstart.mes");
}

// Each fade once skipped (Shift held: it ends at its first tick) and once played by the
// animation engine: the same end state, with the composed picture in layer 0 and the
// staging layer hidden.
TEST_F(ScreenPicturesTest, ASkippedFadeEndsAsAPlayedOne) {
    LoadBackgroundPicture("bg.akb");
    SetScreenPictureAt("edge.akb", 1, 0, 40, 50);
    const Pixels composed = Expected({{40, 50, 200, 100, Edge}});
    struct Fade {
        const char* name;
        std::function<void()> run;
        bool rule;
    };
    const Fade fades[] = {{"alpha", [] { FadeInScreenLayer(16); }, false},
                          {"rule", [] { RuleFadeInScreenLayer(1, 16); }, true}};
    UseTaskList();
    for (const Fade& fade : fades) {
        for (bool skipped : {true, false}) {
            SCOPED_TRACE(std::string(fade.name) + (skipped ? " skipped" : " played"));
            Layer(kScreenLayer)->ClearRect(0, 0, W, H);
            RedrawScreenPictures();
            // What the screen would show between the ticks: the staging layer's alpha,
            // and the alpha of one of its pixels (rule value 88).
            CSpriteLayer* staging = Layer(kStagingLayer);
            std::vector<int> levels;
            plat::SetKeyDown(VK_LSHIFT, skipped);
            StartDriver([&] {
                if (tasks.Count() == 0) return;
                CCriticalSectionLock lock(&RenderLock);
                staging->Lock();
                levels.push_back(fade.rule ? akb_test::LayerPixel(*staging, 600, 0) >> 24 : staging->GetAlpha());
                staging->Unlock();
            });
            fade.run();
            StopDriver();
            plat::SetKeyDown(VK_LSHIFT, false);

            EXPECT_EQ(FirstDifference(Snapshot(Layer(kScreenLayer)), composed), "");
            EXPECT_EQ(FirstDifference(Snapshot(staging), composed), "");
            EXPECT_EQ(staging->IsVisible(), 0);
            EXPECT_EQ(staging->GetAlpha(), 255);
            EXPECT_EQ(staging->GetAnimeCount(), 0);
            EXPECT_EQ(tasks.Count(), 0u);
            const auto between = std::count_if(levels.begin(), levels.end(), [](int v) { return v > 0 && v < 255; });
            if (skipped)
                EXPECT_EQ(between, 0);
            else
                EXPECT_GE(between, 5);  // it passed through the states between
        }
    }
    EXPECT_TRUE(Messages().empty());
}

// A document code thrown while a fade waits (here the close box, which quits at once)
// passes on; the copy and the hiding are not done.
TEST_F(ScreenPicturesTest, ADocumentCodeDuringTheFadePassesOnWithoutTheCopy) {
    LoadBackgroundPicture("bg.akb");
    RedrawScreenPictures();
    UseTaskList();
    *GetView()->GetStatus() |= CPelmorView::kActive;
    doc->AppEventOp(1, CAppEvent::kExit);
    bool quit = false;
    try {
        FadeInScreenLayer(1000);
    } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
        quit = code == CPelmorDoc::DOCUMENT_QUIT;
    }
    EXPECT_TRUE(quit);
    EXPECT_EQ(tasks.Count(), 0u);
    EXPECT_EQ(Layer(kStagingLayer)->GetAnimeCount(), 0);
    EXPECT_EQ(Snapshot(Layer(kScreenLayer)), Pixels(static_cast<size_t>(W) * H, 0));
    EXPECT_EQ(Layer(kStagingLayer)->IsVisible(), 1);
}
