// The decide and cancel sounds of screen parts go through the sound-effect family, which
// owns the effect channels and their volumes.
#include "scene/select_sound.h"

#include "media/wave_manager.h"
#include "script/func_music.h"

void PlaySelectSound(int channel, const std::string& name) {
    CFuncEffect effects;
    IWaveManager* target = effects.GetChannel(channel);
    if (!target) return;
    target->SetVolume(effects.GetVolume(channel));
    target->PlayName(name);
}
