// CWaitEff (effect sequence 4): a row of wait marks in the middle of the screen that
// grows by one mark every 40 frames and ends complete. The marks are 108 × 108 cells of
// the sheet "wait.akb", drawn into sprite layer 0.
#pragma once

#include <memory>

#include "scene/thread_effect.h"

class CWaitEff : public CThreadEffect {
public:
    static constexpr int kCell = 108;
    static constexpr int kRowY = 306;

    ~CWaitEff() override;
    void Create() override;
    void Start() override;
    void Update(int step, int steps) override;
    void End() override;

private:
    // Cell `cellX` of the sheet at (x, kRowY) of sprite layer 0, whole pixels.
    void DrawCell(int cellX, int x);

    std::unique_ptr<CSpriteLayer> m_Sheet;
    CSpriteLayer* m_Screen = nullptr;
};
