// The base of the four sound command families (music, sound effects, the second effect
// set and voices): script sub-commands mapped onto operations of a numbered channel of
// the family's list in the document. Screens and waits build a family on the stack and
// call the operations directly.
//
// Sub-commands, arguments in popping order: 0 create channels (n), 1 play (name,
// channel), 2 stop (channel), 3 fade out (steps, channel), 4 fade in (steps, channel),
// 5 reserve (name, channel), 6 play the reserved name (channel), 7 push whether the
// channel plays (channel), 8 push whether a name is reserved (channel).
//
// A channel number outside the family's list reaches no channel: the operation does
// nothing (7 and 8 push 0), and a script that asks for one is shown the number.
#pragma once

#include <cstdint>
#include <string>

#include "script/ifunc.h"
#include "script/pelmor_doc.h"

class IWaveManager;

class IFuncMusic : public IFunc {
public:
    // Channels of one family, far above what a story needs. Each channel holds its own
    // archive files, stream thread and sound memory; a damaged count would spend the
    // process's file descriptors and fail somewhere else, misleadingly.
    static constexpr int32_t kMaxChannels = 64;

    virtual ~IFuncMusic() = default;

    void Execute(CScript* script) override;

    virtual void PopCreateChannels();
    // Appends n new channels to the family's list; throws CExecException with the
    // family's text when one cannot be made. A count that would take the list past
    // kMaxChannels is shown as a script error and makes none.
    virtual void CreateChannels(int32_t n) = 0;
    virtual void PopPlay();
    virtual void StartPrepared(int32_t channel);
    // With `applyVolume` the channel takes the family's volume first.
    virtual void Play(const std::string& name, int32_t channel, int applyVolume);
    // Loaded at the family's volume but not started; StartPrepared starts it.
    virtual void Prepare(const std::string& name, int32_t channel);
    virtual void PopStop();
    // Stops the channel and forgets its reserved name.
    virtual void Stop(int32_t channel);
    virtual void PopFadeOut();
    // Fades to -5000 and stops; a disabled family stops at once.
    virtual void FadeOut(int32_t steps, int32_t channel);
    virtual void PopFadeIn();
    // Starts the reserved name, if any, at -5000 and fades to the family's volume; a
    // disabled family takes its volume at once.
    virtual void FadeIn(int32_t steps, int32_t channel);
    virtual void PopReserve();
    virtual void Reserve(const std::string& name, int32_t channel);
    virtual void PopPlayReserved();
    // Plays the reserved name at the family's volume and forgets it.
    virtual void PlayReserved(int32_t channel);
    virtual void PopIsPlaying();
    virtual bool IsPlaying(int32_t channel);
    virtual void PopHasReserved();
    virtual bool HasReserved(int32_t channel);
    virtual void GetReservedName(std::string* name, int32_t channel);
    virtual bool IsEnabled() = 0;
    // The family's attenuation in hundredths of a decibel (-10000 when it is off).
    virtual int32_t GetVolume(int32_t channel) = 0;
    // Null outside the family's list.
    virtual IWaveManager* GetChannel(int32_t channel) = 0;

protected:
    // Channel `channel` of the document's list, or null.
    IWaveManager* ChannelOf(CPelmorDoc::SoundChannelList list, int32_t channel);
    // Appends n channels made by `make` to the document's list.
    void AppendChannels(CPelmorDoc::SoundChannelList list, int32_t n, IWaveManager* (*make)());
    // Pops a channel number; a number that reaches no channel is shown.
    int32_t PopChannel();
    // Pops a name: the text of a string value.
    std::string PopName();
};
