// The document's numbered sprite layers and its animation ids.
#include <new>

#include "core/exceptions.h"
#include "core/str_util.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_texture.h"
#include "script/pelmor_doc.h"

CSpriteLayer* CPelmorDoc::FindSpriteLayer(int32_t number) {
    auto it = m_SpriteLayers.find(number);
    return it == m_SpriteLayers.end() ? nullptr : it->second.get();
}

void CPelmorDoc::DetachFromAnimes(CSprite* sprite) {
    // Each removal takes the task-list lock: once it is done the task thread no longer
    // steps the sprite, which may then be deleted.
    for (auto& entry : m_Animes) entry.second->RemoveSprite(sprite);
}

// The map changes under RenderLock: a movie's streaming thread looks up sprite layer 0
// under it for every frame. The animations let go of a sprite before that, as the
// task-list lock comes before RenderLock.
void CPelmorDoc::AddSpriteLayer(int32_t number, CSpriteLayer* sprite) {
    CSpriteLayer* old = FindSpriteLayer(number);
    if (old == sprite && m_SpriteLayers.count(number)) return;
    const bool registered = old != nullptr;
    if (registered) DetachFromAnimes(old);
    {
        CCriticalSectionLock lock(&RenderLock);
        m_SpriteLayers[number].reset(sprite);
    }
    if (registered)
        ShowScriptError(FormatString("既に%u番のスプライトレイヤーは登録されています。", static_cast<unsigned>(number)));
}

void CPelmorDoc::RemoveSpriteLayer(int32_t number) {
    auto it = m_SpriteLayers.find(number);
    if (it == m_SpriteLayers.end()) return;
    DetachFromAnimes(it->second.get());
    CCriticalSectionLock lock(&RenderLock);
    m_SpriteLayers.erase(it);
}

int32_t CPelmorDoc::NewAnimeId() {
    constexpr int32_t kLastId = 0xFFFE;
    // The map is ordered: the first gap in its keys is the lowest free id. Ids taken
    // without a gap are the common case and need no walk.
    int32_t id = 0;
    if (!m_Animes.empty() && m_Animes.rbegin()->first == static_cast<int32_t>(m_Animes.size()) - 1) {
        id = static_cast<int32_t>(m_Animes.size());
    } else {
        for (const auto& entry : m_Animes) {
            if (entry.first != id) break;
            ++id;
        }
    }
    if (id > kLastId) return -1;
    std::unique_ptr<CSpriteAnime> anime(new (std::nothrow) CSpriteAnime);
    if (!anime) throw CExecException("アニメーションオブジェクトの作成に失敗しました");
    m_Animes[id] = std::move(anime);
    return id;
}

void CPelmorDoc::RemoveAnime(int32_t id) { m_Animes.erase(id); }

CSpriteAnime* CPelmorDoc::FindAnime(int32_t id) {
    auto it = m_Animes.find(id);
    return it == m_Animes.end() ? nullptr : it->second.get();
}
