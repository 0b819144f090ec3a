/*
 * Effects that shift each pixel row sideways by a sine of its row number. The two colour effects
 * keep a phase between frames and pass it to RasterWave, which draws a coloured picture into a
 * wave layer at each Update, so the wave travels. CRasterNoise instead distorts the screen layer
 * from a snapshot taken in Start, and End puts the snapshot back.
 */
#include "scene/raster_effects.h"

#include <cmath>
#include <cstdlib>

#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"

namespace {

constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;
// The colour rasters' picture and wave layer are wider than the screen by the wave's
// amplitude on both sides.
constexpr int kWaveAmplitude = 24;
constexpr int kWaveWidth = W + 2 * kWaveAmplitude;
constexpr double kPi = 3.141592;

// Source row y into target row y, shifted right by `shift` (left when negative), whole
// pixels; the pixels shifted out are dropped and the ones uncovered left as they are.
void ShiftRow(ILayer* target, ILayer* source, int y, int shift, int width) {
    // For a width of 100, a shift of 5 moves columns 0-94 to 5-99, and a shift of -5 moves columns
    // 5-99 to 0-94.
    const int count = width - std::abs(shift);
    if (shift >= 0)
        target->Copy(shift, y, count, 1, source, 0, y, 1);
    else
        target->Copy(0, y, count, 1, source, -shift, y, 1);
}

int SineShift(double degrees, double amplitude) {
    // The cast cuts towards zero: 45 degrees with amplitude 24 is 16.97 and gives 16, -45 degrees
    // gives -16.
    return static_cast<int>(std::sin(degrees * kPi / 180.0) * amplitude);
}

constexpr uint32_t kFillRed = 0xFF0000;
constexpr uint32_t kOpaqueBlack = 0xFF000000;
constexpr int kRevealRule = 18;
constexpr int kRevealSteps = 128;

}  // namespace

void RasterWave(double& phase, ILayer* target, ILayer* source) {
    if (!target || !source) return;
    phase += 1.0;
    // ShiftRow leaves uncovered pixels alone, so without this the last frame's edges would remain.
    target->FillRect(0, 0, W, H, 0, 0);
    target->Lock();
    source->Lock();
    const int width = source->GetWidth(), height = source->GetHeight();
    for (int y = 0; y < height; ++y) {
        // The caller's phase grows by height + 1 per call. For 720 rows that is 721 degrees, one
        // more than two full turns, so the wave creeps by one degree a frame.
        phase += 1.0;
        ShiftRow(target, source, y, SineShift(phase, kWaveAmplitude), width);
    }
    source->Unlock();
    target->Unlock();
}

// CColorRaster.

CColorRaster::~CColorRaster() = default;

void CColorRaster::Create() {
    m_Picture = LoadEffectPicture("eff00.akb", 0, -1);
    if (!m_Picture) return;
    m_Wave = MakeMemorySprite(-kWaveAmplitude, 0, kWaveWidth, H, -1);
    m_Picture->FillRect(0, 0, kWaveWidth, H, kFillRed, 0);
    std::unique_ptr<CSpriteLayer> display = MakeTextureSprite(0, 0, W, H, 0);
    display->FillRect(0, 0, W, H, kOpaqueBlack, 1);
    ANIME_COMMAND reveal;
    reveal.Flags = ANIME_SHOW | ANIME_ALPHA | ANIME_RULE;
    reveal.StepCount = kRevealSteps;
    reveal.ShowValue = 1;
    reveal.AlphaFrom = 0;
    reveal.AlphaTo = 255;
    reveal.RuleIn = 1;
    reveal.HardEdge = 0;
    reveal.RuleNumber = kRevealRule;
    display->AddAnimeCommand(reveal);
    // The display's list is stepped by Update, which reveals the sprite over 128 frames while the
    // wave runs beneath.
    BeginOwnList(display.get(), false, 0);
    // Update tests only the display, so it is handed over after the picture and the wave exist.
    m_Display = std::move(display);
    m_Phase = 0.0;
    m_Counter = 0;
}

void CColorRaster::Start() {
    if (!m_Wave) return;
    m_Wave->SetVisible(1);
    m_Wave->SetAlpha(255);
}

