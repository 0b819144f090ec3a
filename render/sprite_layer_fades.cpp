// Stand-alone transitions of a sprite layer: one command built here and played to its
// end by the animation engine before the call returns (skip, Ctrl and Shift end it at
// once in its end state).
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"

namespace {

ANIME_COMMAND OneCommand(uint32_t flags, int frames) {
    ANIME_COMMAND command;
    command.Flags = flags;
    command.StepCount = frames < 1 ? 1 : frames;
    return command;
}

}  // namespace

void CSpriteLayer::PlayAlone(const ANIME_COMMAND& command) {
    ClearAnime();
    AddAnimeCommand(command);
    PlaySpriteAndWait(this);
}

void CSpriteLayer::FadeOut(int frames) {
    if (!m_Visible) return;
    CSprite::SetAlpha(255);
    SetVisible(1);
    ANIME_COMMAND command = OneCommand(ANIME_ALPHA, frames);
    command.AlphaFrom = 255;
    command.AlphaTo = 0;
    PlayAlone(command);
    SetVisible(0);
}

void CSpriteLayer::FadeIn(int colour, int frames) {
    if (m_Visible) return;
    if (colour != -1) FillRect(0, 0, GetWidth(), GetHeight(), static_cast<uint32_t>(colour) | 0xFF000000u, 1);
    CSprite::SetAlpha(0);
    SetVisible(1);
    ANIME_COMMAND command = OneCommand(ANIME_ALPHA, frames);
    command.AlphaFrom = 0;
    command.AlphaTo = 255;
    PlayAlone(command);
}

void CSpriteLayer::RuleFadeOut(int rule, int frames) {
    if (!m_Visible) return;
    CSprite::SetAlpha(255);
    SetVisible(1);
    ANIME_COMMAND command = OneCommand(ANIME_RULE, frames);
    command.RuleNumber = rule;
    command.RuleIn = 0;
    command.HardEdge = 0;
    PlayAlone(command);
    SetVisible(0);
}

void CSpriteLayer::RuleFadeIn(int colour, int rule, int frames) {
    if (m_Visible) return;
    if (colour != -1) FillRect(0, 0, GetWidth(), GetHeight(), static_cast<uint32_t>(colour) | 0xFF000000u, 1);
    CSprite::SetAlpha(0);
    SetVisible(1);
    ANIME_COMMAND command = OneCommand(ANIME_RULE, frames);
    command.RuleNumber = rule;
    command.RuleIn = 1;
    command.HardEdge = 0;
    PlayAlone(command);
}
