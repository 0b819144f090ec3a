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
    // Reads rule mask m ("%02u.bin") from the data archive unless it is the one loaded.
    virtual void LoadRule(int rule);
    // One step of a rule transition.
    virtual void ApplyRule();

    // The transition parts of animation commands: cross-fade, scroll, rule.
    void StartScroll(const ANIME_COMMAND& command) override;
    void StartRuleFade(const ANIME_COMMAND& command) override;
    void StartCrossFade(const ANIME_COMMAND& command) override;
    void ReverseAnime(uint32_t flags) override;
    void OnCommandBegin(uint32_t flags, int steps) override;
    void OnStep(uint32_t flags, int step, int steps) override;
    void OnCommandEnd(uint32_t flags) override;

    // Stand-alone transitions, played to their end before they return.
    // Visible sprites only: from alpha 255 to 0 over `frames` steps, then hidden.
    void FadeOut(int frames);
    // Hidden sprites only: optionally filled with an opaque colour (-1: not), then from
    // alpha 0 to 255; left visible.
    void FadeIn(int colour, int frames);
    // The same through rule mask `rule` with a soft edge.
    void RuleFadeOut(int rule, int frames);
    void RuleFadeIn(int colour, int rule, int frames);
    // Plays a command on this sprite alone and waits for its end, as the fades above do
    // (the list is emptied first). The screen pictures' fades play through it too.
    void PlayAlone(const ANIME_COMMAND& command);

    int GetLoadedRule() const { return m_RuleLoaded; }
    const std::vector<uint8_t>& GetRuleBytes() const { return m_Rule; }

    // The ILayer part: pixels are the owned layer's.
    void Create(int width, int height) override;
    void Destroy() override { Release(); }
    int GetKind() override { return m_Layer ? m_Layer->GetKind() : m_LayerKind; }
    int GetPixelOffset(int x, int y) override { return m_Layer ? m_Layer->GetPixelOffset(x, y) : 0; }
    int GetPitch() override { return m_Layer ? m_Layer->GetPitch() : 0; }
    uint8_t* GetBits() override { return m_Layer ? m_Layer->GetBits() : nullptr; }
    plat::DeviceContext* GetDC() override { return m_Layer ? m_Layer->GetDC() : nullptr; }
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

    void CrossFadeStep(int step, int steps);
    void ScrollStep();
    void BeginRule(int steps);
    void EndRule();
    // The part of the rectangle whose alpha a rule transition saves and restores.
    int AlphaBackupWidth();
    int AlphaBackupHeight();

    ILayer* m_Layer = nullptr;
    std::unique_ptr<CDIB> m_CrossFadeCopy;
    std::vector<uint8_t> m_AlphaBackup;
    int m_AlphaBackupWidth = 0, m_AlphaBackupHeight = 0;
    std::unique_ptr<ANIME_COMMAND> m_Record;
    int m_LayerKind = 0;

    // Rule transition.
    int m_RuleLoaded = -1;
    std::vector<uint8_t> m_Rule;
    int m_RuleIn = 0;
    int m_HardEdge = 0;
    float m_BandPosition = 0.0f;
    uint16_t m_BandStep = 0;
    uint16_t m_BandWidth = 0;
    float m_BandStepF = 0.0f;
    // Cross-fade.
    CSprite* m_CrossFadeSource = nullptr;
    uint8_t m_CrossFadeFrom = 0, m_CrossFadeTo = 0;
    plat::Rect m_CrossFadeRect;
    // Scroll.
    CSprite* m_ScrollSprite = nullptr;
    int m_ScrollStep = 0;
};
