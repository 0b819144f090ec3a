// Pictures from a packed layer archive loaded straight into sprites on the running
// renderer: new sprites of each kind, given sprites, difference pictures in a sprite
// texture, the sprite and layer factories, and loads that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "akb_test_util.h"
#include "core/exceptions.h"
#include "platform/message_box.h"
#include "render/layer_factory.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"
#include "render/texture_layer.h"
#include "tests/render/renderer_fixture.h"
#include "tools/arctool/arc_writer.h"

using namespace akb_test;

namespace {

constexpr uint32_t kGrey = 0xFF808080u;
constexpr uint32_t kGuard = 0xFF0000FFu;

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}


// Every pixel of a layer's w × h, row by row; texture layers are locked for it.
std::vector<uint32_t> Snapshot(ILayer& layer, int w, int h) {
    std::vector<uint32_t> out;
    layer.Lock();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(LayerPixel(layer, x, y));
    layer.Unlock();
    return out;
}

class SpriteLayerFileTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(dir.Path());
        ASSERT_TRUE(Start());
        app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, kGrey, 1);
    }
    void TearDown() override {
        layers_.reset();
        std::filesystem::current_path(previous_);
        RendererFixture::TearDown();
    }

    // "layer.arc" in the program folder with the members (upper-case names), and the
    // layer archive opened on it.
    void Pack(const std::vector<arctool::Member>& members) {
        Bytes archive;
        ASSERT_TRUE(arctool::BuildArchive(members, arctool::Packing::Raw, archive, nullptr));
        dir.Write("layer.arc", archive);
        layers_ = std::make_unique<CSpriteLayerFile>("layer.arc");
    }

    static bool Registered(CSprite* sprite) {
        const std::vector<CSprite*> sprites = GetSpriteManager()->GetSprites();
        return std::find(sprites.begin(), sprites.end(), sprite) != sprites.end();
    }

    static std::string TakeMessages() {
        std::string all;
        for (const auto& box : plat::message_box_recorder::Take()) all += box.text + "|";
        return all;
    }

    plat::gfx::frame_sink::Frame Frame() {
        TakeFrames();
        app->RedrawNow();
        auto frames = TakeFrames();
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? plat::gfx::frame_sink::Frame{} : frames[0];
    }

    // The picture drawn with its top-left at (x, y), grey around it.
    void ExpectOnScreen(const Stored& s, int x, int y) {
        const auto f = Frame();
        if (f.pixels.empty()) return;
        for (int v = 0; v < 20; ++v)
            for (int u = 0; u < 30; ++u) ASSERT_EQ(f.At(x + u, y + v), s.Expected(u, v)) << u << ", " << v;
        EXPECT_EQ(f.At(x - 1, y), kGrey);
        EXPECT_EQ(f.At(x + 30, y + 19), kGrey);
    }

    std::unique_ptr<CSpriteLayerFile> layers_;
    std::filesystem::path previous_;
};

}  // namespace

TEST_F(SpriteLayerFileTest, FactoriesMakeLayersAndSpritesByKind) {
    for (int kind : {0, 1, 2}) {
        std::unique_ptr<ILayer> layer(CreateLayer(kind));
        ASSERT_NE(layer, nullptr);
        EXPECT_EQ(layer->GetKind(), kind);
        EXPECT_EQ(layer->GetWidth(), 0);  // not created yet
        std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(kind));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->GetLayerKind(), kind);
        EXPECT_EQ(sprite->GetLayer(), nullptr);
        EXPECT_EQ(dynamic_cast<CSpriteTexture*>(sprite.get()) != nullptr, kind == 2);
    }
    EXPECT_NE(dynamic_cast<CTextureLayer*>(std::unique_ptr<ILayer>(CreateLayer(2)).get()), nullptr);
    for (int kind : {-1, 3}) {
        EXPECT_EQ(CreateLayer(kind), nullptr);
        EXPECT_EQ(CreateSpriteLayer(kind), nullptr);
    }
}

