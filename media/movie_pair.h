// CMoviePair: the document's two movie players and the full-screen overlay that a
// cross-fade fades through. A movie of the movie family plays on player 0; the second
// player and the overlay serve cross-fades and chained cue lists.
#pragma once

#include <cstdint>
#include <memory>

class CMediaStream;
class CSpriteTexture;

class CMoviePair {
public:
    CMoviePair();
    ~CMoviePair();
    CMoviePair(const CMoviePair&) = delete;
    CMoviePair& operator=(const CMoviePair&) = delete;

    // Two players, each set up, then the overlay. A set-up's failure code is returned at
    // once. Throws CExecException when a player or the overlay cannot be made.
    int32_t Create();
    // Deletes player 0, player 1, then the overlay.
    void Destroy();
    // Stops both players; no player is current.
    void Stop();
    // Both players' volume, applied at once where a graph exists.
    void SetVolume(int32_t volume);

    // Player 0 or 1; null before Create or when it could not be set up.
    CMediaStream* GetPlayer(int i) { return i == 0 || i == 1 ? m_Players[i].get() : nullptr; }
    CSpriteTexture* GetOverlay() { return m_Overlay.get(); }
    int32_t GetCurrent() const { return m_Current; }
    void SetCurrent(int32_t current) { m_Current = current; }
    int32_t GetOther() const { return m_Other; }

private:
    std::unique_ptr<CMediaStream> m_Players[2];
    std::unique_ptr<CSpriteTexture> m_Overlay;
    int32_t m_Current = -1;
    int32_t m_Other = -1;
};
