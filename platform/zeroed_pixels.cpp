#include "platform/zeroed_pixels.h"

#include <sys/mman.h>

#include <cstdlib>
#include <limits>

namespace plat {
namespace {

// From this size on a block is mapped: malloc may hand back reused memory that calloc
// must clear, while a mapping is always fresh.
constexpr size_t kMappedFrom = 256 * 1024;

}  // namespace

bool ZeroedPixels::Allocate(size_t count) {
    Reset();
    if (count == 0) {
        // An empty block still has an address, as an empty array from new[] has.
        pixels_ = static_cast<uint32_t*>(std::calloc(1, sizeof(uint32_t)));
        return pixels_ != nullptr;
    }
    if (count > std::numeric_limits<size_t>::max() / sizeof(uint32_t)) return false;
    const size_t bytes = count * sizeof(uint32_t);
    if (bytes >= kMappedFrom) {
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) return false;
        pixels_ = static_cast<uint32_t*>(p);
        mapped_ = true;
    } else {
        pixels_ = static_cast<uint32_t*>(std::calloc(count, sizeof(uint32_t)));
        if (!pixels_) return false;
        mapped_ = false;
    }
    count_ = count;
    return true;
}

void ZeroedPixels::Reset() {
    if (pixels_) {
        if (mapped_)
            munmap(pixels_, count_ * sizeof(uint32_t));
        else
            std::free(pixels_);
    }
    pixels_ = nullptr;
    count_ = 0;
    mapped_ = false;
}

}  // namespace plat
