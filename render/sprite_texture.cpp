/*
 * Draws a texture layer through a device sprite object with a 2D transform, and manages the
 * lifetime of both. The creating methods build, adopt or borrow a layer, make the sprite object,
 * set the rectangles and register the sprite. OnUpdate folds position, scale and rotation into the
 * matrix that Draw hands to the device, so a change shows after the next update. A global set
 * under its own lock lists the living instances, so their sprite objects can be dropped and remade
 * when the device changes.
 */
#include "render/sprite_texture.h"

#include <mutex>
#include <new>
#include <set>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/win_app.h"
#include "platform/gfx/matrix.h"
#include "render/direct3d_app.h"
#include "render/direct3d_exception.h"
#include "render/sprite_manager.h"

namespace {

// Every sprite texture alive, so that a change of device reaches those that are not
// registered with the sprite manager too.
std::mutex g_allLock;
// Built at first use, so a sprite texture constructed during static initialisation finds it ready.
// Callers hold g_allLock.
std::set<CSpriteTexture*>& AllSpriteTextures() {
    static std::set<CSpriteTexture*> all;
    return all;
}

}  // namespace

CSpriteTexture::CSpriteTexture() : CSpriteLayer(0) {
    D3DXMatrixIdentity(&m_Transform);
    ResetTransform();
    std::lock_guard<std::mutex> lock(g_allLock);
    AllSpriteTextures().insert(this);
}

CSpriteTexture::~CSpriteTexture() {
    {
        // Leaving the set first keeps a device change on another thread from reaching a
        // half-destroyed sprite. The lock ends with this block, so it is not held while Release
        // takes the manager's lock.
        std::lock_guard<std::mutex> lock(g_allLock);
        AllSpriteTextures().erase(this);
    }
    CSpriteTexture::Release();
}

void CSpriteTexture::ReleaseAllDeviceObjects() {
    std::lock_guard<std::mutex> lock(g_allLock);
    // The holder in m_Sprite stays, emptied, and so marks the sprites for which
    // RestoreAllDeviceObjects has to make a new object.
    for (CSpriteTexture* sprite : AllSpriteTextures())
        if (sprite->m_Sprite) sprite->m_Sprite->Release();
}

void CSpriteTexture::RestoreAllDeviceObjects() {
    std::lock_guard<std::mutex> lock(g_allLock);
    CDirect3DDevice holder;
    plat::gfx::Device* device = holder.Get();
    if (!device) return;
    for (CSpriteTexture* sprite : AllSpriteTextures()) {
        if (!sprite->m_Sprite || sprite->m_Sprite->IsValid()) continue;
        plat::gfx::Sprite* object = nullptr;
        if (SUCCEEDED(plat::gfx::D3DXCreateSprite(device, &object))) sprite->m_Sprite->Attach(object);
    }
}

CTextureLayer* CSpriteTexture::GetTextureLayer() { return dynamic_cast<CTextureLayer*>(m_Layer); }

void CSpriteTexture::DeleteLayer() {
    // A borrowed layer belongs to another sprite, so it is just forgotten. Clearing the flag makes
    // the next layer count as owned.
    if (m_Shared) {
        m_Layer = nullptr;
        m_Shared = 0;
        return;
    }
    CSpriteLayer::DeleteLayer();
}

// Throws just when the holder cannot be allocated. Without a device the holder stays empty, and
// RestoreAllDeviceObjects can fill it later.
void CSpriteTexture::MakeSprite() {
    m_Sprite.reset(new (std::nothrow) CDirect3DSprite());
    if (!m_Sprite) throw CExecException("スプライトオブジェクトの作成に失敗しました。");
    CDirect3DDevice holder;
    plat::gfx::Sprite* sprite = nullptr;
    if (plat::gfx::Device* device = holder.Get(); device && SUCCEEDED(plat::gfx::D3DXCreateSprite(device, &sprite)))
        m_Sprite->Attach(sprite);
}

int CSpriteTexture::Create(int x, int y, int width, int height, int priority) {
    std::unique_ptr<CTextureLayer> layer(new (std::nothrow) CTextureLayer());
    if (!layer) throw CExecException("テクスチャーオブジェクトの作成に失敗しました。");
    // The new layer is finished before the old one is deleted, so a throw here leaves the sprite
    // with the picture it had.
    layer->Create(width, height);
    DeleteLayer();
    m_Layer = layer.release();
    MakeSprite();
    m_SourceRect = {0, 0, width, height};
    m_Priority = priority;
    // Created at (10, 20) with size 100 x 50, the sprite covers (10, 20) to (110, 70), while its
    // source rectangle is (0, 0) to (100, 50).
    m_Rect = {x, y, x + width, y + height};
    m_TranslationX = static_cast<float>(x);
    m_TranslationY = static_cast<float>(y);
    m_Additive = 0;
    RegisterUnlessUnlisted();
    return 1;
}

