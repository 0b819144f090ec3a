/*
 * Mixes the registered buffers into 16-bit stereo and reports the notification positions they
 * pass. Mix takes no mutex: it reads the slots and buffer fields as atomics and leaves reached
 * positions as bits in each buffer's pending_. Deliver later turns those bits into event signals,
 * on whichever thread calls it. Add, Remove and Deliver exclude each other through delivery_, and
 * epoch_ lets Remove wait out a running Mix.
 */
#include "platform/audio/mixer.h"

#include <algorithm>
#include <cstring>
#include <thread>

namespace plat::audio {
namespace {

// Copied rather than cast, so the source needs no 16-bit alignment.
inline int32_t Sample16(const uint8_t* p) {
    int16_t s;
    std::memcpy(&s, p, sizeof s);
    return s;
}

// 8-bit samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
inline int32_t Sample8(const uint8_t* p) { return (static_cast<int32_t>(*p) - 128) * 256; }

// Adds `frames` frames from `src` to the accumulator at gains gl, gr (1.0 = 65536). A
// mono source goes to both sides.
template <int Bits, int Channels>
void AddSpan(const uint8_t* src, uint32_t frames, int32_t* acc, int32_t gl, int32_t gr) {
    constexpr int kSampleBytes = Bits / 8;
    auto read = [](const uint8_t* p) { return Bits == 16 ? Sample16(p) : Sample8(p); };
    for (uint32_t j = 0; j < frames; ++j, src += kSampleBytes * Channels, acc += 2) {
        int32_t left = read(src);
        int32_t right = Channels == 2 ? read(src + kSampleBytes) : left;
        // A sample of 10000 at gain 32768 adds 5000. Gains must not exceed 65536, or a full-scale
        // product would overflow 32 bits.
        acc[0] += (left * gl) >> 16;
        acc[1] += (right * gr) >> 16;
    }
}

void AddSpan(const WaveFormat& f, const uint8_t* src, uint32_t frames, int32_t* acc, int32_t gl, int32_t gr) {
    if (f.bitsPerSample == 16) {
        if (f.channels == 2)
            AddSpan<16, 2>(src, frames, acc, gl, gr);
        else
            AddSpan<16, 1>(src, frames, acc, gl, gr);
    } else {
        if (f.channels == 2)
            AddSpan<8, 2>(src, frames, acc, gl, gr);
        else
            AddSpan<8, 1>(src, frames, acc, gl, gr);
    }
}

}  // namespace

Mixer& Mixer::Instance() {
    static Mixer mixer;
    return mixer;
}

bool Mixer::Mix(int16_t* out, uint32_t frames) {
    // The count is odd while mixing runs, which WaitIdle relies on. Calls must not overlap: they
    // would share acc_ and upset that parity.
    epoch_.fetch_add(1);
    bool reached = false;
    while (frames > 0) {
        uint32_t n = std::min(frames, kPassFrames);
        std::fill(acc_, acc_ + n * 2, 0);
        for (auto& slot : slots_)
            if (SoundBuffer* b = slot.load(std::memory_order_acquire)) MixBuffer(*b, acc_, n, reached);
        // Clamping waits until all buffers are summed: 30000 + 10000 - 15000 gives 25000, where
        // clamping midway would lose 7233.
        for (uint32_t i = 0; i < n * 2; ++i) out[i] = static_cast<int16_t>(std::clamp(acc_[i], -32768, 32767));
        out += n * 2;
        frames -= n;
    }
    epoch_.fetch_add(1);
    return reached;
}

void Mixer::MixBuffer(SoundBuffer& b, int32_t* acc, uint32_t frames, bool& reached) {
    uint32_t state = b.state_.load(std::memory_order_acquire);
    if (!(state & SoundBuffer::kPlaying)) return;
    const bool looping = state & SoundBuffer::kLooping;
    const uint32_t size = b.size_;
    const uint32_t align = b.format_.blockAlign;
    const uint64_t cursor = b.cursor_.load(std::memory_order_acquire);
    // The low half is the byte position; the high half is carried through unchanged.
    uint32_t pos = static_cast<uint32_t>(cursor);
    if (pos >= size) pos = 0;
    const uint64_t gains = b.gains_.load(std::memory_order_relaxed);
    const int32_t gl = static_cast<int32_t>(gains & 0xFFFFFFFFu);
    const int32_t gr = static_cast<int32_t>(gains >> 32);
    const uint32_t count = std::min(b.notifyCount_.load(std::memory_order_acquire), kMaxNotifyPositions);

    uint32_t bits = 0;
    bool ended = false;
    for (uint32_t done = 0; done < frames;) {
        // Runs to the buffer's end at most. With size 8000, 4-byte frames and pos 7600, 256 frames
        // split into 100, then 156 from offset 0 if looping. Size and position must be whole
        // frames, or a span of 0 would stall the loop.
        uint32_t span = std::min(frames - done, (size - pos) / align);
        uint32_t end = pos + span * align;
        // A position fires when a pass plays the byte at it: the first pass after a start
        // at 0 fires offset 0.
        for (uint32_t i = 0; i < count; ++i) {
            uint32_t offset = b.notifyOffsets_[i].load(std::memory_order_relaxed);
            if (offset != kOffsetStop && offset >= pos && offset < end) bits |= 1u << i;
        }
        // A muted buffer skips the adding, yet still advances and fires its positions.
        if (gl | gr) AddSpan(b.format_, b.data_.get() + pos, span, acc + done * 2, gl, gr);
        pos = end;
        done += span;
        if (pos >= size) {
            pos = 0;
            if (!looping) {
                ended = true;
                break;
            }
        }
    }
    if (ended) {
        // Only the mixer's own end fires the stop positions here; a Stop that came
        // first fires them itself.
        uint32_t expected = state;
        if (b.state_.compare_exchange_strong(expected, 0)) {
            for (uint32_t i = 0; i < count; ++i)
                if (b.notifyOffsets_[i].load(std::memory_order_relaxed) == kOffsetStop) bits |= 1u << i;
        }
    }
    // The owner may have moved the cursor meanwhile; its position wins.
    uint64_t expected = cursor;
    // All 64 bits are compared, so a changed high half also keeps the owner's value, even at an
    // equal position.
    b.cursor_.compare_exchange_strong(expected, (cursor & 0xFFFFFFFF00000000ull) | pos);
    if (bits) {
        b.pending_.fetch_or(bits);
        reached = true;
    }
}

void Mixer::Deliver() {
    std::lock_guard<std::mutex> lock(delivery_);
    for (auto& slot : slots_) {
        SoundBuffer* b = slot.load(std::memory_order_acquire);
        if (!b) continue;
        // Takes and clears the bits in one step, so later ones wait for the next round. Bits 101
        // signal events 0 and 2; a position passed twice before this signals once.
        uint32_t bits = b->pending_.exchange(0);
        for (uint32_t i = 0; bits; ++i, bits >>= 1)
            if ((bits & 1) && b->notifyEvents_[i]) b->notifyEvents_[i]->Set();
    }
}

void Mixer::WaitIdle() const {
    // An even count means no Mix is running. Otherwise any change will do, as the Mix seen here
    // has then ended.
    uint32_t e = epoch_.load();
    if (!(e & 1)) return;
    while (epoch_.load() == e) std::this_thread::yield();
}

bool Mixer::Add(SoundBuffer* buffer) {
    std::lock_guard<std::mutex> lock(delivery_);
    for (int i = 0; i < kMaxBuffers; ++i) {
        if (!slots_[i].load()) {
            // Set before the buffer is published, so the slot number is in place once the mixer
            // can see it.
            buffer->slot_ = i;
            slots_[i].store(buffer, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void Mixer::Remove(SoundBuffer* buffer) {
    if (buffer->slot_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(delivery_);
        // Emptied before waiting: a Mix already running may still hold the pointer, and later ones
        // find null. Calling this from inside Mix would wait forever.
        slots_[buffer->slot_].store(nullptr);
        buffer->slot_ = -1;
    }
    WaitIdle();
}

}  // namespace plat::audio
