/*
 * Follows the two memory layers through construction, creation, resizing, destruction and failed
 * creation, then checks the factory that makes them. The parameterised tests run once for kind 0
 * and once for kind 1, so both classes must behave alike except for the error text. A layer has no
 * pixels before Create, after Destroy and after a failed Create; in those states GetBits must
 * return null and drawing must change nothing.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>

#include "core/exceptions.h"
#include "layer_test_util.h"
#include "render/dib.h"
#include "render/dibdc.h"
#include "render/layer_factory.h"

using namespace layer_test;

namespace {

// The factory returns a raw pointer; wrapping it at once makes the test the owner.
std::unique_ptr<ILayer> NewMemoryLayer(int kind) { return std::unique_ptr<ILayer>(CreateLayer(kind)); }

class MemoryLayerTest : public testing::TestWithParam<int> {};

}  // namespace

TEST_P(MemoryLayerTest, ConstructedEmptyAndInertUntilCreated) {
    auto layer = NewMemoryLayer(GetParam());
    EXPECT_EQ(layer->GetSize().cx, 0);
    EXPECT_EQ(layer->GetSize().cy, 0);
    EXPECT_EQ(layer->GetWidth(), 0);
    EXPECT_EQ(layer->GetBits(), nullptr);
    CDIB source;
    source.Create(2, 2);
    // Nothing to draw into: every kind of operation does nothing.
    layer->Copy(0, 0, 2, 2, &source, 0, 0, 1);
    layer->FillRect(0, 0, 2, 2, 0xFFFFFFFF, 1);
    layer->Clear();
    // Here the empty layer is the source. The real 2 × 2 layer must keep its zeroed pixels.
    source.AlphaBlend(0, 0, 2, 2, layer.get(), 0, 0);
    EXPECT_EQ(Pixels(source), std::vector<uint32_t>(4, 0u));
}

TEST_P(MemoryLayerTest, CreateGivesZeroedBottomUpPixels) {
    auto layer = NewMemoryLayer(GetParam());
    EXPECT_EQ(layer->GetKind(), GetParam());
    layer->Create(4, 3);
    const BITMAPINFOHEADER& header = layer->GetInfoHeader();
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 4);
    EXPECT_EQ(header.biHeight, 3);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, BI_RGB);
    EXPECT_EQ(header.biSizeImage, 48u);
    EXPECT_EQ(header.biXPelsPerMeter, 0);
    EXPECT_EQ(header.biClrUsed, 0u);
    EXPECT_EQ(layer->GetWidth(), 4);
    EXPECT_EQ(layer->GetHeight(), 3);
    EXPECT_EQ(layer->GetStride(), 16);
    // Negative because the next image row lies 16 bytes earlier in memory.
    EXPECT_EQ(layer->GetPitch(), -16);
    // Row 0 is the last row in memory, row height - 1 the first.
    EXPECT_EQ(layer->GetPixelOffset(0, 0), 32);
    // Offsets follow (height - 1 - y) × stride + 4 × x: here 0 × 16 + 12 = 12, and for (1, 1)
    // below 1 × 16 + 4 = 20.
    EXPECT_EQ(layer->GetPixelOffset(3, 2), 12);
    EXPECT_EQ(layer->GetPixel(1, 1), layer->GetBits() + 20);
    EXPECT_EQ(layer->Lock(), 0);
    EXPECT_EQ(layer->Unlock(), 0);
    EXPECT_EQ(Pixels(*layer), std::vector<uint32_t>(12, 0u));
    EXPECT_EQ(layer->GetSize().cx, 0);  // Create is not SetSize
}

TEST_P(MemoryLayerTest, SetSizeRecreatesZeroedAndRemembersTheSize) {
    auto layer = NewMemoryLayer(GetParam());
    layer->Create(4, 3);
    // Filled white first, so the zeros after SetSize can only come from fresh pixels.
    layer->FillRect(0, 0, 4, 3, 0xFFFFFFFF, 1);
    layer->SetSize(5, 2);
    EXPECT_EQ(layer->GetWidth(), 5);
    EXPECT_EQ(layer->GetHeight(), 2);
    EXPECT_EQ(layer->GetSize().cx, 5);
    EXPECT_EQ(layer->GetSize().cy, 2);
    EXPECT_EQ(Pixels(*layer), std::vector<uint32_t>(10, 0u));
}

TEST_P(MemoryLayerTest, DestroyFreesAndTheLayerCanBeCreatedAgain) {
    auto layer = NewMemoryLayer(GetParam());
    layer->Create(4, 3);
    layer->Destroy();
    EXPECT_EQ(layer->GetBits(), nullptr);
    layer->FillRect(0, 0, 4, 3, 0xFFFFFFFF, 1);  // no pixels: nothing happens
    layer->Create(2, 2);
    EXPECT_EQ(Pixels(*layer), std::vector<uint32_t>(4, 0u));
}

TEST_P(MemoryLayerTest, PixelsThatCannotBeHadAreReportedAndLeaveNoPixels) {
    const char* expected = GetParam() == 0 ? "CDIB::Create : バッファの確保に失敗しました"
                                           : "CDIBDC::Create : DIBセクションの取得に失敗しました";
    // Two negative sizes, then two that are too large: a row of INT_MAX pixels does not fit an int
    // in bytes, and 40000 × 40000 × 4 is 6,400,000,000 bytes, beyond 32 bits.
    for (auto [width, height] : {std::pair{-1, 3}, std::pair{4, -2}, std::pair{INT_MAX, 2}, std::pair{40000, 40000}}) {
        auto layer = NewMemoryLayer(GetParam());
        // Valid pixels exist before the failing call, so the null check below proves that the old
        // ones are given up too.
        layer->Create(2, 2);
        try {
            layer->Create(width, height);
            ADD_FAILURE() << "no exception for " << width << " x " << height;
        } catch (const CExecException& e) {
            EXPECT_EQ(e.GetText(), expected);
        }
        EXPECT_EQ(layer->GetBits(), nullptr);
        layer->FillRect(0, 0, 4, 4, 0xFFFFFFFF, 1);  // must not write anywhere
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, MemoryLayerTest, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param == 0 ? "CDIB" : "CDIBDC"; });

TEST(CreateLayer, GivesTheMemoryLayersByKindAndNothingForUnknownKinds) {
    auto dib = NewMemoryLayer(0);
    auto dibdc = NewMemoryLayer(1);
    ASSERT_NE(dynamic_cast<CDIB*>(dib.get()), nullptr);
    ASSERT_NE(dynamic_cast<CDIBDC*>(dibdc.get()), nullptr);
    // The DIB section layer must not pass for a CDIB, so neither check above can succeed through
    // inheritance from it.
    EXPECT_EQ(dynamic_cast<CDIB*>(dibdc.get()), nullptr);
    EXPECT_EQ(CreateLayer(-1), nullptr);
    EXPECT_EQ(CreateLayer(3), nullptr);
}
