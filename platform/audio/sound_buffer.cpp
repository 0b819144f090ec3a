/*
 * Keeps a ring of PCM bytes and the control state from which the mixer plays it. Control calls
 * publish the state, cursor and gains through atomics, with both gains packed in one word so that
 * the two sides change together. Stopping and replacing notifications also take the mixer's
 * delivery lock, since they touch the events and pending bits. Notifications are refused while
 * playing, so a playing buffer has to be stopped before they are replaced.
 */
#include "platform/audio/sound_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/audio/mixer.h"

namespace plat::audio {

bool IsPlayableFormat(const WaveFormat& f) {
    if (f.formatTag != kFormatPcm) return false;
    if (f.channels != 1 && f.channels != 2) return false;
    if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
    if (f.samplesPerSec != kOutputRate) return false;
    // For 16-bit stereo this asks for 2 * 16 / 8 = 4 bytes a frame, and the next test for 44100 *
    // 4 = 176400 bytes a second.
    if (f.blockAlign != f.channels * f.bitsPerSample / 8) return false;
    return f.avgBytesPerSec == f.samplesPerSec * f.blockAlign;
}

double AttenuationToGain(int32_t hundredthsDb) {
    if (hundredthsDb <= kVolumeMin) return 0.0;
    if (hundredthsDb >= 0) return 1.0;
    return std::pow(10.0, hundredthsDb / 2000.0);
}

SoundBuffer::SoundBuffer(const WaveFormat& format, uint32_t bytes)
    : format_(format), size_(bytes), data_(new uint8_t[bytes]) {
    // Silence is the midpoint 0x80 in unsigned 8-bit samples and 0 in signed 16-bit ones.
    std::memset(data_.get(), format.bitsPerSample == 8 ? 0x80 : 0, bytes);
    // gains_ starts at 0, which would mute the buffer until the first volume or pan call.
    UpdateGains();
}

SoundBuffer::~SoundBuffer() { Mixer::Instance().Remove(this); }

bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                       uint32_t* bytes2) {
    if (offset >= size_ || bytes == 0 || bytes > size_ || !part1 || !bytes1) return false;
    // In a ring of 1000 bytes, offset 900 with 300 bytes gives 100 here and 200 at the ring's
    // start.
    uint32_t first = std::min(bytes, size_ - offset);
    *part1 = data_.get() + offset;
    *bytes1 = first;
    uint32_t second = bytes - first;
    if (part2) *part2 = second ? data_.get() : nullptr;
    if (bytes2) *bytes2 = second;
    // A caller that cannot take a second part gets only what fits before the end.
    return second == 0 || (part2 && bytes2);
}

bool SoundBuffer::Unlock(void* part1, uint32_t, void*, uint32_t) { return part1 != nullptr; }

bool SoundBuffer::Play(uint32_t flags) {
    state_.store(kPlaying | ((flags & kPlayLooping) ? kLooping : 0), std::memory_order_release);
    return true;
}

bool SoundBuffer::Stop() {
    // The state is cleared before the wait, so that the wait covers a pass that still saw the
    // buffer playing. The old value tells whether stop events are due.
    uint32_t old = state_.exchange(0);
    Mixer& mixer = Mixer::Instance();
    // After this no mixing pass can still add notifications of the play that ended.
    mixer.WaitIdle();
    std::lock_guard<std::mutex> lock(mixer.DeliveryLock());
    pending_.store(0);
    if (old & kPlaying) {
        uint32_t count = notifyCount_.load();
        for (uint32_t i = 0; i < count; ++i)
            if (notifyOffsets_[i].load() == kOffsetStop && notifyEvents_[i]) notifyEvents_[i]->Set();
    }
    return true;
}

uint32_t SoundBuffer::GetStatus() const {
    uint32_t state = state_.load(std::memory_order_acquire);
    if (!(state & kPlaying)) return 0;
    return kStatusPlaying | ((state & kLooping) ? kStatusLooping : 0);
}

bool SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const {
    uint32_t pos = static_cast<uint32_t>(cursor_.load(std::memory_order_acquire));
    if (play) *play = pos;
    if (write) {
        // The cap keeps the lead from running past the play cursor in a short ring: with 4-byte
        // frames and 4000 bytes it is 3996, not 4096.
        uint32_t lead = std::min<uint32_t>(Mixer::kWriteLeadFrames * format_.blockAlign, size_ - format_.blockAlign);
        *write = (pos + lead) % size_;
    }
    return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t offset) {
    if (offset >= size_) return false;
    offset -= offset % format_.blockAlign;
    uint64_t old = cursor_.load();
    // Offset and count change in one exchange, which retries with the reloaded value when the
    // cursor moved meanwhile. With 4-byte frames, offset 10 is stored as 8.
    while (!cursor_.compare_exchange_weak(old, ((old >> 32) + 1) << 32 | offset)) {
    }
    return true;
}

bool SoundBuffer::SetVolume(int32_t volume) {
    if (volume < kVolumeMin || volume > kVolumeMax) return false;
    volume_.store(volume);
    UpdateGains();
    return true;
}

bool SoundBuffer::SetPan(int32_t pan) {
    if (pan < kPanLeft || pan > kPanRight) return false;
    pan_.store(pan);
    UpdateGains();
    return true;
}

void SoundBuffer::UpdateGains() {
    int32_t volume = volume_.load();
    int32_t pan = pan_.load();
    // A pan to the right attenuates the left side by its amount, and the other way round.
    auto q16 = [](int32_t att) {
        return static_cast<uint64_t>(std::lround(AttenuationToGain(std::max(att, kVolumeMin)) * 65536.0));
    };
    // Volume -1000 with pan 1000 gives the left side -2000, a gain of 0.1 or 6554, and the right
    // side -1000, about 20724.
    uint64_t left = q16(volume + std::min(0, -pan));
    uint64_t right = q16(volume + std::min(0, pan));
    gains_.store(left | right << 32, std::memory_order_relaxed);
}

bool SoundBuffer::SetNotificationPositions(const NotifyPosition* positions, uint32_t count) {
    if (state_.load() & kPlaying) return false;
    if (count > kMaxNotifyPositions || (count && !positions)) return false;
    for (uint32_t i = 0; i < count; ++i)
        if (positions[i].offset != kOffsetStop && positions[i].offset >= size_) return false;
    std::lock_guard<std::mutex> lock(Mixer::Instance().DeliveryLock());
    // A count of 0 hides the table while it is rewritten; the release store below publishes the
    // finished entries.
    notifyCount_.store(0);
    for (uint32_t i = 0; i < count; ++i) {
        notifyOffsets_[i].store(positions[i].offset);
        notifyEvents_[i] = positions[i].event;
    }
    pending_.store(0);
    notifyCount_.store(count, std::memory_order_release);
    return true;
}

}  // namespace plat::audio
