// Sprites on the running renderer: the manager's order and passes, visibility, where
// sprite textures land with their transforms, their blending, and texture layers.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/exceptions.h"
#include "render/direct3d_exception.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"
#include "tests/render/renderer_fixture.h"

namespace {

class SpriteTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        ASSERT_TRUE(Start());
        app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, 0xFF808080, 1);
    }

    // The registered sprites without the primary layer, in drawing order.
    std::vector<CSprite*> Order() {
        std::vector<CSprite*> sprites = GetSpriteManager()->GetSprites();
        sprites.erase(std::remove(sprites.begin(), sprites.end(), static_cast<CSprite*>(app->GetPrimaryLayer())),
                      sprites.end());
        return sprites;
    }

    plat::gfx::frame_sink::Frame Frame() {
        TakeFrames();
        app->RedrawNow();
        auto frames = TakeFrames();
        EXPECT_EQ(frames.size(), 1u);
        return frames.empty() ? plat::gfx::frame_sink::Frame{} : frames[0];
    }
};

uint32_t TexelValue(int u, int v) { return 0xFF000000u | (v << 8) | (u + 1); }

void Number(ILayer& layer, int w, int h) {
    layer.Lock();
    for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) *reinterpret_cast<uint32_t*>(layer.GetPixel(u, v)) = TexelValue(u, v);
    layer.Unlock();
}

}  // namespace

TEST_F(SpriteTest, EqualPrioritiesKeepTheirOrderThroughResorting) {
    CSpriteLayer a, b, c, hidden;
    a.Create(0, 0, 4, 4, 5);
    b.Create(0, 0, 4, 4, 5);
    c.Create(0, 0, 4, 4, 3);
    hidden.Create(0, 0, 4, 4, -1);  // not registered
    EXPECT_EQ(Order(), (std::vector<CSprite*>{&c, &a, &b}));
    c.SetPriority(6);  // re-sorts at once; a stays before b
    EXPECT_EQ(Order(), (std::vector<CSprite*>{&a, &b, &c}));
    GetSpriteManager()->Add(&a);  // already listed: nothing changes
    EXPECT_EQ(Order(), (std::vector<CSprite*>{&a, &b, &c}));
    b.SetPriority(-1);
    EXPECT_EQ(Order(), (std::vector<CSprite*>{&a, &c}));
    b.SetPriority(5);  // back in: after a, its equal
    EXPECT_EQ(Order(), (std::vector<CSprite*>{&a, &b, &c}));
}

TEST_F(SpriteTest, LaterEqualPrioritiesDrawOverEarlierOnesAndOnlyVisibleOneCounts) {
    CSpriteLayer first, second;
    first.Create(10, 10, 20, 20, 5);
    first.FillRect(0, 0, 20, 20, 0xFFFF0000, 1);
    second.Create(20, 10, 20, 20, 5);
    second.FillRect(0, 0, 20, 20, 0xFF0000FF, 1);
    first.SetVisible(1);
    second.SetVisible(1);
    auto f = Frame();
    EXPECT_EQ(f.At(15, 15) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(f.At(25, 15) & 0xFFFFFF, 0x0000FFu);  // registered later: on top

    second.SetVisible(2);
    EXPECT_EQ(second.IsVisible(), 2);
    // Sprite layers are composed into the primary layer, which keeps what it got.
    app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, 0xFF808080, 1);
    f = Frame();
    EXPECT_EQ(f.At(25, 15) & 0xFFFFFF, 0xFF0000u);  // not drawn although "visible"
    EXPECT_EQ(f.At(35, 15) & 0xFFFFFF, 0x808080u);
}

TEST_F(SpriteTest, ShowAndHideRedrawOnlyOnAChange) {
    CSpriteLayer s;
    s.Create(0, 0, 4, 4, 5);
    TakeFrames();
    s.Hide();  // already hidden
    EXPECT_TRUE(TakeFrames().empty());
    s.Show();
    EXPECT_EQ(TakeFrames().size(), 1u);
    s.Show();
    EXPECT_TRUE(TakeFrames().empty());
    s.Refresh();
    EXPECT_EQ(TakeFrames().size(), 1u);
}

