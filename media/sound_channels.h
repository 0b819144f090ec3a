// Making the sound channels: what each kind reads (its archive list and error switch),
// the text thrown when it cannot be made, and the steps the sound families take for each
// channel a script asks for.
#pragma once

#include "media/wave_manager.h"

enum class PcmChannelKind { Music, Effect, HEffect };

// Makes one channel of `kind`: allocates it, makes its stream, opens its archive set
// (Encode 0; a missing archive throws when the kind's error switch is 1) and creates the
// stream with the game's format and a 1 MiB staging block. The stream's own creation may
// fail (the pool is spent); the channel is then silent. Throws CExecException when the
// channel or its stream cannot be allocated, or the archive is missing and must not be.
IWaveManager* CreatePcmChannel(PcmChannelKind kind);

// Makes one voice channel as CreatePcmChannel makes the others: over the voice archive,
// with the voice format (16-bit mono) and an Ogg stream that takes its own pool blocks.
IWaveManager* CreateVoiceChannel();