TEST_F(SpriteLayerFileTest, NewSpriteOfEachKindHoldsThePictureAtTheOrigin) {
    Stored s(51, 255);
    Pack({{"PIC.AKB", s.file}});
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        RECT rect{};
        std::unique_ptr<CSpriteLayer> sprite(layers_->LoadSprite("pic.akb", nullptr, kind, 7, &rect, 4, 5, 0));
        ASSERT_NE(sprite, nullptr) << TakeMessages();
        EXPECT_EQ(dynamic_cast<CSpriteTexture*>(sprite.get()) != nullptr, kind == 2);
        ASSERT_NE(sprite->GetLayer(), nullptr);
        EXPECT_EQ(sprite->GetLayer()->GetKind(), kind);
        EXPECT_TRUE(SameRect(rect, {2, 3, 25, 18}));  // mode 0: the stored rectangle

        // At (0, 0), as large as the picture at its offset, registered at its priority.
        const plat::Rect r = sprite->GetRect();
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_EQ(r.Width(), 34);
        EXPECT_EQ(r.Height(), 25);
        EXPECT_EQ(sprite->GetPosition().x, 0);
        EXPECT_EQ(sprite->GetPosition().y, 0);
        EXPECT_EQ(sprite->GetPriority(), 7);
        EXPECT_TRUE(Registered(sprite.get()));

        const std::vector<uint32_t> pixels = Snapshot(*sprite->GetLayer(), 34, 25);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(pixels[(y + 5) * 34 + x + 4], s.Expected(x, y)) << x << ", " << y;
        EXPECT_EQ(pixels[0], 0u);  // above and left of the offset: transparent

        // Shown somewhere else, the picture lands where the sprite stands.
        sprite->SetPosition(100, 50);
        sprite->SetVisible(1);
        ExpectOnScreen(s, 104, 55);
        app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, kGrey, 1);
    }

    // Priority -1 keeps the sprite out of the manager; the extent goes to the rectangle
    // in mode 1.
    RECT rect{};
    std::unique_ptr<CSpriteLayer> unlisted(layers_->LoadSprite("pic.akb", nullptr, 2, -1, &rect, -1, -1, 1));
    ASSERT_NE(unlisted, nullptr);
    EXPECT_EQ(unlisted->GetPriority(), -1);
    EXPECT_FALSE(Registered(unlisted.get()));
    EXPECT_TRUE(SameRect(rect, {0, 0, 30, 20}));
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(SpriteLayerFileTest, GivenSpriteTakesThePictureIntoItsOwnLayer) {
    Stored s(51, 255);
    Pack({{"PIC.AKB", s.file}});
    CSpriteLayer memory(1);
    memory.Create(100, 60, 40, 30, 3);
    CSpriteTexture texture;
    texture.Create(200, 60, 40, 30, -1);
    for (CSpriteLayer* sprite : {static_cast<CSpriteLayer*>(&memory), static_cast<CSpriteLayer*>(&texture)}) {
        SCOPED_TRACE(sprite == &memory ? "memory sprite" : "sprite texture");
        ILayer* layer = sprite->GetLayer();
        layer->FillRect(0, 0, 40, 30, kGuard, 1);
        const plat::Rect place = sprite->GetRect();
        const int priority = sprite->GetPriority();

        // The kind given does not matter: the sprite's layer is there.
        RECT rect{};
        EXPECT_EQ(layers_->LoadSprite("pic.akb", sprite, 0, 9, &rect, 6, 7, 2), sprite);
        EXPECT_TRUE(SameRect(rect, {6, 7, 36, 27}));
        EXPECT_EQ(sprite->GetLayer(), layer);
        EXPECT_EQ(sprite->GetRect().left, place.left);
        EXPECT_EQ(sprite->GetRect().top, place.top);
        EXPECT_EQ(sprite->GetRect().Width(), 40);
        EXPECT_EQ(sprite->GetPriority(), priority);
        std::vector<uint32_t> pixels = Snapshot(*layer, 40, 30);
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 30; ++x) ASSERT_EQ(pixels[(y + 7) * 40 + x + 6], s.Expected(x, y)) << x << ", " << y;
        EXPECT_EQ(pixels[0], kGuard);
        EXPECT_EQ(pixels[29 * 40 + 39], kGuard);

        // A picture that does not fit at its offset leaves the layer as it was.
        EXPECT_EQ(layers_->LoadSprite("pic.akb", sprite, 0, 9, &rect, 11, 0, 0), nullptr);
        EXPECT_EQ(TakeMessages(),
                  "LoadPicture image range error : pic.akb\n"
                  "  Image range > Left =   11, Top =    0, Right =   41, Bottom =   20\n"
                  "  Layer range > Left =    0, Top =    0, Right =   40, Bottom =   30\n|");
        EXPECT_EQ(Snapshot(*layer, 40, 30), pixels);
    }
}

