// Command family 18: the voices, over Ogg Vorbis channels. A voice plays only when voices
// are on and its speaker's voice is on (a group voice keeps the speakers that are on),
// at the volume of its speaker. The names last started on voice channels 0-2 are kept in
// g_VoiceNames: channel 0 is the message voice, 1 and 2 the background voices.
#pragma once

#include <cstddef>
#include <string>

#include "script/ifunc_music.h"

constexpr size_t kVoiceNameCount = 3;
// The name last started on voice channel i through the family ("" when none, or after a
// stop); set by Play and PlayReserved, cleared by Stop, the backlog screen and the
// message window. Channels from 3 on play but keep no name.
extern std::string g_VoiceNames[kVoiceNameCount];

class CFuncVoice : public IFuncMusic {
public:
    void CreateChannels(int32_t n) override;
    // Plays the name as it is to play (see above); nothing, and no change, when it is not
    // to play. The speaker's volume always applies, whatever `applyVolume` says.
    void Play(const std::string& name, int32_t channel, int applyVolume) override;
    // Silences a playing voice for 10 ms before it stops, so that the cut does not
    // click; the channel's name is cleared.
    void Stop(int32_t channel) override;
    // Records the voice for the backlog (the machine's voice-name list when status bit
    // 0x400 is set, else the open entry's voice flag when 0x80 and 0x200 are), then
    // reserves it.
    void Reserve(const std::string& name, int32_t channel) override;
    // Plays the reserved name as Play does; the reservation stays.
    void PlayReserved(int32_t channel) override;
    bool IsEnabled() override;
    // The volume of the speaker of the channel's name.
    int32_t GetVolume(int32_t channel) override;
    IWaveManager* GetChannel(int32_t channel) override;

private:
    // Plays `name` on the channel as Play and PlayReserved do.
    void PlayVoice(const std::string& name, int32_t channel);
};
