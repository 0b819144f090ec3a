// The sound output: one 44.1 kHz 16-bit stereo device that mixes every playing
// SoundBuffer. It plays through SDL's audio device, through SDL's dummy driver when no
// device opens, or, with manual mixing switched on, nowhere at all: tests then drive
// the mixer by hand into memory.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/sound_buffer.h"
#include "platform/audio/wave_format.h"

namespace plat::audio {

// Opens the output once; true also when it is open already. False (with the reason)
// only when not even SDL's dummy driver can be had.
bool OpenDevice(std::string* error);
// Closes the output; buffers stay valid but are mixed no more. Safe to call again.
void CloseDevice();
bool IsDeviceOpen();
// "manual", or the SDL driver that plays ("pulseaudio", "dummy", ...); empty when closed.
std::string DriverName();

// The format the game asks of its output; the device always mixes at 44.1 kHz 16-bit
// stereo and SDL converts for the hardware, so any playable PCM format is accepted.
bool SetOutputFormat(const WaveFormat& format);

// A ring of `bytes` bytes (rounded down to whole frames) in `format`, filled with
// silence. Null (with the reason) when the device is closed, the format is not
// playable, the size is 0 or every mixer slot is taken.
std::unique_ptr<SoundBuffer> CreateBuffer(const WaveFormat& format, uint32_t bytes, std::string* error);

namespace manual_mixing {
// While enabled, OpenDevice opens no SDL device: nothing plays until Mix is called.
void Enable();
void Disable();
bool Enabled();
// Mixes the next `frames` frames of every playing buffer into `out` (interleaved
// stereo, 2 × frames samples) and signals the notifications they reached before it
// returns. Only while the manual device is open; else `out` is silence.
void Mix(int16_t* out, uint32_t frames);
}  // namespace manual_mixing

}  // namespace plat::audio
