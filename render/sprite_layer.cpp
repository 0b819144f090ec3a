/*
 * Manages the pixel layer under a sprite: makes or adopts it, blends it into a target, copies it
 * for a cross-fade and frees it. Create and AttachLayer both replace the held layer and set
 * rectangle and priority, but only Create registers with the sprite manager. BeginRecord and
 * CommitRecord bracket the filling of one animation command.
 */
#include "render/sprite_layer.h"

#include <algorithm>
#include <new>

#include "core/exceptions.h"
#include "render/layer_factory.h"
#include "render/sprite_manager.h"

// Virtual calls made from here no longer reach a derived class, so a DeleteLayer override does not
// run in this clean-up.
CSpriteLayer::~CSpriteLayer() { CSpriteLayer::Release(); }

void CSpriteLayer::RegisterUnlessUnlisted() {
    if (m_Priority == -1) return;
    if (CSpriteManager* manager = GetSpriteManager()) manager->Add(this);
}

void CSpriteLayer::DeleteLayer() {
    delete m_Layer;
    m_Layer = nullptr;
}

int CSpriteLayer::Create(int x, int y, int width, int height, int priority) {
    std::unique_ptr<ILayer> layer;
    try {
        layer.reset(CreateLayer(m_LayerKind));
    } catch (const CExecException&) {
        throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    }
    if (!layer) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    layer->Create(width, height);
    // The new layer is complete before the old one goes, so an exception above leaves layer,
    // rectangle and priority as they were.
    DeleteLayer();
    m_Layer = layer.release();
    m_Rect = {x, y, x + width, y + height};
    m_Priority = priority;
    RegisterUnlessUnlisted();
    return 1;
}

void CSpriteLayer::Release() {
    if (CSpriteManager* manager = GetSpriteManager()) manager->Remove(this);
    DeleteLayer();
    m_CrossFadeCopy.reset();
    m_Record.reset();
}

void CSpriteLayer::Draw(ILayer* target) {
    if (!m_Visible || GetAlpha() <= 0 || !target || !m_Layer) return;
    const int left = std::max(0, m_Rect.left), top = std::max(0, m_Rect.top);
    const int right = std::min(target->GetWidth(), m_Rect.right), bottom = std::min(target->GetHeight(), m_Rect.bottom);
    if (right <= left || bottom <= top) return;
    // Clipping at the left or top shifts the source start equally: a sprite at x = -10 is drawn at
    // 0 from its column 10.
    target->AlphaBlendOpacity(left, top, right - left, bottom - top, m_Layer, left - m_Rect.left, top - m_Rect.top,
                              GetAlpha());
}

void CSpriteLayer::BackupForCrossFade() {
    std::unique_ptr<CDIB> copy(new (std::nothrow) CDIB());
    if (!copy) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    const int width = m_Rect.Width(), height = m_Rect.Height();
    copy->Create(width, height);
    copy->Copy(0, 0, width, height, m_Layer, 0, 0, 1);
    m_CrossFadeCopy = std::move(copy);
}

void CSpriteLayer::AttachLayer(ILayer* layer, int x, int y, int priority) {
    // The held layer is deleted first, so the argument must not be that same layer. Null leaves an
    // empty rectangle at (x, y).
    DeleteLayer();
    m_Layer = layer;
    const int width = layer ? layer->GetWidth() : 0, height = layer ? layer->GetHeight() : 0;
    m_Rect = {x, y, x + width, y + height};
    m_Priority = priority;
}

ANIME_COMMAND* CSpriteLayer::BeginRecord() {
    ClearAnime();
    m_Record.reset(new ANIME_COMMAND());
    m_Record->StepCount = 0;
    return m_Record.get();
}

// The record is freed once copied: the pointer from BeginRecord is then invalid, and a second call
// adds nothing.
void CSpriteLayer::CommitRecord() {
    if (!m_Record) return;
    AddAnimeCommand(*m_Record);
    m_Record.reset();
}

void CSpriteLayer::Create(int width, int height) { ILayer::Create(width, height); }
