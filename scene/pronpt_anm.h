// CPronptAnm: the click-wait icon, a user animation that flips the 70 × 69 frames of a
// column of the parts sheet into the icon's sprite while the message window waits for a
// click. Variant 0 (a voice plays) has 4 frames in the column at x 1280, variant 1 has 8
// in the column at x 1350; frame f lies 69 f lower than the column's origin.
//
// On the window's 50-step command it draws the current frame at steps 9, 19, 29, 39 and
// 49 and then moves on to the next, so a frame stays 150 ms. Start and Update run on
// the task thread inside the icon sprite's lock; the window changes the variant under
// the same lock.
#pragma once

#include <cstdint>

#include "render/user_anime.h"

class CSpriteLayer;

class CPronptAnm : public IUserAnime {
public:
    static constexpr int kWidth = 70;
    static constexpr int kHeight = 69;

    CPronptAnm(int variant0X, int variant0Y, int variant1X, int variant1Y);

    // Draws the current frame into the target and shows it (without a redraw).
    void Start() override;
    // Hides the target (without a redraw).
    void End() override;
    // At every tenth step (index 9, 19, ...) draws the current frame and moves on.
    void Update(int step, int steps) override;
    bool UpdateChangesShown(int step, int) const override { return step % 10 == 9; }

    // Source (the sheet), target (the icon sprite), frame 0 and the variant with its
    // frame count.
    void Setup(CSpriteLayer* source, CSpriteLayer* target, int variant);
    // A new variant starts again at frame 0, under the target's lock.
    void ChangeVariant(int variant);

    int GetVariant() const { return m_Variant; }
    int GetFrame() const { return m_Frame; }
    int GetFrameCount() const { return m_FrameCount; }

private:
    void DrawFrame();
    static int FrameCountOf(int variant) { return variant == 0 ? 4 : 8; }

    CSpriteLayer* m_Source = nullptr;
    CSpriteLayer* m_Target = nullptr;
    int m_Frame = 0;
    int m_Variant = 1;
    int m_OriginX[2];
    int m_OriginY[2];
    int m_FrameCount = 8;
};
