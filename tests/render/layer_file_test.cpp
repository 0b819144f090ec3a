// The layer archive's picture loader over an archive packed by the archive tool: new and
// given layers, offsets and their range messages, difference pictures over their bases,
// and pictures that are missing, foreign or damaged.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "akb_test_util.h"
#include "app/archive_host.h"
#include "layer_test_util.h"
#include "platform/message_box.h"
#include "render/akb.h"
#include "render/layer_file.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"

using namespace akb_test;
using namespace layer_test;
using testing_support::TempDir;

namespace {

// The document as far as the archive sets see it.
class TestHost : public IArchiveHost {
public:
    CArchiveFile* GetUpdateArchive() override { return nullptr; }
    std::string FormatError(const std::string& message) override { return message + "(12)\na.mes"; }
};

bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

std::string Texts(const std::vector<plat::message_box_recorder::Record>& boxes) {
    std::string all;
    for (const auto& b : boxes) all += b.text + "|";
    return all;
}

// Each test runs in a folder of its own, the program folder, with "layer.arc" in it.
class LayerFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        oldDirectory_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_.Path());
        plat::message_box_recorder::Take();
        SetArchiveHost(&host_);
    }
    void TearDown() override {
        SetArchiveHost(nullptr);
        std::filesystem::current_path(oldDirectory_);
    }

    // Member names as the game's archives hold them: upper case.
    void Pack(const std::vector<std::pair<std::string, Bytes>>& members) {
        std::vector<arctool::Member> list;
        for (const auto& [name, bytes] : members) list.push_back({name, bytes});
        Bytes archive;
        ASSERT_TRUE(arctool::BuildArchive(list, arctool::Packing::Raw, archive, nullptr));
        dir_.Write("layer.arc", archive);
    }

    static std::string TakeMessages() { return Texts(plat::message_box_recorder::Take()); }

    TempDir dir_;
    TestHost host_;
    std::filesystem::path oldDirectory_;
};

}  // namespace

