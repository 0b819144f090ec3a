#include "scene/mes_char_manager.h"

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "render/document_sprites.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"

namespace {

// The document's scratch layer for faces and extras.
constexpr int32_t kScratchLayer = 5;

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

ANIME_COMMAND CrossFadeTo(CSprite* source) {
    ANIME_COMMAND command;
    command.Flags = ANIME_CROSSFADE;
    command.StepCount = CMesCharManager::kFadeSteps;
    command.CrossFadeSource = source;
    command.CrossFadeFrom = 0;
    command.CrossFadeTo = 255;
    command.CrossFadeRect = {0, 0, CMesCharManager::kSquare, CMesCharManager::kSquare};
    return command;
}

}  // namespace

CMesCharManager::CMesCharManager() = default;

CMesCharManager::~CMesCharManager() {
    // The set first: once it has left the task list nothing steps the face.
    m_Anime.RemoveSprite(m_Face.get());
    m_Incoming.reset();
    m_Face.reset();
}

CSpriteLayer* CMesCharManager::LoadPicture(const std::string& name, CSpriteLayer* sprite, int kind, int priority,
                                           RECT* rect, int x, int y) {
    CSpriteLayerFile* loader = GetDocumentLayerArchive();
    return loader ? loader->LoadSprite(name, sprite, kind, priority, rect, x, y, 0) : nullptr;
}

plat::Point CMesCharManager::CropOrigin(const std::string& name) {
    switch (name.empty() ? '\0' : name[0]) {
        case 'a': return {512, 142};
        case 'b': return {512, 172};
        case 'c': return {512, 212};
        case 'd': return {512, 112};
        case 'e': return {512, 82};
        default: return {0, 0};
    }
}

CSpriteLayer* CMesCharManager::DecodePicture(const std::string& name) {
    CSpriteLayer* scratch = FindDocumentLayerOrShow(kScratchLayer);
    // Without its pixels the loader would make a sprite of its own instead.
    if (!scratch || !scratch->GetLayer()) return nullptr;
    // What does not load leaves the layer as it was; the copies take what it holds.
    LoadPicture(name, scratch, 0, -1, nullptr, -1, -1);
    return scratch;
}

void CMesCharManager::CreateFace() {
    std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(2));
    sprite->Create(kFaceX, kFaceY, kSquare, kSquare, kFacePriority);
    m_Face.reset(static_cast<CSpriteTexture*>(sprite.release()));
    m_Face->SetScale(kFaceScale, kFaceScale);
}

void CMesCharManager::CreateIncoming() {
    DropIncoming();
    m_Incoming.reset(CreateSpriteLayer(0));
    m_Incoming->Create(0, 0, kSquare, kSquare, kIncomingPriority);
}

void CMesCharManager::DropIncoming() {
    if (!m_Incoming) return;
    // A cross-fade still queued to it must not play from a deleted picture.
    if (m_Face) m_Face->ForgetCommandsUsing(m_Incoming.get());
    m_Incoming.reset();
}

void CMesCharManager::Show(const std::string& name) {
    if (SceneSkipOn()) return;
    CSpriteLayer* scratch = DecodePicture(name);
    if (!scratch) return;
    const plat::Point crop = CropOrigin(name);
    if (m_Face) {
        CreateIncoming();
        CCriticalSectionLock drawing(&RenderLock);
        m_Incoming->Copy(0, 0, kSquare, kSquare, scratch, crop.x, crop.y, 1);
    } else {
        CreateFace();
        CCriticalSectionLock drawing(&RenderLock);
        m_Face->Copy(0, 0, kSquare, kSquare, scratch, crop.x, crop.y, 1);
    }
    m_Alternate = 0;
}

