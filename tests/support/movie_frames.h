// Movies for the tests: made by the movie maker, held in memory as a byte source, a
// renderer that keeps which frame each delivered picture shows, and the graphs' posted
// notifications.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/movie/movie_filters.h"

namespace testing_support {

// An MPEG-1 system stream of `frames` frames coloured by their index, with a tone of
// `toneHz` (0: no sound).
std::vector<uint8_t> MakeMovie(int frames, int width, int height, double toneHz = 0);

// A movie in memory; reads that reach past `failAt` fail.
class MemoryStream : public plat::movie::IByteStream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    HRESULT SetPointer(int64_t position) override;
    HRESULT Read(uint8_t* buffer, uint32_t bytes, uint32_t* read) override;
    int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
    void Lock() override {}
    void Unlock() override {}
    int64_t failAt = INT64_MAX;

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

// Accepts 32-bit frames and keeps, for each one, the index its centre's colour codes
// (-1 for a colour that codes none) and its time.
class FrameRecorder : public plat::movie::IVideoRenderer {
public:
    HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT SetMediaType(const AM_MEDIA_TYPE& type) override;
    HRESULT DoRenderSample(const MEDIA_SAMPLE& sample) override;

    std::vector<SUB_TYPE> offered;
    AM_MEDIA_TYPE type;
    std::vector<int> indexes;
    std::vector<int64_t> times;
};

// 0, 1, ..., n − 1.
std::vector<int> Sequence(int n);

// Empties the main thread's message queue; answers how many messages of the id it held.
int TakeMessages(uint32_t message);

}  // namespace testing_support
