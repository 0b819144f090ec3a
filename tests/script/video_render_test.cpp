// The video renderer on a running renderer: scaling a smaller video to fill its target,
// the upright opaque copy and the other copy modes, the fade step per frame with frames
// switched off, the swap of targets, and nothing drawn while minimised or not armed.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "frame/pelmor_view.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"
#include "script/video_render.h"
#include "tests/media/sprite_pixels.h"
#include "tests/render/renderer_fixture.h"

namespace {

using Colour = std::function<uint32_t(int x, int y)>;

// A frame as the graph delivers it: 32-bit rows, the bottom row first.
struct Frame {
    // The sample built below points into this buffer and holds no pixels of its own, so a Frame
    // has to outlive every use of its sample.
    std::vector<uint8_t> bytes;
    MEDIA_SAMPLE sample;
    Frame(int width, int height, const Colour& colour) : bytes(static_cast<size_t>(width) * height * 4) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                uint32_t c = colour(x, y);
                // Callers give y from the top of the picture, while the buffer starts with the
                // bottom row. In a 16 by 12 frame, picture row 0 is stored as row 11, at byte 11 *
                // 16 * 4 = 704.
                uint8_t* p = bytes.data() + (static_cast<size_t>(height - 1 - y) * width + x) * 4;
                // The bytes go in the order blue, green, red, alpha, so 0xFF123456 is stored as 56
                // 34 12 FF.
                p[0] = c & 0xFF, p[1] = c >> 8 & 0xFF, p[2] = c >> 16 & 0xFF, p[3] = c >> 24 & 0xFF;
            }
        sample.data = bytes.data();
        sample.size = static_cast<uint32_t>(bytes.size());
    }
};

// The positive biHeight declares bottom-up rows, which is the order Frame stores them in. The two
// have to agree or pictures come out upside down.
AM_MEDIA_TYPE Rgb32(int width, int height) {
    AM_MEDIA_TYPE t;
    t.majortype = MEDIATYPE_Video;
    t.subtype = MEDIASUBTYPE_RGB32;
    t.formattype = FORMAT_VideoInfo;
    t.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    t.bmiHeader.biWidth = width;
    t.bmiHeader.biHeight = height;
    t.bmiHeader.biPlanes = 1;
    t.bmiHeader.biBitCount = 32;
    t.bmiHeader.biCompression = BI_RGB;
    return t;
}

class VideoRenderTest : public RendererFixture {
protected:
    void SetUp() override {
        RendererFixture::SetUp();
        ASSERT_TRUE(Start());
    }
    // The renderers get the raw pointer, so each test declares its target before the renderer and
    // keeps it until the last frame. The alpha given here is where a fade starts from.
    std::unique_ptr<CSpriteTexture> Target(int width, int height, int alpha = 255) {
        auto t = std::make_unique<CSpriteTexture>();
        t->Create(0, 0, width, height, -1);
        t->SetAlpha(alpha);
        return t;
    }
};

// Indexed as lower half * 2 + right half. The four colours differ, so a flipped or mirrored
// picture fails the corner checks.
const uint32_t kQuadrants[4] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};

}  // namespace

TEST_F(VideoRenderTest, AcceptsOnlyUncompressed32BitFrames) {
    CVideoRender renderer(nullptr, 0);
    EXPECT_EQ(renderer.CheckMediaType(Rgb32(640, 480)), S_OK);
    // Each of the rejected types differs from the accepted one in a single field, so each refusal
    // can be put down to that field.
    AM_MEDIA_TYPE yuv = Rgb32(640, 480);
    yuv.subtype = MEDIASUBTYPE_IYUV;
    AM_MEDIA_TYPE bits24 = Rgb32(640, 480);
    bits24.bmiHeader.biBitCount = 24;
    AM_MEDIA_TYPE compressed = Rgb32(640, 480);
    compressed.bmiHeader.biCompression = 3;
    AM_MEDIA_TYPE noFormat = Rgb32(640, 480);
    noFormat.formattype = FORMAT_None;
    for (const AM_MEDIA_TYPE& t : {yuv, bits24, compressed, noFormat})
        EXPECT_EQ(renderer.CheckMediaType(t), VFW_E_TYPE_NOT_ACCEPTED);
}

