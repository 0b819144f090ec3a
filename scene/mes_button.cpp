// The parts the message window and the choice display share, the bar's buttons in their
// states and slides, and the loop of a message.
#include "scene/mes_button.h"

#include <memory>
#include <new>

#include "core/app_task.h"
#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/get_time.h"
#include "core/redraw.h"
#include "frame/input.h"
#include "platform/sync.h"
#include "render/anime_command.h"
#include "render/font_dib.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "scene/area_map.h"
#include "scene/mes_settings.h"
#include "scene/select_keys.h"
#include "script/flag_set.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"

int32_t MesMessageId = 0;
// Set from IsOneMes by SyncReadSkip. Moving on by itself also needs IsMessageRead, so at an unread
// message the flag stays set while the skip pauses.
uint8_t MesReadSkipOn = 0;
int32_t MesHasVoice = 0;
// Shared by all CMesButton objects and not reset when the parts are freed. The slides and the menu
// test for exactly 1.
int32_t MesMenuOpen = 1;

namespace {

constexpr int kButtonWidth = 50, kButtonHeight = 60;
constexpr int kHideButtonSize = 44;
constexpr int kBarLeft = 461, kBarStep = 60, kBarTop = 660, kBarOutTop = 720;
constexpr int kMenuButtonX = 1121;
constexpr int kHideButtonX = 1167, kHideButtonY = 490;
constexpr int kSlideSteps = 12;

// Where the sheet keeps the buttons' cells.
constexpr int kBarCellsX = 690, kBarCellsY = 450;
// The menu button's cells take column 11 of the bar's grid: 690 + 50 × 11 = 1240. Its place on
// screen follows the same way: 461 + 60 × 11 = 1121.
constexpr int kMenuCellsX = 1240;
constexpr int kHideCellsX = 780, kHideCellsY = 690;

// Priorities of the shared sprites.
constexpr int kTooltipPriority = 42, kButtonPriority = 41, kBarPriority = 40;

// Value flags the bar reads.
constexpr size_t kSaveExists = 53, kQuickSaveExists = 57, kNoSceneSkip = 68, kReplayMode = 69;

// The parts one set of which serves every part while any holds them.
struct SharedParts {
    // Number of objects whose m_HoldsParts is set. Going from 0 to 1 builds the parts, going back
    // to 0 frees them.
    int useCount = 0;
    std::unique_ptr<CSpriteLayer> sheet;
    std::unique_ptr<CSpriteLayer> tooltip;
    std::unique_ptr<CSpriteLayer> menuButton;
    std::unique_ptr<CSpriteLayer> hideButton;
    std::unique_ptr<CSpriteLayer> bar[CMesButton::kBarButtonCount];
    std::unique_ptr<CFontDIB> tooltipFont;
    CAreaMap openMap;    // while the menu is open
    CAreaMap closedMap;  // while it is closed or a skip runs
    // Points at one of the two maps above and owns nothing; null while no set is built.
    CAreaMap* activeMap = nullptr;
    std::unique_ptr<CSpriteLayer> sceneSkipMarker;
    // The choice display runs: the bar belongs to the choice, whichever part draws it.
    int choiceRunning = 0;

    // The maps are members, so they are emptied rather than deleted. The sprite getters return
    // null from here until the next first holder builds the set again.
    void Free() {
        sheet.reset();
        for (auto& button : bar) button.reset();
        hideButton.reset();
        tooltipFont.reset();
        menuButton.reset();
        sceneSkipMarker.reset();
        tooltip.reset();
        openMap.SetRecords({});
        closedMap.SetRecords({});
        activeMap = nullptr;
        choiceRunning = 0;
    }
};

SharedParts g_Parts;

bool ForcedSkipOn(CInput* input) { return input && input->Query(CInput::kForcedSkip, 0); }

// A command that shows and moves a sprite over the slide's steps.
ANIME_COMMAND SlideCommand(CSprite& sprite, int toX, int toY, int shown) {
    ANIME_COMMAND command;
    command.Flags = ANIME_SHOW | ANIME_MOVE;
    command.ShowValue = shown;
    command.StepCount = kSlideSteps;
    // Starting from the position at the time of the call lets a button that is only partly in or
    // out go on from there without a jump.
    const plat::Point from = sprite.GetPosition();
    command.MoveFromX = from.x;
    command.MoveFromY = from.y;
    command.MoveToX = toX;
    command.MoveToY = toY;
    return command;
}

}  // namespace

CMesButton::CMesButton() = default;

