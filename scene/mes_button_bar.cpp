// The bar under the message window as the player uses it: the button under the pointer,
// its tooltip balloon, and what a click on each button does.
#include <algorithm>
#include <string>

#include "core/config_accessors.h"
#include "core/redraw.h"
#include "frame/input.h"
#include "platform/sjis.h"
#include "render/font_dib.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "scene/area_map.h"
#include "scene/mes_button.h"
#include "scene/select_sound.h"
#include "scene/system_hub.h"
#include "script/flag_set.h"
#include "script/game_status.h"
#include "script/history_buffer.h"
#include "script/pelmor_doc.h"

namespace {

// The channel the bar's sounds play on.
constexpr int kSoundChannel = 4;

// The help text of each button (ids 0-12).
const char* const kTooltipTexts[CMesButton::kButtonCount] = {
    "セーブ画面を開きます",
    "ロード画面を開きます",
    "クイックセーブします",
    "クイックロードします",
    "音声をループ再生します",
    "未読文章、選択肢又はシーンの\n始まりまでジャンプします",
    "履歴を表示します",
    "文章の自動再生を開始します",
    "既読文章をスキップします",
    "既読・未読両方スキップします",
    "環境設定を開きます",
    "メニューの開閉をします",
    "メッセージウィンドウを\n非表示にします",
};

// The scratch band of the text source layer that tooltip text is drawn into first.
constexpr int kBandTop = 660, kBandHeight = 60, kBandWidth = 1280;
constexpr int kTooltipWidth = 512, kTooltipClearHeight = 120;
// Advances of the drawn text, and the widths the balloon is measured with.
constexpr int kDrawWide = 18, kDrawNarrow = 9, kLineStep = 18;
constexpr int kMeasureWide = 18, kMeasureNarrow = 15, kFirstLineHeight = 16;

// The balloon's pieces in the parts sheet.
constexpr int kCorner = 30, kTile = 18;
constexpr int kFrameLeft = 690, kFrameMiddle = 720, kFrameRight = 750;
constexpr int kFrameTop = 690, kFrameBottom = 750;
constexpr int kTailX = 720, kTailDownY = 840, kTailUpY = 780, kTailSize = 30;
// How far the balloon's bottom border reaches over the button.
constexpr int kOverlap = 15;

bool ForcedSkipOn(CInput* input) { return input && input->Query(CInput::kForcedSkip, 0); }

// The tooltip text's size for the balloon: the widest line and the height of the lines.
struct TextSize {
    int width = 0, height = kFirstLineHeight;
};
TextSize MeasureTooltip(const std::string& text) {
    TextSize size;
    int line = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            size.width = std::max(size.width, line);
            line = 0;
            size.height += kLineStep;
        } else if (plat::IsSjisLeadByte(c) && i + 1 < text.size()) {
            line += kMeasureWide;
            ++i;
        } else {
            line += kMeasureNarrow;
        }
    }
    size.width = std::max(size.width, line);
    return size;
}

}  // namespace

int CMesButton::TrackHover(int hovered, int atChoice) {
    CAreaMap* map = GetActiveMap();
    if (!atChoice) map = GetBarMap(MesMenuOpen != 0 && !ForcedSkipOn(m_Input));
    const plat::Point pointer = GetGameCursorPos();
    const AREA_RECORD* record = map ? map->HitTest(pointer.x, pointer.y) : nullptr;
    const int id = record ? record->id : -1;
    if (id == hovered) return hovered;
    if (hovered >= 0 && hovered != 100) DrawButton(hovered, GetButtonState(hovered, atChoice), 1);
    if (id != -1) {
        const int state = GetButtonState(id, atChoice);
        DrawButton(id, state == 0 ? 1 : state, 1);
    }
    if (id == -1 || id == kNoTooltipArea) {
        HideTooltip();
        RedrawIfReady();
    }
    return id;
}

