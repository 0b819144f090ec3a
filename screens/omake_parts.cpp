/*
 * Supplies the steps the extras screens have in common, from judging tabs and drawing percentages
 * to running and leaving a screen. RunExtrasModal drives a part's loop and then its Leave. Inside
 * the loop, DecideBack, DecideTab and CancelToBack end the run by clearing m_Running and filling
 * m_Result, which RunExtrasModal hands back. CurrentExtrasMode is shared by the whole program and
 * must name the running screen before IsTabAvailable is asked.
 */
#include "screens/omake_parts.h"

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "render/layer.h"
#include "render/sprite.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "script/cg_registry.h"
#include "script/pelmor_doc.h"

int32_t CurrentExtrasMode = -1;
int IOmakeParts::s_UseCount = 0;

namespace {

// The percent number's cells on the parts sheet and its place on the screen.
constexpr int kPercentDigitX = 474, kPercentCellWidth = 72, kPercentCellHeight = 77;
constexpr int kPercentSignX = 1194;
constexpr int kPercentSignLeft = 1019, kPercentLastDigitLeft = 961, kPercentDigitStep = 55, kPercentTop = 98;

}  // namespace

int IOmakeParts::AddRefParts() {
    ++s_UseCount;
    return 1;
}

void IOmakeParts::ReleaseParts() {
    if (s_UseCount > 0) --s_UseCount;
}

bool IOmakeParts::IsTabAvailable(int tab) {
    if (tab < 0 || tab > 2) return true;
    return tab != CurrentExtrasMode && GetByteFlag(kGalleryTabFlag + tab) != 0;
}

int IOmakeParts::GetCGPercent() { return CGPercent(m_Document ? m_Document->GetFlagStore() : nullptr); }

int IOmakeParts::GetScenePercent() {
    int seen = 0;
    for (int i = 0; i < kSceneCount; ++i)
        if (GetByteFlag(kFirstSceneFlag + i) != 0) ++seen;
    if (seen == 0) return 0;
    const int percent = static_cast<int>(static_cast<float>(seen) / static_cast<float>(kSceneCount) * 100.0f);
    // With ten scenes a single one already gives 10; the floor of 1 matters only if kSceneCount
    // grows past 100.
    return percent < 1 ? 1 : percent;
}

void IOmakeParts::DrawPercent(ILayer* sheet, int n) {
    CSpriteLayer* screen = FindSpriteLayer(0);
    if (!sheet || !screen || n < 0) return;
    LockRender();
    screen->AlphaBlend(kPercentSignLeft, kPercentTop, kPercentCellWidth, kPercentCellHeight, sheet, kPercentSignX, 0);
    int x = kPercentLastDigitLeft;
    // Draws from the last digit leftwards: 100 puts its digits at x = 961, 906 and 851. Testing at
    // the end lets 0 still draw one digit.
    do {
        const int digit = n % 10;
        screen->AlphaBlend(x, kPercentTop, kPercentCellWidth, kPercentCellHeight, sheet,
                           kPercentDigitX + kPercentCellWidth * digit, 0);
        x -= kPercentDigitStep;
        n /= 10;
    } while (n != 0);
    UnlockRender();
}

SELECT_RESULT RunExtrasModal(ISelect& part) {
    try {
        part.Loop();
    } catch (CPelmorDoc::tagDOCUMENT_CODE) {
        part.Leave();
        throw;
    }
    // The result is read after Leave, so an override of Leave must not change m_Result.
    part.Leave();
    return part.GetResult();
}

void IOmakeParts::CancelToBack() {
    PlayCancelSound(4);
    m_Running = 0;
    m_Result.kind = 0;
    m_Result.value = -1;
    ISelect::Cancel();
    ResetWheel();
}

void IOmakeParts::MoveTo(int id, int key) {
    if (id != -1) m_AreaMap.MoveCursorTo(id);
    // Updating before the wait shows the new hover while the key is still held.
    Update();
    WaitRelease(key);
}

void IOmakeParts::ResetWheel() {
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) mouse->SetWheel(0);
}

namespace {
constexpr int kCurtainFrames = 12;
bool SceneSkipping() { return GetConfigInt(config_keys::kSceneSkip) == 1; }
}  // namespace

void IOmakeParts::LiftCurtain(CSpriteLayer* screen) {
    // Shown before the fade starts, so the screen is already there as the curtain lifts.
    if (screen) screen->SetVisible(1);
    CFadeSprite* fade = m_Document ? m_Document->GetFadeSprite() : nullptr;
    if (!SceneSkipping() && fade && fade->IsVisible()) {
        fade->FadeOut(kCurtainFrames);
        return;
    }
    // Without the curtain to lift, the screen must still reach the frame.
    RedrawIfRendererReady();
}

void IOmakeParts::LowerCurtain() {
    if (SceneSkipping()) return;
    if (CFadeSprite* fade = m_Document ? m_Document->GetFadeSprite() : nullptr) fade->FadeIn(0, kCurtainFrames);
}

void IOmakeParts::DecideBack(int id) {
    Press(id);
    m_Running = 0;
    m_Result = {0, -1, {}};
}

void IOmakeParts::DecideTab(int id, int tab, size_t pageVariable, size_t tabVariable) {
    // The wait comes before the test, so a refused tab uses up its key press too.
    ISelect::Decide();
    if (!IsTabAvailable(tab)) return;
    Press(id);
    m_Running = 0;
    m_Result = {0, 256 + tab, {}};
    if (m_Document) {
        m_Document->SetSystemInt(pageVariable, 0);
        m_Document->SetSystemInt(tabVariable, tab);
    }
}