TEST_F(SpriteTest, SpriteLayerPartlyOutsideBlendsOnlyTheOverlap) {
    CSpriteLayer s;
    s.Create(-5, 700, 20, 40, 5);
    Number(s, 20, 40);
    s.SetVisible(1);
    auto f = Frame();
    EXPECT_EQ(f.At(0, 700), TexelValue(5, 0));
    EXPECT_EQ(f.At(14, 719), TexelValue(19, 19));
}

TEST_F(SpriteTest, TranslatedAndRotatedSpritesLandOnTheirPixels) {
    CSpriteTexture s;
    s.Create(0, 0, 4, 2, 5);
    Number(s, 4, 2);
    s.SetPositionInt(100, 50);
    s.SetVisible(1);
    auto f = Frame();
    EXPECT_EQ(f.At(100, 50), TexelValue(0, 0));
    EXPECT_EQ(f.At(103, 51), TexelValue(3, 1));
    EXPECT_EQ(f.At(104, 51) & 0xFFFFFF, 0x808080u);

    // 90.7 degrees turns by whole degrees: a quarter turn clockwise about the corner,
    // so texel (u, v) lands on pixel (99 - v, 50 + u).
    s.SetRotation(90.7f);
    f = Frame();
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 4; ++u) EXPECT_EQ(f.At(99 - v, 50 + u), TexelValue(u, v)) << u << "," << v;
    EXPECT_EQ(f.At(100, 50) & 0xFFFFFF, 0x808080u);

    // Twice the size about its centre (2, 1): the picture grows around that point.
    s.SetRotation(0.0f);
    s.SetScaleCenterInt(2, 1);
    s.SetScale(2.0f, 2.0f);
    f = Frame();
    EXPECT_EQ(f.At(98, 49), TexelValue(0, 0));
    EXPECT_EQ(f.At(105, 52), TexelValue(3, 1));
    EXPECT_EQ(f.At(106, 52) & 0xFFFFFF, 0x808080u);
}

