// The presentations of the game-function family, driven by hand or through their
// animation sets over a started game: the threshold-mask wipe, the opening text, the
// shake, the full-screen text, the effect sequences, the background voices and the
// pop-up pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/app_task.h"
#include "core/config_accessors.h"
#include "core/upper_layers.h"
#include "core/voice_names.h"
#include "core/win_app.h"
#include "media/wave_manager.h"
#include "render/dib.h"
#include "render/sprite_anime.h"
#include "scene/effect_sequences.h"
#include "scene/mask_wipe.h"
#include "scene/mes_fade_sprite.h"
#include "scene/op_anime.h"
#include "scene/popup_picture.h"
#include "scene/shake_thread.h"
#include "script/bgv_play.h"
#include "script/flag_set.h"
#include "script/func_voice.h"
#include "script/presentation_host.h"
#include "script/script_vm.h"
#include "tests/render/akb_test_util.h"
#include "tests/scene/effect_fixture.h"
#include "tools/akbtool/akb_writer.h"
#include "tools/popuptool/popup_writer.h"

using namespace effect_test;

namespace {

// Each test builds a presentation over the made-up game of the fixture and compares exact pixels,
// positions or queue contents. Some step the object by hand on the test's own thread, through
// Step, Update or Run, and look at it between steps. Others call a play that waits, or let a
// started one run, on the task list; there a driver started beforehand makes the passes, and it is
// stopped before the results are compared. Settings, the voice names and the upper layers reach
// beyond a single object, so a test that changes them puts them back before it ends.
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// Rule 300 of the tests' data archive: row by row, x + 300 y modulo 256, so every row
// holds every value.
std::vector<uint8_t> Rule300() {
    std::vector<uint8_t> rule(static_cast<size_t>(W) * H);
    // Row 1 starts at 300 % 256 = 44 and row 2 at 88, so neighbouring rows reach a given threshold
    // at different columns.
    for (size_t i = 0; i < rule.size(); ++i) rule[i] = static_cast<uint8_t>((i % W + 300 * (i / W)) % 256);
    return rule;
}

// Whether rows [top, top + rows) of the layer are all `colour` (red, green and blue:
// the text is blended into sprite layer 0 with its alpha kept).
bool RowsAre(ILayer* layer, int top, int rows, uint32_t colour) {
    // Every row is looked at, but only each 29th column. 29 shares no factor with 256, so the 45
    // samples of a row 1280 wide fall on 45 different values of rule 300, early and late ones
    // alike.
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < W; x += 29)
            if ((PixelOf(layer, x, y) & 0xFFFFFF) != (colour & 0xFFFFFF)) return false;
    return true;
}

// Whether rows [top, top + rows) are white over black as a wipe leaves them: the band's
// last pass can leave a pixel at 254 of 255.
bool RowsWiped(ILayer* layer, int top, int rows) {
    // The three colour bytes are tested one by one, because 254 is allowed in each of them
    // separately; alpha is left out.
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < W; x += 29)
            for (int shift : {0, 8, 16})
                if ((PixelOf(layer, x, y) >> shift & 0xFF) < 0xFE) return false;
    return true;
}

// Whether rows [top, top + rows) still hold the made-up screen picture.
bool RowsUntouched(ILayer* layer, int top, int rows) {
    // Unlike the two checks above, this one compares the whole pixel, so a change of alpha alone
    // also counts as touched.
    for (int y = top; y < top + rows; ++y)
        for (int x = 0; x < W; x += 29)
            if (PixelOf(layer, x, y) != ScreenPixel(x, y)) return false;
    return true;
}

// What the frame asks of the layers above it, with the event word's service throwing a
// document code: every wait that serves the event word ends in that code.
class ThrowingUpperLayers : public IUpperLayers {
public:
    bool GetStatusWord(uint32_t*) override { return false; }
    bool GetHubLock(uint32_t*) override { return false; }
    // The code is thrown as a plain enumeration value. A handler matches it by type without
    // conversion, so the tests have to expect tagDOCUMENT_CODE and not an integer.
    CAppEvent* GetAppEvent() override { throw CPelmorDoc::DOCUMENT_RESTORE; }
    void ConfirmExit() override {}
    void RunSystemScreens(int) override {}
    void ConfirmReturn() override {}
    void OpenWindowModeDialog() override {}
};