CMesButton::~CMesButton() { CMesButton::ReleaseParts(); }

CSpriteLayer* CMesButton::GetSheet() { return g_Parts.sheet.get(); }

CSpriteLayer* CMesButton::GetButtonSprite(int id) {
    if (id >= 0 && id < kBarButtonCount) return g_Parts.bar[id].get();
    if (id == kMenuButton) return g_Parts.menuButton.get();
    if (id == kHideButton) return g_Parts.hideButton.get();
    return nullptr;
}

CSpriteLayer* CMesButton::GetTooltipSprite() { return g_Parts.tooltip.get(); }

CAreaMap* CMesButton::GetActiveMap() { return g_Parts.activeMap; }

CSpriteLayer* CMesButton::GetSceneSkipMarker() { return g_Parts.sceneSkipMarker.get(); }

// Takes ownership: the marker set before is deleted, and null only removes it.
void CMesButton::SetSceneSkipMarker(CSpriteLayer* marker) { g_Parts.sceneSkipMarker.reset(marker); }

CFontDIB* CMesButton::GetTooltipFont() { return g_Parts.tooltipFont.get(); }

CAreaMap* CMesButton::GetBarMap(bool menuOpen) { return menuOpen ? &g_Parts.openMap : &g_Parts.closedMap; }

int CMesButton::GetPartsUseCount() { return g_Parts.useCount; }

bool CMesButton::CreateParts() {
    if (m_HoldsParts) return true;
    // Flag and count are set before anything is loaded, so after a failure this object still holds
    // what was made so far and its ReleaseParts frees it.
    m_HoldsParts = true;
    if (g_Parts.useCount++ != 0) return true;
    try {
        g_Parts.sheet.reset(LoadSprite("message_p.akb", nullptr, 0, -1, nullptr, -1, -1));
        g_Parts.tooltip.reset(CreateSprite(0, 0, 512, 128, kTooltipPriority, 2));
        g_Parts.menuButton.reset(CreateSprite(kMenuButtonX, kBarTop, kButtonWidth, kButtonHeight, kButtonPriority, 2));
        g_Parts.hideButton.reset(
            CreateSprite(kHideButtonX, kHideButtonY, kHideButtonSize, kHideButtonSize, kButtonPriority, 2));
        for (int i = 0; i < kBarButtonCount; ++i)
            g_Parts.bar[i].reset(
                CreateSprite(kBarLeft + kBarStep * i, kBarTop, kButtonWidth, kButtonHeight, kBarPriority, 2));
        g_Parts.tooltipFont.reset(new (std::nothrow) CFontDIB);
        // A failed allocation is turned into the exception that the handler below answers with
        // false, as for the other parts.
        if (!g_Parts.tooltipFont) throw CExecException("フォントの作成に失敗しました");
        g_Parts.tooltipFont->Create(GetFontFace());
        if (!g_Parts.tooltipFont->SetSize(16, 16)) return false;
        // A map that cannot be read has been reported; the bar is then without its areas.
        g_Parts.closedMap.Load("mes_c.area");
        g_Parts.openMap.Load("mes_o.area");
        g_Parts.activeMap = &g_Parts.openMap;
        // Must follow both loads, since it shifts the records just read. They come fresh from the
        // files, so the window's offset is applied once.
        MoveWindowAreas(GetMesWndPosSetting());
    } catch (const CExecException&) {
        return false;
    }
    return true;
}

int CMesButton::IsChoiceRunning() { return g_Parts.choiceRunning; }

void CMesButton::SetChoiceRunning(int running) { g_Parts.choiceRunning = running != 0 ? 1 : 0; }

// A second call does nothing, so the destructor may follow an explicit release without lowering
// the count twice.
void CMesButton::ReleaseParts() {
    if (!m_HoldsParts) return;
    m_HoldsParts = false;
    if (--g_Parts.useCount == 0) g_Parts.Free();
}

// The shift is relative to where the areas are now: two calls with 20 move them by 40, so a caller
// changing the setting passes the difference. In each map only the first body record and the first
// hide-button record move.
void CMesButton::MoveWindowAreas(int dy) {
    for (CAreaMap* map : {&g_Parts.openMap, &g_Parts.closedMap}) {
        std::vector<AREA_RECORD> records = map->GetRecords();
        bool body = false, hide = false;
        for (AREA_RECORD& record : records) {
            if ((record.id == kBodyArea && !body) || (record.id == kHideButton && !hide)) {
                (record.id == kBodyArea ? body : hide) = true;
                record.top += dy;
                record.bottom += dy;
            }
        }
        map->SetRecords(std::move(records));
    }
}

