/*
 * Builds the layers that the raster tests draw on and reads or writes their pixels without regard
 * to row order. MakeLayer picks the layer class for a layout, wraps it in the lock recorder and
 * returns it with a pointer to its counters. The fills and Pixels go through SetPixelAt and
 * PixelAt, which need a layer that has been created. None of these helpers calls Lock.
 */
#include "layer_test_util.h"

#include <cstring>
#include <random>

namespace layer_test {

void CTopDownLayer::Create(int width, int height) {
    ILayer::Create(width, height);
    // Assigning replaces the old contents, so creating a layer again leaves no earlier pixel
    // behind. Widening before the multiplication keeps the product out of int range limits.
    m_Pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0u);
}

uint8_t* CTopDownLayer::GetBits() {
    return m_Pixels.empty() ? nullptr : reinterpret_cast<uint8_t*>(m_Pixels.data());
}

const char* LayoutName(Layout layout) {
    switch (layout) {
    case Layout::BottomUp:
        return "BottomUp";
    case Layout::BottomUpDC:
        return "BottomUpDC";
    case Layout::TopDown:
        return "TopDown";
    }
    return "?";
}

namespace {

template <class Base>
TestLayer Make(int width, int height) {
    auto layer = std::make_unique<CLockRecording<Base>>();
    layer->Create(width, height);
    TestLayer result;
    // Taken while the concrete type is still known, since ILayer has no record. Moving the
    // unique_ptr leaves the object where it is, so the pointer holds as long as the layer lives.
    result.record = &layer->record;
    result.layer = std::move(layer);
    return result;
}

}  // namespace

TestLayer MakeLayer(Layout layout, int width, int height) {
    switch (layout) {
    case Layout::BottomUp:
        return Make<CDIB>(width, height);
    case Layout::BottomUpDC:
        return Make<CDIBDC>(width, height);
    case Layout::TopDown:
        break;
    }
    return Make<CTopDownLayer>(width, height);
}

uint32_t PixelAt(ILayer& layer, int x, int y) {
    uint32_t value;
    std::memcpy(&value, layer.GetPixel(x, y), 4);
    return value;
}

void SetPixelAt(ILayer& layer, int x, int y, uint32_t value) { std::memcpy(layer.GetPixel(x, y), &value, 4); }

std::vector<uint32_t> Pixels(ILayer& layer) {
    std::vector<uint32_t> pixels;
    for (int y = 0; y < layer.GetHeight(); ++y)
        for (int x = 0; x < layer.GetWidth(); ++x) pixels.push_back(PixelAt(layer, x, y));
    return pixels;
}

// x starts at bit 4, y at bit 12 and the tag at bit 20. Tag 1 at (2, 1) gives 0x5A101027.
void FillGuardPattern(ILayer& layer, uint32_t tag) {
    for (int y = 0; y < layer.GetHeight(); ++y)
        for (int x = 0; x < layer.GetWidth(); ++x)
            SetPixelAt(layer, x, y, 0x5A000007u + (tag << 20) + (static_cast<uint32_t>(y) << 12) + (x << 4));
}

void FillRandom(ILayer& layer, uint32_t seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < layer.GetHeight(); ++y) {
        for (int x = 0; x < layer.GetWidth(); ++x) {
            // The standard fixes the output of mt19937, so a seed gives the same pixels on every
            // platform.
            uint32_t value = random();
            switch (random() % 4) {
            case 0:
                value &= 0x00FFFFFFu;  // transparent
                break;
            case 1:
                value |= 0xFF000000u;  // opaque
                break;
            default:
                break;
            }
            SetPixelAt(layer, x, y, value);
        }
    }
}

// Bytes are taken by shifting, lowest first, so the result does not depend on the host's byte
// order.
uint64_t Fingerprint(const std::vector<uint32_t>& pixels) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint32_t p : pixels)
        for (int k = 0; k < 4; ++k) {
            h ^= (p >> (8 * k)) & 0xFF;
            h *= 0x100000001b3ull;
        }
    return h;
}

}  // namespace layer_test
