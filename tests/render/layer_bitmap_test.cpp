// Screenshots: the bitmap file of the logical screen, and where a script may put it.
#include "render/layer_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/win_app.h"
#include "layer_test_util.h"
#include "platform/message_box.h"
#include "tests/support/temp_dir.h"

using namespace layer_test;
using testing_support::TempDir;

namespace {

// Copies the bytes out, since header fields lie at offsets such as 2 and 10 that are not aligned
// for a 32-bit read. The values come out right on a little-endian machine, which shares the file's
// byte order.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return v;
}

uint16_t U16(const std::string& s, size_t at) {
    uint16_t v;
    std::memcpy(&v, s.data() + at, 2);
    return v;
}

}  // namespace

TEST(LayerBitmapTest, WritesTheTopLeftScreenBottomRowFirst) {
    for (Layout layout : {Layout::BottomUp, Layout::TopDown}) {
        SCOPED_TRACE(LayoutName(layout));
        TempDir dir;
        dir.Write("shot.bmp", "an older screenshot");
        TestLayer layer = MakeLayer(layout, 1290, 725);  // larger than the screen: its top-left is taken
        FillRandom(*layer, 5);
        plat::message_box_recorder::Take();

        ASSERT_TRUE(WriteLayerBitmap(layer.get(), dir.WindowsPath() + "shot.bmp"));
        EXPECT_TRUE(plat::message_box_recorder::Take().empty());
        EXPECT_EQ(layer.record->locks, layer.record->unlocks);
        std::string file = dir.Read("shot.bmp");
        // 54 header bytes and 1280 x 720 x 3 = 2764800 bytes of pixels; a row of 3840 bytes is a
        // multiple of four and needs no padding.
        ASSERT_EQ(file.size(), 2764854u);
        EXPECT_EQ(file.substr(0, 2), "BM");
        EXPECT_EQ(U32(file, 2), 2764854u);
        EXPECT_EQ(U32(file, 6), 0u);
        EXPECT_EQ(U32(file, 10), 54u);
        EXPECT_EQ(U32(file, 14), 40u);
        EXPECT_EQ(U32(file, 18), 1280u);
        // A positive height marks the rows as stored from the bottom up.
        EXPECT_EQ(U32(file, 22), 720u);
        EXPECT_EQ(U16(file, 26), 1);
        EXPECT_EQ(U16(file, 28), 24);
        EXPECT_EQ(U32(file, 30), 0u);  // BI_RGB
        EXPECT_EQ(U32(file, 34), 2764800u);
        for (size_t at = 38; at < 54; at += 4) EXPECT_EQ(U32(file, at), 0u);
        int wrong = 0;
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 1280; ++x) {
                // Row 719 comes first, at byte 54; row 0 comes last, at 54 + 719 x 3840 = 2761014.
                const size_t at = 54 + (static_cast<size_t>(719 - y) * 1280 + x) * 3;
                // Blue comes first. The casts keep bytes from 0x80 up from being sign-extended
                // into the higher channels.
                uint32_t got = static_cast<uint8_t>(file[at]) | static_cast<uint8_t>(file[at + 1]) << 8 |
                               static_cast<uint8_t>(file[at + 2]) << 16;
                // Alpha is not stored, so it is masked off. Every wrong pixel is counted, but only
                // the first three are printed.
                if (got != (PixelAt(*layer, x, y) & 0x00FFFFFFu) && ++wrong <= 3) ADD_FAILURE() << x << ", " << y;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(LayerBitmapTest, NothingIsWrittenWithoutAScreenToWrite) {
    TempDir dir;
    dir.Write("shot.bmp", "an older screenshot");
    const std::string path = dir.WindowsPath() + "shot.bmp";
    // The first two are one pixel short in one direction; the third has the exact size, so that
    // only the empty path can be the reason for its refusal.
    TestLayer narrow = MakeLayer(Layout::BottomUp, 1279, 720);
    TestLayer low = MakeLayer(Layout::BottomUp, 1280, 719);
    TestLayer screen = MakeLayer(Layout::BottomUp, 1280, 720);
    EXPECT_FALSE(WriteLayerBitmap(narrow.get(), path));
    EXPECT_FALSE(WriteLayerBitmap(low.get(), path));
    EXPECT_FALSE(WriteLayerBitmap(nullptr, path));
    EXPECT_FALSE(WriteLayerBitmap(screen.get(), ""));
    EXPECT_EQ(dir.Read("shot.bmp"), "an older screenshot");
}

TEST(LayerBitmapTest, FailedWriteIsReportedAndLeavesNoFile) {
    TempDir dir;
    TestLayer screen = MakeLayer(Layout::BottomUp, 1280, 720);
    plat::message_box_recorder::Take();
    const std::string path = dir.WindowsPath() + "missing\\shot.bmp";
    EXPECT_FALSE(WriteLayerBitmap(screen.get(), path));
    auto boxes = plat::message_box_recorder::Take();
    ASSERT_EQ(boxes.size(), 1u);
    // The text must begin with the message and the path; what follows the last line break is left
    // open.
    EXPECT_EQ(boxes[0].text.rfind("スクリーンショットを保存できませんでした。\n" + path + "\n", 0), 0u)
        << boxes[0].text;
    EXPECT_FALSE(dir.Exists("missing"));
}

TEST(LayerBitmapTest, ScreenshotNamesStayInTheSaveFolder) {
    const std::string save = App().GetSaveDirectory();
    EXPECT_EQ(ScreenshotPath("shot.bmp"), save + "shot.bmp");
    EXPECT_EQ(ScreenshotPath("shots\\001.bmp"), save + "shots\\001.bmp");
    // Refused names give an empty path, which WriteLayerBitmap turns down in its turn, so no file
    // is written for them.
    for (const char* name : {"", "..\\shot.bmp", "shots\\..\\..\\shot.bmp", "\\tmp\\shot.bmp", "/tmp/shot.bmp",
                             "C:\\shot.bmp", "shot*.bmp", ".."})
        EXPECT_EQ(ScreenshotPath(name), "") << name;
}
