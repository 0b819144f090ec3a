#include "scene/effect_random.h"

#include <mutex>
#include <utility>

#include "platform/secure_random.h"

namespace {

// Set by tests while no effect runs, read by effects on the task thread.
std::mutex g_SourceLock;
std::function<uint32_t()> g_SeedSource;
std::function<uint32_t()> g_DrawSource;

uint32_t NextSeed() {
    std::lock_guard<std::mutex> lock(g_SourceLock);
    return g_SeedSource ? g_SeedSource() : plat::SecureRandom32();
}

}  // namespace

EffectRandom::EffectRandom() : m_Generator(NextSeed()) {}

uint32_t EffectRandom::Draw() {
    {
        std::lock_guard<std::mutex> lock(g_SourceLock);
        if (g_DrawSource) return g_DrawSource();
    }
    // Values at or above the last whole multiple of the range are drawn again, so that
    // every remainder is equally likely.
    constexpr uint64_t kSpan = uint64_t{1} << 32;
    constexpr uint32_t kLimit = static_cast<uint32_t>(kSpan - kSpan % kDrawRange);
    for (;;) {
        const uint32_t value = static_cast<uint32_t>(m_Generator());
        if (value < kLimit) return value % kDrawRange;
    }
}

void SetEffectSeedSource(std::function<uint32_t()> source) {
    std::lock_guard<std::mutex> lock(g_SourceLock);
    g_SeedSource = std::move(source);
}

void SetEffectDrawSource(std::function<uint32_t()> source) {
    std::lock_guard<std::mutex> lock(g_SourceLock);
    g_DrawSource = std::move(source);
}
