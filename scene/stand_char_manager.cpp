#include "scene/stand_char_manager.h"

#include <algorithm>
#include <cmath>

#include "core/str_util.h"
#include "core/win_app.h"
#include "render/effect_wait.h"
#include "render/render_lock.h"
#include "render/sprite_texture.h"

namespace {

// What SetFace, LoadExtra and SetExtra show for a position without a character.
constexpr const char* kNoCharacterThere = "指定の立ちキャラ位置が間違っています。";

void ShowNoCharacter() { App().MessageBox(kNoCharacterThere, MB_OK); }

// A body's zoom in whole percents; zooms come from scripts and may be far out of range.
int ZoomPercent(float scale) {
    const float percent = scale * 100.0f;
    return percent >= 2.0e9f ? 2000000000 : percent <= -2.0e9f ? -2000000000 : static_cast<int>(percent);
}

}  // namespace

bool ComparePriorityEntries(const STAND_PRIORITY_ENTRY& a, const STAND_PRIORITY_ENTRY& b) {
    return a.z != b.z ? a.z < b.z : a.p < b.p;
}

void SortStandPriorities(STAND_PRIORITY_ENTRY (&entries)[4]) {
    STAND_PRIORITY_ENTRY* sorted[4] = {&entries[0], &entries[1], &entries[2], &entries[3]};
    std::stable_sort(std::begin(sorted), std::end(sorted),
                     [](const STAND_PRIORITY_ENTRY* a, const STAND_PRIORITY_ENTRY* b) {
                         return ComparePriorityEntries(*a, *b);
                     });
    int highest = -1;
    for (const STAND_PRIORITY_ENTRY& e : entries) highest = std::max(highest, e.p);
    int last = -1;  // L: the priority the next larger character builds on, -1 none yet
    auto empty = [](const STAND_PRIORITY_ENTRY* e) { return e->position == -1; };
    if (!empty(sorted[0]) && sorted[0]->p == highest) last = highest;
    // The middle two are raised over the one before them unless they tie with it.
    for (int i = 1; i <= 2; ++i) {
        STAND_PRIORITY_ENTRY* e = sorted[i];
        const STAND_PRIORITY_ENTRY* before = sorted[i - 1];
        if (empty(e)) continue;
        if (e->z == before->z && e->p == before->p) {
            last = e->p;
        } else if (last == -1) {
            if (e->p < before->p) e->p = before->p + 1;
            last = e->p;
        } else {
            e->p = ++last;
        }
    }
    if (!empty(sorted[3]) && last != -1) sorted[3]->p = last + 1;
}

CStandCharManager::CStandCharManager() = default;

CStandCharManager::~CStandCharManager() {
    // The set leaves every command in its end state before the sprites go.
    m_Anime.FinishAll();
    EmptySet();
    m_Spare.reset();
    m_Characters.clear();
}

CStandChar* CStandCharManager::Find(int position) {
    // A position outside 0-3, or a character whose picture did not load, has no one.
    if (!GetStandPosition(position)) return nullptr;
    for (const auto& c : m_Characters)
        if (c->position == position && c->GetBody()) return c.get();
    return nullptr;
}

void CStandCharManager::EmptySet() {
    const std::vector<CSprite*> sprites = m_Anime.GetSprites();
    for (CSprite* sprite : sprites) m_Anime.RemoveSprite(sprite);
}

void CStandCharManager::Forget(CStandChar* character) {
    if (character && character->GetBody()) m_Anime.RemoveSprite(character->GetBody());
}

void CStandCharManager::PlayAndClean() {
    try {
        m_Anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
    } catch (...) {
        EmptySet();
        RemoveHidden();
        throw;
    }
    EmptySet();
    RemoveHidden();
}

void CStandCharManager::Show(const std::string& name, int position, int zoomPercent, int frames, int alpha) {
    const STAND_POSITION* place = GetStandPosition(position);
    if (!place) return;
    const int sizeClass = GetSizeClass(name);
    const float zoom = static_cast<float>(zoomPercent) / 100.0f;
    const int y = ApplySizeRule(sizeClass, zoom, place->y);
    CStandChar* character = Find(position);
    if (character && character->sizeClass != sizeClass) {
        // Another size class at that place: the old character leaves completely first.
        Hide(position, frames);
        PlayAndClean();
        character = nullptr;
    }
    if (!character) {
        m_Characters.push_back(std::make_unique<CStandChar>());
        character = m_Characters.back().get();
    }
    STAND_CHAR_PARAM p;
    p.name = name;
    p.order = place->order;
    p.position = position;
    p.x = place->x;
    p.y = y;
    p.zoom = zoom;
    p.sizeClass = sizeClass;
    p.frames = frames;
    p.alpha = alpha;
    p.anime = &m_Anime;
    character->Apply(p);
    SortPriorities();
}

void CStandCharManager::SetFace(const std::string& name, int position, int frames) {
    CStandChar* character = Find(position);
    if (!character) {
        ShowNoCharacter();
        return;
    }
    CSpriteTexture* body = character->GetBody();
    // A face change that has not been flushed yet: its cross-fade reads the face layer
    // that is rebuilt now, and is dropped with it.
    if (character->GetFaceLayer()) m_Anime.RemoveSprite(body);
    if (character->BuildFace(name)) {
        if (CSpriteLayer* next = character->GetNextPicture())
            character->CopyFaceInto(next);
        else if (!IsCurtainVisible() && body->IsVisible())
            character->QueueFaceCrossFade(&m_Anime, frames);
        else
            character->CopyFaceInto(body);
    }
    // Whatever else the body has queued still plays with the next flush.
    if (body->GetAnimeCount() > 0) m_Anime.AddSprite(body);
}

