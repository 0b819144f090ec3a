// The CPU device without a window: placement of transformed sprites, the viewport, the
// sprite object's state, loss and reset, and presentation into the frame sink.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/device.h"
#include "platform/gfx/direct3d.h"
#include "platform/gfx/displays.h"
#include "platform/gfx/frame_sink.h"
#include "platform/gfx/matrix.h"
#include "platform/gfx/sprite.h"

using namespace plat::gfx;

namespace {

// Every test starts from a new 32 by 16 windowed device on an invented 1280 by 720 display,
// created with null for its window. The raw pointers are references the fixture owns; a test that
// releases one early must replace it or set it to null, as TearDown releases whatever is left.
class GfxDevice : public testing::Test {
protected:
    void SetUp() override {
        DisplayDesc display;
        display.bounds = display.usable = {0, 0, 1280, 720};
        display.desktop = {1280, 720, 60, D3DFMT_X8R8G8B8};
        display.modes = {display.desktop};
        test_hooks::SetDisplays({display}, false);
        frame_sink::Enable();
        d3d = Direct3DCreate9(32);
        ASSERT_NE(d3d, nullptr);
        params.BackBufferWidth = 32;
        params.BackBufferHeight = 16;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.Windowed = 1;
        params.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &device), D3D_OK);
        // The fixed state of the game's 2D pipeline.
        device->SetRenderState(D3DRS_ALPHAREF, 4);
        // With the reference of 4, texels whose final alpha is 0 to 3 are dropped. The numbered
        // texels have alpha 255, so the test never hides them.
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        // Texel alpha is multiplied by the sprite's colour. DrawWith passes white by default,
        // which leaves texels unchanged and lets pixels be compared with Texel directly.
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        ASSERT_EQ(D3DXCreateSprite(device, &sprite), D3D_OK);
    }
    // This also runs after an ASSERT in SetUp has failed, when the later pointers are still null,
    // hence the checks.
    void TearDown() override {
        if (sprite) sprite->Release();
        if (device) device->Release();
        if (d3d) d3d->Release();
        frame_sink::Disable();
        test_hooks::Reset();
    }

    // A texture whose texel (u, v) is 0xFF000000 | (v << 8) | u + 1.
    Texture* NumberedTexture(int w, int h) {
        Texture* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
        D3DLOCKED_RECT locked;
        t->LockRect(0, &locked, nullptr, 0);
        // Pitch is in bytes, so Pitch / 4 is the step between rows in texels, whatever padding a
        // row has. The 1 added to u keeps texel (0, 0) distinct from the opaque black that
        // DrawWith clears to.
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u)
                static_cast<uint32_t*>(locked.pBits)[v * locked.Pitch / 4 + u] = 0xFF000000u | (v << 8) | (u + 1);
        t->UnlockRect(0);
        return t;
    }

    // Reads the device's back buffer, not the current render target. The index takes rows to be
    // Width() pixels apart and x and y are not checked, so callers must stay inside the buffer.
    // GetBackBuffer hands out a reference, which is given back here.
    uint32_t BackPixel(int x, int y) {
        Surface* back = nullptr;
        device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
        const uint32_t v = back->Pixels()[y * back->Width() + x];
        back->Release();
        return v;
    }

    // Clears the current target to opaque black and draws the whole texture. Source rectangle,
    // centre and position are null, so the matrix alone decides where it lands, and nothing from
    // an earlier draw remains inside the viewport.
    void DrawWith(Texture* t, const D3DXMATRIX& m, uint32_t colour = 0xFFFFFFFF) {
        device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF000000, 1.0f, 0);
        device->BeginScene();
        sprite->Begin(D3DXSPRITE_ALPHABLEND);
        sprite->SetTransform(&m);
        EXPECT_EQ(sprite->Draw(t, nullptr, nullptr, nullptr, colour), D3D_OK);
        sprite->End();
        device->EndScene();
    }

    Direct3D* d3d = nullptr;
    Device* device = nullptr;
    Sprite* sprite = nullptr;
    // Kept after SetUp because the loss test passes it again to CreateDevice and, with a new
    // width, to Reset.
    D3DPRESENT_PARAMETERS params;
};

// Must stay the same formula as in NumberedTexture. Texel(3, 1), for example, is 0xFF000104.
uint32_t Texel(int u, int v) { return 0xFF000000u | (v << 8) | (u + 1); }

}  // namespace

