// The choice of settings over the displays, the nearest monitor, and the fitting of the
// logical screen into a full screen with its offsets and scales.
#include <gtest/gtest.h>

#include "core/display_mode_source.h"
#include "frame/pelmor_view.h"
#include "render/direct3d_exception.h"
#include "render/sprite_texture.h"
#include "tests/render/renderer_fixture.h"

namespace gfx = plat::gfx;

using SettingsTest = RendererFixture;

namespace {

// One row of the fitting table: the draw mode written to the configuration, then the size and
// offsets the application must report after the switch. The scales are left out because the test
// derives them from the size.
struct FIT_CASE {
    int drawMode;
    // Each offset is half of the display size minus the drawn size, so it goes negative when the
    // picture is larger than the display: (1920 - 2133) / 2 gives -106, cut toward zero.
    int width, height, offsetX, offsetY;
};

}  // namespace

// Every row makes the round trip from window to full screen and back. Both switches are asserted
// because ToggleFullScreen only flips the state: after a failed one, the following rows would
// check the wrong side.
TEST_F(SettingsTest, FitsTheLogicalScreenIntoA1920x1200Display) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1200)}, false);
    ASSERT_TRUE(Start());
    // The logical screen is 1280 × 720. Filling the width gives 1920 * 720 / 1280 = 1080 lines,
    // leaving (1200 - 1080) / 2 = 60 above. Filling the height gives 1200 * 1280 / 720 = 2133
    // columns after dropping the fraction.
    const FIT_CASE cases[] = {
        {1, 1920, 1080, 0, 60},     // keep the aspect: the width fills
        {2, 1920, 1080, 0, 60},     // fit the width
        {3, 2133, 1200, -106, 0},   // fit the height: wider than the display
        {4, 1920, 1200, 0, 0},      // stretch
        {0, 1280, 720, 320, 240},   // unscaled
        {7, 1280, 720, 320, 240},   // unknown: unscaled
    };
    for (const FIT_CASE& c : cases) {
        // The application is started once, before the loop, so the rows can differ only if the
        // draw mode is taken up at the switch.
        SetConfig({{"/Screen/Full/DrawMode", c.drawMode}});
        ASSERT_EQ(app->ToggleFullScreen(), 0) << c.drawMode;
        EXPECT_EQ(app->GetDisplayMode(), 2);  // no real full screen on these displays
        EXPECT_EQ(app->GetBackBufferDesc().Width, 1920u);
        EXPECT_EQ(app->GetBackBufferDesc().Height, 1200u);
        EXPECT_EQ(app->m_DrawWidth, c.width) << c.drawMode;
        EXPECT_EQ(app->m_DrawHeight, c.height) << c.drawMode;
        EXPECT_EQ(app->m_OffsetX, c.offsetX) << c.drawMode;
        EXPECT_EQ(app->m_OffsetY, c.offsetY) << c.drawMode;
        // The scale runs from drawn to logical pixels, so it drops below 1 when the picture grows.
        // It uses the whole-number size: 1280 / 2133 is about 0.60009, slightly off the vertical
        // 720 / 1200 = 0.6.
        EXPECT_FLOAT_EQ(app->m_ScaleX, 1280.0f / c.width);
        EXPECT_FLOAT_EQ(app->m_ScaleY, 720.0f / c.height);
        ASSERT_EQ(app->ToggleFullScreen(), 0);
        EXPECT_EQ(app->GetDisplayMode(), 0);
        // Returning to the window must also undo the fitting, or the next row would start from
        // stale values.
        EXPECT_EQ(app->m_DrawWidth, 1280);
        EXPECT_FLOAT_EQ(app->m_ScaleX, 1.0f);
    }
}

// The display is exactly as wide as the logical screen, so nothing is scaled and only the height
// is centred: (1024 - 720) / 2 = 152.
TEST_F(SettingsTest, KeepsTheLogicalSizeWhenOneSideMatches) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1280, 1024)}, false);
    ASSERT_TRUE(Start());
    ASSERT_EQ(app->ToggleFullScreen(), 0);
    EXPECT_EQ(app->m_DrawWidth, 1280);
    EXPECT_EQ(app->m_DrawHeight, 720);
    EXPECT_EQ(app->m_OffsetX, 0);
    EXPECT_EQ(app->m_OffsetY, 152);
}

