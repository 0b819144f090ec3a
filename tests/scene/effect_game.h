// A started game for the screen effects, for the tests and the benchmarks alike: a
// game folder whose layer archive holds the effects' pictures (small made-up ones whose
// pixels tell where they came from) and whose data archive holds their rule masks; the
// window, the renderer (SDL's dummy video), the input devices and the document, with
// sprite layers 0, 2, 3 and 6 made full screen as the scripts make them, layer 0
// filled and shown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/screen_pictures.h"
#include "script/pelmor_doc.h"
#include "tests/support/temp_dir.h"
#include "tools/arctool/arc_writer.h"

namespace effect_test {

constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;
using Pixels = std::vector<uint32_t>;

// The made-up pictures: their colour at (x, y).
uint32_t ScreenPixel(int x, int y);              // what layer 0 starts with (alpha varies)
uint32_t BackgroundPixel(int x, int y);          // "bg.akb", the screen pictures' background
uint32_t PicturePixel(int index, int x, int y);  // the event pictures and backgrounds
uint32_t MaskPixel(int x, int y);                // "eff05.akb": alpha rises to the right

class EffectGame {
public:
    EffectGame() = default;
    ~EffectGame() { Stop(); }

    // Makes the folder and starts everything; false with the reason when it cannot.
    bool Start(std::string* error);
    // Deletes the document and the renderer and closes the video.
    void Stop();

    CPelmorDoc* doc = nullptr;
    testing_support::TempDir dir;
    // AKB pictures added to the layer archive (names not among the recipes').
    std::vector<arctool::Member> extraPictures;
    // Members added to the data archive (rule masks, pop-up definitions).
    std::vector<arctool::Member> extraData;

private:
    bool m_VideoStarted = false;
};

}  // namespace effect_test
