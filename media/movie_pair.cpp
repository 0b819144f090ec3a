/*
 * Builds, stops and frees two media players and an overlay as one unit. Create sets the players up
 * in order and makes the overlay last; Stop and SetVolume skip absent players, so they can be
 * called before Create or after Destroy.
 */
#include "media/movie_pair.h"

#include <new>

#include "app/config_accessors.h"
#include "app/exceptions.h"
#include "media/media_stream.h"
#include "render/sprite_texture.h"

CMoviePair::CMoviePair() = default;
// Defined here because deleting the players and overlay needs their full types, which the header
// only declares.
CMoviePair::~CMoviePair() { Destroy(); }

int32_t CMoviePair::Create() {
    for (auto& player : m_Players) {
        player.reset(new (std::nothrow) CMediaStream);
        if (!player) throw CExecException("ムービー再生オブジェクトの作成に失敗しました");
        // Any nonzero result counts as failure, even a positive one.
        int32_t hr = player->Setup();
        if (hr != 0) {
            // A pair without its graphs plays nothing: the players go, so that no play
            // meets half-made objects.
            m_Players[0].reset();
            m_Players[1].reset();
            return hr;
        }
    }
    m_Overlay.reset(new (std::nothrow) CSpriteTexture);
    if (!m_Overlay) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    const ScreenSize size = GetOriginalSize();
    m_Overlay->Create(0, 0, size.width, size.height, 0);
    return 0;
}

void CMoviePair::Destroy() {
    m_Players[0].reset();
    m_Players[1].reset();
    m_Overlay.reset();
}

void CMoviePair::Stop() {
    for (auto& player : m_Players)
        if (player) player->Stop();
    // With -1, GetCurrent names no player and GetPlayer answers null for it.
    m_Current = -1;
}

void CMoviePair::SetVolume(int32_t volume) {
    for (auto& player : m_Players)
        if (player) player->SetVolume(volume);
}