// Adds the rule masks, the picture and the two pop-up definitions that the tests below ask for by
// name. A fatal assertion in SetUp leaves only that function, so a derived SetUp has to ask
// HasFatalFailure before it goes on.
class PresentationTest : public EffectFixture {
protected:
    void SetUp() override {
        game.extraData.push_back({"300.BIN", Rule300()});
        // Ten bytes are far fewer than one row of the strip, which is what the short-mask test
        // needs.
        game.extraData.push_back({"07.BIN", std::vector<uint8_t>(10, 200)});
        std::vector<uint8_t> picture;
        std::string error;
        ASSERT_TRUE(akbtool::EncodeAkb(akb_test::Paint(64, 48, [](int, int) { return 0xFF20C040u; }), {}, picture,
                                       &error))
            << error;
        game.extraPictures.push_back({"PUFF.AKB", picture});
        // The two definitions differ only in x, 100 against 700, so a position is enough to tell
        // which one is in use. They are listed in capitals while the tests ask for them in small
        // letters.
        for (auto [name, x] : {std::pair{"POP1.DAT", 100}, std::pair{"POP2.DAT", 700}}) {
            std::vector<uint8_t> bytes;
            // The order is x, y, centre x, centre y and picture name; 32, 24 is the middle of the
            // 64 by 48 picture.
            ASSERT_TRUE(popuptool::EncodePopupDefinition({x, 300, 32, 24, "puff.akb"}, bytes, &error)) << error;
            game.extraData.push_back({name, bytes});
        }
        // Comes last so that the extra entries are already in the game's lists when the base
        // set-up runs.
        EffectFixture::SetUp();
    }
};

}  // namespace

// ---- The threshold-mask wipe ----

TEST_F(PresentationTest, MaskWipeRevealsEachPixelAsTheThresholdPassesItsMaskValue) {
    CMaskWipe wipe;
    // One row with rule 300. The mask values that matter are overwritten below, so the test does
    // not depend on the rule's own numbers.
    wipe.Create(1, 300);
    CSpriteLayer* strip = wipe.GetStrip();
    strip->FillRect(0, 0, CMaskWipe::kWidth, 1, kWhite, 1);
    strip->FillRect(2, 0, 1, 1, 0x64FFFFFFu, 1);  // alpha 100: never more than that
    std::vector<uint8_t>& mask = wipe.GetMask();
    mask[0] = 0, mask[1] = 255, mask[2] = 0;
    // The strip and the mask have to be filled before this call: it takes the shown alpha to 0,
    // yet the wipe must still know the former alpha, as pixel 2 has to end at 100.
    wipe.Begin(128);
    EXPECT_EQ(PixelOf(strip, 0, 0) >> 24, 0u);
    std::vector<uint32_t> low, high;  // the alpha of mask values 0 and 255 after each step
    // A reveal of 128 takes 127 steps, and a pixel's own ramp takes 64 of them. Mask 0 climbs by
    // about 4 a step over steps 1 to 64, mask 255 over steps 64 to 127. Step k is stored at index
    // k - 1, so low[63] is the first full value and high[63] the first that is not 0.
    for (int k = 1; k <= 127; ++k) {
        wipe.Step();
        wipe.Advance();
        low.push_back(PixelOf(strip, 0, 0) >> 24);
        high.push_back(PixelOf(strip, 1, 0) >> 24);
        EXPECT_LE(PixelOf(strip, 2, 0) >> 24, 100u) << "step " << k;
    }
    EXPECT_EQ(low[0], 4u);
    EXPECT_EQ(low[62], 253u);
    EXPECT_EQ(low[63], 255u);
    EXPECT_EQ(low[126], 255u);
    EXPECT_EQ(high[62], 0u);
    EXPECT_GT(high[63], 0u);
    EXPECT_LT(high[125], 255u);
    EXPECT_EQ(high[126], 255u);
    EXPECT_EQ(PixelOf(strip, 2, 0) >> 24, 100u);
}

TEST_F(PresentationTest, MaskShorterThanTheStripLeavesTheRestZeroAndAMissingOneIsReported) {
    CMaskWipe wipe;
    // Create takes the number of rows first and the rule second, while LoadMask below takes the
    // rule first. Rule 7 is looked up with two digits, as 07.BIN.
    wipe.Create(2, 7);
    ASSERT_EQ(wipe.GetMask().size(), 2u * CMaskWipe::kWidth);
    EXPECT_EQ(wipe.GetMask()[9], 200);
    EXPECT_EQ(wipe.GetMask()[10], 0);
    EXPECT_EQ(wipe.GetMask().back(), 0);
    EXPECT_TRUE(Messages().empty());
    wipe.LoadMask(9, 2);  // no 09.BIN
    EXPECT_EQ(Messages().size(), 1u);
    // The 200 loaded earlier is gone: a mask that cannot be read leaves zeros and not the previous
    // mask.
    EXPECT_EQ(wipe.GetMask()[0], 0);
}

// ---- The opening text ----