int CSpriteTexture::CreateFullScreen() {
    const ScreenSize logical = GetOriginalSize();
    return Create(0, 0, logical.width, logical.height, 15);
}

// Unregisters first, so that a frame drawn under the manager's lock no longer meets the sprite
// while it is taken apart. DeleteLayer comes before the base Release, so a borrowed layer is
// already forgotten by then.
void CSpriteTexture::Release() {
    if (CSpriteManager* manager = GetSpriteManager()) manager->Remove(this);
    DeleteLayer();
    CSpriteLayer::Release();
    m_Sprite.reset();
}

int CSpriteTexture::CreateShared(CSpriteTexture* other) {
    if (!other) return 0;
    // DeleteLayer clears m_Shared, so the flag can be set only after it. The position, source
    // rectangle and priority are copied once and do not follow the other sprite later; that sprite
    // must keep its layer for as long as this one draws it.
    DeleteLayer();
    m_Layer = other->m_Layer;
    m_Shared = 1;
    MakeSprite();
    m_SourceRect = other->m_SourceRect;
    m_Priority = other->m_Priority;
    const plat::Point at = other->GetPosition();
    SetTranslationF(static_cast<float>(at.x), static_cast<float>(at.y));
    m_Rect = {at.x, at.y, at.x + m_SourceRect.Width(), at.y + m_SourceRect.Height()};
    RegisterUnlessUnlisted();
    return 1;
}

void CSpriteTexture::AttachTexture(CDirect3DTexture* texture) {
    if (CTextureLayer* layer = GetTextureLayer()) layer->AttachTexture(texture);
}

void CSpriteTexture::AttachLayer(ILayer* layer, int x, int y, int priority) {
    DeleteLayer();
    m_Layer = layer;
    MakeSprite();
    // With a null layer the size comes from the sprite's own info header.
    const BITMAPINFOHEADER& header = layer ? layer->GetInfoHeader() : m_InfoHeader;
    m_SourceRect = {0, 0, header.biWidth, header.biHeight};
    m_Rect = {x, y, x + header.biWidth, y + header.biHeight};
    SetTranslationF(static_cast<float>(x), static_cast<float>(y));
    m_Priority = priority;
    RegisterUnlessUnlisted();
}

void CSpriteTexture::SetSize(int width, int height) {
    std::unique_ptr<CTextureLayer> layer(new (std::nothrow) CTextureLayer());
    if (!layer) throw CExecException("テクスチャーオブジェクトの作成に失敗しました。");
    layer->Create(width, height);
    // This also ends sharing: a sprite that borrowed its layer owns the new one. Position,
    // priority and sprite object stay, and the rectangle grows from its top-left corner, so left
    // 10 and width 64 give right 74.
    DeleteLayer();
    m_Layer = layer.release();
    m_SourceRect = {0, 0, width, height};
    m_Rect.right = m_Rect.left + width;
    m_Rect.bottom = m_Rect.top + height;
    ILayer::SetSize(width, height);
}

void CSpriteTexture::SetTranslationF(float x, float y) {
    m_TranslationX = x;
    m_TranslationY = y;
    // The base call is qualified because the SetPosition override leads back here through
    // SetPositionInt and would recurse without end. The fraction survives for drawing, while the
    // rectangle gets the truncated point: 10.7 becomes 10 and -0.5 becomes 0.
    CSprite::SetPosition(static_cast<int>(x), static_cast<int>(y));
}

plat::Point CSpriteTexture::GetPositionInt() {
    return {static_cast<int>(m_TranslationX), static_cast<int>(m_TranslationY)};
}

// Resets more than the transform: the layer, the cross-fade copy and the sprite object go too, so
// the sprite needs a new layer and sprite object before it can be drawn. The matrix itself keeps
// its old value until UpdateTransform runs.
void CSpriteTexture::ResetTransform() {
    m_ScaleX = m_ScaleY = 1.0f;
    m_ScaleCenterX = m_ScaleCenterY = 0.0f;
    m_RotationCenterX = m_RotationCenterY = 0.0f;
    m_TranslationX = m_TranslationY = 0.0f;
    m_Rotation = 0.0f;
    DeleteLayer();
    m_CrossFadeCopy.reset();
    m_Sprite.reset();
    m_Constant = 5.0f;
    const ScreenSize logical = GetOriginalSize();
    m_LogicalWidth = logical.width;
    m_LogicalHeight = logical.height;
}

