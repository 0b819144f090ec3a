// The message window's pictures: making and freeing them, its colour, opening, closing,
// hiding and clearing.
#include "scene/mes_wnd.h"

#include <new>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "render/anime_command.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/mes_settings.h"
#include "script/pelmor_doc.h"

namespace {

// Frame at 36 and text at 38 leave 37 between them for the speaker's face.
constexpr int kFramePriority = 36, kTextPriority = 38, kClickWaitPriority = 40;
constexpr int kClickWaitX = 1137, kClickWaitDy = 124;
constexpr int kHideButtonDy = 38;
constexpr int kFadeSteps = 12;
constexpr size_t kReplayMode = 69;

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

// A colour percentage as a byte, as the frame is filled with it.
uint32_t ChannelByte(const IntKey& key) {
    // The cast cuts the fraction off: 50 percent is 127.5 and becomes 127.
    return static_cast<uint32_t>(static_cast<float>(GetPercentSetting(key)) / 100.0f * 255.0f);
}

}  // namespace

CMesWnd::CMesWnd() { m_AutoAdvanceAllowed = 1; }

CMesWnd::~CMesWnd() { CMesWnd::ReleaseParts(); }

// False means a part could not be made. Parts made before the failure stay in their members until
// ReleaseParts or the destructor frees them.
bool CMesWnd::CreateParts() {
    if (!CMesButton::CreateParts()) return false;
    try {
        const int top = GetMesWndPosSetting();
        m_ClickWait.reset(CreateSprite(kClickWaitX, top + kClickWaitDy, CPronptAnm::kWidth, CPronptAnm::kHeight,
                                       kClickWaitPriority, 2));
        m_Frame.reset(CreateSprite(0, top, kWidth, kHeight, kFramePriority, 2));
        m_Text.reset(CreateSprite(0, top, kWidth, kHeight, kTextPriority, 2));
        if (!m_ClickWait || !m_Frame || !m_Text) return false;
        // With nothrow a failed allocation gives null, which the tests below turn into the
        // CExecException that ends in false.
        m_Pronpt.reset(new (std::nothrow) CPronptAnm(1280, 0, 1350, 0));
        m_ClickWaitAnime.reset(new (std::nothrow) CSpriteAnime);
        if (!m_Pronpt || !m_ClickWaitAnime) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
        m_ClickWaitAnime->AddSprite(m_ClickWait.get());
        m_Face.reset(new (std::nothrow) CMesCharManager);
        if (!m_Face) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
        ApplyColor();
    } catch (const CExecException&) {
        return false;
    }
    return true;
}

void CMesWnd::ReleaseParts() {
    // The animation first: once it has left the task list nothing steps the icon.
    m_ClickWaitAnime.reset();
    m_Pronpt.reset();
    m_Frame.reset();
    m_Text.reset();
    m_ClickWait.reset();
    m_Face.reset();
}

int CMesWnd::IsSaveLocked() { return ValueFlag(kReplayMode) != 0 ? 1 : 0; }

// Builds the frame anew each time, so repeated calls do not add up. An Alpha setting of 30 percent
// gives 76, so level is 255 - 76 = 179; 0 percent gives 255 and 100 percent gives 0.
void CMesWnd::ApplyColor() {
    if (!m_Frame) return;
    const uint32_t colour =
        ChannelByte(config_keys::kMesWndRed) << 16 | ChannelByte(config_keys::kMesWndGreen) << 8 | ChannelByte(config_keys::kMesWndBlue);
    // The setting is the window's transparency: the shape's alpha is scaled by its rest.
    const int level =
        255 - static_cast<int>(static_cast<float>(GetPercentSetting(config_keys::kMesWndAlpha)) / 100.0f * 255.0f);
    {
        CCriticalSectionLock drawing(&RenderLock);
        CSpriteLayer* sheet = GetSheet();
        // The order matters: the plain colour, then the window shape's alpha from the sheet's rows
        // 0-224, then the decoration from row 225 on, which the level does not thin.
        m_Frame->FillRect(0, 0, kWidth, kHeight, colour, 1);
        m_Frame->AddAlphaLevel(0, 0, kWidth, kHeight, sheet, 0, 0, level);
        m_Frame->AlphaOver(0, 0, kWidth, kHeight, sheet, 0, kHeight);
    }
    RedrawIfReady();
}

// Needs the sprites of CreateParts. The icon and the hide button keep their x and follow the top:
// at 464 they stand at y 588 and 502.
void CMesWnd::PlaceSprites(int top) {
    m_Frame->SetPosition(0, top);
    m_Text->SetPosition(0, top);
    if (CSpriteLayer* hide = GetButtonSprite(kHideButton)) hide->SetPosition(hide->GetPosition().x, top + kHideButtonDy);
    m_ClickWait->SetPosition(m_ClickWait->GetPosition().x, top + kClickWaitDy);
}