TEST_F(PresentationTest, OpeningTextWipesInFiveLinesOneEveryPeriod) {
    // White gives a finished line one known colour that the screen picture under it does not have.
    Fill(Layer(kBackgroundLayer), [](int, int) { return kWhite; });
    CSpriteLayer* screen = Layer(kScreenLayer);
    COPAnime anime(0);
    anime.Start();
    ASSERT_EQ(anime.GetReveal(), 128);
    ASSERT_EQ(anime.GetPeriod(), 168);
    // The lines are 60 rows apart except for the last, which comes 108 after the fourth. That gap
    // leaves rows 360 to 399 free for the check after the loop.
    const int lines[5] = {132, 192, 252, 312, 420};
    // One counter runs through all the loops, so each step from 1 to 839 is played once and in
    // order. For k = 2 the line is still untouched after step 335, partly there after 400 and
    // whole after 464.
    int i = 1;
    for (int k = 0; k < 5; ++k) {
        const int y = lines[k];
        // The line is not begun before its period.
        for (; i < 168 * k; ++i) anime.Update(i, 840);
        EXPECT_TRUE(RowsUntouched(screen, y, 40)) << "line " << k;
        // Half way through its reveal it is partly there.
        for (; i <= 168 * k + 64; ++i) anime.Update(i, 840);
        // Both this and the next check are needed: not yet white rules out a finished line, not
        // untouched rules out one that has not begun.
        EXPECT_FALSE(RowsAre(screen, y, 40, kWhite)) << "line " << k;
        EXPECT_FALSE(RowsUntouched(screen, y, 40)) << "line " << k;
        // After the reveal it is whole, white on black.
        for (; i <= 168 * k + 128; ++i) anime.Update(i, 840);
        EXPECT_TRUE(RowsWiped(screen, y, 40)) << "line " << k;
    }
    for (; i < 840; ++i) anime.Update(i, 840);
    EXPECT_TRUE(RowsUntouched(screen, 360, 40));  // between the fourth and fifth line
    anime.End();
    // Row 360 belongs to no line and was untouched a moment ago, so it is End that turned it
    // white, the colour of the background layer.
    EXPECT_EQ(PixelOf(screen, 5, 360) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(anime.GetLineStrip(), nullptr);
}

TEST_F(PresentationTest, OpeningTextAtTheFastestSpeedIsDrawnWhole) {
    SetConfigInt("/Config/DisplayEffect/Speed", 2);
    Fill(Layer(kBackgroundLayer), [](int, int) { return kWhite; });
    UseTaskList();
    // Written on the driver's thread and read on the test's, hence atomic.
    std::atomic<int> passes{0};
    StartDriver([&](int pass) { passes = pass; });
    PlayOpeningText(0);
    StopDriver();
    // With a period of 1 the five lines need about five steps instead of 840; the limit of 50
    // leaves room for passes around the play itself.
    EXPECT_LE(passes.load(), 50);
    EXPECT_TRUE(RowsAre(Layer(kScreenLayer), 132, 40, kWhite));
    EXPECT_TRUE(RowsAre(Layer(kScreenLayer), 420, 40, kWhite));
    COPAnime fast(0);
    fast.Start();
    EXPECT_EQ(fast.GetReveal(), 1);
    EXPECT_EQ(fast.GetPeriod(), 1);
    // Put back so that a later presentation does not start at the fastest speed. The checks above
    // are not fatal, so this line is reached even when one fails.
    SetConfigInt("/Config/DisplayEffect/Speed", 0);
}

TEST_F(PresentationTest, OpeningTextOfAnotherKindReturnsAtOnce) {
    const Pixels before = Snapshot(Layer(kScreenLayer));
    UseTaskList();  // nothing drives it: a step would never end
    SCREEN_EFFECT_SLOT slot;
    PlayEffectSequence(slot, 0, 5, 0, 0);
    EXPECT_EQ(Layer(kScreenLayer)->GetAnimeCount(), 0);
    EXPECT_EQ(FirstDifference(before, Snapshot(Layer(kScreenLayer))), "");
}

// ---- The shake ----

TEST_F(PresentationTest, ShakeRowOneMovesSixteenDownThenUpThenRestsSixFrames) {
    Fill(Layer(kBackgroundLayer), [](int x, int y) { return BackgroundPixel(x, y); });
    CShakeThread shake;
    shake.Create();
    shake.SetRow(1);
    EXPECT_EQ(PixelOf(shake.GetSprite(), 9, 9), BackgroundPixel(9, 9));
    shake.Start();
    EXPECT_EQ(shake.GetSprite()->GetAlpha(), 128);
    EXPECT_TRUE(shake.GetSprite()->IsVisible());
    std::vector<int> ys;
    for (int i = 0; i < 16; ++i) {
        // The arguments stay the same on every call while y changes, so the shake keeps its own
        // place in the row. A round is 8 frames, and 16 calls show that it starts over.
        shake.Update(1, 1);
        ys.push_back(shake.GetSprite()->GetPosition().y);
    }
    EXPECT_EQ(ys, (std::vector<int>{16, -16, 0, 0, 0, 0, 0, 0, 16, -16, 0, 0, 0, 0, 0, 0}));
    shake.Snapshot();
    EXPECT_EQ(PixelOf(Layer(kStagingLayer), 9, 9), BackgroundPixel(9, 9));
    // Snapshot leaves the copy visible but with alpha 0, so it is ready in the layer without being
    // seen.
    EXPECT_EQ(Layer(kStagingLayer)->GetAlpha(), 0);
    EXPECT_TRUE(Layer(kStagingLayer)->IsVisible());
}

TEST_F(PresentationTest, ShakePlaysOneOffsetPerTickUntilStopped) {
    UseTaskList();
    SHAKE_SLOT slot;
    // The test owns this set and deletes it at the end; operation 1 only has to take the sprite
    // out of it.
    slot.set = new CSpriteAnime;
    // Operation 0 makes the shake, 2 chooses the row, 3 starts it and 1 ends it. The pointer taken
    // from the slot below is good only until operation 1.
    ShakeOp(slot, 0, 0);
    ShakeOp(slot, 2, 1);
    ShakeOp(slot, 3, 0);
    auto* shake = static_cast<CShakeThread*>(slot.shake);
    std::vector<int> ys;
    StartDriver([&](int) {
        if (ys.size() < 10) ys.push_back(shake->GetSprite()->GetPosition().y);
    });
    while (true) {
        // ys is a plain vector that the driver's thread adds to, so its size is read under the
        // task list's lock, the one the driver holds during a pass.
        CCriticalSectionLock listed(tasks.Lock());
        if (ys.size() >= 10) break;
    }
    // The driver's callback uses both ys and the shake, so it has to be stopped before ys is
    // compared and before operation 1 takes the shake away.
    StopDriver();
    EXPECT_EQ(ys, (std::vector<int>{16, -16, 0, 0, 0, 0, 0, 0, 16, -16}));
    ShakeOp(slot, 1, 0);
    EXPECT_EQ(slot.shake, nullptr);
    EXPECT_TRUE(slot.set->GetSprites().empty());
    delete slot.set;
}

// ---- The full-screen text ----

class MesFadeSpriteTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        // Without this the test would go on to use a document that a failed base set-up never
        // prepared.
        if (HasFatalFailure()) return;
        AddLayer(1);
        doc->SetSystemInt(SV_TEXT_LAYER, 1);
    }
    // The text layer holds a line whose pixels tell where they were.
    void WriteLine(int width, int y, int height) {
        // The pen stands where the writing ended, so its x doubles as the width of a line that
        // starts at column 0.
        doc->SetSystemInt(SV_PEN_X, width);
        doc->SetSystemInt(SV_PEN_Y, y);
        doc->SetSystemInt(SV_LINE_HEIGHT, height);
        // The column sits above the low ten bits and the row within them, so a copied pixel names
        // its source as long as y stays below 1024.
        Fill(Doc(1), [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(x << 10 | y); });
    }
    CSpriteLayer* Doc(int n) { return doc->FindSpriteLayer(n); }
};

