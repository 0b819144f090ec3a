/*
 * Reveals a chain of pictures, each through its own rule transition, above the screen layer.
 * Create loads everything and keeps m_Screen set only on success; Start, Update and End do nothing
 * while it is null. Start begins the first reveal, Update steps it and moves on once it has
 * finished, and End settles the last picture however far the chain came.
 */
#include "scene/ev67.h"

#include "core/str_util.h"
#include "render/document_sprites.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"

namespace {
constexpr int kRules[CEv67::kPictures] = {61, 302, 303, 304};
}

CEv67::~CEv67() = default;

CSpriteLayer* CEv67::GetDisplay() { return m_Display.get(); }

void CEv67::Create() {
    m_Screen = FindDocumentLayerOrShow(kScreenLayer);
    if (!m_Screen) return;
    for (int k = 0; k < kPictures; ++k) {
        m_Pictures[k] = LoadEffectPicture(FormatString("ev67_%02d.akb", k + 1), 0, -1);
        if (!m_Pictures[k]) {
            m_Screen = nullptr;
            return;
        }
    }
    m_Display = std::make_unique<CSpriteTexture>();
    m_Display->Create(0, 0, kScreenPictureWidth, kScreenPictureHeight, 0);
    m_Speed = GetDisplayEffectSpeed();
    m_Index = 0;
}

void CEv67::Start() {
    if (!m_Screen) return;
    BeginPicture(m_Index);
    ++m_Index;
}

void CEv67::BeginPicture(int k) {
    m_Display->SetVisible(0);
    m_Display->SetAlpha(255);
    CopyScreen(m_Display.get(), m_Pictures[k].get());
    ANIME_COMMAND reveal;
    reveal.Flags = ANIME_SHOW | ANIME_RULE;
    reveal.StepCount = kRevealSteps;
    reveal.ShowValue = 1;
    reveal.RuleIn = 1;
    reveal.HardEdge = 0;
    reveal.RuleNumber = kRules[k];
    m_Display->ClearAnime();
    m_Display->AddAnimeCommand(reveal);
    // As a waiting play, so that the display-effect speed shortens the reveal.
    BeginOwnList(m_Display.get(), true, m_Speed);
}

void CEv67::Update(int, int) {
    if (!m_Screen) return;
    m_Display->StepAnime();
    if (m_Display->GetAnimeCount() != 0 || m_Index > kPictures - 1) return;
    // The finished picture goes to the screen layer before BeginPicture hides the display, or the
    // older one beneath would reappear. m_Index runs one ahead: after Start it is 1 while picture
    // 0 is being revealed.
    CopyScreen(m_Screen, m_Pictures[m_Index - 1].get());
    BeginPicture(m_Index);
    ++m_Index;
}

void CEv67::End() {
    if (!m_Screen) return;
    CopyScreen(m_Screen, m_Pictures[kPictures - 1].get());
}
