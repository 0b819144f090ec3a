// CLetter: the letter screen. A full-screen transparent layer over the scene on which
// pieces of the letter picture (sprite layer 5) appear one by one, each through a rule
// transition the player can cut short; the pieces stay until the letter is cleared
// (wiped out through rule 35) or faded away. The system hub owns the one letter; the
// scripts drive it through the game-function family.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "scene/select.h"

class CSpriteLayer;

// A piece of the letter: where it goes on the letter layer, where it is cut from the
// letter picture, and its size.
struct LETTER_PIECE {
    int32_t x = 0, y = 0, sx = 0, sy = 0, width = 0, height = 0;
};

// Clips a piece to the picture (source) and to the layer (target) together, so that the
// two rectangles stay the same size; false when nothing of it is left (a width or
// height below 1, given or after clipping).
bool ClipLetterPiece(LETTER_PIECE& piece, int pictureWidth, int pictureHeight, int layerWidth, int layerHeight);

class CLetter : public ISelect {
public:
    static constexpr int kPictureLayer = 5;
    static constexpr int kPriority = 21;
    static constexpr int kClearRule = 35;
    static constexpr int kClearSteps = 16;
    static constexpr int kCloseSteps = 12;

    CLetter();
    ~CLetter() override;

    // Takes the letter picture and makes the letter layer, transparent and hidden: 1, or
    // 0 after a message when the layer cannot be made.
    int CreateParts();
    // Deletes the letter layer.
    void ReleaseParts();
    // Cuts the piece (clipped to the picture and the layer; nothing when empty) from the
    // letter picture and reveals it on the layer through `rule` in `steps` steps (decide,
    // cancel, a skip or Ctrl cut it short); then waits for decide and cancel to be let go.
    // A document code thrown meanwhile passes on after the temporary piece has gone.
    void ShowPiece(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t steps,
                   int32_t rule);
    // Wipes the letter out through rule 35 and leaves the layer empty and shown.
    void Clear();
    // Shows the letter layer.
    void OpenAnimation() override;
    // Fades a shown letter layer out over 12 steps.
    void CloseAnimation() override;

    CSpriteLayer* GetLayer() { return m_Layer.get(); }

private:
    CSpriteLayer* m_Picture = nullptr;
    std::unique_ptr<CSpriteLayer> m_Layer;
};

// Letter operation `op` on the system hub's letter, for the game-function family's
// sub-command 33: 0 makes its parts and shows it, 1 shows the piece that `values` give
// (x, y, source x, source y, width, height, steps, rule), 2 fades it away and deletes its
// parts, 3 clears it. Nothing without a hub.
void RunLetterOp(int32_t op, const std::array<int32_t, 8>& values);