TEST_F(SettingsTest, NearestMonitorTiesGoToTheFirstDisplay) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1280, 720), MakeDisplay(1280, 0, 1280, 720)}, false);
    ASSERT_TRUE(Start());
    // Rect holds edges while MakeDisplay takes a position and a size, so the second display's
    // right edge is 1280 + 1280 = 2560.
    const plat::Rect first{0, 0, 1280, 720}, second{1280, 0, 2560, 720};
    auto same = [](const plat::Rect& a, const plat::Rect& b) {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    };
    EXPECT_TRUE(same(app->GetNearestMonitorRect(1280, 360), first));   // equally far from both
    // Twenty pixels past the shared edge settle the tie: 660 from the first centre, 620 from the
    // second.
    EXPECT_TRUE(same(app->GetNearestMonitorRect(1300, 360), second));
    // The second display is the closer one here, yet the first is expected: past some distance no
    // display counts as near.
    EXPECT_TRUE(same(app->GetNearestMonitorRect(100000, 360), first));  // beyond any: the first
}

TEST_F(SettingsTest, SixteenBitDesktopGetsWindowedSettingsInItsFormat) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1080, {{1280, 720}}, D3DFMT_R5G6B5)}, true);
    ASSERT_TRUE(Start());
    const Direct3DStruct* s = app->GetSettings();
    // Asserted rather than expected, because the next line dereferences the pointer.
    ASSERT_NE(s->Windowed.Combo, nullptr);
    EXPECT_EQ(s->Windowed.Combo->AdapterFormat, D3DFMT_R5G6B5);
    EXPECT_EQ(s->FullScreenInUse, 0);
    // The real full screen needs a 32-bit desktop: none is offered.
    EXPECT_EQ(s->FullScreen.Combo, nullptr);
}

// Runs the application twice: first with no mode of the logical size, where the switch must settle
// for display mode 2, then with one, where it must reach the exclusive mode 1.
TEST_F(SettingsTest, RealFullScreenOnlyWithAModeOfTheLogicalSize) {
    SetConfig({{"/Screen/ChangeMode", 1}});
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1080, {{1024, 768}})}, true);
    ASSERT_TRUE(Start());
    const Direct3DStruct* s = app->GetSettings();
    ASSERT_NE(s->FullScreen.Combo, nullptr);
    // A combination is still found, so a zero width is what tells that no mode matched.
    EXPECT_EQ(s->FullScreen.DisplayMode.Width, 0u);  // no 1280 × 720 mode
    ASSERT_EQ(app->ToggleFullScreen(), 0);
    EXPECT_EQ(app->GetDisplayMode(), 2);
    EXPECT_FALSE(GetRenderControl()->IsExclusiveFullScreen());
    Stop();

    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1080, {{1280, 720}, {1600, 900}})}, true);
    SetConfig({{"/Screen/Full/Width", 1600}, {"/Screen/Full/Height", 900}});
    ASSERT_TRUE(Start());
    // The settings keep the mode that matched the logical size, while the back buffer below takes
    // the configured size.
    EXPECT_EQ(app->GetSettings()->FullScreen.DisplayMode.Width, 1280u);
    ASSERT_EQ(app->ToggleFullScreen(), 0);
    EXPECT_EQ(app->GetDisplayMode(), 1);
    EXPECT_TRUE(GetRenderControl()->IsExclusiveFullScreen());
    // The configured full-screen size is a listed mode: it is the target.
    EXPECT_EQ(app->GetBackBufferDesc().Width, 1600u);
    // 1600 × 900 has the logical screen's proportions (1.25 times each side), so the picture fills
    // it.
    EXPECT_EQ(app->m_DrawWidth, 1600);
    EXPECT_EQ(app->m_DrawHeight, 900);
    ASSERT_EQ(app->ToggleFullScreen(), 0);
    EXPECT_EQ(app->GetDisplayMode(), 0);
}

TEST_F(SettingsTest, NoDisplayMeansNoCompatibleDevice) {
    gfx::test_hooks::SetDisplays({}, false);
    // Takes the steps by hand instead of calling Start(), so that the result code of Initialize()
    // itself can be compared.
    GetView()->Create();
    app = GetDirect3DApp();
    EXPECT_EQ(app->Initialize(), D3DAPPERR_NOCOMPATIBLEDEVICES);
}