// Without a document or flag store, or past the last flag, the answer is 0, the same as an unset
// flag.
int32_t CMesButton::ValueFlag(size_t n) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    return flags && n < flags->valueFlags.size() ? flags->valueFlags[n].value : 0;
}

// The result is the row of the button's cell in the sheet: 3 for a button that cannot be used now,
// 2 for a mode that is on, 0 otherwise. Row 1 is not returned here.
int CMesButton::GetButtonState(int id, int atChoice) {
    const bool skip = ForcedSkipOn(m_Input);
    // Read skip blocks buttons only while the message shown has been read, so they become usable
    // again at the first unread one.
    const bool readSkipping = MesReadSkipOn && IsMessageRead();
    const bool choice = atChoice != 0;
    switch (id) {
        case 0:
        case 2:
            if ((skip && !choice) || ValueFlag(kReplayMode) != 0 || (readSkipping && !choice)) return 3;
            return 0;
        case 1:
        case 3:
            if (skip && !choice) return 3;
            // Button 1 depends on value flag 53, button 3 on 57. Being at a choice lifts the skip
            // tests around this one but not this test.
            if (ValueFlag(id == 1 ? kSaveExists : kQuickSaveExists) == 0) return 3;
            if (ValueFlag(kReplayMode) != 0 || (readSkipping && !choice)) return 3;
            return 0;
        case 4:
            if (skip || (readSkipping && !choice)) return 3;
            return IsVoiceLoop() ? 2 : 0;
        case 5:
            if (skip || choice || ValueFlag(kReplayMode) != 0 || ValueFlag(kNoSceneSkip) != 0 || MesReadSkipOn ||
                !IsMessageRead())
                return 3;
            return 0;
        case 6:
            if (skip && !choice) return 3;
            if (CountBackLogEntries() == 0) return 3;
            if (readSkipping && !choice) return 3;
            return 0;
        case 7:
            if (skip || readSkipping) return 3;
            return IsAutoRead() ? 2 : 0;
        case 8:
            if (skip) return 3;
            return IsOneMes() ? 2 : 0;
        case 9:
            // Forced skip is this button's own mode, so it shows as on where the other buttons
            // show 3.
            if (skip) return 2;
            return readSkipping ? 3 : 0;
        case 10:
            return (skip && !choice) || (readSkipping && !choice) ? 3 : 0;
        case 11:
            return skip || MesReadSkipOn ? 3 : 0;
        default:
            return 0;
    }
}

void CMesButton::DrawButton(int id, int state, int withTooltip) {
    CSpriteLayer* sprite = GetButtonSprite(id);
    CSpriteLayer* sheet = GetSheet();
    // Ids without a button (the window's body) draw nothing but still set the tooltip.
    if (sprite && sheet && state >= 0 && state <= 3) {
        // Button 3 in state 2, for example, is copied from x = 690 + 50 × 3 = 840, y = 450 + 60 ×
        // 2 = 570. A negative id cannot get here, as GetButtonSprite has no sprite for it.
        int x = 0, y = 0, width = kButtonWidth, height = kButtonHeight;
        if (id < kBarButtonCount) {
            x = kBarCellsX + kButtonWidth * id;
            y = kBarCellsY + kButtonHeight * state;
        } else if (id == kMenuButton) {
            x = kMenuCellsX;
            y = kBarCellsY + kButtonHeight * state;
        } else {
            width = height = kHideButtonSize;
            x = kHideCellsX;
            y = kHideCellsY + kHideButtonSize * state;
        }
        // Held for the copy alone; the tooltip and the redraw below run after it is released.
        CCriticalSectionLock drawing(&RenderLock);
        sprite->Copy(0, 0, width, height, sheet, x, y, 1);
    }
    if (withTooltip) {
        ShowTooltip(id, 0);
        RedrawIfReady();
    }
}

void CMesButton::RedrawButtons(int atChoice) {
    for (int id = 0; id < kButtonCount; ++id) DrawButton(id, GetButtonState(id, atChoice), 0);
}

void CMesButton::HideTooltip() {
    if (CSpriteLayer* tooltip = GetTooltipSprite(); tooltip && tooltip->IsVisible()) tooltip->Hide();
}

