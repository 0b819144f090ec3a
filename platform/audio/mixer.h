// The mixer behind the audio device: a fixed table of buffer slots, the mixing of one
// period into 16-bit stereo, and the delivery of the notifications it reached.
//
// Mix runs in the audio callback (or in a test's hand). It never allocates, blocks or
// takes a lock: it reads each buffer's control state through atomics, records the
// positions it passed as bits, and leaves signalling their events to Deliver, which
// runs on another thread. Callers that must know the mixer is out of a buffer (a stop,
// a removal) wait for the period in progress to end with WaitIdle.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/audio/sound_buffer.h"

namespace plat::audio {

class Mixer {
public:
    static constexpr int kMaxBuffers = 64;
    // Frames mixed in one pass over the buffers; a period longer than this is mixed in
    // several passes.
    static constexpr uint32_t kPassFrames = 512;
    // How far the write cursor runs ahead of the play cursor, in frames.
    static constexpr uint32_t kWriteLeadFrames = 1024;

    static Mixer& Instance();

    // Mixes `frames` frames into `out` (2 × frames samples). True when notifications
    // were reached and wait for Deliver.
    bool Mix(int16_t* out, uint32_t frames);
    // Signals the events of every position reached since the last delivery.
    void Deliver();
    // Returns once no mixing pass that began before the call is still running.
    void WaitIdle() const;

    bool Add(SoundBuffer* buffer);
    void Remove(SoundBuffer* buffer);
    // Held while events of buffers are signalled, and by whoever changes which events a
    // buffer has or drops its undelivered notifications.
    std::mutex& DeliveryLock() { return delivery_; }

private:
    void MixBuffer(SoundBuffer& b, int32_t* acc, uint32_t frames, bool& reached);

    std::atomic<SoundBuffer*> slots_[kMaxBuffers] = {};
    // Odd while a mix runs.
    std::atomic<uint32_t> epoch_{0};
    std::mutex delivery_;
    int32_t acc_[kPassFrames * 2] = {};
};

}  // namespace plat::audio