TEST_F(MesFadeSpriteTest, ShowLineCentresTheLineJustWritten) {
    CMesFadeSprite sprite;
    sprite.CreateLayers();
    sprite.Clear();
    EXPECT_EQ(doc->GetSystemInt(SV_AREA_RIGHT), W);
    EXPECT_EQ(doc->GetSystemInt(SV_AREA_BOTTOM), H);
    WriteLine(400, 300, 28);
    // The second argument widens the copied part but does not move it. The left edge comes from
    // the written width, (1280 - 400) / 2 = 440, and the copy is 400 + 2 = 402 wide, so its last
    // column is 841.
    sprite.ShowLine(16, 2);
    const plat::Rect line = sprite.GetLineRect();
    EXPECT_EQ(line.left, 440);
    EXPECT_EQ(line.top, 300);
    EXPECT_EQ(line.right - line.left, 402);
    EXPECT_EQ(line.bottom - line.top, 28);
    CSpriteLayer* sheet = sprite.GetSheet();
    EXPECT_EQ(PixelOf(sheet, 440, 300), PixelOf(Doc(1), 0, 300));
    EXPECT_EQ(PixelOf(sheet, 841, 327), PixelOf(Doc(1), 401, 327));
    // One pixel to the left, to the right and below the line must be empty, which catches a
    // rectangle that is off by one.
    EXPECT_EQ(PixelOf(sheet, 439, 300), 0u);
    EXPECT_EQ(PixelOf(sheet, 842, 300), 0u);
    EXPECT_EQ(PixelOf(sheet, 440, 328), 0u);
    // The fade sprite is left hidden and empty.
    CSpriteLayer* fade = doc->GetFadeSprite();
    EXPECT_FALSE(fade->IsVisible());
    EXPECT_EQ(PixelOf(fade, 440, 300), 0u);
}

