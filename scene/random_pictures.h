// The random-picture effects: every frame a picture picked at random is laid, through
// the soft-edged mask of "eff05.akb", over the staging layer (sprite layer 6) at a
// random offset of up to 100 pixels either way.
//   CRandomBG  (effect sequence 6) backgrounds, while the screen whitens over 128 frames
//   CRandomEv  (effect 15) event pictures in sepia
//
// The pictures are decoded on the task thread, through the effect's own reader of the
// layer archive (an archive set serves one thread). A picture that does not load is
// reported once and then left out.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scene/thread_effect.h"

class CSpriteLayerFile;

// Where a picture drawn with offsets (ox, oy) lands on the screen: the part of it that
// stays on screen, from (sx, sy) of the picture to (dx, dy), w × h.
struct RANDOM_PLACEMENT {
    int dx = 0, dy = 0, sx = 0, sy = 0, w = 0, h = 0;
};
// The offsets are b mod 200 - 100 and c mod 200 - 100 of two draws.
RANDOM_PLACEMENT PlaceRandomPicture(uint32_t b, uint32_t c);

// The part the two effects share: the masks A and B, the reader and the staging layer.
class RandomPictureLayer {
public:
    RandomPictureLayer();
    ~RandomPictureLayer();
    // Loads the mask twice, opens the reader, and clears and shows the staging layer;
    // false (after the report) when a layer or the mask is missing.
    bool Create();
    // One frame: draws b, c and e, loads picture e mod the count into A, gives B its
    // colours (toned to sepia with `sepia`) and lays B over the staging layer.
    void DrawFrame(const std::vector<std::string>& names, bool sepia);
    CSpriteLayer* GetStaging() { return m_Staging; }

private:
    std::unique_ptr<CSpriteLayer> m_A;
    std::unique_ptr<CSpriteLayer> m_B;
    std::unique_ptr<CSpriteLayerFile> m_Reader;
    CSpriteLayer* m_Staging = nullptr;
    std::vector<bool> m_Failed;
};

class CRandomBG : public CThreadEffect {
public:
    static const std::vector<std::string>& Backgrounds();

    ~CRandomBG() override;
    void Create() override;
    void Update(int step, int steps) override;
    void End() override;

private:
    RandomPictureLayer m_Pictures;
    CSpriteLayer* m_Fade = nullptr;
};

class CRandomEv : public CThreadEffect {
public:
    static const std::vector<std::string>& EventPictures();

    ~CRandomEv() override;
    void Create() override;
    void Release() override;
    void Update(int step, int steps) override;

private:
    RandomPictureLayer m_Pictures;
    bool m_Ready = false;
};
