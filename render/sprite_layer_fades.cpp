// Stand-alone transitions of a sprite layer: one command built here and played to its
// end by the animation engine before the call returns.
#include <atomic>

#include "render/sprite_layer.h"

namespace {
std::atomic<SpriteAnimePlayer> g_Player{nullptr};

ANIME_COMMAND OneCommand(uint32_t flags, int frames) {
    ANIME_COMMAND command;
    command.Flags = flags;
    command.StepCount = frames < 1 ? 1 : frames;
    return command;
}

}  // namespace

void SetSpriteAnimePlayer(SpriteAnimePlayer player) { g_Player = player; }
SpriteAnimePlayer GetSpriteAnimePlayer() { return g_Player; }

void CSpriteLayer::PlayAlone(const ANIME_COMMAND& command) {
    {
        CCriticalSectionLock lock(&m_Lock);
        ClearAnime();
        AddAnimeCommand(command);
    }
    if (SpriteAnimePlayer player = g_Player) {
        player(this);
        return;
    }
    // No engine to play it: the command starts and ends at once.
    CCriticalSectionLock lock(&m_Lock);
    if (command.Flags & ANIME_ALPHA) CSprite::SetAlpha(command.AlphaFrom);
    if (command.Flags & ANIME_RULE) StartRuleFade(command);
    OnCommandBegin(command.Flags, command.StepCount);
    if (command.Flags & ANIME_ALPHA) CSprite::SetAlpha(command.AlphaTo);
    OnCommandEnd(command.Flags);
    ClearAnime();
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
