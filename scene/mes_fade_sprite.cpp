/*
 * Shows text one line at a time over a dimmed screen, driven by sub-codes popped from the value
 * stack. ShowLine copies the line from the text layer, centred, into the document's fade sprite,
 * animates it there and then moves the pixels to the sheet, where lines gather. Sub-code 0 has to
 * come first, since it makes the sheet and the backdrop that the others test for. Pixel work holds
 * the render lock; the fades are played outside it.
 */
#include "scene/mes_fade_sprite.h"

#include "core/config_accessors.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/thread_effect.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

CMesFadeSprite::CMesFadeSprite() {
    const ScreenSize size = GetOriginalSize();
    if (size.width > 0 && size.height > 0) m_Width = size.width, m_Height = size.height;
}

CMesFadeSprite::~CMesFadeSprite() { FreeLayers(); }

void CMesFadeSprite::Execute(CScript* script) {
    (void)script;
    // The object lives as long as the hub: what it reaches is looked up afresh.
    m_Doc = GetDocument();
    m_VM = m_Doc->GetScriptVM();
    const int32_t sub = PopValue().value;
    switch (sub) {
        case 0: CreateLayers(); return;
        case 1: FreeLayers(); return;
        case 2: Clear(); return;
        case 3: {
            // Separate statements keep the order of the pops: frames lies above the unused value
            // and mode below it, and function arguments have no fixed order of evaluation.
            const int32_t frames = PopValue().value;
            PopValue();
            const int32_t mode = PopValue().value;
            ShowLine(frames, mode);
            return;
        }
        case 4: FadeOutSheet(PopValue().value); return;
        case 5: ShowBackdrop(PopValue().value); return;
        case 6: HideBackdrop(PopValue().value); return;
        default: return;
    }
}

void CMesFadeSprite::CreateLayers() {
    FreeLayers();
    m_FadeSprite = GetDocument()->GetFadeSprite();
    // Texture sprites, so that they show over sprite layer 0 whichever kind the script
    // gave that layer.
    m_Sheet = MakeTextureSprite(0, 0, m_Width, m_Height, 4);
    m_Backdrop = MakeTextureSprite(0, 0, m_Width, m_Height, 3);
    CCriticalSectionLock drawing(&RenderLock);
    // The top byte is the alpha: 0x80 is 128 of 255, about half.
    m_Backdrop->FillRect(0, 0, m_Width, m_Height, 0x80000000u, 1);
    m_Sheet->SetVisible(0);
    m_Backdrop->SetVisible(0);
}

// The fade sprite is the document's, so its pointer is just left; the null sheet is what stops
// Clear and ShowLine from using it afterwards.
void CMesFadeSprite::FreeLayers() {
    m_Sheet.reset();
    m_Backdrop.reset();
}

void CMesFadeSprite::Clear() {
    if (!m_Sheet) return;
    CPelmorDoc* doc = GetDocument();
    {
        CCriticalSectionLock drawing(&RenderLock);
        if (m_FadeSprite) m_FadeSprite->FillRect(0, 0, m_FadeSprite->GetWidth(), m_FadeSprite->GetHeight(), 0, 1);
        m_Sheet->FillRect(0, 0, m_Width, m_Height, 0, 1);
        m_Sheet->SetVisible(1);
        if (CSpriteLayer* text = doc->FindSpriteLayer(doc->GetSystemInt(SV_TEXT_LAYER)))
            text->FillRect(0, 0, text->GetWidth(), text->GetHeight(), 0, 1);
    }
    doc->SetSystemInt(SV_AREA_LEFT, 0);
    doc->SetSystemInt(SV_AREA_TOP, 0);
    doc->SetSystemInt(SV_AREA_RIGHT, m_Width);
    doc->SetSystemInt(SV_AREA_BOTTOM, m_Height);
}

// Commands left from an earlier fade are cleared first, or they would be queued ahead of this one.
void CMesFadeSprite::Fade(CSpriteLayer* sprite, int frames, int from, int to) {
    sprite->ClearAnime();
    sprite->AddAnimeCommand(AlphaFadeCommand(frames, 1, static_cast<uint8_t>(from), static_cast<uint8_t>(to)));
    CSpriteAnime anime;
    anime.AddSprite(sprite);
    anime.PlayAndWait();
}

