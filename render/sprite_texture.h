// CSpriteTexture: the sprite that owns a texture layer and is drawn by the device with a
// 2D transform: translation, scale about a centre, rotation about a centre in whole
// degrees, an optional additive blend, and the sprite's alpha as the vertex alpha. The
// transform maps the logical screen onto the back buffer (scale and letterbox offset).
#pragma once

#include <memory>

#include "render/d3d_holders.h"
#include "render/sprite_layer.h"
#include "render/texture_layer.h"

class CSpriteTexture : public CSpriteLayer {
public:
    CSpriteTexture();
    ~CSpriteTexture() override;

    using CSpriteLayer::Create;

    // A texture layer of that size with its sprite object; registers unless the
    // priority is -1. Throws CExecException (or tagDirect3DExecException) when the
    // layer cannot be made.
    int Create(int x, int y, int width, int height, int priority) override;
    void Release() override;
    void Draw(ILayer* target) override;
    int GetLayerKind() override { return 2; }
    void SetPosition(int x, int y) override { SetPositionInt(x, y); }
    plat::Point GetPosition() override { return GetPositionInt(); }
    void SetRotation(float degrees) override { m_Rotation = degrees; }
    void SetRotationCenter(float x, float y) override { m_RotationCenterX = x, m_RotationCenterY = y; }
    void SetScaleCenter(float x, float y) override { m_ScaleCenterX = x, m_ScaleCenterY = y; }
    // Adopts a texture layer (owned) at (x, y) and registers unless the priority is -1.
    void AttachLayer(ILayer* layer, int x, int y, int priority) override;
    // Rotation and zoom as animation parts, besides the sprite layer's transitions.
    void StartRotate(const ANIME_COMMAND& command) override;
    void StartZoom(const ANIME_COMMAND& command) override;
    void OnCommandBegin(uint32_t flags, int steps) override;
    void OnStep(uint32_t flags, int step, int steps) override;
    void OnCommandEnd(uint32_t flags) override;

    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    HRESULT OnUpdate() override;

    // The ILayer part: a new texture layer of the size (pixels lost).
    void SetSize(int width, int height) override;

    // Draws another sprite texture's layer (not owned) with a sprite object of its own.
    virtual int CreateShared(CSpriteTexture* other);
    virtual void AttachTexture(CDirect3DTexture* texture);
    virtual void SetTranslationRaw(float x, float y) { SetTranslationF(x, y); }
    virtual void SetPositionInt(int x, int y) { SetTranslationF(static_cast<float>(x), static_cast<float>(y)); }
    // Translation := (x, y); the rectangle moves to the truncated point.
    virtual void SetTranslationF(float x, float y);
    virtual plat::Point GetPositionInt();
    virtual void MoveTo(int x, int y) { CSprite::SetPositionF(static_cast<float>(x), static_cast<float>(y)); }
    virtual void SetScale(float x, float y) { m_ScaleX = x, m_ScaleY = y; }
    virtual void SetScaleCenterInt(int x, int y) { SetScaleCenter(static_cast<float>(x), static_cast<float>(y)); }
    virtual D3DXVECTOR2 GetRotationCenter() { return {m_RotationCenterX, m_RotationCenterY}; }
    virtual void SetRotationCenterInt(int x, int y) { SetRotationCenter(static_cast<float>(x), static_cast<float>(y)); }
    virtual D3DXVECTOR2 GetScale() { return {m_ScaleX, m_ScaleY}; }
    virtual D3DXVECTOR2 GetScaleCenter() { return {m_ScaleCenterX, m_ScaleCenterY}; }
    virtual void ResetTransform();

    // Rebuilds the transform from the members and the application's mapping.
    void UpdateTransform();
    const D3DXMATRIX& GetTransform() const { return m_Transform; }
    float GetRotation() const { return m_Rotation; }
    D3DXVECTOR2 GetTranslation() const { return {m_TranslationX, m_TranslationY}; }
    void SetAdditive(int additive) { m_Additive = additive; }
    int GetAdditive() const { return m_Additive; }
    bool IsShared() const { return m_Shared != 0; }
    CTextureLayer* GetTextureLayer();
    const plat::Rect& GetSourceRect() const { return m_SourceRect; }

    // The full-screen sprite: the logical size at (0, 0), priority 15.
    int CreateFullScreen();

    // Every sprite texture that exists, registered or not, drops the sprite object by
    // which it holds the device (before the device is released for another one), or
    // makes it anew on the device now there.
    static void ReleaseAllDeviceObjects();
    static void RestoreAllDeviceObjects();

protected:
    void DeleteLayer() override;
    // A sprite object for the device; a failure shows later as a drawing failure.
    void MakeSprite();

    std::unique_ptr<CDirect3DSprite> m_Sprite;
    D3DXMATRIX m_Transform;
    float m_TranslationX = 0.0f, m_TranslationY = 0.0f;
    float m_Constant = 5.0f;
    plat::Rect m_SourceRect;
    float m_ScaleCenterX = 0.0f, m_ScaleCenterY = 0.0f;
    float m_ScaleX = 1.0f, m_ScaleY = 1.0f;
    float m_RotationCenterX = 0.0f, m_RotationCenterY = 0.0f;
    float m_Rotation = 0.0f;
    int m_Additive = 0;
    int m_Shared = 0;
    int m_LogicalWidth = 0, m_LogicalHeight = 0;
    // The rotate and zoom parts of the command being played.
    int m_RotateFrom = 0, m_RotateTo = 0;
    float m_ZoomFromX = 1.0f, m_ZoomFromY = 1.0f, m_ZoomToX = 1.0f, m_ZoomToY = 1.0f;
};

// The document's full-screen fade layer.
class CFadeSprite : public CSpriteTexture {
public:
    ~CFadeSprite() override = default;
};
