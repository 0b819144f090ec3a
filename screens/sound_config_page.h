// CSoundConfig: the sound page of the system screens (page id 1). A switch and a volume
// slider each for all sound, music, sound effects and all voices, a switch and a slider
// for each of six voiced characters, and the switch that makes a click stop the voice
// being played. While a slider moves, the playing sound follows at once and a test
// sound plays when nothing of its kind plays.
//
// Areas (group × 256 + index): rows 0-3 (all, music, effects, voices) index 0 the
// switch and index 1 the slider; group 4 the characters' switches, 5 their sliders, 7
// the click-stop switch, 15 the tabs with the defaults button at index 5.
#pragma once

#include <cstdint>
#include <string>

#include "screens/settings_page.h"

class CSoundConfig : public CSettingsPage {
public:
    static constexpr int kCharacters = 6;

    CSoundConfig();
    ~CSoundConfig() override;

    SELECT_RESULT Run() override;
    void OpenAnimation() override;
    void Leave() override;
    void Enter() override;
    void OnDrag() override;
    void Decide() override;

    // Slider values from the pointer's game x; a character's from its slider's origin.
    static float RowSliderValue(int x);
    static float CharSliderValue(int x, int character);
    // An attenuation for the product of volume factors: -5000 at 0, 0 at 1.0; -10000
    // when switched off.
    static int32_t Attenuation(float product, bool enabled);
    // The display name of character 0-5 (UTF-8).
    static const char* CharacterName(int character);
    // Applies the live volume of row 0-3 for the value and switch.
    void ApplyRowVolume(int row, float value, bool enabled);
    void ApplyCharVolume(int character, float value, bool enabled);
    // One step of a row's slider under the pointer: the slider drawn pressed at the value,
    // the frame presented, the row's live volume applied and its test sound started when
    // nothing of its kind plays.
    void RowSliderStep(int row, float value);
    // The area a key moves to (see CConfig::NextArea).
    int NextArea(int from, int key) const;

private:
    void DrawPage();
    void DrawArea(int area, int state) override;
    void DrawRowSwitch(int row, int state);
    void DrawRowSlider(int row, float value, int state);
    void DrawCharSwitch(int character, int state);
    void DrawCharSlider(int character, float value, int state);
    void DrawClickStop(int state);
    void DrawDigits(int value, int hundredsX, int tensX, int unitsX, int percentX, int y, int percentY, int sourceY,
                    int width, int height, int percentSourceX);
    void HelpFor(int area) override;
    void RowSliderInput(int row);
    void CharSliderInput(int character);
    // The character's slider step (as RowSliderStep).
    void CharSliderStep(int character, float value);
    // Starts the test sound of row 0-3, or of character 0-5 at row 4 + character, when
    // nothing of its kind plays.
    void StartTestSound(int row);
    void MoveByKey(int key) override;
    int32_t& RowSwitch(int row) { return (&SoundEnable)[row]; }
    float& RowValue(int row) { return (&MasterVolume)[row]; }

    bool m_TestSound = false;
};
