// The decide and cancel sounds go through the sound-effect family, which owns the effect
// channels and their volume.
#include "scene/select_sound.h"

#include "media/wave_manager.h"
#include "script/func_music.h"
#include "script/pelmor_doc.h"

void PlaySelectSound(int channel, const std::string& name) {
    // The channels are the document's: before it exists there is nothing to play on.
    if (!FindDocument()) return;
    CFuncEffect effects;
    IWaveManager* wave = effects.GetChannel(channel);
    if (!wave) return;
    wave->SetVolume(effects.GetVolume(channel));
    wave->PlayName(name);
}