void CMesButton::ShowTooltip(int id, int showNow) {
    CSpriteLayer* tooltip = GetTooltipSprite();
    if (!tooltip) return;
    {
        CCriticalSectionLock drawing(&RenderLock);
        if (CSpriteLayer* source = GetTextSourceLayer(); source && source->GetHeight() >= kBandTop + kBandHeight)
            source->SetAlpha(0, kBandTop, kBandWidth, kBandHeight, 0);
        tooltip->ClearRect(0, 0, kTooltipWidth, kTooltipClearHeight);
    }
    CSpriteLayer* menu = GetButtonSprite(kMenuButton);
    CSpriteLayer* hide = GetButtonSprite(kHideButton);
    if (!menu || !menu->IsVisible() || !IsMesHelpEnabled() || id == -1 || id == 100 || id == kBodyArea ||
        (id == kHideButton && (!hide || !hide->IsVisible()))) {
        HideTooltip();
        return;
    }
    const std::string text = id >= 0 && id < kButtonCount ? kTooltipTexts[id] : "";
    DrawTooltipText(text);
    PlaceTooltip(text, id);
    tooltip->SetAlpha(255);
    if (showNow)
        tooltip->Show();
    else
        tooltip->SetVisible(1);
}

void CMesButton::DrawTooltipText(const std::string& text) {
    CFontDIB* font = GetTooltipFont();
    CSpriteLayer* source = GetTextSourceLayer();
    if (!font || !source || source->GetHeight() < kBandTop + kBandHeight) return;
    const uint32_t flags = m_Document ? static_cast<uint32_t>(m_Document->GetSystemInt(SV_TEXT_FLAGS)) : 0;
    CCriticalSectionLock drawing(&RenderLock);
    int x = 0, y = kBandTop;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            x = 0;
            y += kLineStep;
            continue;
        }
        const bool wide = plat::IsSjisLeadByte(c) && i + 1 < text.size();
        font->DrawChar(&text[i], x, y, 0xFFFFFF, 0x000000, source, flags);
        x += wide ? kDrawWide : kDrawNarrow;
        if (wide) ++i;
    }
}

void CMesButton::PlaceTooltip(const std::string& text, int id) {
    CSpriteLayer* tooltip = GetTooltipSprite();
    CSpriteLayer* sheet = GetSheet();
    if (!tooltip || !sheet) return;
    const TextSize size = MeasureTooltip(text);
    const int rows = (size.height - 1) / kLineStep + 1;
    const int bottomY = kCorner + kTile * rows;
    // One row of the balloon: a corner or edge at each end, tiles between them over the
    // text's width.
    auto row = [&](int y, int sheetY, int height) {
        tooltip->Copy(0, y, kCorner, height, sheet, kFrameLeft, sheetY, 1);
        int x = kCorner;
        for (; x - kCorner < size.width; x += kTile) tooltip->Copy(x, y, kTile, height, sheet, kFrameMiddle, sheetY, 1);
        tooltip->Copy(x, y, kCorner, height, sheet, kFrameRight, sheetY, 1);
    };
    const AREA_RECORD* record = GetActiveMap() ? GetActiveMap()->Find(id) : nullptr;
    CCriticalSectionLock drawing(&RenderLock);
    row(0, kFrameTop, kCorner);
    for (int r = 0; r < rows; ++r) row(kCorner + kTile * r, kFrameMiddle, kTile);
    row(bottomY, kFrameBottom, kCorner);
    if (CSpriteLayer* source = GetTextSourceLayer(); source && size.width > 0)
        tooltip->AlphaOver(kCorner, kCorner, size.width, size.height, source, 0, kBandTop);
    if (!record) return;
    int y = record->top - kTile * rows - kCorner - kOverlap;
    int x = 0;
    if (id == kHideButton) {
        x = record->left - size.width;
        if (y < 0) {
            y = record->bottom;
            tooltip->AlphaOver(size.width, 0, kTailSize, kTailSize, sheet, kTailX, kTailUpY);
        } else {
            tooltip->AlphaOver(size.width, bottomY, kTailSize, kTailSize, sheet, kTailX, kTailDownY);
        }
    } else {
        // The tail sits three quarters along the balloon, on the button's centre.
        const int n = size.width + 2 * kCorner;
        x = record->left + (record->right - record->left) / 2 - n / 4 - n / 2;
        tooltip->AlphaOver(n / 2 + n / 4 - kTailSize / 2, bottomY, kTailSize, kTailSize, sheet, kTailX, kTailDownY);
    }
    tooltip->SetPosition(x, y);
}

