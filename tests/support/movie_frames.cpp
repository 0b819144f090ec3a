/*
 * Supplies movie tests with a built movie, a stream that serves it from memory, and a renderer
 * that notes which frames arrive and when. The recorder reads each frame's number back from its
 * picture, so a test can compare the list with Sequence.
 */
#include "tests/support/movie_frames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/window.h"
#include "tools/movtool/movie_writer.h"

namespace testing_support {

std::vector<uint8_t> MakeMovie(int frames, int width, int height, double toneHz) {
    movtool::MovieRecipe recipe;
    recipe.frames = frames;
    recipe.width = width;
    recipe.height = height;
    recipe.toneHz = toneHz;
    std::vector<uint8_t> out;
    std::string error;
    EXPECT_TRUE(movtool::BuildMovie(recipe, out, &error)) << error;
    return out;
}

HRESULT MemoryStream::SetPointer(int64_t position) {
    if (position < 0 || position > Size()) return S_FALSE;
    position_ = position;
    return S_OK;
}

// Shortens a read at the end: at position 90 of 100, 32 bytes give 10. The failure test uses the
// full request, before shortening.
HRESULT MemoryStream::Read(uint8_t* buffer, uint32_t bytes, uint32_t* read) {
    if (position_ + bytes > failAt) return E_FAIL;
    uint32_t n = static_cast<uint32_t>(std::min<int64_t>(bytes, Size() - position_));
    if (n) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    *read = n;
    return S_OK;
}

HRESULT FrameRecorder::CheckMediaType(const AM_MEDIA_TYPE& t) {
    offered.push_back(t.subtype);
    return t.subtype == MEDIASUBTYPE_RGB32 ? S_OK : VFW_E_TYPE_NOT_ACCEPTED;
}

HRESULT FrameRecorder::SetMediaType(const AM_MEDIA_TYPE& t) {
    type = t;
    return S_OK;
}

HRESULT FrameRecorder::DoRenderSample(const MEDIA_SAMPLE& sample) {
    const int w = type.bmiHeader.biWidth, h = type.bmiHeader.biHeight;
    // Samples the centre pixel, four bytes each in the order blue, green, red: at 64 by 48 its
    // offset is (24 * 64 + 32) * 4 = 6272.
    const uint8_t* p = sample.data + (static_cast<size_t>(h / 2) * static_cast<size_t>(w) + static_cast<size_t>(w / 2)) * 4;
    indexes.push_back(movtool::FrameIndexOf(static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[0]));
    times.push_back(sample.startTime);
    return S_OK;
}

std::vector<int> Sequence(int n) {
    std::vector<int> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[static_cast<size_t>(i)] = i;
    return v;
}

// Empties the whole queue; messages of other kinds are dropped uncounted.
int TakeMessages(uint32_t message) {
    int n = 0;
    plat::Message m;
    while (plat::PeekMessage(&m))
        if (m.message == message) ++n;
    return n;
}

}  // namespace testing_support