TEST_F(GfxDevice, PlacesTransformedSpritesOnTheirPixels) {
    Texture* t = NumberedTexture(4, 2);
    D3DXMATRIX m;

    D3DXMatrixTranslation(&m, 10.0f, 5.0f, 0.0f);
    DrawWith(t, m);
    // The image covers columns 10 to 13 and rows 5 to 6, so its two opposite corners are checked,
    // then the first pixel past each side.
    EXPECT_EQ(BackPixel(10, 5), Texel(0, 0));
    EXPECT_EQ(BackPixel(13, 6), Texel(3, 1));
    EXPECT_EQ(BackPixel(14, 6), 0xFF000000u);
    EXPECT_EQ(BackPixel(9, 5), 0xFF000000u);

    // A fractional translation rounds to the nearest pixel.
    D3DXMatrixTranslation(&m, 10.4f, 5.6f, 0.0f);
    // 10.4 goes down to 10 and 5.6 up to 6, so row 5 stays black.
    DrawWith(t, m);
    EXPECT_EQ(BackPixel(10, 6), Texel(0, 0));
    EXPECT_EQ(BackPixel(10, 5), 0xFF000000u);

    // A quarter turn clockwise about the origin, then 10 to the right: texel (u, v) lands
    // on pixel (9 - v, u).
    const D3DXVECTOR2 move{10.0f, 0.0f};
    // Null centres and scaling mean a turn about the origin at the original size; the factor turns
    // degrees into radians. The turn is applied before the move.
    D3DXMatrixTransformation2D(&m, nullptr, 0.0f, nullptr, nullptr, 90.0f * 0.017453292f, &move);
    DrawWith(t, m);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 4; ++u) EXPECT_EQ(BackPixel(9 - v, u), Texel(u, v)) << u << "," << v;
    // Two texel rows become columns 8 and 9, so 7 is the first column left black.
    EXPECT_EQ(BackPixel(7, 0), 0xFF000000u);

    // Twice the size: every texel covers two by two pixels.
    D3DXMatrixScaling(&m, 2.0f, 2.0f, 1.0f);
    DrawWith(t, m);
    // The image now covers columns 0 to 7 and rows 0 to 3; texel (3, 1) fills columns 6 to 7 of
    // rows 2 to 3.
    EXPECT_EQ(BackPixel(0, 0), Texel(0, 0));
    EXPECT_EQ(BackPixel(1, 1), Texel(0, 0));
    EXPECT_EQ(BackPixel(7, 3), Texel(3, 1));
    EXPECT_EQ(BackPixel(8, 0), 0xFF000000u);

    // Mirrored left to right about x = 20: texel (u, v) lands on pixel (19 - u, v).
    D3DXMATRIX mirror, move20;
    D3DXMatrixScaling(&mirror, -1.0f, 1.0f, 1.0f);
    D3DXMatrixTranslation(&move20, 20.0f, 0.0f, 0.0f);
    // The left factor applies first: x becomes -x, then 20 - x. Swapped, the result would be -x -
    // 20, off the left edge.
    D3DXMatrixMultiply(&m, &mirror, &move20);
    DrawWith(t, m);
    for (int v = 0; v < 2; ++v)
        for (int u = 0; u < 4; ++u) EXPECT_EQ(BackPixel(19 - u, v), Texel(u, v)) << u << "," << v;
    EXPECT_EQ(BackPixel(20, 0), 0xFF000000u);
    EXPECT_EQ(BackPixel(15, 0), 0xFF000000u);
    t->Release();
}

// The back buffer is blue before the viewport narrows to columns 2 and 3, so blue in columns 1 and
// 4 proves that neither the clear nor the sprite reached them. Pixel (2, 0) shows texel (2, 0):
// the viewport cuts the image without shifting it.
TEST_F(GfxDevice, DrawsAndClearsOnlyInsideTheViewport) {
    Texture* t = NumberedTexture(4, 2);
    D3DVIEWPORT9 view{2, 0, 2, 16, 0.0f, 1.0f};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF0000FF, 1.0f, 0);
    ASSERT_EQ(device->SetViewport(&view), D3D_OK);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    DrawWith(t, m);  // clears the viewport to black first
    EXPECT_EQ(BackPixel(1, 0), 0xFF0000FFu);
    EXPECT_EQ(BackPixel(2, 0), Texel(2, 0));
    EXPECT_EQ(BackPixel(3, 1), Texel(3, 1));
    EXPECT_EQ(BackPixel(4, 0), 0xFF0000FFu);
    // One column wider than the 32 pixel target.
    D3DVIEWPORT9 tooLarge{0, 0, 33, 16, 0.0f, 1.0f};
    EXPECT_EQ(device->SetViewport(&tooLarge), D3DERR_INVALIDCALL);
    t->Release();
}