TEST_F(SettingsTest, HardwareFailureFallsBackToAReferenceDeviceInAWindow) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1080)}, false);
    gfx::test_hooks::OfferReferenceDevice(true);
    // Both hooks must be set before Start(), which is where the first device is made.
    gfx::test_hooks::FailCreateDevice(D3DDEVTYPE_HAL, E_FAIL);
    ASSERT_TRUE(Start());
    EXPECT_EQ(app->GetSettings()->Windowed.Device->DeviceType, D3DDEVTYPE_REF);
    EXPECT_EQ(app->GetDisplayMode(), 0);
}

TEST_F(SettingsTest, ASwitchToAnotherDeviceLetsGoOfTheOldOneFirst) {
    // The window runs on the reference device (the hardware one failed at start-up); the
    // real full screen is on the hardware device, so the switch makes a new device.
    SetConfig({{"/Screen/ChangeMode", 1}});
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1080, {{1280, 720}})}, true);
    gfx::test_hooks::OfferReferenceDevice(true);
    gfx::test_hooks::FailCreateDevice(D3DDEVTYPE_HAL, E_FAIL);
    ASSERT_TRUE(Start());
    ASSERT_EQ(app->GetSettings()->Windowed.Device->DeviceType, D3DDEVTYPE_REF);
    // Lifts the failure only now: the window has already settled on the reference device, and the
    // full screen can get the hardware one.
    gfx::test_hooks::FailCreateDevice(D3DDEVTYPE_HAL, 0);
    // Sprites hold the device: the primary layer, one shown, one not registered at all.
    CSpriteTexture shown, unlisted;
    shown.Create(100, 100, 40, 40, 3);
    shown.FillRect(0, 0, 40, 40, 0xFF00FF00, 1);
    shown.Show();
    unlisted.Create(300, 100, 40, 40, -1);
    unlisted.FillRect(0, 0, 40, 40, 0xFF0000FF, 1);
    app->GetPrimaryLayer()->FillRect(0, 0, 1280, 720, 0xFFFF0000, 1);
    // The first TakeFrames throws away frames recorded earlier, so the result holds only what this
    // redraw presented.
    auto redrawn = [&] {
        TakeFrames();
        app->RedrawNow();
        return TakeFrames();
    };

    // The second round shows that a full trip leaves nothing behind that would block the next
    // change of device.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Starts non-zero so that a throw in the first switch also fails the check of the result.
        HRESULT hr = 1;
        EXPECT_NO_THROW(hr = app->ToggleFullScreen());
        EXPECT_EQ(hr, 0);
        EXPECT_EQ(app->GetDisplayMode(), 1);
        EXPECT_EQ(app->GetSettings()->InUse().Device->DeviceType, D3DDEVTYPE_HAL);
        auto frames = redrawn();
        ASSERT_EQ(frames.size(), 1u);
        // The mask drops the alpha byte. (5, 5) lies outside the sprites and shows the red primary
        // layer; (120, 120) is inside the shown sprite, which covers 100 to 139 both ways.
        EXPECT_EQ(frames[0].At(5, 5) & 0xFFFFFF, 0xFF0000u);
        EXPECT_EQ(frames[0].At(120, 120) & 0xFFFFFF, 0x00FF00u);
        // Back to the window on the reference device, the same way.
        EXPECT_NO_THROW(hr = app->ToggleFullScreen());
        EXPECT_EQ(hr, 0);
        EXPECT_EQ(app->GetDisplayMode(), 0);
        EXPECT_EQ(app->GetSettings()->InUse().Device->DeviceType, D3DDEVTYPE_REF);
    }
    // The sprite that was never registered draws on the device now there.
    unlisted.SetPriority(4);
    unlisted.Show();
    auto frames = redrawn();
    ASSERT_EQ(frames.size(), 1u);
    // The blue was filled in before the switches, so seeing it proves that the pixels outlived
    // every change of device.
    EXPECT_EQ(frames[0].At(320, 120) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(frames[0].At(120, 120) & 0xFFFFFF, 0x00FF00u);
}

