// The sample formats, status bits and limits that the game's sound code speaks. They keep
// the values of the sound interface the game was designed on, since streams compare and
// store them as such.
#pragma once

#include <cstdint>

namespace plat::audio {

// PCM format of a buffer: 18 bytes in the game's files and records.
struct WaveFormat {
    uint16_t formatTag = 0;  // 1 = PCM
    uint16_t channels = 0;
    uint32_t samplesPerSec = 0;
    uint32_t avgBytesPerSec = 0;
    uint16_t blockAlign = 0;
    uint16_t bitsPerSample = 0;
    uint16_t extraSize = 0;
};

constexpr uint16_t kFormatPcm = 1;

// What the device plays: 44.1 kHz, 16-bit signed, stereo.
constexpr uint32_t kOutputRate = 44100;
constexpr uint32_t kOutputChannels = 2;

// GetStatus bits.
constexpr uint32_t kStatusPlaying = 0x1;
constexpr uint32_t kStatusBufferLost = 0x2;
constexpr uint32_t kStatusLooping = 0x4;

// Play flags.
constexpr uint32_t kPlayLooping = 0x1;

// The notification position that fires when a playing buffer stops.
constexpr uint32_t kOffsetStop = 0xFFFFFFFFu;

// Volume is an attenuation in hundredths of a decibel; pan attenuates the far side.
constexpr int32_t kVolumeMax = 0;
constexpr int32_t kVolumeMin = -10000;
constexpr int32_t kPanLeft = -10000;
constexpr int32_t kPanRight = 10000;

// The largest number of notification positions a buffer takes.
constexpr uint32_t kMaxNotifyPositions = 31;

// A PCM format the mixer plays: 8 or 16 bits, mono or stereo, at the output rate, with
// a consistent block alignment and byte rate.
bool IsPlayableFormat(const WaveFormat& format);

// Linear gain of an attenuation in hundredths of a decibel: 10^(v/2000); -10000 and below
// are silent.
double AttenuationToGain(int32_t hundredthsDb);

}  // namespace plat::audio