TEST_F(MesFadeSpriteTest, BackdropDarkensAndGoes) {
    CMesFadeSprite sprite;
    sprite.ShowBackdrop(8);  // nothing before the layers are made
    sprite.CreateLayers();
    // The darkening lies in the pixels, black at alpha 0x80. The layer's own alpha therefore goes
    // up to the full 255 when the backdrop is shown.
    EXPECT_EQ(PixelOf(sprite.GetBackdrop(), 3, 3), 0x80000000u);
    EXPECT_FALSE(sprite.GetBackdrop()->IsVisible());
    sprite.ShowBackdrop(8);
    EXPECT_TRUE(sprite.GetBackdrop()->IsVisible());
    EXPECT_EQ(sprite.GetBackdrop()->GetAlpha(), 255);
    sprite.HideBackdrop(8);
    EXPECT_FALSE(sprite.GetBackdrop()->IsVisible());
}

TEST_F(MesFadeSpriteTest, DocumentCodesPassOnAfterTheCleanUp) {
    CMesFadeSprite sprite;
    sprite.CreateLayers();
    sprite.Clear();
    sprite.ShowBackdrop(0);
    WriteLine(400, 300, 28);
    UseTaskList();  // the plays wait, serving the event word
    ThrowingUpperLayers throwing;
    // The replacement lives on this test's stack, so the former layers have to be put back before
    // the function returns.
    IUpperLayers* before = GetUpperLayers();
    SetUpperLayers(&throwing);
    CSpriteLayer* fade = doc->GetFadeSprite();
    // The code breaks off the wait in the middle of the fade. The sprite must still hide and empty
    // the fade sprite before passing the code on, as it would after a fade that ran to its end.
    EXPECT_THROW(sprite.ShowLine(30, 4), CPelmorDoc::tagDOCUMENT_CODE);
    EXPECT_FALSE(fade->IsVisible());
    EXPECT_EQ(PixelOf(fade, 440, 300), 0u);
    EXPECT_THROW(sprite.FadeOutSheet(30), CPelmorDoc::tagDOCUMENT_CODE);
    EXPECT_FALSE(sprite.GetSheet()->IsVisible());
    EXPECT_THROW(sprite.HideBackdrop(30), CPelmorDoc::tagDOCUMENT_CODE);
    EXPECT_FALSE(sprite.GetBackdrop()->IsVisible());
    SetUpperLayers(before);
}

// ---- Effect sequences ----

TEST_F(PresentationTest, MosaicEndsShowingWhatSpriteLayerSixHeld) {
    Fill(Layer(kStagingLayer), [](int x, int y) { return PicturePixel(3, x, y); });
    // Taken before the play, since the mosaic hides this layer and the expected picture must not
    // depend on what it leaves there.
    const Pixels picture = Snapshot(Layer(kStagingLayer));
    UseTaskList();
    std::vector<int> fadeAlphas;
    // The passes wait on the test clock: a driver moves it on.
    StartDriver();
    PlayMosaic(1, 16, 15);
    StopDriver();
    EXPECT_EQ(FirstDifference(picture, Snapshot(Layer(kScreenLayer))), "");
    EXPECT_FALSE(Layer(kStagingLayer)->IsVisible());
    EXPECT_FALSE(doc->GetFadeSprite()->IsVisible());
}

TEST(MosaicPass, BlocksTakeTheirMeanAndBlocksBelowOneCountAsOne) {
    CDIB source, target;
    source.Create(W, H);
    target.Create(W, H);
    // Only this corner is filled; the rest of the source stays zero. Alpha is zero here too, so
    // the 0xFF in the results has to come from Pixelate.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            *reinterpret_cast<uint32_t*>(source.GetPixel(x, y)) = static_cast<uint32_t>(x * 10 + y) << 16 | 0x05u;
    Pixelate(&target, &source, 4);
    // Red is the mean of x * 10 + y over the block (16.5, as an integer 16), blue 5.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(target.GetPixel(3, 3)), 0xFF100005u);
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(target.GetPixel(0, 0)), 0xFF100005u);
    // The blocks at the right edge are cut: 1280 is no multiple of 7.
    Pixelate(&target, &source, 7);
    // The last block starts at column 182 * 7 = 1274 and has 6 columns left. Its source is all
    // zero, so an opaque black pixel shows that the cut block was written up to the corner.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(target.GetPixel(W - 1, H - 1)), 0xFF000000u);
    Pixelate(&target, &source, 0);
    // With blocks of one pixel the value is the pixel's own: 3 * 10 + 2 = 32, which is 0x20 in
    // red.
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(target.GetPixel(3, 2)), 0xFF200005u);
}

