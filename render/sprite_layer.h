// CSpriteLayer: a sprite that owns a layer and is composed on the CPU into the primary
// layer. It also is a layer: its ILayer part forwards the pixel access to the owned
// layer, so every raster operation can read or write the sprite.
#pragma once

#include <memory>
#include <vector>

#include "render/dib.h"
#include "render/layer.h"
#include "render/sprite.h"

class CSpriteLayer : public CSprite, public ILayer {
public:
    // Layer kind 0 CDIB, 1 CDIBDC.
    explicit CSpriteLayer(int layerKind = 0) : m_LayerKind(layerKind) {}
    ~CSpriteLayer() override;

    using CSprite::Create;
    using CSprite::SetAlpha;
    using ILayer::Create;
    using ILayer::SetAlpha;

    // A transparent layer of the sprite's kind at width × height, then the old layer
    // goes; registers unless the priority is -1. Returns 1.
    int Create(int x, int y, int width, int height, int priority) override;
    // Unregisters; frees the layer, the cross-fade copy and the recording command.
    void Release() override;
    // Blends the part of the rectangle inside the target at the sprite's alpha.
    void Draw(ILayer* target) override;
    int GetLayerKind() override { return m_Layer ? m_Layer->GetKind() : m_LayerKind; }

    // A CDIB copy of the owned layer (the rectangle's size), kept while a cross-fade
    // runs.
    virtual void BackupForCrossFade();
    // Adopts a layer (owned) at (x, y) with the priority, without registering.
    virtual void AttachLayer(ILayer* layer, int x, int y, int priority);
    // Starts a new empty command for a script to fill (the list is cleared).
    virtual ANIME_COMMAND* BeginRecord();
    // Appends a copy of the recorded command to the list.
    virtual void CommitRecord();
    virtual ANIME_COMMAND* GetRecord() { return m_Record.get(); }
    virtual ILayer* GetLayer() { return m_Layer; }

    // The ILayer part: pixels are the owned layer's.
    void Create(int width, int height) override;
    void Destroy() override { Release(); }
    int GetKind() override { return m_Layer ? m_Layer->GetKind() : m_LayerKind; }
    int GetPixelOffset(int x, int y) override { return m_Layer ? m_Layer->GetPixelOffset(x, y) : 0; }
    int GetPitch() override { return m_Layer ? m_Layer->GetPitch() : 0; }
    uint8_t* GetBits() override { return m_Layer ? m_Layer->GetBits() : nullptr; }
    const BITMAPINFOHEADER& GetInfoHeader() override { return m_Layer ? m_Layer->GetInfoHeader() : m_InfoHeader; }
    int GetWidth() override { return m_Layer ? m_Layer->GetWidth() : 0; }
    int GetHeight() override { return m_Layer ? m_Layer->GetHeight() : 0; }
    int GetStride() override { return m_Layer ? m_Layer->GetStride() : 0; }
    int Lock() override { return m_Layer ? m_Layer->Lock() : 0; }
    int Unlock() override { return m_Layer ? m_Layer->Unlock() : 0; }
    // Only remembers the size (a sprite texture makes its texture anew).
    void SetSize(int width, int height) override { ILayer::SetSize(width, height); }

protected:
    // Deletes the owned layer (unless it belongs to someone else).
    virtual void DeleteLayer();
    // The manager's registration, as the priority says.
    void RegisterUnlessUnlisted();

    ILayer* m_Layer = nullptr;
    std::unique_ptr<CDIB> m_CrossFadeCopy;
    std::vector<uint8_t> m_AlphaBackup;
    std::unique_ptr<ANIME_COMMAND> m_Record;
    int m_LayerKind = 0;
};
