// The sprite family (19) over a started game: sprite layers of both kinds, pictures with
// their rectangle, raster operations between layers, recorded animation commands and
// animation ids, and what a scene skip leaves out.
#include "core/config_accessors.h"
#include "render/anime_command.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "tests/script/document_fixture.h"
#include "tools/akbtool/akb_writer.h"

namespace {

class FuncSpriteTest : public DocumentFixture {
protected:
    void TearDown() override {
        SetConfigInt(config_keys::kSceneSkip.path, 0);
        DocumentFixture::TearDown();
    }
    // The game with a layer archive that also holds "PIC.AKB", 4 × 3 pixels, of which
    // the rectangle (1, 1)-(3, 2) is stored.
    void StartWithPicture() {
        akbtool::Picture picture;
        picture.width = 4;
        picture.height = 3;
        picture.pixels.assign(12, 0xFF204060);
        akbtool::AkbOptions options;
        options.hasRect = true;
        options.rect = RECT{1, 1, 3, 2};
        std::vector<uint8_t> akb, archive;
        std::string error;
        ASSERT_TRUE(akbtool::EncodeAkb(picture, options, akb, &error)) << error;
        ASSERT_TRUE(arctool::BuildArchive({{"MESSAGE_P.AKB", MessageWindowSheet()}, {"PIC.AKB", akb}},
                                          arctool::Packing::Raw, archive, nullptr));
        dir.Write("layer.arc", archive);
        StartGame("end\n");
    }
    void Call(int sub, const std::vector<long long>& args = {}) {
        ASSERT_EQ(Run(Make(FamilyCall(19, sub, args) + "end\n")), 1);
    }
    uint32_t Pixel(int n, int x, int y) {
        ILayer* layer = doc->FindSpriteLayer(n)->GetLayer();
        layer->Lock();
        uint32_t pixel = *reinterpret_cast<uint32_t*>(layer->GetPixel(x, y));
        layer->Unlock();
        return pixel;
    }
};

}  // namespace