// The text is the result's name, a line break and a description. The two are looked up separately:
// a code may be "Unknown" by name and still have its own description.
TEST(Direct3DErrorText, NamesAndDescribesResults) {
    EXPECT_EQ(Direct3DErrorText(D3DERR_DEVICELOST),
              "D3DERR_DEVICELOST\nデバイスが失われていて、現時点では復元\nできないため、レンダリングは不可能です。");
    EXPECT_EQ(Direct3DErrorText(D3DAPPERR_RESETFAILED),
              "Unknown\nDirect3Dデバイスの再セットに失敗しました。画面の切り替えが出来ません。");
    EXPECT_EQ(Direct3DErrorText(static_cast<HRESULT>(0x88760999u)),
              "Unknown\nDirect3Dシステムにおいて、何らかのエラーが発生しました。");
    // A result of each family the program describes, by its number.
    struct Case {
        // Unsigned because these codes have the top bit set and would not fit a signed 32-bit
        // initialiser; the loop casts them to HRESULT.
        uint32_t result;
        const char* text;
    } cases[] = {
        {0x82000001u, "Unknown\nDirect3Dの初期化に失敗しました。\n最新版のDirectXをインストールして下さい。"},
        {0x82000002u, "Unknown\nDirect3Dシステムにおいて、何らかのエラーが発生しました。"},
        {0x82000004u, "Unknown\nこのアプリケーションは、現在のディスプレイ設定では\n動作しません。画面の色設定を\n32bitに変更して下さい。"},
        {0x8200000Au, "Unknown\nオブジェクトのクリーンアップに失敗しました。"},
        {0x8200000Cu, "Unknown\nDirect3Dデバイスの再セットに失敗しました。画面の切り替えが出来ません。"},
        {0x88760353u, "DXFILEERR_BADVALUE\nパラメータが無効である。"},
        {0x8876035Fu, "DXFILEERR_BADFILEFLOATSIZE\n浮動小数点のサイズが無効である。"},
        {0x88760390u, "D3DXFERR_PARSEERROR\nData stream could not be parsed."},
        {0x88760818u, "D3DERR_WRONGTEXTUREFORMAT\nテクスチャ サーフェスの\nピクセル フォーマットが有効でない。"},
        {0x88760826u, "D3DERR_CONFLICTINGTEXTUREPALETTE\n現在のテクスチャは同時に使用できない。\n一般にマルチテクスチャ デバイスにおいて"
                      "同時に有効にされたパレット化テクスチャで同じパレットを\n共有する必要がある場合に発生する。"},
        {0x88760867u, "D3DERR_MOREDATA\n指定されたバッファ サイズに保持できる以上の\nデータが存在します。"},
        {0x8876086Du, "D3DERR_DRIVERINVALIDCALL\nD3DERR_DRIVERINVALIDCALL"},
        {0x88760B54u, "D3DXERR_CANNOTMODIFYINDEXBUFFER\nインデックス バッファを変更できない。"},
        {0x88760B59u, "D3DXERR_INVALIDDATA\nデータが無効である。"},
    };
    for (const Case& c : cases) EXPECT_EQ(Direct3DErrorText(static_cast<HRESULT>(c.result)), c.text) << std::hex << c.result;
    tagDirect3DExecException e(D3DERR_OUTOFVIDEOMEMORY);
    // Reads the text through the base class, as a handler that catches CExecException would; the
    // result code is asked of the derived type.
    const CExecException& asExec = e;
    EXPECT_EQ(asExec.GetText(), "D3DERR_OUTOFVIDEOMEMORY\nビデオメモリが足りません。");
    EXPECT_EQ(e.GetResult(), D3DERR_OUTOFVIDEOMEMORY);
}

TEST_F(SettingsTest, TheSettingsDialogListsTheFullScreenAdaptersModes) {
    gfx::test_hooks::SetDisplays({MakeDisplay(0, 0, 1920, 1080, {{1280, 720}, {1600, 900}}),
                                  MakeDisplay(1920, 0, 1280, 1024, {{800, 600}}, D3DFMT_R5G6B5)},
                                 true);
    ASSERT_TRUE(Start());
    IDisplayModeSource* source = GetDisplayModeSource();
    std::vector<DisplayModeInfo> modes = source->GetModes();
    ASSERT_FALSE(modes.empty());
    bool has1600 = false;
    for (const DisplayModeInfo& m : modes) {
        EXPECT_EQ(m.bitsPerPixel, 32u);  // the first display's 32-bit modes
        // Gathers over the whole list, so the test does not depend on the order of the modes.
        has1600 = has1600 || (m.width == 1600 && m.height == 900);
    }
    EXPECT_TRUE(has1600);
    EXPECT_EQ(source->GetDesktopSize().width, 1920);
    EXPECT_EQ(source->GetDesktopSize().height, 1080);
    Stop();
    // Asks for the source again instead of using the pointer fetched before Stop(), since the
    // application's own source is no longer the current one.
    EXPECT_NE(GetDisplayModeSource(), nullptr);  // back to the platform's own list
}