void CMesFadeSprite::ShowLine(int frames, int mode) {
    if (!m_Sheet || !m_FadeSprite) return;
    CPelmorDoc* doc = GetDocument();
    const int32_t penWidth = doc->GetSystemInt(SV_PEN_X);
    // The line starts at x 0, so the pen's x is its width. On a 1280 screen with the pen at 400,
    // left is 440 and right 842, two pixels more than the pen's width.
    m_Line.left = (m_Width - penWidth) / 2;
    m_Line.top = doc->GetSystemInt(SV_PEN_Y);
    m_Line.right = m_Line.left + penWidth + 2;
    m_Line.bottom = m_Line.top + doc->GetSystemInt(SV_LINE_HEIGHT);
    const int lineWidth = m_Line.right - m_Line.left, lineHeight = m_Line.bottom - m_Line.top;
    // The line just written, centred.
    if (CSpriteLayer* text = doc->FindSpriteLayer(doc->GetSystemInt(SV_TEXT_LAYER))) {
        CCriticalSectionLock drawing(&RenderLock);
        m_FadeSprite->Copy(m_Line.left, m_Line.top, lineWidth, lineHeight, text, 0, m_Line.top, 1);
    }
    // Copies just the line's own rectangle, so the earlier lines on the sheet stay.
    auto keepLine = [&] {
        CCriticalSectionLock drawing(&RenderLock);
        m_Sheet->Copy(m_Line.left, m_Line.top, lineWidth, lineHeight, m_FadeSprite, m_Line.left, m_Line.top, 1);
    };
    try {
        switch (mode) {
            case 1: {
                m_Sheet->ClearAnime();
                m_FadeSprite->ClearAnime();
                m_Sheet->AddAnimeCommand(AlphaFadeCommand(frames, 1, 255, 0));
                m_FadeSprite->AddAnimeCommand(AlphaFadeCommand(frames, 1, 0, 255));
                {
                    CSpriteAnime anime;
                    anime.AddSprite(m_Sheet.get());
                    anime.AddSprite(m_FadeSprite);
                    anime.PlayAndWait();
                }
                CCriticalSectionLock drawing(&RenderLock);
                // Here the whole sheet is replaced, so earlier lines go. Its own fade ended at
                // alpha 0, so it must be made opaque again to carry the line once the fade sprite
                // is hidden.
                m_Sheet->Copy(0, 0, m_Width, m_Height, m_FadeSprite, 0, 0, 1);
                m_Sheet->CSprite::SetAlpha(255);
                break;
            }
            case 2:
                m_FadeSprite->FadeIn(-1, frames);
                keepLine();
                break;
            case 3:
                m_FadeSprite->RuleFadeOut(3, frames);
                keepLine();
                break;
            case 4:
                Fade(m_FadeSprite, frames, 0, 255);
                keepLine();
                m_Sheet->CSprite::SetAlpha(255);
                break;
            default: break;
        }
    } catch (...) {
        // An exception from a fade leaves before the line reaches the sheet; the fade sprite is
        // still hidden and emptied, so nothing of the line is left in it.
        CCriticalSectionLock drawing(&RenderLock);
        m_FadeSprite->SetVisible(0);
        m_FadeSprite->FillRect(0, 0, m_FadeSprite->GetWidth(), m_FadeSprite->GetHeight(), 0, 1);
        throw;
    }
    // The sheet now carries the line. With a mode outside 1-4 nothing was copied there, and the
    // line is dropped.
    CCriticalSectionLock drawing(&RenderLock);
    m_FadeSprite->SetVisible(0);
    m_FadeSprite->FillRect(0, 0, m_FadeSprite->GetWidth(), m_FadeSprite->GetHeight(), 0, 1);
}

void CMesFadeSprite::FadeOutAndHide(CSpriteLayer* sprite, int frames) {
    if (!sprite || !sprite->IsVisible()) return;
    try {
        Fade(sprite, frames, 255, 0);
    } catch (...) {
        sprite->SetVisible(0);
        throw;
    }
    sprite->SetVisible(0);
}

// The pixels stay on the sheet after the fade; Clear is what empties it.
void CMesFadeSprite::FadeOutSheet(int frames) { FadeOutAndHide(m_Sheet.get(), frames); }

void CMesFadeSprite::ShowBackdrop(int frames) {
    // A backdrop already shown is left alone, since the fade would start again from alpha 0.
    if (!m_Backdrop || m_Backdrop->IsVisible()) return;
    Fade(m_Backdrop.get(), frames, 0, 255);
}

void CMesFadeSprite::HideBackdrop(int frames) { FadeOutAndHide(m_Backdrop.get(), frames); }