void CColorRaster::Update(int, int) {
    if (!m_Display) return;
    m_Display->StepAnime();
    RasterWave(m_Phase, m_Wave.get(), m_Picture.get());
    m_Display->FillRect(0, 0, W, H, 0, 0);
    // Starting at column 24 drops the margin. A row shifted right by 20 uncovers columns 0-19 of
    // the wave layer, which never reach the screen.
    m_Display->AlphaBlend(0, 0, W, H, m_Wave.get(), kWaveAmplitude, 0);
    ++m_Counter;
}

// CColorRasterNoise.

CColorRasterNoise::~CColorRasterNoise() = default;

void CColorRasterNoise::Create() {
    m_Picture = LoadEffectPicture("eff00.akb", 0, -1);
    if (!m_Picture) return;
    // Here the wave layer is itself the sprite on show, placed 24 pixels to the left so that its
    // margins fall outside the screen.
    m_Wave = MakeTextureSprite(-kWaveAmplitude, 0, kWaveWidth, H, 0);
    m_Phase = 0.0;
    m_Counter = 0;
}

void CColorRasterNoise::Start() {
    if (!m_Wave) return;
    m_Wave->SetVisible(1);
    m_Wave->SetAlpha(255);
}

uint32_t CColorRasterNoise::ColorAt(int counter) {
    static constexpr uint32_t kColors[6] = {0x000000, 0xFF0000, 0x0000FF, 0xFFFFFF, 0x00FF00, 0x0000FF};
    // Each colour blends into the next over 512 frames, and the six repeat after 3072. The counter
    // must not be negative, since it picks the table entry.
    const int c = counter % 512;
    const int k = (counter / 512) % 6;
    const int next = k == 5 ? 0 : k + 1;
    uint32_t colour = 0;
    for (int shift : {16, 8, 0}) {
        const int from = static_cast<int>((kColors[k] >> shift) & 0xFF);
        const int to = static_cast<int>((kColors[next] >> shift) & 0xFF);
        // Each channel is blended by itself. Counter 256 is halfway from black to red: 0 + 255 *
        // 256 / 512 = 127, giving 0x7F0000.
        colour |= static_cast<uint32_t>(from + (to - from) * c / 512) << shift;
    }
    return colour;
}

void CColorRasterNoise::Update(int, int) {
    if (!m_Wave) return;
    m_Picture->FillRect(0, 0, kWaveWidth, H, ColorAt(m_Counter), 0);
    RasterWave(m_Phase, m_Wave.get(), m_Picture.get());
    ++m_Counter;
}

// CRasterNoise.

CRasterNoise::~CRasterNoise() = default;

void CRasterNoise::Create() { m_Screen = FindDocumentLayerOrShow(kScreenLayer); }

void CRasterNoise::Start() {
    if (!m_Screen) return;
    if (!m_Snapshot) m_Snapshot = MakeMemorySprite(0, 0, W, H, -1);
    // The snapshot must be taken before Distort clears the screen layer, and an End belongs
    // between two Starts, or the distorted screen would be captured.
    CopyScreen(m_Snapshot.get(), m_Screen);
    Distort();
}

void CRasterNoise::Distort() {
    if (!m_Screen || !m_Snapshot) return;
    constexpr double kAmplitude = 80.0;
    m_Screen->FillRect(0, 0, W, H, 0, 0);
    m_Screen->Lock();
    const int width = m_Snapshot->GetWidth(), height = m_Snapshot->GetHeight();
    // The phase is local, so each call gives the same picture. Row 0 is at 21 degrees and shifts
    // by 28 pixels; at 20 degrees a row the wave repeats every 18 rows.
    double phase = 1.0;
    for (int y = 0; y < height; ++y) {
        phase += 20.0;
        ShiftRow(m_Screen, m_Snapshot.get(), y, SineShift(phase, kAmplitude), width);
    }
    m_Screen->Unlock();
}

void CRasterNoise::End() {
    if (!m_Screen || !m_Snapshot) return;
    CopyScreen(m_Screen, m_Snapshot.get());
    // Dropping the snapshot makes a second End do nothing.
    m_Snapshot.reset();
}