// With an anime the moves are only queued, and the caller has to play it; without one the buttons
// are placed and shown at once. The cells are redrawn first so that the bar comes in with its
// current states.
void CMesButton::SlideBarIn(CSpriteAnime* anime, int atChoice) {
    RedrawButtons(atChoice);
    if (anime) {
        if (MesMenuOpen == 1) {
            for (int i = 0; i < kBarButtonCount; ++i) {
                CSpriteLayer* button = g_Parts.bar[i].get();
                if (!button) continue;
                button->AddAnimeCommand(SlideCommand(*button, button->GetPosition().x, kBarTop, 1));
                anime->AddSprite(button);
            }
        }
        // CloseMenu leaves the menu button on screen, so when the bar alone returns this button
        // needs no slide.
        if (CSpriteLayer* menu = g_Parts.menuButton.get(); menu && !menu->IsVisible()) {
            menu->AddAnimeCommand(SlideCommand(*menu, menu->GetPosition().x, kBarTop, 1));
            anime->AddSprite(menu);
        }
    } else {
        if (MesMenuOpen == 1) {
            for (int i = 0; i < kBarButtonCount; ++i) {
                if (!g_Parts.bar[i]) continue;
                g_Parts.bar[i]->SetPosition(kBarLeft + kBarStep * i, kBarTop);
                g_Parts.bar[i]->SetVisible(1);
            }
        }
        if (g_Parts.menuButton) {
            g_Parts.menuButton->SetPosition(kMenuButtonX, kBarTop);
            g_Parts.menuButton->SetVisible(1);
        }
    }
    // Keeps a map that is already chosen; OpenMenu and CloseMenu switch it themselves after their
    // slides.
    if (!g_Parts.activeMap) g_Parts.activeMap = MesMenuOpen == 1 ? &g_Parts.openMap : &g_Parts.closedMap;
}

// Queues the slide when there is an anime, or hides and moves the buttons at once when there is
// none. With an anime, but at a choice under forced skip, the buttons stay as they are and only
// the tooltip goes.
void CMesButton::SlideBarOut(CSpriteAnime* anime, int atChoice, int withMenu) {
    const bool animated = anime && !(atChoice == 1 && ForcedSkipOn(m_Input));
    auto out = [&](CSpriteLayer* button) {
        if (!button) return;
        if (animated) {
            button->AddAnimeCommand(SlideCommand(*button, button->GetPosition().x, kBarOutTop, 0));
            anime->AddSprite(button);
        } else if (!anime) {
            button->SetVisible(0);
            button->SetPosition(button->GetPosition().x, kBarOutTop);
        }
    };
    for (auto& button : g_Parts.bar) out(button.get());
    if (withMenu) out(g_Parts.menuButton.get());
    HideTooltip();
}

void CMesButton::OpenMenu(int atChoice) {
    if (MesMenuOpen == 1) return;
    // Has to be set before SlideBarIn, which brings the bar's buttons in only while this is 1.
    MesMenuOpen = 1;
    RedrawButtons(atChoice);
    CSpriteAnime anime;
    SlideBarIn(&anime, atChoice);
    anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
    m_Hovered = -1;
    // Switched only after the slide has been played, so the open bar's areas do not answer before
    // its buttons have moved.
    g_Parts.activeMap = &g_Parts.openMap;
}

void CMesButton::CloseMenu(int atChoice) {
    // Comes before the test, so the tooltip goes away even when the menu is already closed.
    HideTooltip();
    if (MesMenuOpen != 1) return;
    MesMenuOpen = 0;
    CSpriteAnime anime;
    SlideBarOut(&anime, atChoice, 0);
    anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
    g_Parts.activeMap = &g_Parts.closedMap;
}

// To be called after the auto-read setting changes: it takes the new value over into m_AutoReading
// and redraws, since button 7 shows that mode.
void CMesButton::SyncAutoRead(int atChoice) {
    m_AutoReading = IsAutoRead() ? 1 : 0;
    RedrawButtons(atChoice);
}

void CMesButton::SyncReadSkip(int atChoice) {
    // Taken over first, because the states drawn by OpenMenu and RedrawButtons depend on it.
    // OpenMenu returns without drawing when the menu is already open, hence the separate redraw
    // after it.
    MesReadSkipOn = IsOneMes() ? 1 : 0;
    OpenMenu(atChoice);
    RedrawButtons(atChoice);
    RedrawIfReady();
    SetConfigInt(config_keys::kMesWndWndOpen.path, 1);
}