TEST_F(GfxDevice, SpriteEndRestoresTheBlendStateBeginFound) {
    Texture* t = nullptr;
    ASSERT_EQ(device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t, nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    t->LockRect(0, &locked, nullptr, 0);
    *static_cast<uint32_t*>(locked.pBits) = 0xFFFF8000u;
    t->UnlockRect(0);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF808080, 1.0f, 0);
    device->BeginScene();
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // Set after Begin, which chooses its own blend factors for D3DXSPRITE_ALPHABLEND.
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);  // the additive variant
    sprite->Draw(t, nullptr, nullptr, nullptr, 0xFFFFFFFF);
    sprite->End();
    device->EndScene();
    // Source alpha is 255, so the channels simply add up: FF + 80 and 80 + 80 stop at FF, and 00 +
    // 80 gives 80.
    EXPECT_EQ(BackPixel(0, 0) & 0xFFFFFF, 0xFFFF80u);
    // Both start at values other than the expected ones, so a getter that writes nothing fails the
    // test. The fixture sets no blend state, so Begin found the defaults: destination ZERO and
    // blending off.
    uint32_t dest = 0, blend = 1;
    device->GetRenderState(D3DRS_DESTBLEND, &dest);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(dest, D3DBLEND_ZERO);
    EXPECT_EQ(blend, 0u);
    t->Release();
}

TEST_F(GfxDevice, LossIsReportedUntilAResetAndManagedTexturesSurviveIt) {
    Texture* t = NumberedTexture(4, 2);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    EXPECT_EQ(frame_sink::Take().size(), 1u);

    device->SimulateLoss(false);  // the window is gone: no reset yet
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    EXPECT_EQ(device->Reset(&params), D3DERR_DEVICELOST);

    // Leaving that state takes the window's return; a fresh device stands in for it.
    device->Release();
    // Cleared before the ASSERT, so that a failed CreateDevice does not leave TearDown a pointer
    // already released.
    device = nullptr;
    ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &params, &device), D3D_OK);
    device->SimulateLoss(true);  // a renderer reset
    EXPECT_EQ(device->TestCooperativeLevel(), D3DERR_DEVICENOTRESET);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3DERR_DEVICELOST);
    // Take empties the sink, so the frame taken earlier is gone and the refused Present calls
    // added none.
    EXPECT_TRUE(frame_sink::Take().empty());
    // A width other than the original 32 shows in the presented frame that Reset took the new
    // parameters.
    params.BackBufferWidth = 40;
    ASSERT_EQ(device->Reset(&params), D3D_OK);
    EXPECT_EQ(device->TestCooperativeLevel(), D3D_OK);
    EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    auto frames = frame_sink::Take();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].width, 40);

    D3DLOCKED_RECT locked;
    ASSERT_EQ(t->LockRect(0, &locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[locked.Pitch / 4 + 3], Texel(3, 1));
    t->UnlockRect(0);
    t->Release();
}

// The 8 by 8 target is read through LockRect because BackPixel sees only the back buffer.
// GetRenderTarget hands out a reference, so the old target can be put back and must then be
// released.
TEST_F(GfxDevice, RenderTargetsCanBeDrawnIntoAndReadBack) {
    Texture* t = NumberedTexture(4, 2);
    Surface* target = nullptr;
    ASSERT_EQ(device->CreateRenderTarget(8, 8, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, true, &target, nullptr), D3D_OK);
    Surface* kept = nullptr;
    device->GetRenderTarget(0, &kept);
    ASSERT_EQ(device->SetRenderTarget(0, target), D3D_OK);
    D3DVIEWPORT9 view;
    device->GetViewport(&view);
    EXPECT_EQ(view.Width, 8u);  // a new target brings its own viewport
    D3DXMATRIX m;
    D3DXMatrixTranslation(&m, 1.0f, 1.0f, 0.0f);
    DrawWith(t, m);
    device->SetRenderTarget(0, kept);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(target->LockRect(&locked, nullptr, D3DLOCK_NOSYSLOCK), D3D_OK);
    EXPECT_EQ(target->LockRect(&locked, nullptr, 0), D3DERR_INVALIDCALL);  // no second lock
    // The sprite was moved by (1, 1), so texel (0, 0) is in row 1, column 1. The pointer and pitch
    // come from the first lock; the refused one must leave them as they were.
    EXPECT_EQ(static_cast<uint32_t*>(locked.pBits)[1 * locked.Pitch / 4 + 1], Texel(0, 0));
    target->UnlockRect();
    kept->Release();
    target->Release();
    t->Release();
}