void CStandCharManager::Flush() { PlayAndClean(); }

void CStandCharManager::Hide(int position, int frames) {
    CStandChar* character = Find(position);
    if (!character) return;
    if (IsCurtainVisible())
        character->GetBody()->SetVisible(0);
    else
        character->QueueFadeOut(&m_Anime, frames);
}

void CStandCharManager::HideAll(int frames) {
    for (int position = 0; position < 4; ++position) Hide(position, frames);
}

void CStandCharManager::LoadExtra(const std::string& name, int position) { PlaceExtra(name, position, false); }

void CStandCharManager::SetExtra(const std::string& name, int position) { PlaceExtra(name, position, true); }

void CStandCharManager::PlaceExtra(const std::string& name, int position, bool ontoFace) {
    CStandChar* character = Find(position);
    if (!character) {
        ShowNoCharacter();
        return;
    }
    if (!character->BuildExtra(name)) return;
    CSpriteTexture* body = character->GetBody();
    if (CSpriteLayer* next = character->GetNextPicture())
        character->BlendExtraOnto(next);
    else if (IsCurtainVisible() || !body->IsVisible())
        character->BlendExtraOnto(body);
    else if (ontoFace)
        // A shown body changes only through its queued face cross-fade, which carries
        // the extra with it; without a face change pending the extra lands nowhere.
        character->BlendExtraOnto(character->GetFaceLayer());
}

void CStandCharManager::Shake(int position, int horizontal, int amount) {
    CStandChar* character = Find(position);
    if (!character) return;
    character->MakeShake()->Set(character->GetBody(), horizontal, amount);
    character->QueueShake(&m_Anime);
}

void CStandCharManager::MoveBy(int position, int dx, int dy) {
    CStandChar* character = Find(position);
    if (!character) return;
    auto add = [](int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); };
    character->x = add(character->x, dx);
    character->y = add(character->y, dy);
    // The picture moves with the next frame that is presented.
    CCriticalSectionLock lock(&RenderLock);
    character->GetBody()->SetPosition(character->x, character->y);
}

void CStandCharManager::SetPriority(int position, int priority) {
    CStandChar* character = Find(position);
    if (character) character->GetBody()->SetPriority(priority);
}

void CStandCharManager::MoveToPosition(int position, int newPosition, int frames) {
    CStandChar* character = Find(position);
    const STAND_POSITION* place = GetStandPosition(newPosition);
    if (!character || !place) return;
    const float zoom = std::trunc(character->zoom * 100.0f) / 100.0f;
    const int y = ApplySizeRule(character->sizeClass, zoom, place->y);
    const int x = static_cast<int>(static_cast<unsigned>(place->x) + static_cast<unsigned>(GetCanvasOffsetX()));
    character->QueueMove(&m_Anime, x, y, frames);
    // The order and the sprite priority stay those of the old place.
    character->position = newPosition;
    character->x = x;
    character->y = y;
}

void CStandCharManager::Hop(int position, int dx, int dy, int frames) {
    CStandChar* character = Find(position);
    if (character) character->QueueHop(&m_Anime, dx, dy, frames);
}

void CStandCharManager::Replace(const std::string& name, int position, int frames) {
    CStandChar* character = Find(position);
    if (!character) return;
    if (IsCurtainVisible()) {
        character->GetBody()->SetVisible(0);
        return;
    }
    const STAND_POSITION* place = GetStandPosition(position);
    const int sizeClass = GetSizeClass(name);
    STAND_CHAR_PARAM p;
    p.name = name;
    p.order = 5;  // sprite priority 10: over every standing place
    p.position = position;
    p.x = place->x;
    p.y = ApplySizeRule(sizeClass, character->zoom, place->y);
    p.zoom = character->zoom;
    p.sizeClass = sizeClass;
    p.frames = frames;
    p.alpha = 255;
    p.anime = &m_Anime;
    // The new picture flashes up additively over the old one and fades away with it.
    Forget(m_Spare.get());
    m_Spare = std::make_unique<CStandChar>();
    m_Spare->Apply(p);
    if (CSpriteTexture* flash = m_Spare->GetBody()) {
        flash->SetAdditive(1);
        m_Spare->QueueVanish(&m_Anime, frames);
    }
    character->QueueFadeOut(&m_Anime, frames);
}

bool CStandCharManager::IsShown(const std::string& name, int position, int zoomPercent) {
    CStandChar* character = Find(position);
    return character && character->sizeClass == GetSizeClass(name) &&
           character->zoom == static_cast<float>(zoomPercent) / 100.0f && EqualsIgnoringAsciiCase(character->name, name);
}

void CStandCharManager::RemoveHidden() {
    for (auto it = m_Characters.begin(); it != m_Characters.end();) {
        CStandChar* character = it->get();
        CSpriteTexture* body = character->GetBody();
        if (!body || !body->IsVisible()) {
            Forget(character);
            it = m_Characters.erase(it);
        } else {
            character->DropChangeLayers();
            ++it;
        }
    }
    Forget(m_Spare.get());
    m_Spare.reset();
    EmptySet();
}

void CStandCharManager::SortPriorities() {
    STAND_PRIORITY_ENTRY entries[4];
    CStandChar* characters[4] = {};
    for (int position = 0; position < 4; ++position) {
        characters[position] = Find(position);
        if (CStandChar* c = characters[position]) {
            CSpriteTexture* body = c->GetBody();
            entries[position] = {position, ZoomPercent(body->GetScale().x), body->GetPriority()};
        } else {
            entries[position] = {-1, -1, -1};
        }
    }
    SortStandPriorities(entries);
    for (int position = 0; position < 4; ++position)
        if (CStandChar* c = characters[position]) c->GetBody()->SetPriority(entries[position].p);
}