void CMesWnd::OpenWindow(int atOnce) {
    if (SceneSkipOn() || IsOpen() || !m_Frame) return;
    // The top is read again at each opening, so a position changed in the settings takes effect
    // here.
    PlaceSprites(GetMesWndPosSetting());
    CSpriteLayer* hide = GetButtonSprite(kHideButton);
    CSpriteTexture* face = FaceSprite();
    CSpriteAnime anime;
    for (CSpriteLayer* sprite : {m_Frame.get(), m_Text.get(), hide}) {
        if (!sprite) continue;
        if (atOnce) {
            // CloseAnimation leaves the alpha at 0, so making the sprite visible would not be
            // enough.
            sprite->SetAlpha(255);
            sprite->SetVisible(1);
        } else {
            sprite->AddAnimeCommand(AlphaFadeCommand(kFadeSteps, 1, 0, 255));
            anime.AddSprite(sprite);
        }
    }
    if (atOnce && face) {
        // Opaque too: a face that faded out with the window has alpha 0.
        face->SetAlpha(255);
        face->SetVisible(1);
    } else if (m_Face) {
        m_Face->FadeIn(&anime);
    }
    SlideBarIn(atOnce ? nullptr : &anime, IsChoiceRunning());
    if (atOnce)
        RedrawIfReady();
    else
        anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
    // The flag outlasts the closing, which just hides the icon; a message still waiting for its
    // click gets the icon back.
    if (m_ClickWaitRunning) StartClickWait();
    m_Shown = 1;
}

void CMesWnd::CloseAnimation() {
    if (!IsOpen()) return;
    // Completes the reveal before the fade, so no message closes half shown. This also starts the
    // icon, which is why it is hidden after this call and not before.
    ShowAll(1);
    m_ClickWait->Hide();
    CSpriteAnime anime;
    for (CSpriteLayer* sprite : {m_Frame.get(), m_Text.get(), GetButtonSprite(kHideButton)}) {
        if (!sprite) continue;
        sprite->AddAnimeCommand(AlphaFadeCommand(kFadeSteps, 0, 255, 0));
        anime.AddSprite(sprite);
    }
    if (m_Face) m_Face->FadeOut(&anime);
    SlideBarOut(&anime, 0, 1);
    anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
    m_Shown = 0;
    RedrawIfReady();
}

// Hides without a fade and leaves each sprite's alpha as it is. The cast gives the face the same
// pointer type as the others, which the braced list needs.
void CMesWnd::HideNow() {
    for (CSpriteLayer* sprite : {GetButtonSprite(kHideButton), m_Text.get(), m_Frame.get(), static_cast<CSpriteLayer*>(FaceSprite())})
        if (sprite) sprite->SetVisible(0);
    SlideBarOut(nullptr, 0, 1);
    m_Shown = 0;
    RedrawIfReady();
}

// Null has two causes: the manager is not there, or it holds no face at the moment. Callers have
// to test for it.
CSpriteTexture* CMesWnd::FaceSprite() { return m_Face ? m_Face->GetFaceSprite() : nullptr; }

void CMesWnd::ClearText() {
    if (!m_Text) return;
    CCriticalSectionLock drawing(&RenderLock);
    m_Text->FillRect(0, 0, kWidth, m_Text->GetHeight(), 0, 1);
}

// Two surfaces hold the page: ResetTextArea clears the text source but does nothing under a scene
// skip, while ClearText empties the window's own text sprite in either case.
void CMesWnd::StartNewPage() {
    ResetTextArea();
    ClearText();
    m_ClearAtNext = 1;
}

// Unlike HideNow this leaves m_Shown alone, so the same call can bring the sprites back.
void CMesWnd::SetVisible(int visible) {
    if (!IsOpen()) return;
    for (CSpriteLayer* sprite : {GetButtonSprite(kHideButton), m_Text.get(), m_Frame.get(), static_cast<CSpriteLayer*>(FaceSprite())})
        if (sprite) visible ? sprite->Show() : sprite->Hide();
}

// Returns when the window's own ShowMessage does, and copies its result field by field into the
// port's type.
MESSAGE_RESULT CMesWnd::ScriptPort::ShowMessage(int32_t mode, int32_t id) {
    const SELECT_RESULT result = m_Window.ShowMessage(mode, id);
    return MESSAGE_RESULT{result.kind, result.value};
}