void CMesCharManager::ShowAlternate(const std::string& name) {
    if (SceneSkipOn()) return;
    CSpriteLayer* scratch = DecodePicture(name);
    if (!scratch) return;
    const plat::Point crop = CropOrigin(name);
    if (!m_Face) {
        CreateFace();
        CCriticalSectionLock drawing(&RenderLock);
        m_Face->Copy(0, 0, kSquare, kSquare, scratch, crop.x, crop.y, 1);
        m_Face->SetScale(kSmallFaceScale, kSmallFaceScale);
        m_Face->SetPosition(kSmallFaceX, kSmallFaceY);
        return;
    }
    // Both faces are put together on a picture of their own and copied back at once.
    CreateIncoming();
    {
        CCriticalSectionLock drawing(&RenderLock);
        const int newWidth = kSquare - kAlternateCut;
        m_Incoming->Copy(kAlternateShift, 0, kSquare - kAlternateShift, kSquare, m_Face.get(), 0, 0, 1);
        m_Incoming->AlphaBlend(0, 0, newWidth, kSquare, scratch, crop.x + kAlternateCut, crop.y);
        m_Incoming->AddAlpha(0, 0, newWidth, kSquare, scratch, crop.x + kAlternateCut, crop.y);
        m_Face->Copy(0, 0, kSquare, kSquare, m_Incoming.get(), 0, 0, 1);
    }
    DropIncoming();
    m_Alternate = 1;
}

void CMesCharManager::SetFace(const std::string& name) {
    if (SceneSkipOn() || !m_Face) return;
    CSpriteLayer* scratch = DecodePicture(name);
    if (!scratch) return;
    const plat::Point crop = CropOrigin(name);
    CCriticalSectionLock drawing(&RenderLock);
    if (m_Incoming)
        m_Incoming->AlphaBlend(0, 0, kSquare, kSquare, scratch, crop.x, crop.y);
    else if (m_Alternate == 1)
        m_Face->AlphaBlend(0, 0, kSquare - kAlternateCut, kSquare, scratch, crop.x + kAlternateCut, crop.y);
    else
        m_Face->AlphaBlend(0, 0, kSquare, kSquare, scratch, crop.x, crop.y);
}

void CMesCharManager::SetExtra(const std::string& name) {
    if (SceneSkipOn() || !m_Face) return;
    CSpriteLayer* scratch = DecodePicture(name);
    if (!scratch) return;
    const plat::Point crop = CropOrigin(name);
    CSpriteLayer* target = m_Incoming ? m_Incoming.get() : static_cast<CSpriteLayer*>(m_Face.get());
    CCriticalSectionLock drawing(&RenderLock);
    target->AlphaBlend(0, 0, kSquare, kSquare, scratch, crop.x, crop.y);
}

bool CMesCharManager::QueueFade() {
    if (!m_Face) return false;
    if (!m_Face->IsVisible())
        m_Face->AddAnimeCommand(AlphaFadeCommand(kFadeSteps, 1, 0, 255));
    else if (m_Incoming)
        m_Face->AddAnimeCommand(CrossFadeTo(m_Incoming.get()));
    else
        return false;
    return true;
}

void CMesCharManager::FadeIn(CSpriteAnime* set) {
    if (SceneSkipOn()) return;
    if (!QueueFade()) return;
    (set ? set : &m_Anime)->AddSprite(m_Face.get());
}

void CMesCharManager::FadeOut(CSpriteAnime* set) {
    if (SceneSkipOn() || !m_Face || !m_Face->IsVisible()) return;
    m_Face->AddAnimeCommand(AlphaFadeCommand(kFadeSteps, 0, 255, 0));
    (set ? set : &m_Anime)->AddSprite(m_Face.get());
}

void CMesCharManager::Hide() {
    if (SceneSkipOn() || !m_Face || !m_Face->IsVisible()) return;
    m_Face->Hide();
}

void CMesCharManager::Clear() {
    // Out of every set before it goes: the window's sets are made per play, the own one
    // is kept.
    m_Anime.RemoveSprite(m_Face.get());
    DropIncoming();
    m_Face.reset();
    m_Alternate = 0;
}
