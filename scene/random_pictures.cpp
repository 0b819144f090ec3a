/*
 * Two effects that lay randomly chosen pictures over a staging layer, one per frame, each shifted
 * by a random offset. Both own a RandomPictureLayer, whose Create must succeed before its
 * DrawFrame does anything. CRandomBG also steps a white fade over the screen from its own Update,
 * while CRandomEv draws its pictures toned and hides the staging layer when released or destroyed.
 */
#include "scene/random_pictures.h"

#include <cstdlib>

#include "core/config_accessors.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "scene/effect_random.h"

namespace {

constexpr int W = kScreenPictureWidth;
constexpr int H = kScreenPictureHeight;
constexpr int kWhitenSteps = 128;

// The visible span of one axis: the picture moved by `offset` within `size`.
void PlaceAxis(int offset, int size, int& target, int& source, int& length) {
    // A shift of 30 gives target 30, source 0 and length size - 30; a shift of -30 gives target 0,
    // source 30 and the same length.
    target = offset > 0 ? offset : 0;
    source = offset < 0 ? -offset : 0;
    length = size - std::abs(offset);
}

}  // namespace

RANDOM_PLACEMENT PlaceRandomPicture(uint32_t b, uint32_t c) {
    RANDOM_PLACEMENT place;
    // The shift runs from -100 to 99. For b = 250 it is 50 - 100 = -50, so the picture loses its
    // left 50 columns and lands at x 0.
    PlaceAxis(static_cast<int>(b % 200) - 100, W, place.dx, place.sx, place.w);
    PlaceAxis(static_cast<int>(c % 200) - 100, H, place.dy, place.sy, place.h);
    return place;
}

// RandomPictureLayer.

RandomPictureLayer::RandomPictureLayer() = default;
RandomPictureLayer::~RandomPictureLayer() = default;

bool RandomPictureLayer::Create() {
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    if (!staging) return false;
    m_A = LoadEffectPicture("eff05.akb", 0, -1);
    if (!m_A) return false;
    m_B = LoadEffectPicture("eff05.akb", 0, -1);
    if (!m_B) return false;
    m_Reader = std::make_unique<CSpriteLayerFile>(GetLayerArchiveName());
    CCriticalSectionLock drawing(&RenderLock);
    staging->ClearRect(0, 0, W, H);
    staging->SetVisible(1);
    staging->SetAlpha(255);
    // Set last, so a staging pointer tells DrawFrame that both masks and the reader exist.
    m_Staging = staging;
    return true;
}

void RandomPictureLayer::DrawFrame(const std::vector<std::string>& names, bool sepia) {
    if (!m_Staging) return;
    EffectRandom random;
    const uint32_t b = random.Draw();
    const uint32_t c = random.Draw();
    // The list must not be empty, as its size is the divisor.
    const size_t e = random.Draw() % names.size();
    // The flags go by index, so a list of another length starts with fresh ones.
    if (m_Failed.size() != names.size()) m_Failed.assign(names.size(), false);
    // A picture that failed once would fail (and be reported) again on every frame it
    // is picked.
    if (m_Failed[e]) return;
    if (!m_Reader->LoadSprite(names[e], m_A.get(), 0, -1, nullptr, 0, 0, 0)) {
        m_Failed[e] = true;
        return;
    }
    // A takes the newly decoded picture, and B gets only its colours, so B's soft-edged mask lasts
    // from frame to frame.
    m_B->Copy(0, 0, W, H, m_A.get(), 0, 0, 0);
    if (sepia) m_B->ToneMap(0, 0, W, H);
    const RANDOM_PLACEMENT place = PlaceRandomPicture(b, c);
    m_Staging->AlphaOver(place.dx, place.dy, place.w, place.h, m_B.get(), place.sx, place.sy);
}

// CRandomBG.

const std::vector<std::string>& CRandomBG::Backgrounds() {
    static const std::vector<std::string> names = {
        "bg01_06.akb", "bg03.akb", "bg04c.akb", "bg02.akb",    "bg21d.akb", "bg22_01.akb", "bg16c.akb", "bg24c.akb",
        "bg08.akb",    "bg18.akb", "bg05c.akb", "bg23_01.akb", "bg11.akb",  "bg19.akb",    "bg15a.akb", "bg13.akb"};
    return names;
}

CRandomBG::~CRandomBG() = default;

void CRandomBG::Create() {
    if (!m_Pictures.Create()) return;
    auto* fade = dynamic_cast<CSpriteLayer*>(GetDocumentFadeSprite());
    if (!fade) return;
    fade->FillRect(0, 0, W, H, 0xFFFFFFFF, 1);
    fade->SetAlpha(0);
    fade->SetVisible(1);
    ANIME_COMMAND whiten;
    whiten.Flags = ANIME_ALPHA;
    whiten.StepCount = kWhitenSteps;
    whiten.AlphaFrom = 0;
    whiten.AlphaTo = 255;
    fade->ClearAnime();
    fade->AddAnimeCommand(whiten);
    // The list belongs to this effect: it moves on only through the StepAnime call in Update, in
    // time with the pictures.
    BeginOwnList(fade, true, GetDisplayEffectSpeed());
    // Set last; without it Update and End do nothing.
    m_Fade = fade;
}

void CRandomBG::Update(int, int) {
    if (!m_Fade) return;
    m_Pictures.DrawFrame(Backgrounds(), false);
    m_Fade->StepAnime();
}

void CRandomBG::End() {
    if (!m_Fade) return;
    m_Fade->FinishAnime();
    // Only the staging layer is hidden here, not the fade sprite. The pointer is valid because
    // m_Fade is set only after the pictures were created.
    m_Pictures.GetStaging()->SetVisible(0);
}

// CRandomEv.

const std::vector<std::string>& CRandomEv::EventPictures() {
    static const std::vector<std::string> names = {
        "ev02_01.akb", "ev03_01.akb", "ev05_01.akb", "ev09_01.akb", "ev10_01.akb", "ev12_01.akb", "ev13_01.akb",
        "ev14_01.akb", "ev16_01.akb", "ev17_01.akb", "ev18_01.akb", "ev19_01.akb", "ev21_01.akb", "ev22_01.akb",
        "ev29_01.akb", "ev32_01.akb", "ev45_01.akb", "ev46_01.akb", "ev47_01.akb", "ev50_01.akb", "ev53_01.akb",
        "ev54_01.akb", "ev56_01.akb", "ev60_01.akb", "ev64_01.akb", "ev65_01.akb", "ev66_01.akb", "ev67_04.akb"};
    return names;
}

// Hides the staging layer even if nobody called Release; doing it twice changes nothing.
// m_Pictures still exists while this body runs.
CRandomEv::~CRandomEv() { CRandomEv::Release(); }

void CRandomEv::Create() { m_Ready = m_Pictures.Create(); }

void CRandomEv::Release() {
    if (CSpriteLayer* staging = m_Pictures.GetStaging()) staging->SetVisible(0);
}

void CRandomEv::Update(int, int) {
    if (m_Ready) m_Pictures.DrawFrame(EventPictures(), true);
}
