// A secondary sound buffer: a ring of sample bytes that the mixer plays from its play
// cursor, once or looping, at a volume and pan, signalling events when the cursor reaches
// positions the owner chose. The owner writes into the ring away from the play cursor;
// the mixer reads it in the audio callback.
//
// Every control call may come from any thread. The mixer never waits on the caller: it
// reads the control state through atomics, and calls that must know the mixer is not
// inside this buffer (Stop, destruction) wait for the mix in progress to end instead.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/wave_format.h"
#include "platform/sync.h"

namespace plat::audio {

struct NotifyPosition {
    uint32_t offset;  // byte offset in the ring, or kOffsetStop
    Event* event;
};

class SoundBuffer {
public:
    ~SoundBuffer();
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    const WaveFormat& Format() const { return format_; }
    uint32_t Size() const { return size_; }

    // Gives the ring bytes [offset, offset + bytes) as one part, or two when they wrap
    // past the end (the second then starts at the ring's start). False for an offset
    // outside the ring or more bytes than it holds.
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2);
    bool Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

    // Starts playing from the play cursor; with kPlayLooping the ring repeats, without it
    // the buffer stops at its end and the cursor goes back to 0. Playing again only
    // changes the looping flag.
    bool Play(uint32_t flags);
    // Stops and keeps the position. A stop of a playing buffer signals its stop position;
    // notifications not yet delivered are dropped.
    bool Stop();
    uint32_t GetStatus() const;
    // The play cursor and the write cursor (the first byte that is safe to write, one
    // mixing period ahead of the play cursor).
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    bool SetCurrentPosition(uint32_t offset);

    // Attenuation in hundredths of a decibel, -10000..0; out of range is refused.
    bool SetVolume(int32_t volume);
    int32_t GetVolume() const { return volume_.load(); }
    // -10000 (left only) .. 10000 (right only); out of range is refused.
    bool SetPan(int32_t pan);
    int32_t GetPan() const { return pan_.load(); }

    // Replaces the notification positions; refused while playing, for more than
    // kMaxNotifyPositions or for an offset outside the ring.
    bool SetNotificationPositions(const NotifyPosition* positions, uint32_t count);
    // A buffer is never lost here: memory is the ring.
    bool Restore() { return true; }

private:
    friend class Mixer;
    friend std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat&, uint32_t, std::string*);
    SoundBuffer(const WaveFormat& format, uint32_t bytes);
    void UpdateGains();

    static constexpr uint32_t kPlaying = 1;
    static constexpr uint32_t kLooping = 2;

    WaveFormat format_;
    uint32_t size_;
    std::unique_ptr<uint8_t[]> data_;
    int slot_ = -1;

    std::atomic<uint32_t> state_{0};
    // Byte offset in the low half; the high half counts SetCurrentPosition calls, so the
    // mixer can tell that the owner moved the cursor while it mixed.
    std::atomic<uint64_t> cursor_{0};
    std::atomic<int32_t> volume_{0};
    std::atomic<int32_t> pan_{0};
    // Left gain in the low half, right gain in the high half, 1.0 = 65536.
    std::atomic<uint64_t> gains_{0};

    std::atomic<uint32_t> notifyCount_{0};
    std::atomic<uint32_t> notifyOffsets_[kMaxNotifyPositions] = {};
    Event* notifyEvents_[kMaxNotifyPositions] = {};
    // Positions reached by the mixer, not yet signalled (one bit per position).
    std::atomic<uint32_t> pending_{0};
};

}  // namespace plat::audio