void CSpriteTexture::UpdateTransform() {
    const D3DXVECTOR2 scaleCentre{m_ScaleCenterX, m_ScaleCenterY}, scale{m_ScaleX, m_ScaleY};
    const D3DXVECTOR2 rotationCentre{m_RotationCenterX, m_RotationCenterY}, translation{m_TranslationX, m_TranslationY};
    // Only the whole-degree part of the rotation is used.
    const float radians = static_cast<float>(static_cast<int>(m_Rotation)) * 0.017453292f;
    D3DXMATRIX placed, toBackBuffer, letterbox;
    D3DXMatrixTransformation2D(&placed, &scaleCentre, 0.0f, &scale, &rotationCentre, radians, &translation);
    float scaleX = 1.0f, scaleY = 1.0f;
    int offsetX = 0, offsetY = 0;
    if (CDirect3DApp* app = FindDirect3DApp()) {
        scaleX = app->m_ScaleX;
        scaleY = app->m_ScaleY;
        offsetX = app->m_OffsetX;
        offsetY = app->m_OffsetY;
    }
    // The application's scale is logical size over back buffer size, hence the division, and it
    // must not be 0. The letterbox offset is in back buffer pixels, so it is applied last and
    // stays unscaled: logical x 100 with scale 2 and offset 40 lands at 100 / 2 + 40 = 90.
    D3DXMatrixScaling(&toBackBuffer, 1.0f / scaleX, 1.0f / scaleY, 1.0f);
    D3DXMatrixTranslation(&letterbox, static_cast<float>(offsetX), static_cast<float>(offsetY), 0.0f);
    D3DXMatrixMultiply(&m_Transform, &placed, &toBackBuffer);
    D3DXMatrixMultiply(&m_Transform, &m_Transform, &letterbox);
}

HRESULT CSpriteTexture::OnLostDevice() {
    return m_Sprite && m_Sprite->IsValid() ? m_Sprite->Get()->OnLostDevice() : E_FAIL;
}

HRESULT CSpriteTexture::OnResetDevice() {
    return m_Sprite && m_Sprite->IsValid() ? m_Sprite->Get()->OnResetDevice() : E_FAIL;
}

HRESULT CSpriteTexture::OnUpdate() {
    UpdateTransform();
    return 0;
}

// The target is unused because the device does the drawing. A missing sprite object or texture and
// a failing device call all end in the one handler below, which shows the error text.
void CSpriteTexture::Draw(ILayer* target) {
    (void)target;
    const int alpha = GetAlpha();
    if (!m_Visible || alpha <= 0) return;
    plat::gfx::Sprite* sprite = m_Sprite ? m_Sprite->Get() : nullptr;
    bool begun = false;
    try {
        CTextureLayer* layer = GetTextureLayer();
        CDirect3DTexture* texture = layer ? layer->GetTexture() : nullptr;
        if (!sprite || !texture || !texture->IsValid()) throw tagDirect3DExecException(E_FAIL);
        HRESULT hr = sprite->Begin(D3DXSPRITE_ALPHABLEND);
        if (FAILED(hr)) throw tagDirect3DExecException(hr);
        begun = true;
        hr = sprite->SetTransform(&m_Transform);
        if (FAILED(hr)) throw tagDirect3DExecException(hr);
        // Begin sets the usual alpha blend factors, so the additive one has to be set after it.
        // End restores the state that Begin saved.
        if (m_Additive == 1) {
            CDirect3DDevice holder;
            if (plat::gfx::Device* device = holder.Get()) device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        }
        // White leaves the texture's colours as they are, and the top byte scales its alpha: 128
        // gives 0x80FFFFFF, and 300 is capped to 0xFFFFFFFF.
        const uint32_t colour = (static_cast<uint32_t>(alpha > 255 ? 255 : alpha) << 24) | 0xFFFFFFu;
        hr = sprite->Draw(texture->Get(), &m_SourceRect, nullptr, nullptr, colour);
        if (FAILED(hr)) throw tagDirect3DExecException(hr);
        // Cleared before End, so that a failing End is not called a second time by the handler.
        begun = false;
        hr = sprite->End();
        if (FAILED(hr)) throw tagDirect3DExecException(hr);
    } catch (const tagDirect3DExecException& e) {
        // The blend state must not stay switched for the sprites after this one.
        if (begun) sprite->End();
        App().MessageBox(e.GetText(), 0);
    }
}
