// CConfig: the configuration page of the system screens (page id 0). On one screen it
// offers the message display (gradual text and its speed, the pause at punctuation,
// read skip and automatic reading with their speeds), five further switches, the
// message window's colour and transparency with a live sample, the speed of screen
// effects, the nine confirmation switches and the right button's action during the
// story. A sample text is revealed at the chosen speed, and the help line names what
// the pointer is over.
//
// Areas (group × 256 + index): switch rows 0-8 are groups 0-8 index 0, the text sliders
// of rows 0, 2 and 3 index 1 of their group; group 9 the colour sliders (red, green,
// blue, transparency), 10 the effect speeds, 11 the confirmation switches, 12 the right
// button's actions, 15 the tabs with the defaults button at index 5.
#pragma once

#include <cstdint>

#include "render/user_anime.h"
#include "screens/settings_page.h"

class CSpriteLayer;

// Opens (mode 0) or closes (mode 1) the hole in the shared background through which the
// colour sample shows the game screen, step by step with the layer's fade.
class CConfigAnm : public IUserAnime {
public:
    enum : int { OPENING = 0, CLOSING = 1 };
    void SetMode(int mode) { m_Mode = mode; }
    void Update(int step, int steps) override;
    void End() override;

private:
    void SetHoleAlpha(int alpha);
    int m_Mode = OPENING;
};

class CConfig : public CSettingsPage {
public:
    // The sample window's rectangle, on the back layer and in the background.
    static constexpr int kSampleX = 0, kSampleY = 457, kSampleWidth = 453, kSampleHeight = 60;

    CConfig();
    ~CConfig() override;

    SELECT_RESULT Run() override;
    void OpenAnimation() override;
    void Leave() override;
    void Enter() override;
    // The sample text's reveal, then the hover.
    void Update() override;
    void OnDrag() override;
    void Decide() override;

    // Slider values from the pointer's game x.
    static float TextSliderValue(int x);
    static float ColourSliderValue(int x);
    // The colour sample's pixel for cells 0-3.
    static uint32_t SampleColour(const CONFIG_STATE& state);
    // The area a key moves to from an area (-1 for nothing), by the page's key table;
    // the area itself when the key leaves the pointer.
    int NextArea(int from, int key) const;

    int GetSampleCounter() const { return m_SampleCounter; }

private:
    void DrawPage();
    void DrawSampleText();
    void ClearSampleArea();
    void CopyWholeSample();
    void FillColourSample();
    void DrawArea(int area, int state) override;
    void DrawSwitch(int row, int state);
    void DrawTextSlider(int row, int state);
    void DrawColourSlider(int i, int state);
    void DrawEffectOption(int i, int state);
    void DrawDialogSwitch(int i, int state);
    void DrawRightOption(int i, int state);
    void HelpFor(int area) override;
    void Press(int area);
    void TextSliderInput(int row);
    void ColourSliderInput(int i);
    void SampleStep();
    void MoveByKey(int key) override;
    // The switch and the speed cell of a text slider row (0, 2 or 3).
    int32_t& SliderSwitch(int row);
    float& SliderValue(int row);
    void RestoreHole();

    CConfigAnm m_Anime;
    int m_SampleCounter = 0;
    uint32_t m_NextSampleStep = 0;
};
