// CDizzy (effect 9): square tiles of a picture that appear on a 20 × 12 grid of 64-pixel
// cells, turn, fade in and out again. The four quadrants of the screen take turns in a
// random order; a new tile comes every 16-31 frames and lives 512 frames.
#pragma once

#include <array>
#include <memory>

#include "scene/thread_effect.h"

class CSpriteTexture;

// One tile: two copies of the picture's top-left 64 × 64 turning against each other.
struct DIZZY_TILE {
    std::unique_ptr<CSpriteTexture> first;
    std::unique_ptr<CSpriteTexture> second;
    int age = 0;
    DIZZY_TILE();
    ~DIZZY_TILE();
};

class CDizzy : public CThreadEffect {
public:
    static constexpr int kRows = 12;
    static constexpr int kColumns = 20;
    static constexpr int kCell = 64;
    // No tile is placed while this many are alive.
    static constexpr int kMaxTiles = 40;

    CDizzy();
    ~CDizzy() override;
    void Create() override;
    void Release() override;
    void Update(int step, int steps) override;

    void SpawnTile();
    void InitTile(DIZZY_TILE& tile, int column, int row);
    void RemoveFinishedTiles();

    const DIZZY_TILE* GetTile(int column, int row) const { return m_Tiles[row * kColumns + column].get(); }
    int TileCount() const;
    int GetPattern() const { return m_Pattern; }
    // The quadrant (0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left) that step
    // `step` of pattern `pattern` fills.
    static int QuadrantOf(int pattern, int step);

private:
    std::unique_ptr<CSpriteLayer> m_Picture;
    std::array<std::unique_ptr<DIZZY_TILE>, kRows * kColumns> m_Tiles;
    int m_Pattern = -1;
    int m_Step = 0;
    int m_Countdown = 1;
};
