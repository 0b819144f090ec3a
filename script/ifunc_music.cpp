/*
 * Runs the sound commands that the channel families share. Execute takes the sub-command number
 * and calls its Pop method, which takes the arguments off the stack and passes them to the method
 * that does the work; a family overrides that second method where it differs. The working methods
 * look their channel up through GetChannel and do nothing, or answer no, when it is null.
 * ChannelOf and AppendChannels give a family the lookup and the growth of its own list in the
 * document.
 */
#include "script/ifunc_music.h"

#include <algorithm>
#include <memory>

#include "app/str_util.h"
#include "media/wave_manager.h"

namespace {

// The quiet end of the faded range: fades out end here, fades in start here.
constexpr int32_t kFadeFloor = -5000;

}  // namespace

void IFuncMusic::Execute(CScript*) {
    switch (PopValue().value) {
        case 0: PopCreateChannels(); break;
        case 1: PopPlay(); break;
        case 2: PopStop(); break;
        case 3: PopFadeOut(); break;
        case 4: PopFadeIn(); break;
        case 5: PopReserve(); break;
        case 6: PopPlayReserved(); break;
        case 7: PopIsPlaying(); break;
        case 8: PopHasReserved(); break;
        default: break;
    }
}

int32_t IFuncMusic::PopChannel() {
    const int32_t channel = PopValue().value;
    // A missing channel is reported here, but its number is still returned; the methods that
    // receive it look the channel up again and leave it alone.
    if (!GetChannel(channel)) m_Doc->ShowScriptError(FormatString("チャンネル %d は作成されていません", channel));
    return channel;
}

std::string IFuncMusic::PopName() { return PopValue().text; }

void IFuncMusic::PopCreateChannels() { CreateChannels(PopValue().value); }

void IFuncMusic::PopPlay() {
    // Popped in a statement of its own: the order in which call arguments are evaluated is not
    // fixed, so two pops inside one call could swap name and channel. The fades and PopReserve do
    // the same.
    std::string name = PopName();
    Play(name, PopChannel(), 1);
}

void IFuncMusic::StartPrepared(int32_t channel) {
    if (IWaveManager* c = GetChannel(channel)) c->StartPrepared();
}

void IFuncMusic::Play(const std::string& name, int32_t channel, int applyVolume) {
    IWaveManager* c = GetChannel(channel);
    if (!c) return;
    // Set before the start, so that the sound does not begin at the level the channel had before.
    if (applyVolume) c->SetVolume(GetVolume(channel));
    c->PlayName(name);
}

void IFuncMusic::Prepare(const std::string& name, int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    if (!c) return;
    c->SetVolume(GetVolume(channel));
    c->Prepare(name);
}

void IFuncMusic::PopStop() { Stop(PopChannel()); }

void IFuncMusic::Stop(int32_t channel) {
    if (IWaveManager* c = GetChannel(channel)) c->Stop(true);
}

void IFuncMusic::PopFadeOut() {
    int32_t steps = PopValue().value;
    FadeOut(steps, PopChannel());
}

void IFuncMusic::FadeOut(int32_t steps, int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    if (!c) return;
    // With the family switched off there is no fade to hear, so the channel stops at once and
    // steps is not used.
    if (IsEnabled())
        c->Fade(steps, kFadeFloor, true);
    else
        c->Stop(true);
}

void IFuncMusic::PopFadeIn() {
    int32_t steps = PopValue().value;
    FadeIn(steps, PopChannel());
}

void IFuncMusic::FadeIn(int32_t steps, int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    if (!c) return;
    const bool enabled = IsEnabled();
    // A reserved name is started first, at the quiet floor, so that the fade below rises from
    // -5000 to the channel's volume. With nothing reserved, the fade is applied to the channel as
    // it stands.
    if (c->HasPending()) {
        if (enabled) c->SetVolume(kFadeFloor);
        c->PlayPending();
    }
    // With the family switched off the volume is set in one step, so the channel is not left at a
    // faded level.
    if (enabled)
        c->Fade(steps, GetVolume(channel), false);
    else
        c->SetVolume(GetVolume(channel));
}

void IFuncMusic::PopReserve() {
    std::string name = PopName();
    Reserve(name, PopChannel());
}

void IFuncMusic::Reserve(const std::string& name, int32_t channel) {
    if (IWaveManager* c = GetChannel(channel)) c->ReserveName(name);
}

void IFuncMusic::PopPlayReserved() { PlayReserved(PopChannel()); }

void IFuncMusic::PlayReserved(int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    if (!c) return;
    c->SetVolume(GetVolume(channel));
    c->PlayPending();
}

void IFuncMusic::PopIsPlaying() { PushInt(IsPlaying(PopChannel()) ? 1 : 0); }

bool IFuncMusic::IsPlaying(int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    return c && c->IsPlaying();
}

void IFuncMusic::PopHasReserved() { PushInt(HasReserved(PopChannel()) ? 1 : 0); }

bool IFuncMusic::HasReserved(int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    return c && c->HasPending();
}

void IFuncMusic::GetReservedName(std::string* name, int32_t channel) {
    IWaveManager* c = GetChannel(channel);
    // A missing channel empties the caller's string instead of leaving an old name in it; a null
    // pointer is accepted and ignored.
    if (name) *name = c ? c->GetPending() : std::string();
}

// Null for a negative number or one past the end of the list. The list keeps ownership, so the
// pointer is only borrowed.
IWaveManager* IFuncMusic::ChannelOf(CPelmorDoc::SoundChannelList list, int32_t channel) {
    auto& channels = m_Doc->GetSoundChannels(list);
    if (channel < 0 || static_cast<size_t>(channel) >= channels.size()) return nullptr;
    return channels[static_cast<size_t>(channel)].get();
}

void IFuncMusic::AppendChannels(CPelmorDoc::SoundChannelList list, int32_t n, IWaveManager* (*make)()) {
    auto& channels = m_Doc->GetSoundChannels(list);
    // Compares n with the room left instead of adding it to the size, which a huge n would
    // overflow. The size is capped first, so the room is never negative. For instance, with a
    // limit of 64 and 60 channels made the room is 4, and n = 5 is refused whole, with no channel
    // added. A zero or negative n passes and makes nothing.
    if (n > kMaxChannels - static_cast<int32_t>(std::min<size_t>(channels.size(), kMaxChannels))) {
        m_Doc->ShowScriptError(FormatString("チャンネルの数 %d が多すぎます（作成済み %zu、合わせて %d まで）", n,
                                            channels.size(), kMaxChannels));
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        // Owned as soon as it is made, so that a failure while the list grows does not leak it.
        std::unique_ptr<IWaveManager> channel(make());
        channels.push_back(std::move(channel));
    }
}
