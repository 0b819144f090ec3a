/*
 * Opens and closes the single sound output and creates the buffers that play on it. With SDL, the
 * audio callback pulls samples from the mixer and bumps a counter, and a delivery thread woken by
 * that counter signals the notification events. With the manual backend there is no callback and
 * no thread: the caller of manual_mixing::Mix does both jobs in turn. The shared Device remembers
 * which parts of SDL were started, so that closing undoes exactly those.
 */
#include "platform/audio/audio_device.h"

#include <SDL.h>

#include <atomic>
#include <mutex>
#include <new>
#include <thread>

#include "platform/audio/mixer.h"

namespace plat::audio {
namespace {

enum class Backend { Closed, Manual, Sdl };

// The lock guards the backend, id, flags and driver name. MixCallback and DeliveryLoop touch just
// the two atomics, never the lock, so CloseDevice can hold it while waiting for both to end.
struct Device {
    std::mutex lock;
    Backend backend = Backend::Closed;
    SDL_AudioDeviceID id = 0;
    bool subsystem = false;    // SDL_InitSubSystem(SDL_INIT_AUDIO) took
    bool dummyInit = false;    // SDL's dummy driver started directly
    std::string driver;
    // The callback only bumps this counter; the delivery thread wakes on it and signals
    // the events, so the callback never waits on an event's lock.
    std::atomic<uint32_t> wake{0};
    std::atomic<bool> quit{false};
    std::thread delivery;
};

Device& TheDevice() {
    static Device device;
    return device;
}

std::atomic<bool> g_manual{false};

void SDLCALL MixCallback(void*, Uint8* stream, int len) {
    Device& d = TheDevice();
    // A stereo 16-bit frame takes 4 bytes, so a request for 4096 bytes mixes 1024 frames.
    if (Mixer::Instance().Mix(reinterpret_cast<int16_t*>(stream), static_cast<uint32_t>(len) / 4)) {
        d.wake.fetch_add(1);
        d.wake.notify_one();
    }
}

void DeliveryLoop() {
    Device& d = TheDevice();
    uint32_t seen = d.wake.load();
    while (!d.quit.load()) {
        // Returns at once if the counter has already left `seen`, so a bump during Deliver isn't
        // lost. Several bumps may collapse into one round, because pending bits pile up in the
        // buffers.
        d.wake.wait(seen);
        seen = d.wake.load();
        Mixer::Instance().Deliver();
    }
}

SDL_AudioDeviceID OpenSdlOutput() {
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kOutputRate);
    want.format = AUDIO_S16SYS;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = MixCallback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the hardware takes.
    return SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
}

}  // namespace

bool OpenDevice(std::string* error) {
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.lock);
    if (d.backend != Backend::Closed) return true;
    // The manual switch is read here alone; changing it while a device is open takes effect at the
    // next open after a close.
    if (g_manual.load()) {
        d.backend = Backend::Manual;
        d.driver = "manual";
        return true;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        d.subsystem = true;
        d.id = OpenSdlOutput();
        if (!d.id) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            d.subsystem = false;
        }
    }
    if (!d.id) {
        // No sound card, or no sound server: play into SDL's dummy driver, which keeps
        // time like a real device, so the game's streams run and end as they would.
        if (SDL_AudioInit("dummy") == 0) {
            d.dummyInit = true;
            d.id = OpenSdlOutput();
            if (!d.id) {
                SDL_AudioQuit();
                d.dummyInit = false;
            }
        }
    }
    if (!d.id) {
        if (error) *error = std::string("no audio output, not even SDL's dummy driver: ") + SDL_GetError();
        return false;
    }
    const char* name = SDL_GetCurrentAudioDriver();
    d.driver = name ? name : "";
    d.backend = Backend::Sdl;
    // A previous close leaves quit true, which would end the new thread at once. The device starts
    // paused and is released last, when the thread to deliver its notifications exists.
    d.quit.store(false);
    d.delivery = std::thread(DeliveryLoop);
    SDL_PauseAudioDevice(d.id, 0);
    return true;
}

void CloseDevice() {
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.lock);
    if (d.backend == Backend::Sdl) {
        SDL_CloseAudioDevice(d.id);  // returns once the callback has ended
        d.id = 0;
        // quit must be set before the bump: a thread that sees the new count then also sees quit,
        // instead of waiting again and blocking the join.
        d.quit.store(true);
        d.wake.fetch_add(1);
        d.wake.notify_one();
        if (d.delivery.joinable()) d.delivery.join();
        if (d.subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (d.dummyInit) SDL_AudioQuit();
        d.subsystem = d.dummyInit = false;
    }
    d.backend = Backend::Closed;
    d.driver.clear();
}

bool IsDeviceOpen() {
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.lock);
    return d.backend != Backend::Closed;
}

std::string DriverName() {
    Device& d = TheDevice();
    std::lock_guard<std::mutex> lock(d.lock);
    return d.driver;
}

// Checks the format and stores nothing; the output keeps mixing as before.
bool SetOutputFormat(const WaveFormat& format) { return IsDeviceOpen() && IsPlayableFormat(format); }

std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, uint32_t bytes, std::string* error) {
    auto fail = [&](const char* why) -> std::unique_ptr<SoundBuffer> {
        if (error) *error = why;
        return nullptr;
    };
    if (!IsDeviceOpen()) return fail("the sound device is not open");
    if (!IsPlayableFormat(format)) return fail("the format is not 8- or 16-bit PCM, mono or stereo, at 44.1 kHz");
    // With 4-byte frames, 1003 bytes become 1000, and 3 bytes become 0, which is refused below.
    bytes -= bytes % format.blockAlign;
    if (bytes == 0) return fail("a buffer needs at least one frame");
    std::unique_ptr<SoundBuffer> buffer;
    try {
        buffer.reset(new SoundBuffer(format, bytes));
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    // The mixer stores a bare pointer while the caller owns the buffer, so Mixer::Remove has to
    // run before its memory goes.
    if (!Mixer::Instance().Add(buffer.get())) return fail("every mixer slot is taken");
    return buffer;
}

namespace manual_mixing {

void Enable() { g_manual.store(true); }
void Disable() { g_manual.store(false); }
bool Enabled() { return g_manual.load(); }

void Mix(int16_t* out, uint32_t frames) {
    Device& d = TheDevice();
    bool open;
    {
        std::lock_guard<std::mutex> lock(d.lock);
        // The lock covers just this look at the backend and is free again during mixing and
        // delivery.
        open = d.backend == Backend::Manual;
    }
    if (!open) {
        std::fill(out, out + frames * 2, int16_t{0});
        return;
    }
    Mixer::Instance().Mix(out, frames);
    Mixer::Instance().Deliver();
}

}  // namespace manual_mixing

}  // namespace plat::audio
