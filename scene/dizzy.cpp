#include "scene/dizzy.h"

#include <algorithm>
#include <vector>

#include "render/sprite_texture.h"
#include "scene/effect_random.h"

namespace {

constexpr int kTileSteps = 256;
constexpr uint8_t kTileAlpha = 128;

// The 24 orders of the four quadrants, in lexicographic order.
const std::array<std::array<int, 4>, 24>& Orders() {
    static const std::array<std::array<int, 4>, 24> orders = [] {
        std::array<std::array<int, 4>, 24> all{};
        std::array<int, 4> order = {0, 1, 2, 3};
        for (auto& entry : all) {
            entry = order;
            std::next_permutation(order.begin(), order.end());
        }
        return all;
    }();
    return orders;
}

}  // namespace

DIZZY_TILE::DIZZY_TILE() = default;
DIZZY_TILE::~DIZZY_TILE() = default;

CDizzy::CDizzy() = default;

CDizzy::~CDizzy() { CDizzy::Release(); }

void CDizzy::Create() {
    m_Pattern = -1;
    m_Step = 0;
    m_Countdown = 1;
    m_Picture = LoadEffectPicture("eff02.akb", 0, -1);
}

void CDizzy::Release() {
    for (auto& tile : m_Tiles) tile.reset();
    m_Picture.reset();
}

int CDizzy::QuadrantOf(int pattern, int step) { return Orders()[pattern][step]; }

int CDizzy::TileCount() const {
    return static_cast<int>(std::count_if(m_Tiles.begin(), m_Tiles.end(), [](const auto& t) { return t != nullptr; }));
}

void CDizzy::Update(int, int) {
    if (!m_Picture) return;
    SpawnTile();
    for (auto& tile : m_Tiles) {
        if (!tile) continue;
        const int age = tile->age;
        tile->first->SetRotation(static_cast<float>(age % 256) * 360.0f / 256.0f);
        tile->second->SetRotation(-360.0f - static_cast<float>(age % 300) * 360.0f / 300.0f);
        tile->first->StepAnime();
        tile->second->StepAnime();
        tile->age = age + 1;
    }
    RemoveFinishedTiles();
}

void CDizzy::SpawnTile() {
    if (--m_Countdown != 0) return;
    if (TileCount() >= kMaxTiles) {
        // Tried again next frame (with at most 32 tiles alive this is never needed).
        m_Countdown = 1;
        return;
    }
    EffectRandom random;
    if (m_Pattern < 0) {
        m_Pattern = static_cast<int>(random.Draw() % 24);
        m_Step = 0;
    }
    const int quadrant = QuadrantOf(m_Pattern, m_Step);
    const int left = quadrant == 1 || quadrant == 2 ? kColumns / 2 : 0;
    const int top = quadrant >= 2 ? kRows / 2 : 0;
    // A quadrant holds 60 cells and at most 32 tiles live at once, so a free one is
    // always found; the bound only keeps a broken draw source from looping for ever.
    int column = -1, row = -1;
    for (int tries = 0; tries < 100000; ++tries) {
        const int c = left + static_cast<int>(random.Draw() % 10);
        const int r = top + static_cast<int>(random.Draw() % 6);
        if (!m_Tiles[r * kColumns + c]) {
            column = c, row = r;
            break;
        }
    }
    if (column >= 0) {
        auto tile = std::make_unique<DIZZY_TILE>();
        try {
            tile->first = std::make_unique<CSpriteTexture>();
            tile->first->Create(0, 0, kCell, kCell, 0);
            tile->second = std::make_unique<CSpriteTexture>();
            tile->second->Create(0, 0, kCell, kCell, 1);
            tile->first->Copy(0, 0, kCell, kCell, m_Picture.get(), 0, 0, 1);
            tile->second->Copy(0, 0, kCell, kCell, m_Picture.get(), 0, 0, 1);
            InitTile(*tile, column, row);
            m_Tiles[row * kColumns + column] = std::move(tile);
        } catch (...) {
            // A texture that cannot be made leaves the cell empty; the effect runs on
            // (this is the task thread, where nothing may be thrown out of a step).
        }
    }
    m_Countdown = static_cast<int>(random.Draw() % 16) + 16;
    if (++m_Step >= 4) m_Pattern = -1;
}

void CDizzy::InitTile(DIZZY_TILE& tile, int column, int row) {
    EffectRandom random;
    const float scale = random.Draw() % 2 == 0 ? 1.0f : 2.0f;
    for (CSpriteTexture* sprite : {tile.first.get(), tile.second.get()}) {
        sprite->SetPosition(kCell * column, kCell * row - 24);
        sprite->SetRotationCenter(32.0f, 32.0f);
        sprite->SetScaleCenter(32.0f, 32.0f);
        sprite->SetScale(scale, scale);
        sprite->AddAnimeCommand(AlphaFadeCommand(kTileSteps, 1, 0, kTileAlpha));
        sprite->AddAnimeCommand(AlphaFadeCommand(kTileSteps, 0, kTileAlpha, 0));
        BeginOwnList(sprite, false, 0);
    }
}

void CDizzy::RemoveFinishedTiles() {
    for (auto& tile : m_Tiles)
        if (tile && tile->first->GetAnimeCount() == 0) tile.reset();
}