TEST_F(SpriteLayerFileTest, SpriteWithoutALayerAdoptsOneOfItsKind) {
    Stored s(51, 255);
    Pack({{"PIC.AKB", s.file}});
    CSpriteTexture texture;
    texture.SetPositionInt(300, 200);
    CSpriteLayer memory(1);
    memory.SetPosition(20, 30);

    RECT rect{};
    ASSERT_EQ(layers_->LoadSprite("pic.akb", &texture, 0, 9, &rect, 0, 0, 0), &texture) << TakeMessages();
    ASSERT_NE(texture.GetTextureLayer(), nullptr);  // a sprite texture draws from a texture layer
    EXPECT_EQ(texture.GetRect().left, 300);
    EXPECT_EQ(texture.GetRect().top, 200);
    EXPECT_EQ(texture.GetRect().Width(), 30);
    EXPECT_EQ(texture.GetPriority(), -1);  // the priority argument is for new sprites only
    ASSERT_EQ(layers_->LoadSprite("pic.akb", &memory, 2, 9, &rect, 0, 0, 0), &memory);
    ASSERT_NE(memory.GetLayer(), nullptr);
    EXPECT_EQ(memory.GetLayer()->GetKind(), 1);
    EXPECT_EQ(memory.GetRect().left, 20);
    EXPECT_EQ(memory.GetRect().top, 30);
    EXPECT_EQ(Snapshot(memory, 30, 20), Snapshot(texture, 30, 20));

    texture.SetPriority(5);
    texture.SetVisible(1);
    ExpectOnScreen(s, 300, 200);
}

TEST_F(SpriteLayerFileTest, DifferencePictureIsKeyedOverItsBaseInASpriteTexture) {
    akbtool::Picture base = MakePicture(16, 12, 61);
    akbtool::Picture change = MakePicture(16, 12, 62);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x * y) % 4 == 1) change.At(x, y) = 0x7F00FF00u;  // see-through
    akbtool::AkbOptions options;
    options.baseName = "base";  // no extension at all
    options.hasRect = true;
    options.rect = {1, 2, 15, 11};
    Pack({{"BASE.AKB", Encode(base)}, {"NIGHT.AKB", Encode(change, options)}});

    RECT rect{};
    std::unique_ptr<CSpriteLayer> sprite(layers_->LoadSprite("night.akb", nullptr, 2, 5, &rect, 3, 2, 0));
    ASSERT_NE(sprite, nullptr) << TakeMessages();
    EXPECT_TRUE(SameRect(rect, {3, 2, 19, 14}));
    const std::vector<uint32_t> pixels = Snapshot(*sprite->GetLayer(), 19, 14);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            const RECT& r = options.rect;
            const bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            const uint32_t over = change.At(x, y);
            // Colour from the difference, alpha from the base, except where it is green.
            const uint32_t expected = !inside || (over & 0x00FFFFFFu) == 0x00FF00
                                          ? base.At(x, y)
                                          : (over & 0x00FFFFFFu) | (base.At(x, y) & 0xFF000000u);
            ASSERT_EQ(pixels[(y + 2) * 19 + x + 3], expected) << x << ", " << y;
        }
    }
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(SpriteLayerFileTest, FailedLoadsMakeNoSprite) {
    Stored s(51, 255);
    Bytes left = s.file;
    left[16] = 0xFF, left[17] = 0xFF, left[18] = 0xFF, left[19] = 0xFF;  // the rectangle begins at x = -1
    Pack({{"PIC.AKB", s.file}, {"TEXT.AKB", Bytes(100, 'x')}, {"LEFT.AKB", left}});
    const size_t sprites = GetSpriteManager()->GetSprites().size();

    EXPECT_EQ(layers_->LoadSprite("none.akb", nullptr, 2, 5, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(TakeMessages(), "ファイルオープンエラー\nnone.akb|");
    EXPECT_EQ(layers_->LoadSprite("text.akb", nullptr, 0, 5, nullptr, 0, 0, 0), nullptr);
    EXPECT_EQ(TakeMessages(), "");  // not a picture: silently
    EXPECT_EQ(layers_->LoadSprite("left.akb", nullptr, 2, 5, nullptr, 0, 0, 0), nullptr);
    const std::string damaged = TakeMessages();
    EXPECT_EQ(damaged.rfind("LoadPicture image data error : left.akb\n  the stored rectangle", 0), 0u) << damaged;
    EXPECT_EQ(layers_->LoadSprite("pic.akb", nullptr, 3, 5, nullptr, 0, 0, 0), nullptr);  // no such kind
    EXPECT_EQ(TakeMessages(), "");
    EXPECT_EQ(layers_->LoadSprite("pic.akb", nullptr, 0, 5, nullptr, -2, 0, 0), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image range error : pic.akb\n"
              "  Image range > Left =   -2, Top =    0, Right =   28, Bottom =   20\n|");
    EXPECT_EQ(GetSpriteManager()->GetSprites().size(), sprites);

    // Without the renderer there is no texture to load into: the load throws, and the
    // layer archive still serves memory sprites afterwards.
    Stop();
    EXPECT_THROW(layers_->LoadSprite("pic.akb", nullptr, 2, 5, nullptr, 0, 0, 0), CExecException);
    std::unique_ptr<CSpriteLayer> memory(layers_->LoadSprite("pic.akb", nullptr, 0, 5, nullptr, 0, 0, 0));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(LayerPixel(*memory, 12, 9), s.Expected(12, 9));
}
