/*
 * Hands volumes to the movie pair, looked up afresh on each call unless one was given; Set stores
 * its type and value even when no pair exists.
 */
#include "script/movie_volume.h"

#include "core/config_accessors.h"
#include "script/movie_pair.h"
#include "script/pelmor_doc.h"

CMoviePair* CMovieVolume::Pair() {
    if (m_Pair) return m_Pair;
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->GetMoviePair() : nullptr;
}

void CMovieVolume::Set(int32_t type, int32_t value) {
    m_Type = type;
    m_Value = value;
    CMoviePair* pair = Pair();
    if (!pair) return;
    if (type == TYPE_MUSIC)
        pair->SetVolume(GetMusicAttenuation());
    else if (type == TYPE_EFFECT)
        pair->SetVolume(GetEffectAttenuation());
}

void CMovieVolume::Apply(bool enabled, int32_t volume) {
    CMoviePair* pair = Pair();
    if (!pair) return;
    // Special follows the switch only at value 0, and type none ignores it.
    if (m_Type == TYPE_MUSIC || m_Type == TYPE_EFFECT || (m_Type == TYPE_SPECIAL && m_Value == 0))
        pair->SetVolume(enabled ? volume : kSilent);
}
