/*
 * Copies presented frames into a list and hands that list to a reader. Keep takes a spare buffer
 * where there is one, Take empties the list, and Recycle returns buffers for later frames. One
 * lock guards all the shared state, so presenting and reading may happen on different threads.
 */
#include "platform/gfx/frame_sink.h"

#include <cstring>
#include <mutex>

#include "platform/sync.h"

namespace plat::gfx::frame_sink {

namespace {
std::mutex g_lock;
bool g_enabled = false;
std::vector<Frame> g_frames;
std::vector<std::vector<uint32_t>> g_spare;
constexpr size_t kMaxSpare = 4;
}  // namespace

void Enable() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_enabled = true;
}

void Disable() {
    std::lock_guard<std::mutex> guard(g_lock);
    g_enabled = false;
    g_frames.clear();
    g_spare.clear();
}

bool Enabled() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_enabled;
}

void Keep(const uint32_t* pixels, int width, int height, int pitchBytes, const plat::Rect& dest) {
    if (!pixels || width <= 0 || height <= 0 || !Enabled()) return;
    Frame frame;
    frame.width = width;
    frame.height = height;
    frame.dest = dest;
    frame.mainThread = IsMainThread();
    {
        std::lock_guard<std::mutex> guard(g_lock);
        if (!g_spare.empty()) {
            frame.pixels = std::move(g_spare.back());
            g_spare.pop_back();
        }
    }
    frame.pixels.resize(static_cast<size_t>(width) * height);
    // Source rows may be padded, so each is found by its pitch in bytes and packed to width
    // pixels. The copy runs without the lock, so readers do not wait for it.
    for (int y = 0; y < height; ++y)
        std::memcpy(&frame.pixels[static_cast<size_t>(y) * width],
                    reinterpret_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitchBytes,
                    static_cast<size_t>(width) * 4);
    std::lock_guard<std::mutex> guard(g_lock);
    // Checked again because Disable may have run during the copy; the frame is then dropped.
    if (g_enabled) g_frames.push_back(std::move(frame));
}

std::vector<Frame> Take() {
    std::lock_guard<std::mutex> guard(g_lock);
    std::vector<Frame> out;
    out.swap(g_frames);
    return out;
}

void Recycle(std::vector<uint32_t>&& pixels) {
    std::lock_guard<std::mutex> guard(g_lock);
    if (g_enabled && g_spare.size() < kMaxSpare && !pixels.empty()) g_spare.push_back(std::move(pixels));
}

size_t Count() {
    std::lock_guard<std::mutex> guard(g_lock);
    return g_frames.size();
}

}  // namespace plat::gfx::frame_sink
