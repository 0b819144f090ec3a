// A block of 32-bit pixels that reads as zero without anyone writing the zeros. Big
// blocks come straight from the system as fresh pages, which are zero and take no
// memory until first written; a picture that is drawn over whole before it is read thus
// costs no pass of its own, and a part never drawn costs no memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plat {

class ZeroedPixels {
public:
    ZeroedPixels() = default;
    ~ZeroedPixels() { Reset(); }
    ZeroedPixels(const ZeroedPixels&) = delete;
    ZeroedPixels& operator=(const ZeroedPixels&) = delete;

    // `count` zero pixels in place of what was held (never a null address, also for 0);
    // false (and empty) when the memory cannot be had.
    bool Allocate(size_t count);
    void Reset();

    uint32_t* data() { return pixels_; }
    const uint32_t* data() const { return pixels_; }
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

private:
    uint32_t* pixels_ = nullptr;
    size_t count_ = 0;
    bool mapped_ = false;
};

}  // namespace plat