// A block of one pixel is that pixel: the whole picture comes through unchanged in
// colour and opaque, to the last row and column, whatever alpha the source held.
TEST(MosaicPass, BlockOneCopiesEveryPixelOpaque) {
    CDIB source, target;
    source.Create(W, H);
    target.Create(W, H);
    // Colour changes by 131 from column to column and by 17 from row to row, so a shifted or
    // averaged copy does not match. The alpha varies as well, to show that it is not carried over.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            *reinterpret_cast<uint32_t*>(source.GetPixel(x, y)) =
                static_cast<uint32_t>((x * 7 + y * 13) & 0xFF) << 24 | static_cast<uint32_t>(x * 131 + y * 17) & 0xFFFFFFu;
    Pixelate(&target, &source, 1);
    int wrong = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t want = *reinterpret_cast<uint32_t*>(source.GetPixel(x, y)) | 0xFF000000u;
            // The count goes up only on a mismatch, and just the first three are named, so a
            // wholly wrong picture does not print a message for each of its pixels.
            if (*reinterpret_cast<uint32_t*>(target.GetPixel(x, y)) != want && wrong++ < 3)
                ADD_FAILURE() << "pixel " << x << "," << y;
        }
    EXPECT_EQ(wrong, 0);
}

// ---- Background voices ----

namespace {

// A voice channel that records what it is asked to do.
class FakeVoiceChannel : public IWaveManager {
public:
    void Play(const std::string& name) override { played.push_back(name); }
    // The channel then counts as playing until a test clears the flag; that is how the tests let a
    // voice come to its end.
    void PlayName(const std::string& name) override {
        played.push_back(name);
        playing = true;
    }
    void Stop(bool) override { playing = false, stopped = true; }
    // Only records the request: neither the volume nor the playing flag follows, so the tests can
    // read the fade exactly as it was asked for.
    void Fade(int32_t steps, int32_t target, bool stopAfter) override {
        fadeSteps = steps, fadeTarget = target, fadeStops = stopAfter;
    }
    void SetVolume(int32_t volume) override { this->volume = volume; }
    bool IsPlaying() override { return playing; }

    std::vector<std::string> played;
    bool playing = false, stopped = false, fadeStops = false;
    int32_t volume = 0, fadeSteps = 0, fadeTarget = 0;
};

// Puts three recording channels in place of the document's voice channels. Channel 0 stands for
// the message voice, and a player made with 1 or 2 speaks through the channel of that number.
class BackgroundVoiceTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        if (HasFatalFailure()) return;
        auto& voices = doc->GetSoundChannels(CPelmorDoc::kVoiceChannels);
        // Emptied first so that each fake's place in the list equals its index in channels.
        voices.clear();
        for (int i = 0; i < 3; ++i) {
            channels[i] = new FakeVoiceChannel;
            // The document's list takes the fake over; channels keeps a plain pointer for looking
            // at it, and nothing here deletes it.
            voices.emplace_back(channels[i]);
        }
        SetConfigInt("/Config/Voice/Enable", 1);
    }
    void TearDown() override {
        // The names are global and outlive the fixture; one left behind could make a later player
        // wait for a message voice.
        g_VoiceNames[0].clear();
        PresentationTest::TearDown();
    }
    FakeVoiceChannel* channels[3] = {};
};

}  // namespace

TEST_F(BackgroundVoiceTest, DisabledSpeakerAloneInTheQueuePlaysNothing) {
    SetCharVoiceEnabled(0, GetVoiceCharacter("v01b0001.ogg"));
    IBGVPlay player(1);
    player.Start("v01b0001.ogg");
    // Several runs, because a queue with nothing playable must neither start a voice on a later
    // look nor keep Run from returning.
    for (int i = 0; i < 5; ++i) player.Run();
    EXPECT_TRUE(channels[1]->played.empty());
    EXPECT_TRUE(player.IsStarted());
    SetCharVoiceEnabled(1, GetVoiceCharacter("v01b0001.ogg"));
}

TEST_F(BackgroundVoiceTest, SameSpeakerWaitsForTheMessageVoiceAnotherStartsAtOnce) {
    // The fourth letter tells the speaker: this message voice and the first player's name share an
    // a, the second player's has a b.
    g_VoiceNames[0] = "v01a0001.ogg";
    channels[0]->playing = true;
    IBGVPlay same(1);
    same.Start("v01a0002.ogg");
    EXPECT_TRUE(same.IsWaitingForMainVoice());
    same.Run();
    same.Run();
    EXPECT_TRUE(channels[1]->played.empty());
    channels[0]->playing = false;
    same.Run();
    EXPECT_EQ(channels[1]->played, (std::vector<std::string>{"v01a0002.ogg"}));
    // The voice starts at -5000 and is faded up over 70 steps to its speaker's level, without a
    // stop at the end of the fade.
    EXPECT_EQ(channels[1]->volume, -5000);
    EXPECT_EQ(channels[1]->fadeSteps, 70);
    EXPECT_EQ(channels[1]->fadeTarget, GetVoiceAttenuation(GetVoiceCharacter("v01a0002.ogg")));
    EXPECT_FALSE(channels[1]->fadeStops);

    channels[0]->playing = true;
    IBGVPlay other(2);
    other.Start("v01b0001.ogg");
    EXPECT_FALSE(other.IsWaitingForMainVoice());
    other.Run();
    EXPECT_EQ(channels[2]->played, (std::vector<std::string>{"v01b0001.ogg"}));
}