TEST_F(SpriteTest, AlphaAdditiveAndTheAlphaTest) {
    CSpriteTexture s;
    s.Create(0, 0, 8, 1, 5);
    s.FillRect(0, 0, 8, 1, 0xFFFFFFFF, 1);
    s.FillRect(4, 0, 1, 1, 0x03FFFFFF, 1);  // below the alpha test
    s.FillRect(5, 0, 1, 1, 0x04FFFFFF, 1);
    s.SetVisible(1);

    s.SetAlpha(0);
    auto f = Frame();
    EXPECT_EQ(f.At(0, 0) & 0xFFFFFF, 0x808080u);  // alpha 0: nothing

    s.SetAlpha(128);  // vertex colour 0x80FFFFFF: half way to white
    f = Frame();
    EXPECT_EQ(f.At(0, 0) & 0xFFFFFF, 0xBFBFBFu);

    s.SetAlpha(255);
    s.SetAdditive(1);
    f = Frame();
    EXPECT_EQ(f.At(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // 128 + 255 saturates
    EXPECT_EQ(f.At(4, 0) & 0xFFFFFF, 0x808080u);  // alpha 3 never drawn
    EXPECT_EQ(f.At(5, 0) & 0xFFFFFF, 0x848484u);  // alpha 4 adds 4
}

TEST_F(SpriteTest, SharedSpriteTextureLeavesTheOwnersLayer) {
    CSpriteTexture owner;
    owner.Create(10, 20, 4, 2, 5);
    Number(owner, 4, 2);
    {
        CSpriteTexture shared;
        ASSERT_EQ(shared.CreateShared(&owner), 1);
        EXPECT_TRUE(shared.IsShared());
        EXPECT_EQ(shared.GetLayer(), owner.GetLayer());
        EXPECT_EQ(shared.GetPosition().x, 10);
        EXPECT_EQ(shared.GetRect().right, 14);
    }
    owner.Lock();
    EXPECT_EQ(*reinterpret_cast<uint32_t*>(owner.GetPixel(3, 1)), TexelValue(3, 1));
    owner.Unlock();
}

TEST_F(SpriteTest, TextureLayerLocksNestAndSizesFollowTheDevice) {
    CTextureLayer layer;
    layer.Create(5, 3);
    EXPECT_EQ(layer.Unlock(), 0);  // without a lock: nothing
    layer.Lock();
    layer.Lock();  // nested: the texture is locked once
    EXPECT_EQ(layer.GetTexture()->GetLockCount(), 2);
    EXPECT_EQ(layer.GetPitch(), 20);
    EXPECT_EQ(layer.GetPixelOffset(2, 1), 28);
    layer.Unlock();
    EXPECT_NE(layer.GetBits(), nullptr);
    layer.Unlock();
    EXPECT_EQ(layer.GetBits(), nullptr);

    // A device that wants powers of two (and square ones) gets them; the header keeps
    // the size asked for.
    D3DCAPS9& caps = app->GetSettings()->Windowed.Device->Caps;
    caps.TextureCaps = D3DPTEXTURECAPS_POW2;
    layer.Create(1280, 720);
    EXPECT_EQ(layer.GetWidth(), 2048);
    EXPECT_EQ(layer.GetHeight(), 1024);
    EXPECT_EQ(layer.GetInfoHeader().biWidth, 1280);
    layer.Create(3, 3);
    EXPECT_EQ(layer.GetWidth(), 4);
    layer.Create(1, 1);
    EXPECT_EQ(layer.GetWidth(), 2);
    caps.TextureCaps = D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_SQUAREONLY;
    layer.Create(1280, 720);
    EXPECT_EQ(layer.GetHeight(), 2048);
    caps.TextureCaps = 0;

    // Beyond the device's largest texture, or not positive: refused before anything is
    // made, with both sizes and the maximum.
    try {
        layer.Create(9000, 10);
        FAIL() << "no exception";
    } catch (const CExecException& e) {
        EXPECT_EQ(e.GetText(), "作成不可能なサイズを指定しています 9000 x 10 -> 8192 x 10 max( 8192 x 8192 )");
    }
    EXPECT_THROW(layer.Create(0, 10), CExecException);
    EXPECT_THROW(layer.Create(-4, 10), CExecException);
}

TEST_F(SpriteTest, ResizedSpriteTextureDrawsItsNewSize) {
    CSpriteTexture s;
    s.Create(30, 40, 4, 4, 5);
    static_cast<ILayer&>(s).SetSize(8, 2);
    EXPECT_EQ(s.GetRect().right, 38);
    EXPECT_EQ(s.GetRect().bottom, 42);
    EXPECT_EQ(s.GetSourceRect().right, 8);
    EXPECT_EQ(s.GetSize().cx, 8);
    s.FillRect(0, 0, 8, 2, 0xFF00FF00, 1);
    s.SetVisible(1);
    auto f = Frame();
    EXPECT_EQ(f.At(37, 41) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(f.At(30, 42) & 0xFFFFFF, 0x808080u);
}

TEST_F(SpriteTest, RotateAndZoomStepsBetweenTheirEnds) {
    CSpriteTexture s;
    s.Create(0, 0, 4, 4, 5);
    ANIME_COMMAND c;
    c.Flags = ANIME_ROTATE | ANIME_ZOOM;
    c.RotateFrom = 10;
    c.RotateTo = 100;
    c.RotationCenterX = 2.0f;
    c.RotationCenterY = 3.0f;
    c.ZoomFromX = 1.0f;
    c.ZoomFromY = 2.0f;
    c.ZoomToX = 3.0f;
    c.ZoomToY = 0.0f;
    c.ScaleCenterX = 1.0f;
    s.StartRotate(c);
    s.StartZoom(c);
    EXPECT_FLOAT_EQ(s.GetRotation(), 10.0f);
    EXPECT_FLOAT_EQ(s.GetRotationCenter().y, 3.0f);
    EXPECT_FLOAT_EQ(s.GetScaleCenter().x, 1.0f);
    s.OnCommandBegin(c.Flags, 4);
    EXPECT_FLOAT_EQ(s.GetScale().y, 2.0f);
    s.OnStep(c.Flags, 1, 4);
    EXPECT_FLOAT_EQ(s.GetRotation(), 32.5f);
    EXPECT_FLOAT_EQ(s.GetScale().x, 1.5f);
    EXPECT_FLOAT_EQ(s.GetScale().y, 1.5f);
    s.OnCommandEnd(c.Flags);
    EXPECT_FLOAT_EQ(s.GetRotation(), 100.0f);
    EXPECT_FLOAT_EQ(s.GetScale().x, 3.0f);
}