void CMesButton::OnButton(int32_t& hovered, int atChoice) {
    const int id = hovered;
    if (id < 0) return;
    if (GetButtonState(id, atChoice) == 3) {
        hovered = 100;
        return;
    }
    auto lit = [&] { DrawButton(id, 2, 1); };
    auto normal = [&] { DrawButton(id, 0, 1); };
    // Waits until the decide keys are released (the base's wait, not the part's advance).
    auto release = [&] { ISelect::Decide(); };
    const bool skip = ForcedSkipOn(m_Input);
    switch (id) {
        case 5:
            PlayDecideSound(kSoundChannel);
            lit();
            release();
            StartSceneSkip();
            hovered = -2;
            break;
        case 9:
            PlayDecideSound(kSoundChannel);
            if (!skip) {
                lit();
                release();
                m_Input->SetSkip(1);
                OpenMenu(atChoice);
                RedrawButtons(atChoice);
                hovered = -2;
            } else {
                m_Input->SetSkip(0);
                release();
                normal();
                RedrawButtons(atChoice);
            }
            break;
        case 7:
            if (skip) break;
            PlayDecideSound(kSoundChannel);
            if (!IsAutoRead()) {
                lit();
                SetConfigInt(config_keys::kAutoRead.path, 1);
                m_AutoReading = 1;
            } else {
                normal();
                SetConfigInt(config_keys::kAutoRead.path, 0);
                m_AutoReading = 0;
            }
            hovered = -2;
            break;
        case 8:
            if (skip) break;
            PlayDecideSound(kSoundChannel);
            if (!IsOneMes()) {
                lit();
                SetConfigInt(config_keys::kOneMes.path, 1);
                MesReadSkipOn = 1;
                OpenMenu(atChoice);
                RedrawButtons(atChoice);
                RedrawIfReady();
                hovered = -2;
            } else {
                normal();
                SetConfigInt(config_keys::kOneMes.path, 0);
                MesReadSkipOn = 0;
                RedrawButtons(atChoice);
            }
            break;
        case 4:
            if (skip) break;
            PlayDecideSound(kSoundChannel);
            if (!IsVoiceLoop()) {
                lit();
                release();
                SetConfigInt(config_keys::kVoiceLoop.path, 1);
            } else {
                normal();
                release();
                SetConfigInt(config_keys::kVoiceLoop.path, 0);
                normal();
            }
            break;
        case 6:
            if (skip || CountBackLogEntries() == 0) break;
            PlayDecideSound(kSoundChannel);
            lit();
            release();
            normal();
            break;
        case 0:
        case 1:
        case 10:
            PlayDecideSound(kSoundChannel);
            lit();
            release();
            normal();
            break;
        case 2:
            PlaySelectSound(kSoundChannel, "ses_003.wav");
            lit();
            release();
            normal();
            HideTooltip();
            QuickSave();
            RedrawButtons(atChoice);
            RedrawIfReady();
            break;
        case 3:
            PlaySelectSound(kSoundChannel, "ses_004.wav");
            lit();
            release();
            normal();
            HideTooltip();
            QuickLoad();
            break;
        case kHideButton:
            PlayCancelSound(kSoundChannel);
            lit();
            release();
            normal();
            break;
        case kMenuButton:
            PlayDecideSound(kSoundChannel);
            lit();
            release();
            if (MesMenuOpen != 1) {
                SetConfigInt(config_keys::kMesWndWndOpen.path, 1);
                OpenMenu(atChoice);
            } else {
                CloseMenu(atChoice);
                normal();
                SetConfigInt(config_keys::kMesWndWndOpen.path, 0);
            }
            hovered = kMenuButton;
            release();
            break;
        default:
            break;
    }
}

void CMesButton::QuickSave() {
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
    if (m_GameSystem) {
        m_GameSystem->CaptureScreen();
        // The hub's save page makes it; until the page is part of the hub, the slot model
        // on its own does.
        m_GameSystem->QuickSave(1);
    }
}

void CMesButton::QuickLoad() {
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
    if (m_GameSystem) {
        m_GameSystem->CaptureScreen();
        // A load that lands throws the document code that rebuilds the game from it.
        m_GameSystem->QuickLoad();
    }
}
