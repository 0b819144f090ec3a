#include "media/sound_channels.h"

#include <memory>
#include <new>

#include "app/config_accessors.h"
#include "app/exceptions.h"
#include "media/wave_pcm_manager.h"
#include "media/wave_sound_thread.h"

namespace {

constexpr uint32_t kPcmStagingSize = 1048576;

struct PcmKind {
    std::string (*archiveList)();
    IntKey errorSwitch;
    const char* allocationText;
};

const PcmKind& KindOf(PcmChannelKind kind) {
    static const PcmKind kKinds[] = {
        {GetMusicArchiveName, config_keys::kMusicError, "曲クラスの作成に失敗しました"},
        {GetEffectArchiveName, config_keys::kEffectError, "ＳＥクラスの作成に失敗しました"},
        // The second effect set reads the effect archive, through archive files of its own.
        {GetEffectArchiveName, config_keys::kHEffectError, "ＨＳＥクラスの作成に失敗しました"},
    };
    return kKinds[static_cast<int>(kind)];
}

}  // namespace

IWaveManager* CreatePcmChannel(PcmChannelKind kind) {
    const PcmKind& k = KindOf(kind);
    std::unique_ptr<CWavePcmManager> channel(new (std::nothrow) CWavePcmManager);
    if (!channel) throw CExecException(k.allocationText);
    std::string list = k.archiveList();
    bool throwOnError = GetConfigInt(k.errorSwitch) == 1;
    CWaveSoundThread* stream = CreateWaveSound();
    if (!stream) throw CExecException("Wave Class の作成に失敗しました。");
    channel->SetStream(stream);
    channel->OpenArchive(list, throwOnError);
    channel->CreateSound(kGameSoundFormat, kPcmStagingSize);
    return channel.release();
}
