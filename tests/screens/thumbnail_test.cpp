// Slot thumbnails: the capture shrunk by an area average into 80560 bytes, bottom row
// first, read back with alpha 255; files of any other size give no picture.
#include <unistd.h>

#include <cmath>
#include <cstring>

#include "render/dibdc.h"
#include "tests/screens/save_fixture.h"

using namespace save_slots;

namespace {

class ThumbnailTest : public SaveFixture {
protected:
    // Red grows across the screen, green down it.
    static uint32_t Gradient(double x, double y) {
        const auto red = static_cast<uint32_t>(std::lround(x * 255 / 1279));
        const auto green = static_cast<uint32_t>(std::lround(y * 255 / 719));
        return 0xFF000080u | red << 16 | green << 8;
    }
    uint32_t PictureAt(int x, int y) {
        uint32_t pixel;
        std::memcpy(&pixel, ISaveLoad::GetThumbnail().GetPixel(x, y), 4);
        return pixel;
    }
    static int Channel(uint32_t pixel, int shift) { return static_cast<int>(pixel >> shift & 0xFF); }

};

}  // namespace

TEST_F(ThumbnailTest, AGradientRoundTripsWithinAShade) {
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 1280; ++x) {
            const uint32_t pixel = Gradient(x, y);
            std::memcpy(saves().capture.GetPixel(x, y), &pixel, 4);
        }
    ASSERT_TRUE(saves().WriteThumbnail(6));
    const std::string file = SaveFile("thm007");
    ASSERT_EQ(file.size(), kThumbnailFileSize);
    // The file starts with the bottom row: its green is that of the screen's bottom.
    EXPECT_NEAR(static_cast<uint8_t>(file[1]), 254, 1);
    EXPECT_NEAR(static_cast<uint8_t>(file[760 * 105 + 1]), 1, 1);

    ISaveLoad::GetThumbnail().Clear();
    ASSERT_TRUE(saves().ReadThumbnail(6));
    for (int y = 0; y < kThumbnailHeight; ++y)
        for (int x = 0; x < kThumbnailWidth; ++x) {
            // The centre of the screen area that the thumbnail pixel covers.
            const uint32_t expected = Gradient((x + 0.5) * 1280 / 190 - 0.5, (y + 0.5) * 720 / 106 - 0.5);
            const uint32_t got = PictureAt(x, y);
            ASSERT_EQ(got >> 24, 0xFFu);
            for (int shift : {0, 8, 16}) ASSERT_NEAR(Channel(got, shift), Channel(expected, shift), 1) << x << "," << y;
        }
}

TEST_F(ThumbnailTest, FilesOfAnyOtherSizeGiveNoPicture) {
    const std::string whole(kThumbnailFileSize, '\x40');
    for (const std::string& bytes : {whole.substr(1), whole + "x", std::string()}) {
        dir.Write("savedata/thm001", bytes);
        ISaveLoad::GetThumbnail().FillRect(0, 0, kThumbnailWidth, kThumbnailHeight, 0xFF112233, 1);
        EXPECT_FALSE(saves().ReadThumbnail(0)) << bytes.size();
        EXPECT_EQ(PictureAt(0, 0), 0x00112233u);
        EXPECT_EQ(PictureAt(189, 105), 0x00112233u);
    }
    ASSERT_EQ(unlink(SavePath("thm001").c_str()), 0);
    EXPECT_FALSE(saves().ReadThumbnail(0));
    EXPECT_FALSE(saves().ReadThumbnail(kSlotCount));
    dir.Write("savedata/thm001", whole);
    EXPECT_TRUE(saves().ReadThumbnail(0));
    EXPECT_EQ(PictureAt(5, 5), 0xFF404040u);
    EXPECT_TRUE(Messages().empty());
}