TEST_F(BackgroundVoiceTest, QueuePlaysItsPlayableNamesInTurn) {
    SetCharVoiceEnabled(0, GetVoiceCharacter("v01c0001.ogg"));
    IBGVPlay player(1);
    player.Start("v01a0001.ogg");
    player.Queue("v01c0001.ogg");
    player.Queue("v01b0001.ogg");
    player.Run();
    EXPECT_EQ(channels[1]->played, (std::vector<std::string>{"v01a0001.ogg"}));
    player.Run();  // still playing
    EXPECT_EQ(channels[1]->played.size(), 1u);
    channels[1]->playing = false;
    // A single run passes over the disabled name and starts the one behind it, so the skipped name
    // costs no silent run.
    player.Run();
    EXPECT_EQ(channels[1]->played, (std::vector<std::string>{"v01a0001.ogg", "v01b0001.ogg"}));
    channels[1]->playing = false;
    // The last name has ended and further runs add nothing: the queue is played once and does not
    // start over.
    for (int i = 0; i < 3; ++i) player.Run();
    EXPECT_EQ(channels[1]->played.size(), 2u);
    player.FadeOut();
    EXPECT_EQ(channels[1]->fadeTarget, -5000);
    EXPECT_TRUE(channels[1]->fadeStops);
    EXPECT_EQ(player.GetQueueLength(), 0u);
    SetCharVoiceEnabled(1, GetVoiceCharacter("v01c0001.ogg"));
}

