// CMusicMode: the music room of the extras. A list of the game's 30 tracks, five rows at
// a time, with a scroll bar and arrows: deciding an unlocked track (its byte flag set)
// plays it on music channel 0, deciding the playing track stops it, and a track that ends
// by itself loses its playing row within a loop pass. The volume slider changes the music
// volume setting live, for every music channel and, when the movies' volume follows the
// music, for the movie players; it is stored when the slider is let go. The first cancel
// only stops a playing track; the next leaves.
//
// Area ids of "soundmode.area": 0-4 the list rows, 256/257 scroll up/down, 258 the scroll
// knob, 512 the volume slider, 768 back, 2560/2561 the gallery and scene-replay tabs.
// Result: {0, -1} back, {0, 256} the gallery, {0, 257} the scene replay.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/config_state.h"
#include "screens/omake_parts.h"

class CSpriteLayer;
class IWaveManager;

struct MUSIC_TRACK {
    const char* member;  // of the music archive
    int flag;            // the byte flag that unlocks it
};

class CMusicMode : public IOmakeParts, public CONFIG_STATE {
public:
    static constexpr int kTracks = 30, kRows = 5, kLastTop = kTracks - kRows;
    static const MUSIC_TRACK kTrackTable[kTracks];

    CMusicMode();
    ~CMusicMode() override;

    SELECT_RESULT Run() override { return RunExtrasModal(*this); }
    void OpenAnimation() override;
    void CloseAnimation() override;
    void Leave() override;
    void Enter() override;
    void Update() override { UpdateHover(); }
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;
    void OnWheel(int delta) override;
    void Decide() override;
    void Cancel() override;

    // 1 when the sheets and the screen were made; else 0 after a message.
    int CreateParts();
    void ReleaseParts() override;

    void DrawScreen();
    // The five rows from track `top`.
    void DrawList(int top);
    void SetAreaFrame(int id, int row, bool redraw);
    // The slider at volume fraction v; row 3 (no fill, no knob) when not enabled.
    void DrawVolume(float v, int row, bool enabled, bool redraw);
    void UpdateHover();
    void PlayTrack(int track);
    void StopTrack(bool redraw);
    // Music volume fraction v on every music channel, and on the movies when their
    // volume follows the music.
    void ApplyVolume(float v);
    void DragVolume();
    void DragList();

    int GetTop() const { return m_Top; }
    int GetPlaying() const { return m_Playing; }
    int GetHovered() const { return m_Hovered; }
    CSpriteLayer* GetScreen() { return m_Screen.get(); }

    // The list's top for a knob centred at y: the nearest step of the 216 pixels' 25.
    static int TopForKnobCentre(int y);
    static int KnobY(int top) { return 253 + top * 216 / kLastTop; }
    // The slider's fill width for volume fraction v.
    static int FillWidth(float v);
    // The music channels' attenuation for volume fraction v: silent when sound is off.
    static int32_t ChannelVolume(float v, float master, bool soundOn);

private:
    void Press(int id) override;
    void Scroll(int top);
    void DrawKnob(int row);
    IWaveManager* Channel();

    int32_t m_Hovered = -1;
    int32_t m_Playing = -1;
    std::array<bool, kRows> m_Enabled{};
    std::unique_ptr<CSpriteLayer> m_PageSheet;
    std::unique_ptr<CSpriteLayer> m_ListSheet;
    std::unique_ptr<CSpriteLayer> m_Screen;
    float m_ShownVolume = 0;
    int32_t m_ShownSwitch = 0;
    int32_t m_Top = 0;
    bool m_PartsMade = false;
    bool m_Counted = false;
};
