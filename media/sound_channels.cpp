/*
 * Builds sound channels from descriptor rows that supply the factories, archive list, error
 * switch, failure text and format. The two public functions pick a row and CreateChannel carries
 * it out: manager, stream, archive, then sound. The finished channel belongs to the caller.
 */
#include "media/sound_channels.h"

#include <memory>
#include <new>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "media/wave_ogg_manager.h"
#include "media/wave_pcm_manager.h"
#include "media/wave_sound_thread.h"

namespace {

constexpr uint32_t kPcmStagingSize = 1048576;

struct ChannelKind {
    IWaveManager* (*allocate)();
    CWaveSoundThread* (*createStream)();
    // A function rather than a stored string, so each new channel looks its list up afresh.
    std::string (*archiveList)();
    IntKey errorSwitch;
    const char* allocationText;
    WAVEFORMATEX format;
    // The PCM streams' staging block; an Ogg stream takes this argument as extra buffer
    // flags and sizes its blocks itself.
    uint32_t stagingSize;
};

template <class Channel>
IWaveManager* Allocate() {
    return new (std::nothrow) Channel;
}

const ChannelKind& KindOf(PcmChannelKind kind) {
    // Rows stand in the order of PcmChannelKind, whose value is the index: HEffect is 2 and takes
    // the third row. A new kind needs its row at the matching place.
    static const ChannelKind kKinds[] = {
        {Allocate<CWavePcmManager>, CreateWaveSound, GetMusicArchiveName, config_keys::kMusicError,
         "曲クラスの作成に失敗しました", kGameSoundFormat, kPcmStagingSize},
        {Allocate<CWavePcmManager>, CreateWaveSound, GetEffectArchiveName, config_keys::kEffectError,
         "ＳＥクラスの作成に失敗しました", kGameSoundFormat, kPcmStagingSize},
        // The second effect set reads the effect archive, through archive files of its own.
        {Allocate<CWavePcmManager>, CreateWaveSound, GetEffectArchiveName, config_keys::kHEffectError,
         "ＨＳＥクラスの作成に失敗しました", kGameSoundFormat, kPcmStagingSize},
    };
    return kKinds[static_cast<int>(kind)];
}

const ChannelKind kVoiceKind{Allocate<CWaveOggManager>, CreateOggSound, GetVoiceArchiveName, config_keys::kVoiceError,
                             "Ｖｏｉｃｅクラスの作成に失敗しました", kVoiceSoundFormat, 0};

IWaveManager* CreateChannel(const ChannelKind& k) {
    // Owns the manager until release() below, so an exception from a later step, such as a missing
    // archive with the switch at 1, frees it instead of leaking it.
    std::unique_ptr<IWaveManager> channel(k.allocate());
    if (!channel) throw CExecException(k.allocationText);
    std::string list = k.archiveList();
    bool throwOnError = GetConfigInt(k.errorSwitch) == 1;
    CWaveSoundThread* stream = k.createStream();
    if (!stream) throw CExecException("Wave Class の作成に失敗しました。");
    channel->SetStream(stream);
    channel->OpenArchive(list, throwOnError);
    channel->CreateSound(k.format, k.stagingSize);
    return channel.release();
}

}  // namespace

IWaveManager* CreatePcmChannel(PcmChannelKind kind) { return CreateChannel(KindOf(kind)); }

IWaveManager* CreateVoiceChannel() { return CreateChannel(kVoiceKind); }
