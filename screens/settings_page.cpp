/*
 * Carries a settings page from making its sprites to leaving, while the derived page supplies the
 * drawing, the help texts and the key navigation through DrawArea, HelpFor and MoveByKey. Run
 * makes the parts, loads the snapshot and hands over to the base run, during which Update turns
 * pointer movement into repaints. DecideBarTab and Cancel store the snapshot on the way out, and
 * EndLeave loads it again after hiding the layers. Copies into sprites are made between LockRender
 * and UnlockRender, with the redraw after the unlock.
 */
#include "screens/settings_page.h"

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/win_app.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "render/anime_command.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/select_keys.h"
#include "script/pelmor_doc.h"

namespace {

constexpr int kSteps = 12;
// The sound-effect channel of the pages' sounds.
constexpr int kSoundChannel = 4;
// Also the y at which the hidden defaults button waits, one row below the last visible row, 719.
constexpr int kScreenHeight = 720;
// The spare tab sprite that carries the page's defaults button, and its place.
constexpr int kDefaultsTab = SYSTEM_TAB_DEFAULTS;
constexpr int kDefaultsX = 1011;
// The help line on the front layer, and the help buffer it is drawn in.
constexpr int kHelpX = 432, kHelpY = 695, kHelpWidth = 432, kHelpHeight = 18;
constexpr int kHelpBufferWidth = 522, kHelpBufferHeight = 24, kHelpSize = 16;

ANIME_COMMAND Slide(int fromY, int toY, int show) { return SystemMoveCommand(kDefaultsX, fromY, kDefaultsX, toY, show); }

// `extra` may be null; the custom flag is set only together with its pointer, so a plain fade
// carries no flag without an animation behind it.
ANIME_COMMAND LayerFade(int show, uint8_t from, uint8_t to, IUserAnime* extra) {
    ANIME_COMMAND command = AlphaFadeCommand(kSteps, show, from, to);
    if (extra) {
        command.Flags |= ANIME_CUSTOM;
        command.UserAnime = extra;
    }
    return command;
}

}  // namespace

CSettingsPage::~CSettingsPage() { ReleaseParts(); }

// A slider at pixel 126 of 253 holds 0.498 and is shown as 49.
int CSettingsPage::Percent(float value) { return static_cast<int>(value * 100.0f); }

SELECT_RESULT CSettingsPage::Run() {
    // A failed attempt leaves m_PartsMade false, so the next opening tries again; after a success
    // this step is skipped until ReleaseParts clears the flag.
    if (!m_PartsMade && !CreateParts()) {
        App().MessageBox(m_Pictures.failure, MB_OK);
        m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
        return m_Result;
    }
    Load();
    return ISystemParts::Run();
}

int CSettingsPage::CreateParts() {
    if (!AddRefParts()) return 0;
    // The cover stands for all three sprites: a failure on the way releases them together, so a
    // cover that exists means the other two were made with it.
    if (!m_Cover) {
        try {
            RECT rect{};
            m_Sheet.reset(LoadSprite(m_Pictures.sheet, nullptr, 0, -1, &rect, 0, 0));
            m_Cover.reset(LoadSprite(m_Pictures.cover, nullptr, 0, -1, &rect, 0, 0));
            m_HelpBuffer.reset(CreateSprite(0, 0, kHelpBufferWidth, kHelpBufferHeight, -1, 0));
        } catch (const CExecException&) {
            ReleaseParts();
            return 0;
        }
    }
    // Catches a loader that answered null instead of throwing.
    if (!PartsReady()) {
        ReleaseParts();
        return 0;
    }
    m_PartsMade = true;
    return 1;
}

void CSettingsPage::ReleaseParts() {
    ISystemParts::ReleaseParts();
    m_Sheet.reset();
    m_Cover.reset();
    m_HelpBuffer.reset();
    m_PartsMade = false;
}

void CSettingsPage::ShowHelp(const std::string& text) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_HelpBuffer) return;
    LockRender();
    // Wipes the old text first; with an empty text the wiped buffer is what gets copied, and that
    // clears the line on screen.
    m_HelpBuffer->SetAlpha(0, 0, kHelpWidth, kHelpHeight, 0);
    UnlockRender();
    if (!text.empty())
        DrawHelpText(text, m_HelpBuffer.get(), 0xFFFFFFFF, kHelpSize, 0, 0, kHelpWidth,
                     kHelpBufferHeight);
    LockRender();
    front->Copy(kHelpX, kHelpY, kHelpWidth, kHelpHeight, m_HelpBuffer.get(), 0, 0, 1);
    UnlockRender();
    RedrawIfReady();
}

void CSettingsPage::DrawDefaultsButton(int state) {
    CSpriteLayer* button = GetTabSprite(kDefaultsTab);
    if (!button || !m_Sheet) return;
    LockRender();
    button->Copy(0, 0, TAB_WIDTH, TAB_HEIGHT, m_Sheet.get(), m_TabOriginX + TAB_WIDTH * kDefaultsTab,
                 m_TabOriginY + TAB_HEIGHT * state, 1);
    UnlockRender();
}

