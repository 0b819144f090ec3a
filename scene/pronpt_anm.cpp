/*
 * Copies one frame at a time from a column of a sheet into a small target sprite. Setup must name
 * the sheet, the target and the variant before Start draws and shows the first frame; Update then
 * redraws on every tenth step, and End hides the sprite.
 */
#include "scene/pronpt_anm.h"

#include "core/critical_section.h"
#include "render/sprite_layer.h"

CPronptAnm::CPronptAnm(int variant0X, int variant0Y, int variant1X, int variant1Y)
    : m_OriginX{variant0X, variant1X}, m_OriginY{variant0Y, variant1Y} {}

void CPronptAnm::Setup(CSpriteLayer* source, CSpriteLayer* target, int variant) {
    m_Source = source;
    m_Target = target;
    m_Frame = 0;
    m_Variant = variant;
    m_FrameCount = FrameCountOf(variant);
}

void CPronptAnm::ChangeVariant(int variant) {
    CCriticalSectionLock lock(m_Target ? m_Target->GetLock() : nullptr);
    m_Variant = variant;
    m_Frame = 0;
    m_FrameCount = FrameCountOf(variant);
}

void CPronptAnm::DrawFrame() {
    if (!m_Target) return;
    // A variant other than the two has no column; it reads the sheet's corner.
    int x = 0, y = 0;
    if (m_Variant == 0 || m_Variant == 1) {
        x = m_OriginX[m_Variant];
        y = m_OriginY[m_Variant] + kHeight * m_Frame;
    }
    m_Target->Copy(0, 0, kWidth, kHeight, m_Source, x, y, 1);
}

void CPronptAnm::Start() {
    DrawFrame();
    if (m_Target) m_Target->SetVisible(1);
}

void CPronptAnm::End() {
    if (m_Target) m_Target->SetVisible(0);
}

void CPronptAnm::Update(int step, int) {
    if (step % 10 != 9) return;
    // Drawing comes before the advance, so step 9 repeats the frame Start drew. Variant 1 goes
    // from frame 7 back to 0.
    DrawFrame();
    if (m_FrameCount > 0) m_Frame = (m_Frame + 1) % m_FrameCount;
}
