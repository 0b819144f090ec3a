/*
 * Loads a picture into a document layer it borrows, then drives that layer's opacity by step
 * number. Start picks the peak that Update scales, and End hides the layer.
 */
#include "scene/blinking.h"

#include "core/get_time.h"
#include "render/document_sprites.h"
#include "render/screen_pictures.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"

CBlinking::~CBlinking() = default;

void CBlinking::Create() {
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    CSpriteLayerFile* loader = GetDocumentLayerArchive();
    if (!staging || !loader) return;
    if (!loader->LoadSprite("ev50_04.akb", staging, 2, staging->GetPriority(), nullptr, 0, 0, 0)) return;
    // Set only after the load succeeds; while it is null the other methods do nothing.
    m_Staging = staging;
}

void CBlinking::Start() {
    if (!m_Staging) return;
    static constexpr int kPeaks[3] = {128, 196, 200};
    m_Staging->SetVisible(1);
    m_Staging->SetAlpha(0);
    m_Peak = kPeaks[GetTime() % 3];
}

void CBlinking::Update(int step, int) {
    if (!m_Staging) return;
    // With a peak of 128, step 32 gives 64 and step 135 gives 128 - 126 = 2.
    if (step < 64)
        m_Staging->SetAlpha(step * m_Peak / 64);
    else if (step < 72)
        m_Staging->SetAlpha(m_Peak);
    else if (step <= 135)
        m_Staging->SetAlpha(m_Peak - (step - 72) * m_Peak / 64);
}

void CBlinking::End() {
    if (!m_Staging) return;
    m_Staging->SetVisible(0);
    m_Staging->SetAlpha(0);
}