void CSettingsPage::PlaceDefaultsButton() {
    // A hidden button is put at y 720 so that PlayOpen, which tests the same visibility, can slide
    // it up from there.
    if (CSpriteLayer* button = GetTabSprite(kDefaultsTab))
        button->SetPosition(kDefaultsX, button->IsVisible() ? TAB_Y : kScreenHeight);
}

void CSettingsPage::DrawTabArea(int area, int state) {
    if ((area >> 8) != TAB_GROUP) return;
    if ((area & 0xFF) == kDefaultsTab)
        DrawDefaultsButton(state);
    else
        ShowTab(area, state);
}

int CSettingsPage::DecideBarTab(int tab) {
    // A tab that does not end the run leaves here with nothing stored.
    if (!DecideTab(tab)) return 0;
    DrawTabArea(AreaId(TAB_GROUP, tab), TAB_SHOWN);
    RedrawIfReady();
    Store();
    if (tab == SYSTEM_TAB_BACK) StoreTopPage();
    return 1;
}

void CSettingsPage::StoreTopPage() { SetConfigInt("/Config/TopPage", m_PageId); }

void CSettingsPage::MoveTo(int area, int key, const plat::Point* point) {
    if (m_AreaMap.Find(area)) {
        if (point) {
            if (CInput* input = m_Input; input && input->GetMouse()) {
                const plat::Point client = GameToClient(point->x, point->y);
                input->GetMouse()->SetPos(client.x, client.y);
            }
        } else {
            m_AreaMap.MoveCursorTo(area);
        }
    }
    // The hover is redrawn for the new place before the wait begins, and the wait keeps one held
    // key from running on to further areas.
    Update();
    WaitRelease(key);
}

void CSettingsPage::PlayOpen(IUserAnime* backLayerAnime) {
    CSpriteAnime anime;
    AnimateSprite(anime, GetFrontLayer(), LayerFade(1, 0, 255, nullptr));
    AnimateSprite(anime, GetBackLayer(), LayerFade(1, 0, 255, backLayerAnime));
    CSpriteLayer* button = GetTabSprite(kDefaultsTab);
    if (button && !button->IsVisible()) AnimateSprite(anime, button, Slide(kScreenHeight, TAB_Y, 1));
    FadeInParts(anime);
    anime.PlayAndWait();
}

void CSettingsPage::PlayClose(IUserAnime* backLayerAnime) {
    CSpriteAnime anime;
    AnimateSprite(anime, GetFrontLayer(), LayerFade(0, 255, 0, nullptr));
    AnimateSprite(anime, GetBackLayer(), LayerFade(0, 255, 0, backLayerAnime));
    CSpriteLayer* button = GetTabSprite(kDefaultsTab);
    // A hand-over of 1 leaves the button standing; the next BeginEntry then finds it visible and
    // keeps it at the bar.
    if (button && m_HandOver != 1) AnimateSprite(anime, button, Slide(TAB_Y, kScreenHeight, 0));
    FadeOutParts(anime);
    anime.PlayAndWait();
}

void CSettingsPage::BeginEntry(int page) {
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) {
        mouse->SetCursorId(-1);
        mouse->ShowCursor(1);
    }
    m_Hovered = -1;
    m_Running = 1;
    m_PageId = page;
    m_HandOver = 0;
    PlaceDefaultsButton();
}

void CSettingsPage::EndLeave() {
    if (CSpriteLayer* back = GetBackLayer()) back->SetVisible(0);
    if (CSpriteLayer* front = GetFrontLayer()) front->SetVisible(0);
    CloseAnimation();
    RedrawIfReady();
    Load();
}

void CSettingsPage::Update() {
    const int hit = HitTest();
    if (hit == m_Hovered) return;
    // Both DrawArea calls and HelpFor may get -1 here, so a page's versions must accept it.
    DrawArea(m_Hovered, 0);
    m_Hovered = hit;
    DrawArea(hit, 1);
    HelpFor(hit);
}

void CSettingsPage::PressDefaults() {
    PlayDecideSound(kSoundChannel);
    DrawDefaultsButton(2);
    RedrawIfReady();
    // Qualified, so that a page's own Decide, which calls this method, is not entered again.
    ISelect::Decide();
}

void CSettingsPage::Cancel() {
    PlayCancelSound(kSoundChannel);
    Store();
    StoreTopPage();
    m_Result = SELECT_RESULT{0, SYSTEM_PAGE_LEAVE, ""};
    m_Running = 0;
    m_HandOver = 0;
    ISelect::Cancel();
}

void CSettingsPage::OnUpKey() { MoveByKey(KEY_UP); }
void CSettingsPage::OnDownKey() { MoveByKey(KEY_DOWN); }
void CSettingsPage::OnLeftKey() { MoveByKey(KEY_LEFT); }
void CSettingsPage::OnRightKey() { MoveByKey(KEY_RIGHT); }