// What a name plays and how loud is settled when it starts: a change of the settings
// while the first name plays counts for the second.
TEST_F(BackgroundVoiceTest, TheSettingsOfTheMomentDecideWhenANameStarts) {
    const unsigned speakerB = GetVoiceCharacter("v01b0001.ogg");
    auto voices = [](int on) { SetConfigInt("/Config/Voice/Enable", on); };
    auto speaker = [&](int on) { SetCharVoiceEnabled(on, speakerB); };
    auto volume = [](int percent) { SetConfigInt("/Config/Voice/Volume", percent); };
    struct Case {
        const char* what;
        // queued runs before the names are handed over, changed while the first one plays, and
        // restored after the checks.
        std::function<void()> queued, changed, restored;
        bool secondPlays;
    };
    const Case cases[] = {
        {"voices off", [] {}, [&] { voices(0); }, [&] { voices(1); }, false},
        {"speaker off", [] {}, [&] { speaker(0); }, [&] { speaker(1); }, false},
        {"speaker on", [&] { speaker(0); }, [&] { speaker(1); }, [] {}, true},
        {"quieter", [] {}, [&] { volume(40); }, [&] { volume(100); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fake channel, so what the previous case left in it has to go first.
        channels[1]->played.clear();
        channels[1]->playing = false;
        c.queued();
        IBGVPlay player(1);
        player.Start("v01a0001.ogg");
        player.Queue("v01b0001.ogg");
        player.Run();
        c.changed();
        channels[1]->playing = false;
        player.Run();
        const auto expected = c.secondPlays ? std::vector<std::string>{"v01a0001.ogg", "v01b0001.ogg"}
                                            : std::vector<std::string>{"v01a0001.ogg"};
        EXPECT_EQ(channels[1]->played, expected);
        // The expected level is worked out under the changed volume, so this has to come before
        // the settings are restored.
        if (c.secondPlays) EXPECT_EQ(channels[1]->fadeTarget, GetVoiceAttenuation(speakerB));
        c.restored();
    }
}

TEST(BackgroundVoiceSpeaker, ComparesTheFourthByteOnlyWhenBothHaveOne) {
    EXPECT_TRUE(IsSameSpeaker("v01a0001.ogg", "v02a0003.ogg"));
    EXPECT_FALSE(IsSameSpeaker("v01a0001.ogg", "v01b0001.ogg"));
    // Even equal names do not count as the same speaker when they are too short to have a fourth
    // byte.
    EXPECT_FALSE(IsSameSpeaker("v01", "v01"));
    EXPECT_FALSE(IsSameSpeaker("", "v01a"));
}

// ---- Pop-up pictures ----

TEST_F(PresentationTest, SecondPopupReplacesTheFirstAndBothAnswerZero) {
    PopupPictureManager popups;
    EXPECT_EQ(popups.Show("pop1.dat", 0, 0), 0);
    EXPECT_EQ(popups.GetPicture()->GetPosition().x, 100);
    // There is one slot, numbered 0: the second picture takes it over instead of getting a number
    // of its own.
    EXPECT_EQ(popups.Show("pop2.dat", 0, 1), 0);
    EXPECT_EQ(popups.GetSlotCount(), 1u);
    EXPECT_EQ(popups.GetDefinition().x, 700);
    EXPECT_EQ(popups.GetDefinition().name, "puff.akb");
    popups.Remove(3);  // names nothing
    EXPECT_EQ(popups.GetSlotCount(), 1u);
    popups.Remove(0);
    EXPECT_EQ(popups.GetSlotCount(), 0u);
    // A missing definition is reported and the last record is used.
    EXPECT_TRUE(Messages().empty());
    // Removing the slot did not clear the record, so the values of the second definition, with x
    // at 700, are used again.
    EXPECT_EQ(popups.Show("none.dat", 0, 0), 0);
    EXPECT_EQ(Messages().size(), 1u);
    ASSERT_NE(popups.GetPicture(), nullptr);
    EXPECT_EQ(popups.GetPicture()->GetPosition().x, 700);
}

TEST_F(PresentationTest, PopupDelayShowsNothingThenPuffsUntilHidden) {
    UseTaskList();
    PopupPictureManager popups;
    popups.Show("pop1.dat", 30, 1);
    CSpriteTexture* picture = popups.GetPicture();
    std::vector<int> alphas;
    std::vector<int> ys;
    StartDriver([&](int) {
        // Both lists grow under the same condition, so entry i of each belongs to the same tick.
        if (alphas.size() < 100) alphas.push_back(picture->GetAlpha()), ys.push_back(picture->GetPosition().y);
    });
    while (true) {
        CCriticalSectionLock listed(tasks.Lock());
        // 100 ticks cover the delay of 30 and one whole puff of 16 + 32 steps, 78 in all, and run
        // on into the next puff.
        if (alphas.size() >= 100) break;
    }
    StopDriver();
    for (int i = 0; i < 30; ++i) EXPECT_EQ(alphas[i], 0) << "tick " << i;
    // Then it rises 40 pixels while it grows to alpha 128 over 16 steps, and fades while
    // it rises another 40 over 32.
    // (Alpha 128 itself is the rise's end state, replaced in the same tick by the fade's
    // first step.)
    const int top = *std::max_element(alphas.begin(), alphas.end());
    EXPECT_GT(top, 100);
    EXPECT_LE(top, 128);
    // y grows downwards, so two rises of 40 from 300 end at 220.
    EXPECT_EQ(*std::min_element(ys.begin(), ys.end()), 300 - 80);
    popups.Hide(0);
    popups.Clear();
    EXPECT_EQ(popups.GetSlotCount(), 0u);
}

TEST(PopupDefinition, ShortRecordsAreZeroFilledAndNamesAlwaysEnd) {
    // The letters run on past the name field with no zero among them, so the parser itself has to
    // end the name, after 259 characters.
    std::vector<uint8_t> bytes(300, 'a');
    bytes[0] = 5;
    bytes[1] = bytes[2] = bytes[3] = 0;
    POPUP_DEFINITION longer = ParsePopupDefinition(bytes.data(), bytes.size());
    EXPECT_EQ(longer.x, 5);
    EXPECT_EQ(longer.name.size(), 259u);
    POPUP_DEFINITION shorter = ParsePopupDefinition(bytes.data(), 6);
    // Six bytes hold x and the lower half of y: two letters of 0x61 give 0x6161, and the bytes
    // that are not there count as zero.
    EXPECT_EQ(shorter.y, 0x6161);
    EXPECT_EQ(shorter.centerX, 0);
    EXPECT_EQ(shorter.name, "");
    std::vector<uint8_t> written;
    std::string error;
    ASSERT_TRUE(popuptool::EncodePopupDefinition({-3, 7, 1, 2, "x.akb"}, written, &error));
    POPUP_DEFINITION back = ParsePopupDefinition(written.data(), written.size());
    EXPECT_EQ(back.x, -3);
    EXPECT_EQ(back.centerY, 2);
    EXPECT_EQ(back.name, "x.akb");
    // 259 characters is the longest name that leaves room for the closing zero; at 260 the writer
    // refuses instead of cutting the name.
    EXPECT_FALSE(popuptool::EncodePopupDefinition({0, 0, 0, 0, std::string(260, 'n')}, written, &error));
}