CSpriteLayer* CMesButton::GetTextSourceLayer() {
    return m_Document ? m_Document->FindSpriteLayer(m_Document->GetSystemInt(SV_TEXT_LAYER)) : nullptr;
}

SELECT_RESULT CMesButton::ShowMessage(int32_t mode, int32_t id) {
    // Drops wheel movement left from before this message, which DispatchInput would otherwise take
    // as input to it. m_Input must be set by now; unlike in ForcedSkipOn, null is not checked.
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->SetWheel(0);
    MesMessageId = id;
    m_Mode = mode;
    m_Result = SELECT_RESULT{};
    ClearStateFlag(STATUS_RECORD);
    try {
        Loop();
    } catch (CPelmorDoc::tagDOCUMENT_CODE) {
        // A document code thrown out of the loop still gets its Leave before it travels on;
        // STATUS_RECORD is set again only when the loop ends normally.
        Leave();
        throw;
    }
    SetStateFlag(STATUS_RECORD);
    Leave();
    return m_Result;
}

// At most one input is handled per pass, and the order of the tests is their priority: with Enter
// and the left button both on, only Enter acts. Waiting comes last, so a pass that found input
// does not sleep.
void CMesButton::DispatchInput() {
    CApiMouse* mouse = m_Input->GetMouse();
    if (IsInputOn(KEY_RETURN) || IsInputOn(KEY_NUMPAD_ENTER)) {
        OnEnterKey();
    } else if (IsInputOn(CInput::kLeftButton)) {
        OnLeftClick();
    } else if (IsInputOn(KEY_ESCAPE) || IsInputOn(KEY_NUMPAD0)) {
        OnEscapeKey();
    } else if (IsInputOn(CInput::kRightButton)) {
        OnRightClick();
    } else if (IsInputOn(KEY_DELETE)) {
        OnDeleteKey();
    } else if (m_AutoAdvanceAllowed && IsInputOn(CInput::kForcedSkip)) {
        // -2 is no button's id. Both ways of moving on without the user picking a button, forced
        // skip here and read skip below, set it before Decide.
        m_Hovered = -2;
        Decide();
    } else if (IsInputOn(KEY_BACKSPACE)) {
        OnBackspaceKey();
    } else if (IsInputOn(KEY_SPACE)) {
        OnSpaceKey();
    } else if (IsInputOn(KEY_TAB)) {
        OnTabKey();
    } else if (IsInputOn(KEY_HOME)) {
        OnHomeKey();
    } else if (IsInputOn(KEY_END)) {
        OnEndKey();
    } else if (IsInputOn(KEY_PAGE_UP)) {
        OnPageUpKey();
    } else if (IsInputOn(KEY_PAGE_DOWN)) {
        OnPageDownKey();
    } else if (IsInputOn(KEY_UP)) {
        OnUpKey();
    } else if (IsInputOn(KEY_DOWN)) {
        OnDownKey();
    } else if (IsInputOn(KEY_LEFT)) {
        OnLeftKey();
    } else if (IsInputOn(KEY_RIGHT)) {
        OnRightKey();
    } else if (IsInputOn(CInput::kMiddleButton)) {
        OnMiddleClick();
    } else if (mouse && mouse->GetWheel() != 0) {
        OnWheel(mouse->GetWheel());
    } else if (IsInputOn(CInput::kDragging)) {
        OnDrag();
    } else if (m_AutoAdvanceAllowed && MesReadSkipOn && IsMessageRead()) {
        // Read skip moves on by itself once the deadline has passed; the pass does not
        // sleep until then.
        if (static_cast<int32_t>(GetTime() - m_ReadSkipDeadline) >= 0) {
            // The signed difference tested above holds when a 32-bit clock wraps: with the
            // deadline at 0xFFFFFFF0 and the time at 0x10 it is 32, so the deadline has passed.
            m_Hovered = -2;
            Decide();
        }
    } else if (!TestStateFlag(STATUS_MOVIE_PLAYING)) {
        // While a movie plays the pass returns without waiting, so the loop keeps turning.
        WaitForInputOrNextTick();
    }
}

// Called once per pass, it lets a latch run out by itself. Set with a pass count of 0, the first
// call makes the count 1 and the second brings it back to 0 and clears the mode; set with 3, it
// ends on the third call.
void CMesButton::CountClickLatch() {
    if (!m_ClickLatchMode) return;
    if (m_ClickLatchPasses != 0) {
        if (--m_ClickLatchPasses == 0) m_ClickLatchMode = 0;
    } else {
        m_ClickLatchPasses = 1;
    }
}