TEST_F(VideoRenderTest, ASmallerVideoIsStretchedToFillTheTarget) {
    // The aspect ratio is not kept: width grows by 2 and height by 1.5. The source's borders at
    // column 320 and row 240 therefore land at 640 and 360.
    auto target = Target(1280, 720);
    target->Clear();
    CVideoRender renderer(target.get(), 0);
    // Frame fills in only the data and size of its sample, so the picture's dimensions have to
    // reach the renderer here, before the first frame.
    ASSERT_EQ(renderer.SetMediaType(Rgb32(640, 480)), S_OK);
    renderer.AddFlags(CVideoRender::FLAG_DRAW | CVideoRender::FLAG_ARMED);
    Frame frame(640, 480, [](int x, int y) { return kQuadrants[(y >= 240) * 2 + (x >= 320)]; });
    // Takes what was presented during the set-up, so that the last check sees only the redraw this
    // sample causes.
    TakeFrames();
    ASSERT_EQ(renderer.DoRenderSample(frame.sample), S_OK);
    EXPECT_EQ(Pixel(*target, 0, 0), kQuadrants[0]);
    EXPECT_EQ(Pixel(*target, 1279, 0), kQuadrants[1]);
    EXPECT_EQ(Pixel(*target, 0, 719), kQuadrants[2]);
    EXPECT_EQ(Pixel(*target, 1279, 719), kQuadrants[3]);
    // The quadrants meet in the middle of the target.
    EXPECT_EQ(Pixel(*target, 639, 359), kQuadrants[0]);
    EXPECT_EQ(Pixel(*target, 640, 360), kQuadrants[3]);
    EXPECT_FALSE(TakeFrames().empty()) << "the screen is redrawn";
}

