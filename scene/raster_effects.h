// The raster effects: pictures whose rows are shifted sideways along a sine wave.
//   CColorRaster       (effect 12) a red picture waving over black, revealed by a rule
//   CColorRasterNoise  (effect 5)  a waving picture cycling through six colours
//   CRasterNoise       (effect sequence 5) the screen torn into shifted rows for the
//                      length of its step, and put back as it was when the step ends
#pragma once

#include <memory>

#include "scene/thread_effect.h"

// The wave of the colour rasters: the phase (degrees) moves on by one, the target's
// first 1280 × 720 pixels turn black (alpha kept), and each row of the source is copied
// whole into the same row of the target, shifted by 24 × the sine of the phase, which
// moves on by one degree per row.
void RasterWave(double& phase, ILayer* target, ILayer* source);

class CColorRaster : public CThreadEffect {
public:
    ~CColorRaster() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;

    CSpriteLayer* GetDisplay() { return m_Display.get(); }

private:
    std::unique_ptr<CSpriteLayer> m_Picture;
    std::unique_ptr<CSpriteLayer> m_Wave;
    std::unique_ptr<CSpriteLayer> m_Display;
    double m_Phase = 0.0;
    int m_Counter = 0;
};

class CColorRasterNoise : public CThreadEffect {
public:
    ~CColorRasterNoise() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;

    // The colour (0xRRGGBB) that frame `counter` gives the picture.
    static uint32_t ColorAt(int counter);
    CSpriteLayer* GetWave() { return m_Wave.get(); }

private:
    std::unique_ptr<CSpriteLayer> m_Picture;
    std::unique_ptr<CSpriteLayer> m_Wave;
    double m_Phase = 0.0;
    int m_Counter = 0;
};

class CRasterNoise : public CThreadEffect {
public:
    ~CRasterNoise() override;
    void Create() override;
    void Start() override;
    void End() override;

    // Sprite layer 0 := its rows from the snapshot, shifted by 80 × the sine of a phase
    // that starts at 1 degree and grows by 20 before each row, over black.
    void Distort();

private:
    std::unique_ptr<CSpriteLayer> m_Snapshot;
    CSpriteLayer* m_Screen = nullptr;
};