TEST_F(LayerFileTest, LoadsIntoNewMemoryLayersOfEitherKind) {
    Stored s(21);
    Pack({{"PIC.AKB", s.file}});
    CLayerFile layers("layer.arc");
    for (int kind : {0, 1}) {
        for (int mode : {0, 2}) {
            SCOPED_TRACE("kind " + std::to_string(kind) + ", mode " + std::to_string(mode));
            RECT rect{};
            std::unique_ptr<ILayer> layer(layers.LoadPicture("pic.akb", nullptr, kind, &rect, 4, 5, mode));
            ASSERT_NE(layer, nullptr) << TakeMessages();
            EXPECT_EQ(layer->GetKind(), kind);
            EXPECT_EQ(layer->GetWidth(), 34);
            EXPECT_EQ(layer->GetHeight(), 25);
            EXPECT_TRUE(SameRect(rect, mode == 0 ? RECT{2, 3, 25, 18} : RECT{4, 5, 34, 25}));
            for (int y = 0; y < 20; ++y)
                for (int x = 0; x < 30; ++x)
                    ASSERT_EQ(LayerPixel(*layer, x + 4, y + 5), s.Expected(x, y)) << x << ", " << y;
            EXPECT_EQ(LayerPixel(*layer, 0, 0), 0u);  // outside the picture: the new layer's zeros
        }
    }
    // Layers of kinds the factory does not make: none.
    EXPECT_EQ(layers.LoadPicture("pic.akb", nullptr, 7, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(LayerFileTest, OffsetsOfMinusOneMeanZeroAndOthersBelowZeroAreRefused) {
    Stored s(21);
    Pack({{"PIC.AKB", s.file}});
    CLayerFile layers("layer.arc");
    RECT rect{};
    std::unique_ptr<ILayer> layer(layers.LoadPicture("pic.akb", nullptr, 0, &rect, -1, -1, 2));
    ASSERT_NE(layer, nullptr);
    EXPECT_TRUE(SameRect(rect, {0, 0, 30, 20}));
    EXPECT_EQ(LayerPixel(*layer, 10, 10), s.Expected(10, 10));

    EXPECT_EQ(layers.LoadPicture("pic.akb", nullptr, 0, &rect, -2, 0, 0), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image range error : pic.akb\n"
              "  Image range > Left =   -2, Top =    0, Right =   28, Bottom =   20\n|");
    EXPECT_EQ(layers.LoadPicture("pic.akb", layer.get(), 0, &rect, 0, -5, 0), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image range error : pic.akb\n"
              "  Image range > Left =    0, Top =   -5, Right =   30, Bottom =   15\n|");
}

TEST_F(LayerFileTest, GivenLayerMustHoldThePictureAtItsOffset) {
    Stored s(21);
    Pack({{"PIC.AKB", s.file}});
    CLayerFile layers("layer.arc");
    TestLayer layer = MakeLayer(Layout::TopDown, 30, 20);
    FillGuardPattern(*layer, 6);
    std::vector<uint32_t> before = Pixels(*layer);

    EXPECT_EQ(layers.LoadPicture("pic.akb", layer.get(), 0, nullptr, 1, 0, 0), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image range error : pic.akb\n"
              "  Image range > Left =    1, Top =    0, Right =   31, Bottom =   20\n"
              "  Layer range > Left =    0, Top =    0, Right =   30, Bottom =   20\n|");
    EXPECT_EQ(Pixels(*layer), before);

    RECT rect{};
    EXPECT_EQ(layers.LoadPicture("pic.akb", layer.get(), 0, &rect), layer.get());
    EXPECT_TRUE(SameRect(rect, {2, 3, 25, 18}));
    EXPECT_EQ(PixelAt(*layer, 0, 0), s.Expected(0, 0));
    EXPECT_EQ(PixelAt(*layer, 12, 9), s.Expected(12, 9));
    EXPECT_GT(layer.record->locks, 0);
    EXPECT_EQ(layer.record->locks, layer.record->unlocks);
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(LayerFileTest, PictureWithoutWidthIsARangeError) {
    Bytes file = Encode(MakePicture(5, 4, 2));
    file[4] = file[5] = 0;  // width 0, nothing stored
    std::memset(file.data() + 16, 0, 16);
    file.resize(32);
    Pack({{"FLAT.AKB", file}});
    CLayerFile layers("layer.arc");
    EXPECT_EQ(layers.LoadPicture("flat.akb", nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image range error : flat.akb\n"
              "  Image range > Left =    0, Top =    0, Right =    0, Bottom =    4\n|");
}

TEST_F(LayerFileTest, MissingForeignAndDamagedPictures) {
    Stored s(21);
    Bytes left = s.file;
    left[16] = 0xFF, left[17] = 0xFF, left[18] = 0xFF, left[19] = 0xFF;  // the rectangle begins at x = -1
    Pack({{"PIC.AKB", s.file}, {"TEXT.AKB", Bytes(100, 'x')}, {"LEFT.AKB", left}});
    CLayerFile layers("layer.arc");
    TestLayer layer = MakeLayer(Layout::BottomUp, 40, 30);
    FillGuardPattern(*layer, 7);
    std::vector<uint32_t> before = Pixels(*layer);

    // A missing member: the archive's message in the script-error format.
    EXPECT_EQ(layers.LoadPicture("none.akb", layer.get(), 0, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(), "ファイルオープンエラー\nnone.akb(12)\na.mes|");
    // Another kind of file: silently none.
    EXPECT_EQ(layers.LoadPicture("text.akb", layer.get(), 0, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(), "");
    // A damaged picture: what is wrong with it, and nothing made or touched.
    EXPECT_EQ(layers.LoadPicture("left.akb", nullptr, 0, nullptr), nullptr);
    EXPECT_EQ(layers.LoadPicture("left.akb", layer.get(), 0, nullptr), nullptr);
    std::string messages = TakeMessages();
    EXPECT_EQ(messages.rfind("LoadPicture image data error : left.akb\n"
                             "  the stored rectangle (-1, 3, 25, 18) begins outside the 30 x 20 picture\n|",
                             0),
              0u)
        << messages;
    EXPECT_EQ(Pixels(*layer), before);

    // The set still serves the next picture.
    EXPECT_EQ(layers.LoadPicture("pic.akb", layer.get(), 0, nullptr), layer.get());
}

// A picture whose stream ends early is shown as far as the stream reaches, without a
// word: the stored pictures of the game may rely on it.
TEST_F(LayerFileTest, PictureWhoseStreamEndsEarlyIsShownAsFarAsItReaches) {
    Stored s(22);
    Pack({{"CUT.AKB", Bytes(s.file.begin(), s.file.end() - s.file.size() / 3)}});
    CLayerFile layers("layer.arc");
    std::unique_ptr<ILayer> layer(layers.LoadPicture("cut.akb", nullptr, 0, nullptr));
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(TakeMessages(), "");
    // The fill is whole (the decoder's tests check the rectangle's pixels).
    for (const auto& [x, y] : {std::pair{0, 0}, {29, 19}, {1, 10}, {25, 10}, {10, 2}, {10, 18}})
        EXPECT_EQ(LayerPixel(*layer, x, y), s.Expected(x, y)) << x << ", " << y;
}

// Small files that ask for much: a layer is never made larger than the largest
// texture, and nothing is allocated for a picture that is refused.
TEST_F(LayerFileTest, HostilePicturesFailOrDecodeWithinTheLargestLayer) {
    const uint32_t kFill = CAkb::FLAG_FILL;
    akbtool::AkbOptions plus;
    plus.baseName = "huge.akb";
    Pack({
        {"HUGE.AKB", AkbHeader(65535, 65535, kFill, {0, 0, 0, 0}, 0)},
        {"WIDE.AKB", AkbHeader(8193, 1, kFill, {0, 0, 8193, 1}, 9)},
        {"TALL.AKB", AkbHeader(1, 65535, 0, {0, 0, 1, 65535}, 30)},
        {"OVERHUGE.AKB", Encode(MakePicture(4, 4, 1), plus)},
        {"BIGRECT.AKB", AkbHeader(100, 80, kFill, {0, 0, INT32_MAX, INT32_MAX}, 39)},
        {"FARRECT.AKB", AkbHeader(100, 80, kFill, {INT32_MAX - 1, INT32_MAX - 1, INT32_MAX, INT32_MAX}, 20)},
        {"EDGE.AKB", AkbHeader(8192, 8, kFill, {0, 0, 8192, 8}, 40)},
    });
    CLayerFile layers("layer.arc");
    struct Case {
        const char* name;
        int x, y;
        int width, height;  // of the layer made; 0: refused with a box
    } cases[] = {
        {"huge.akb", 0, 0, 0, 0},       {"wide.akb", 0, 0, 0, 0},       {"tall.akb", 0, 0, 0, 0},
        {"overhuge.akb", 0, 0, 0, 0},   {"bigrect.akb", 0, 0, 100, 80}, {"farrect.akb", 0, 0, 100, 80},
        {"edge.akb", 0, 0, 8192, 8},    {"edge.akb", 1, 0, 0, 0},       {"bigrect.akb", 8093, 0, 0, 0},
        {"bigrect.akb", 0, 60000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        std::unique_ptr<ILayer> layer(layers.LoadPicture(c.name, nullptr, 0, nullptr, c.x, c.y, 0));
        const std::string messages = TakeMessages();
        if (c.width == 0) {
            EXPECT_EQ(layer, nullptr);
            // The difference picture's base does not fit the layer made for the difference.
            const char* why = std::string(c.name) == "overhuge.akb" ? "LoadPicture image range error : huge.akb"
                                                                     : "is larger than the largest layer of 8192 x 8192";
            EXPECT_NE(messages.find(why), std::string::npos) << messages;
            continue;
        }
        ASSERT_NE(layer, nullptr) << messages;
        EXPECT_EQ(messages, "");
        EXPECT_EQ(layer->GetWidth(), c.width);
        EXPECT_EQ(layer->GetHeight(), c.height);
    }
}

TEST_F(LayerFileTest, DifferencePictureIsKeyedOverItsBase) {
    akbtool::Picture base = MakePicture(16, 12, 31);
    akbtool::Picture change = MakePicture(16, 12, 32);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x + y) % 3 == 0) change.At(x, y) = (x % 2 ? 0xFF000000u : 0x12000000u) | 0x00FF00;  // see-through
    akbtool::AkbOptions options;
    options.baseName = "base.png";  // another extension: the base is looked up as base.akb
    options.hasRect = true;
    options.rect = {2, 1, 14, 10};
    Pack({{"BASE.AKB", Encode(base)}, {"NIGHT.AKB", Encode(change, options)}});
    CLayerFile layers("layer.arc");

    auto expected = [&](int x, int y) {
        const RECT& r = options.rect;
        bool inside = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
        uint32_t over = change.At(x, y);
        if (!inside || (over & 0x00FFFFFFu) == 0x00FF00) return base.At(x, y);
        return (over & 0x00FFFFFFu) | (base.At(x, y) & 0xFF000000u);
    };
    RECT rect{};
    std::unique_ptr<ILayer> made(layers.LoadPicture("night.akb", nullptr, 1, &rect, 3, 2, 0));
    ASSERT_NE(made, nullptr) << TakeMessages();
    EXPECT_TRUE(SameRect(rect, {3, 2, 19, 14}));  // the whole extent, even with mode 0
    TestLayer given = MakeLayer(Layout::TopDown, 20, 15);
    ASSERT_EQ(layers.LoadPicture("night.akb", given.get(), 0, nullptr, 3, 2, 0), given.get());
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) {
            ASSERT_EQ(LayerPixel(*made, x + 3, y + 2), expected(x, y)) << x << ", " << y;
            ASSERT_EQ(PixelAt(*given, x + 3, y + 2), expected(x, y)) << x << ", " << y;
        }
    }
    EXPECT_EQ(given.record->locks, given.record->unlocks);
    EXPECT_EQ(TakeMessages(), "");
}

TEST_F(LayerFileTest, DifferenceChainsEndAndNeverLoop) {
    akbtool::Picture picture = MakePicture(6, 5, 41);
    auto difference = [&](const std::string& base) {
        akbtool::AkbOptions options;
        options.baseName = base;
        return Encode(picture, options);
    };
    std::vector<std::pair<std::string, Bytes>> members = {
        {"BASE.AKB", Encode(picture)},
        {"SELF.AKB", difference("self.akb")},
        {"PING.AKB", difference("pong.akb")},
        {"PONG.AKB", difference("ping.akb")},
    };
    // D1 over D2 over ... over D9 over the base: nine differences in a row.
    for (int i = 1; i <= 9; ++i)
        members.push_back(
            {"D" + std::to_string(i) + ".AKB", difference(i < 9 ? "d" + std::to_string(i + 1) + ".akb" : "base.akb")});
    Pack(members);
    CLayerFile layers("layer.arc");
    TestLayer layer = MakeLayer(Layout::BottomUp, 6, 5);
    FillGuardPattern(*layer, 8);
    std::vector<uint32_t> before = Pixels(*layer);

    EXPECT_EQ(layers.LoadPicture("self.akb", layer.get(), 0, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image data error : self.akb\n"
              "  its base picture self.akb leads back to a picture being loaded\n|");
    EXPECT_EQ(layers.LoadPicture("ping.akb", layer.get(), 0, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image data error : pong.akb\n"
              "  its base picture ping.akb leads back to a picture being loaded\n|");
    EXPECT_EQ(layers.LoadPicture("d1.akb", layer.get(), 0, nullptr), nullptr);
    EXPECT_EQ(TakeMessages(),
              "LoadPicture image data error : d9.akb\n"
              "  more than 8 difference pictures stand on one another\n|");
    EXPECT_EQ(Pixels(*layer), before);

    // Eight in a row load.
    EXPECT_EQ(layers.LoadPicture("d2.akb", layer.get(), 0, nullptr), layer.get());
    EXPECT_EQ(TakeMessages(), "");
    EXPECT_EQ(PixelAt(*layer, 3, 2), picture.At(3, 2));
}

// The sample game's layer archive, as its build made it from PNG sources.
TEST(SampleGameLayersTest, LayerArchiveHoldsTheSamplePictures) {
    const char* binary = std::getenv("VESS_BINARY_DIR");
    std::filesystem::path game = std::filesystem::path(binary ? binary : "") / "game";
    if (!std::filesystem::exists(game / "layer.arc")) GTEST_SKIP() << "the sample game is not built";
    // The game's folder is the program folder while the test runs.
    struct Restore {
        std::filesystem::path directory = std::filesystem::current_path();
        ~Restore() { std::filesystem::current_path(directory); }
    } restore;
    std::filesystem::current_path(game);
    plat::message_box_recorder::Take();
    {
        CLayerFile layers("layer.arc");
        RECT rect{};
        std::unique_ptr<ILayer> background(layers.LoadPicture("bg_sample.akb", nullptr, 0, &rect));
        std::unique_ptr<ILayer> evening(layers.LoadPicture("bg_sample_evening.akb", nullptr, 0, &rect));
        std::unique_ptr<ILayer> figure(layers.LoadPicture("chara_sample.akb", nullptr, 0, &rect));
        ASSERT_TRUE(background && evening && figure) << Texts(plat::message_box_recorder::Take());

        EXPECT_EQ(background->GetWidth(), 1280);
        EXPECT_EQ(background->GetHeight(), 720);
        EXPECT_EQ(LayerPixel(*background, 1000, 150), 0xFFFFD966u);  // the sun
        EXPECT_EQ(LayerPixel(*background, 290, 450), 0xFFFFF2CCu);   // the window
        // The evening replaces the sky's top and the window, and keeps the field.
        EXPECT_EQ(LayerPixel(*evening, 10, 10), 0xFFE69138u);
        EXPECT_EQ(LayerPixel(*evening, 1000, 150), 0xFFF6B26Bu);
        EXPECT_EQ(LayerPixel(*evening, 290, 450), 0xFFFFE599u);
        EXPECT_EQ(LayerPixel(*evening, 700, 650), LayerPixel(*background, 700, 650));
        // The figure: its extent stored, transparent around it.
        EXPECT_TRUE(SameRect(rect, {112, 62, 289, 589}));
        EXPECT_EQ(figure->GetWidth(), 400);
        EXPECT_EQ(figure->GetHeight(), 600);
        EXPECT_EQ(LayerPixel(*figure, 5, 5), 0u);
        EXPECT_EQ(LayerPixel(*figure, 200, 140), 0xFFF4CCCCu);
        EXPECT_EQ(LayerPixel(*figure, 200, 450), 0xFF3D85C6u);
    }
}
