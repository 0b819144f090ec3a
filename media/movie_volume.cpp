/*
 * Passes volume settings on to the movie players. Set remembers type and value even without a
 * pair, and Apply uses them to decide whether the movie follows the given volume.
 */
#include "media/movie_volume.h"

#include "app/config_accessors.h"
#include "media/movie_pair.h"

void CMovieVolume::Set(int32_t type, int32_t value) {
    m_Type = type;
    m_Value = value;
    if (!m_Pair) return;
    if (type == TYPE_MUSIC)
        m_Pair->SetVolume(GetMusicAttenuation());
    else if (type == TYPE_EFFECT)
        m_Pair->SetVolume(GetEffectAttenuation());
}

void CMovieVolume::Apply(bool enabled, int32_t volume) {
    if (!m_Pair) return;
    // A special type with a nonzero value keeps its volume, even when sound is disabled.
    if (m_Type == TYPE_MUSIC || m_Type == TYPE_EFFECT || (m_Type == TYPE_SPECIAL && m_Value == 0))
        m_Pair->SetVolume(enabled ? volume : kSilent);
}
