// COPAnime: the opening text, revealed one line per period by threshold-mask wipes. It
// rides on one custom step of effect sequence 0 (modes 0-2) or 8 (mode 3):
//   0  the text of sprite layer 2 wiped line by line into sprite layer 0 over black,
//      five lines at y 132, 192, 252, 312 and 420
//   1  the same over backgrounds that cross-fade through sprite layers 2, 3 and 6 in a
//      full-screen wipe, with the text of sprite layer 5 and the work layer 7
//   2  the text of sprite layer 2 copied line by line into sprite layer 6, from y 100
//   3  as 2 with lines 48 rows high from y 156 (under event scene 67)
// Each line is wiped in over the reveal length; the display-effect speed (read when the
// object is made, on the main thread) shortens both lengths.
#pragma once

#include <memory>

#include "render/user_anime.h"
#include "scene/mask_wipe.h"

class CSpriteLayer;

class COPAnime : public IUserAnime {
public:
    // The steps of the carrying step, by mode (mode 3's is effect sequence 8's).
    static constexpr int kSteps[4] = {840, 1512, 1008, 672};

    explicit COPAnime(int mode);
    ~COPAnime() override;

    void Start() override;
    void Update(int step, int steps) override;
    void End() override;
    // Deletes the strips.
    void Release() override;

    int GetReveal() const { return m_Reveal; }
    int GetPeriod() const { return m_Period; }
    CMaskWipe* GetLineStrip() { return m_Line.get(); }

private:
    void UpdateLines(int i);       // modes 0, 2 and 3
    void UpdateBackgrounds(int i); // mode 1
    // Blends the source's rows [top, top + rows) over the target at the same place.
    void BlendSourceRows(int top, int rows);

    int m_Mode = 0;
    int m_Speed = 0;
    int m_Reveal = 0;
    int m_Period = 0;
    int m_LastMix = 0;
    CSpriteLayer* m_Target = nullptr;
    CSpriteLayer* m_Source = nullptr;
    CSpriteLayer* m_Work = nullptr;
    std::unique_ptr<CMaskWipe> m_Line;
    std::unique_ptr<CMaskWipe> m_SecondLine;
    std::unique_ptr<CMaskWipe> m_Full;
};
