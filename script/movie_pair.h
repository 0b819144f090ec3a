// CMoviePair: the document's two movie players and the full-screen overlay that a
// cross-fade fades through. With two players a new cue list can start while the old
// one still plays: cross-faded (the movie on top fades through the overlay's alpha) or
// chained (the new list waits, prepared, until the old one reaches its end or loop,
// and takes over without a gap). Without a cross-fade a movie always plays on player 0.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CMediaStream;
class CSpriteTexture;

class CMoviePair {
public:
    CMoviePair();
    ~CMoviePair();
    CMoviePair(const CMoviePair&) = delete;
    CMoviePair& operator=(const CMoviePair&) = delete;

    // Two players, each set up, then the overlay; always all three. A player whose
    // set-up fails is reported once and plays nothing; its failure code is returned.
    // Throws CExecException when a player or the overlay cannot be made.
    int32_t Create();
    // Deletes player 0, player 1, then the overlay.
    void Destroy();
    // Stops both players; no player is current.
    void Stop();
    // Both players' volume, applied at once where a graph exists.
    void SetVolume(int32_t volume);

    // Plays the list cross-faded over the movie that plays (at "/Config/DisplayEffect/
    // Speed" 0 in 8 frames, else 4; speed 2 or nothing playing: at once on player 0).
    // The wait for the fade is cut short by Shift, Ctrl or skip. The play's result.
    int PlayCrossFade(const std::string& cueFile, int32_t index);
    // Prepares the list on the free player, which takes over at the end or loop of the
    // playing list; with nothing playing, plays it at once on player 0.
    void PlayChained(const std::string& cueFile, int32_t index);

    // Player 0 or 1; null before Create.
    CMediaStream* GetPlayer(int i) { return i == 0 || i == 1 ? m_Players[i].get() : nullptr; }
    CSpriteTexture* GetOverlay() { return m_Overlay.get(); }
    int32_t GetCurrent() const { return m_Current; }
    void SetCurrent(int32_t current) { m_Current = current; }
    int32_t GetOther() const { return m_Other; }

private:
    // The player a new play goes to: 1 while player 0 plays, else 0; m_Other := the
    // remaining player when it plays, else -1.
    int ChoosePlayers();
    // Stops player 1 and plays the list on player 0 without an effect.
    int PlayPlain(const std::string& cueFile, int32_t index);
    int RunCrossFade(const std::string& cueFile, int32_t index, int next);

    std::unique_ptr<CMediaStream> m_Players[2];
    std::unique_ptr<CSpriteTexture> m_Overlay;
    int32_t m_Current = -1;
    int32_t m_Other = -1;
};