TEST_F(VideoRenderTest, EqualSizesCopyUprightAndOpaqueOrByTheCopyMode) {
    // Picture row y has red y and green 2y; alpha 0 in the frame.
    Frame frame(16, 12, [](int x, int y) { return static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(2 * y) << 8 | x; });
    // The key colour as blue, green, red, which makes 0x332211, followed by the threshold for the
    // mean.
    const uint8_t key[4] = {0x11, 0x22, 0x33, 10};
    struct Case {
        int mode;
        uint32_t (*expected)(int x, int y);
    } cases[] = {
        {CVideoRender::COPY_OPAQUE,
         [](int x, int y) { return 0xFF000000u | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(2 * y) << 8 | x; }},
        // Only the alpha byte is written, with the green byte; the colour stays grey.
        {CVideoRender::COPY_ALPHA_FROM_GREEN, [](int, int y) { return static_cast<uint32_t>(2 * y) << 24 | 0x808080u; }},
        // Alpha is the mean; below the threshold 10 the colour is the key's.
        {CVideoRender::COPY_ALPHA_FROM_MEAN,
         [](int x, int y) {
             // The division rounds down, which decides pixels near the threshold: at x 5, row 8
             // gives 29 / 3 = 9 and takes the key colour, while row 9 gives 32 / 3 = 10 and keeps
             // its own.
             uint32_t mean = static_cast<uint32_t>(y + 2 * y + x) / 3;
             uint32_t colour = mean < 10 ? 0x332211u : static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(2 * y) << 8 | x;
             return mean << 24 | colour;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        auto target = Target(16, 12);
        // The fill's alpha 0x40 and grey 0x80 show which bytes a mode leaves alone. A cleared
        // target could not tell an untouched byte from a written zero.
        target->FillRect(0, 0, 16, 12, 0x40808080, 1);
        CVideoRender renderer(target.get(), 0);
        renderer.SetCopyMode(c.mode, key);
        ASSERT_EQ(renderer.SetMediaType(Rgb32(16, 12)), S_OK);
        renderer.AddFlags(CVideoRender::FLAG_DRAW | CVideoRender::FLAG_ARMED);
        renderer.DoRenderSample(frame.sample);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 16; x += 5) EXPECT_EQ(Pixel(*target, x, y), c.expected(x, y)) << x << "," << y;
    }
}

TEST_F(VideoRenderTest, WithFramesSwitchedOffAFadeStillAdvancesAndThenTheTargetIsTheScreenLayer) {
    auto target = Target(16, 12, 0);
    target->Clear();
    CVideoRender renderer(target.get(), 32);
    renderer.SetMediaType(Rgb32(16, 12));
    renderer.AddFlags(CVideoRender::FLAG_OFF | CVideoRender::FLAG_ARMED);
    Frame frame(16, 12, [](int, int) { return 0xFF123456u; });
    // Seven steps of 32 reach 224; the eighth would make 256 and is held at 255.
    const int expected[8] = {32, 64, 96, 128, 160, 192, 224, 255};
    for (int alpha : expected) {
        renderer.DoRenderSample(frame.sample);
        EXPECT_EQ(target->GetAlpha(), alpha);
        EXPECT_EQ(renderer.GetTarget(), target.get());
    }
    EXPECT_EQ(Pixel(*target, 3, 3), 0u) << "no frame is drawn";
    // The frame that reaches 255 still keeps the target, as the loop checked; the hand-over comes
    // with the ninth.
    renderer.DoRenderSample(frame.sample);
    EXPECT_EQ(renderer.GetTarget(), nullptr) << "the movie goes on in sprite layer 0";
    EXPECT_EQ(renderer.GetFadeStep(), 0);

    // Sprite layer 0 is looked up for every frame: the one the document holds now.
    auto* screen = Target(16, 12).release();
    screen->Clear();
    // The layer was released from its unique_ptr, so from here on the test relies on the document
    // to hold it.
    GetDocument()->AddSpriteLayer(0, screen);
    renderer.AddFlags(CVideoRender::FLAG_DRAW);
    renderer.DoRenderSample(frame.sample);
    EXPECT_EQ(Pixel(*screen, 3, 3), 0xFF123456u);
    EXPECT_EQ(Pixel(*target, 3, 3), 0u);
    ReleaseDocument();
}

TEST_F(VideoRenderTest, AFadeOutShowsItsTargetStepsDownAndStopsAtZero) {
    auto target = Target(16, 12, 255);
    // Hidden at first, so the visibility check below proves that the renderer itself shows the
    // target.
    target->SetVisible(0);
    CVideoRender renderer(target.get(), -100);
    renderer.SetMediaType(Rgb32(16, 12));
    Frame frame(16, 12, [](int, int) { return 0u; });
    // 255 goes to 155 and 55, then -45 is held at 0. The fourth frame shows that the fade has
    // ended. No flags are set in this test, so a fade does not depend on FLAG_ARMED.
    for (int alpha : {155, 55, 0, 0}) {
        renderer.DoRenderSample(frame.sample);
        EXPECT_EQ(target->GetAlpha(), alpha);
    }
    EXPECT_EQ(target->IsVisible(), 1);
    EXPECT_EQ(renderer.GetFadeStep(), 0);
    EXPECT_EQ(renderer.GetTarget(), target.get()) << "a fade-out keeps its target";
}

TEST_F(VideoRenderTest, ASwapTakesTheNextTargetAndStepOnTheNextFrame) {
    auto first = Target(16, 12, 255);
    auto overlay = Target(16, 12, 0);
    first->Clear();
    overlay->Clear();
    CVideoRender renderer(first.get(), 0);
    renderer.SetMediaType(Rgb32(16, 12));
    renderer.AddFlags(CVideoRender::FLAG_DRAW | CVideoRender::FLAG_ARMED);
    Frame frame(16, 12, [](int, int) { return 0xFF00FF00u; });
    renderer.SetSwap(overlay.get(), 64);
    EXPECT_EQ(renderer.GetTarget(), first.get()) << "until a frame comes";
    // The swap is taken before the frame is drawn and the fade stepped: this one frame lands in
    // the overlay, raises its alpha from 0 to 64 and leaves the first target clear.
    renderer.DoRenderSample(frame.sample);
    EXPECT_EQ(renderer.GetTarget(), overlay.get());
    EXPECT_EQ(renderer.GetFadeStep(), 64);
    EXPECT_EQ(overlay->GetAlpha(), 64);
    EXPECT_EQ(Pixel(*overlay, 0, 0), 0xFF00FF00u);
    EXPECT_EQ(Pixel(*first, 0, 0), 0u);
    EXPECT_EQ(renderer.GetFlags() & CVideoRender::FLAG_SWAP, 0u);
}

TEST_F(VideoRenderTest, NothingIsDrawnWhileMinimisedOrNotArmed) {
    auto target = Target(16, 12);
    target->Clear();
    CVideoRender renderer(target.get(), 0);
    renderer.SetMediaType(Rgb32(16, 12));
    Frame frame(16, 12, [](int, int) { return 0xFF0000FFu; });
    renderer.AddFlags(CVideoRender::FLAG_DRAW);
    renderer.DoRenderSample(frame.sample);
    EXPECT_EQ(Pixel(*target, 0, 0), 0u) << "not armed";

    renderer.AddFlags(CVideoRender::FLAG_ARMED);
    FindView()->Show(SW_MINIMIZE);
    Pump();
    // Without this check a window that failed to minimise would be reported below as a drawing
    // error.
    ASSERT_TRUE(FindView()->IsIconic());
    TakeFrames();
    renderer.DoRenderSample(frame.sample);
    EXPECT_EQ(Pixel(*target, 0, 0), 0u) << "minimised";
    EXPECT_TRUE(TakeFrames().empty());

    FindView()->Show(SW_RESTORE);
    Pump();
    // The flags are not added again, so this also shows that they outlast being minimised.
    renderer.DoRenderSample(frame.sample);
    EXPECT_EQ(Pixel(*target, 0, 0), 0xFF0000FFu);
}