TEST_F(FuncSpriteTest, LayersPicturesAndRasterOperations) {
    StartWithPicture();
    // Kind 1 is a texture sprite, any other kind a memory-layer sprite.
    Call(0, {0, 8, 4, -1, 1});
    Call(0, {2, 8, 4, -1, 0});
    Call(0, {3, 8, 4, -1, 7});
    ASSERT_NE(doc->FindSpriteLayer(0), nullptr);
    EXPECT_NE(dynamic_cast<CSpriteTexture*>(doc->FindSpriteLayer(0)), nullptr);
    EXPECT_EQ(dynamic_cast<CSpriteTexture*>(doc->FindSpriteLayer(2)), nullptr);
    EXPECT_EQ(doc->FindSpriteLayer(3)->GetLayer()->GetKind(), 0);

    // A picture reports the rectangle it was stored with.
    ASSERT_EQ(Run(Make("push 2\npushs \"pic.akb\"\npush 1\npush 19\nfamily\nend\n")), 1);
    const int32_t rect[] = {1, 1, 3, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(doc->GetSystemInt(42 + i), rect[i]) << i;
    EXPECT_EQ(Pixel(2, 1, 1), 0xFF204060u);

    // Fills, a cross-fade at 300 (which is 44), alpha, a copy into the texture.
    Call(6, {0, 0, 8, 4, 3, 0xFFFFFFFF, 1});
    Call(6, {0, 0, 8, 4, 2, 0x80000000, 1});
    Call(8, {0, 0, 8, 4, 2, 0, 0, 3, 300});
    EXPECT_EQ(Pixel(2, 5, 2), 0x802C2C2Cu);
    Call(9, {0, 0, 2, 1, 2, 7});
    EXPECT_EQ(Pixel(2, 1, 0) >> 24, 7u);
    Call(3, {2, 1, 3, 2, 0, 0, 0, 2, 1});
    EXPECT_EQ(Pixel(0, 2, 1), 0x072C2C2Cu);
    // A source that is not there gives the operation nothing to copy.
    Call(3, {0, 0, 8, 4, 0, 0, 0, 42, 1});
    EXPECT_EQ(Pixel(0, 2, 1), 0x072C2C2Cu);
    // Sub-command 2: opaque black, shown.
    Call(2, {3});
    EXPECT_EQ(Pixel(3, 7, 3), 0xFF000000u);
    EXPECT_EQ(doc->FindSpriteLayer(3)->IsVisible(), 1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(vm().GetStack().empty());
}

TEST_F(FuncSpriteTest, SizesNoLayerCanHaveAreShownAndMakeNoLayer) {
    StartGame("end\n");
    Call(0, {4, -5, 10, -1, 0});
    EXPECT_EQ(doc->FindSpriteLayer(4), nullptr);
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(FuncSpriteTest, RecordedCommands) {
    StartGame("end\n");
    Call(0, {2, 8, 8, -1, 1});
    // Each part sets its flag and its fields; 17 appends the command with its steps, at
    // least 1.
    const struct {
        long long steps;
        int32_t stored;
    } steps[] = {{0, 1}, {-3, 1}, {6, 6}};
    for (const auto& s : steps) {
        Call(16, {2});
        Call(18, {2, 2});
        Call(19, {2, 5});
        Call(20, {2, 1, 2, 3, 4});
        Call(21, {2, 300, 10});
        Call(22, {2, 4, 5, 30, -90});
        Call(23, {2, 10, 20, 150, 150, 100, 100});
        Call(24, {2, 3, 1, 0});
        Call(17, {2, s.steps});
        CSpriteLayer* sprite = doc->FindSpriteLayer(2);
        ASSERT_EQ(sprite->GetCommands().size(), 1u) << "16 starts the list anew";
        const ANIME_COMMAND& c = sprite->GetCommands()[0];
        EXPECT_EQ(c.StepCount, s.stored) << s.steps;
        EXPECT_EQ(c.Flags, ANIME_SHOW | ANIME_WAIT | ANIME_MOVE | ANIME_ALPHA | ANIME_ROTATE | ANIME_ZOOM | ANIME_RULE);
        EXPECT_EQ(c.ShowValue, 0) << "v = 2 is not 1";
        EXPECT_EQ(c.WaitCount, 5);
        EXPECT_EQ((std::vector<int32_t>{c.MoveFromX, c.MoveFromY, c.MoveToX, c.MoveToY}), (std::vector<int32_t>{1, 2, 3, 4}));
        EXPECT_EQ(c.AlphaFrom, 44);
        EXPECT_EQ(c.AlphaTo, 10);
        EXPECT_EQ(c.RotateFrom, 30);
        EXPECT_EQ(c.RotateTo, -90);
        EXPECT_FLOAT_EQ(c.ScaleCenterX, 10.0f);
        EXPECT_FLOAT_EQ(c.ZoomFromX, 1.5f);
        EXPECT_FLOAT_EQ(c.ZoomFromY, 1.5f);
        EXPECT_FLOAT_EQ(c.ZoomToX, 1.0f);
        EXPECT_FLOAT_EQ(c.ZoomToY, 1.0f);
        EXPECT_EQ((std::vector<int32_t>{c.RuleNumber, c.RuleIn, c.HardEdge}), (std::vector<int32_t>{3, 1, 0}));
    }
    // Parts for a sprite that is not there take their arguments and touch nothing.
    Call(18, {9, 1});
    Call(17, {9, 4});
    EXPECT_TRUE(vm().GetStack().empty());

    // Animation ids: the lowest free one; a play without waiting returns at once (the
    // list emptied first: its rule mask is not in the data).
    Call(16, {2});
    ASSERT_EQ(Run(Make(FamilyCall(19, 25) + "end\n")), 1);
    EXPECT_EQ(Top(), SCRIPT_VALUE::Integer(0));
    vm().ClearStack();
    Call(26, {0, 2});
    ASSERT_NE(doc->FindAnime(0), nullptr);
    EXPECT_EQ(doc->FindAnime(0)->GetSprites().size(), 1u);
    Call(27, {0, 0});
    Call(28, {0});
    EXPECT_EQ(doc->FindAnime(0), nullptr);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(FuncSpriteTest, ASceneSkipLeavesOutLoadingAndCopyingOnly) {
    StartWithPicture();
    Call(0, {2, 8, 4, -1, 0});
    Call(0, {3, 8, 4, -1, 0});
    Call(6, {0, 0, 8, 4, 3, 0xFF112233, 1});
    SetConfigInt(config_keys::kSceneSkip.path, 1);
    doc->SetSystemInt(42, -1);
    ASSERT_EQ(Run(Make("push 2\npushs \"pic.akb\"\npush 1\npush 19\nfamily\nend\n")), 1);
    Call(3, {0, 0, 8, 4, 2, 0, 0, 3, 1});
    EXPECT_TRUE(vm().GetStack().empty()) << "their arguments are taken";
    EXPECT_EQ(doc->GetSystemInt(42), -1);
    EXPECT_EQ(Pixel(2, 1, 1), 0u);
    // The others run as usual.
    Call(4, {0, 0, 8, 4, 2, 0, 0, 3, 0});
    EXPECT_EQ(Pixel(2, 1, 1) & 0xFFFFFF, 0x112233u);
    Call(2, {3});
    EXPECT_EQ(Pixel(3, 0, 0), 0xFF000000u);
}
