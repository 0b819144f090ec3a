/*
 * Runs the settings page on which the player adjusts message display, window colour, effect speed,
 * confirmation dialogs and the right button. Each control has an area id, group × 256 + index, and
 * that id ties together drawing (DrawArea), help (HelpFor), clicks (Decide), drags (OnDrag) and
 * arrow keys (NextArea). Input changes the page's own CONFIG_STATE fields in place, and the draw
 * methods then read those fields again, so a value has to be stored before its control is redrawn.
 * Switches and plates go to the back layer; knobs, effect marks and the sample text go to the
 * front layer. While the page is open the shared background has a transparent hole where the
 * window colour sample shows, and it must be filled again on leaving.
 */
#include "screens/config_page.h"

#include <algorithm>

#include "core/get_time.h"
#include "core/redraw.h"
#include "frame/input.h"
#include "platform/sjis.h"
#include "platform/sync.h"
#include "render/font_dib.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/select_keys.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"

namespace {

// Area groups.
enum : int {
    // Groups 0 to 8 are the switch rows, so the other controls start at 9 and kRows has to stay
    // equal to this value.
    GROUP_COLOUR = 9,
    GROUP_EFFECT = 10,
    GROUP_DIALOG = 11,
    GROUP_RIGHT = 12,
};
constexpr int kRows = 9;

// Switch rows.
constexpr int kSwitchX = 516, kSwitchTop = 141, kRowStep = 33, kSwitchWidth = 38, kSwitchHeight = 30;
// Text sliders: track, knob and the value's range.
constexpr int kTrackX = 303, kTrackTop = 143, kTrackWidth = 194, kTrackHeight = 26;
// DrawRightOption also takes its source column from kTrackSourceX, so moving the track picture on
// the sheet would shift the right-button pictures as well.
constexpr int kTrackSourceX = 95, kTrackSourceY = 304;
constexpr int kKnobTop = 142, kKnobWidth = 19, kKnobHeight = 28, kKnobSourceX = 76;
// The range plus the knob's width is the track's width, 175 + 19 = 194, so a knob at full value
// ends exactly at the track's right edge.
constexpr int kTextRange = 175, kTextOrigin = 304;
// Colour sliders.
constexpr int kColourX = 220, kColourTop = 539, kColourStep = 30, kColourRowWidth = 246, kColourRange = 227;
// Effect-speed options.
constexpr int kEffectX = 961, kEffectStep = 95, kEffectY = 184, kEffectSize = 24;
// The selected picture lies two cells below the unselected one, 90 + 2 × 24 = 138, and
// DrawEffectOption relies on that spacing for its states.
constexpr int kEffectUnselectedY = 90, kEffectSelectedY = 138;
// Confirmation switches and right-button options, two columns.
constexpr int kDialogX = 927, kDialogTop = 258, kColumnStep = 250, kLineStep = 40;
constexpr int kRightX = 720, kRightTop = 519, kRightWidth = 246, kRightHeight = 38;
// The sample text: where it is drawn on the sheet and shown on the front layer.
constexpr int kSampleSourceX = 835, kSampleSourceY = 236, kSampleCell = 30;
// The width holds nine cells of kSampleCell, 9 × 30 = 270.
constexpr int kTextX = 80, kTextY = 472, kTextWidth = 270, kTextHeight = 32;
constexpr int kSampleMaxBytes = 30;
constexpr const char* kSampleText = "メッセージサンプル";

// Gives both the value of a switch row and, through cell, the place to change it. The order of the
// table is the order of the rows on screen and of the help texts in HelpText, so all three must
// change together. The row is not checked and must be 0 to 8.
int32_t SwitchCell(CONFIG_STATE& s, int row, int32_t*& cell) {
    int32_t* cells[kRows] = {&s.ShowSpeedEnable, &s.KutoutenWait, &s.OneMes,   &s.AutoRead,    &s.AutoContinue,
                             &s.SkipContinue,    &s.AutoSave,     &s.MesHelp, &s.MesWndIsMove};
    cell = cells[row];
    return *cell;
}

// Only rows 0, 2 and 3 have a slider, at index 1 beside the switch at index 0: areas 1, 513 and
// 769.
bool IsTextSlider(int area) {
    const int group = area >> 8;
    return area >= 0 && (area & 0xFF) == 1 && (group == 0 || group == 2 || group == 3);
}

// Returns null where there is nothing to say, as for tab 6. The group must not be negative,
// because it indexes the tables directly; HelpFor filters that out.
const char* HelpText(int group, int index) {
    static const char* const kGroups[] = {
        "メッセージ表示「一文字ずつ表示／一括又表示」設定",
        "句読点でのメッセージ表示ウェイトの「ON/OFF」設定",
        "既読スキップ「ON/OFF」設定",
        "文章自動再生「ON/OFF」設定",
        "選択肢後に文章の自動再生継続「ON/OFF」設定",
        "選択肢後にスキップ継続「ON/OFF」設定",
        "選択肢でオートセーブ「ON/OFF」設定",
        "メッセージウィンドウ吹き出しヘルプ表示「ON/OFF」設定",
        "メッセージウィンドウ移動「ON/OFF」設定",
        "メッセージウィンドウの「色／透明度」設定",
        "画面演出効果の速度を設定します",
        "各種確認ダイアログの「表示/非表示」設定",
        "メッセージ表示中に右クリックした時の動作設定",
    };
    static const char* const kSliders[] = {"メッセージ表示速度", nullptr, "既読スキップ速度設定",
                                           "文章自動再生速度設定"};
    static const char* const kTabs[] = {"環境設定を開きます",   "サウンド設定を開きます", "履歴画面を開きます",
                                        "セーブ画面を開きます", "ロード画面を開きます",   "初期状態に戻す",
                                        nullptr,                "環境設定画面から抜けます", "タイトル画面に戻ります",
                                        "ゲームを終了します"};
    if (group == ISystemParts::TAB_GROUP) return index < 10 ? kTabs[index] : nullptr;
    // Must come before the general lookup, or a slider would get the text of its row's switch.
    if (group <= 3 && index == 1) return kSliders[group];
    return group <= GROUP_RIGHT ? kGroups[group] : nullptr;
}

}  // namespace

// Does nothing when there is no background. It takes no render lock itself.
void CConfigAnm::SetHoleAlpha(int alpha) {
    if (CSpriteLayer* background = ISystemParts::GetBackground())
        background->SetAlpha(CConfig::kSampleX, CConfig::kSampleY, CConfig::kSampleWidth, CConfig::kSampleHeight,
                             alpha);
}

// Opening fades the rectangle from 255 down to 0 and closing runs the other way: at step 5 of 10,
// opening sets 255 - 127 = 128 and closing 127. A step count below 1 is raised to 1 to avoid
// dividing by zero.
void CConfigAnm::Update(int step, int steps) {
    const int n = steps < 1 ? 1 : steps;
    SetHoleAlpha(m_Mode == OPENING ? 255 - 255 * step / n : 255 * step / n);
}

// Sets the exact final alpha, whichever step was played last.
void CConfigAnm::End() { SetHoleAlpha(m_Mode == OPENING ? 0 : 255); }

CConfig::CConfig() : CSettingsPage({"config_p.akb", "config_cover.akb", "環境設定オブジェクトの作成に失敗しました。"}) {
    m_PageId = SYSTEM_PAGE_CONFIG;
}

CConfig::~CConfig() = default;

// Pointer positions left of 304 give 0 and those right of 479 give 1, so a drag that runs off the
// track stays within 0 to 1.
float CConfig::TextSliderValue(int x) {
    return static_cast<float>(std::clamp(x - kTextOrigin, 0, kTextRange)) / kTextRange;
}

float CConfig::ColourSliderValue(int x) {
    return static_cast<float>(std::clamp(x - kColourX, 0, kColourRange)) / kColourRange;
}

// Packs alpha, red, green and blue from the top byte down. MesWndAlpha counts as transparency and
// is therefore inverted: 0.25 gives 0.75 × 255 = 191 after truncation, and 0 gives a fully opaque
// 255.
uint32_t CConfig::SampleColour(const CONFIG_STATE& s) {
    const auto byte = [](float v) { return static_cast<uint32_t>(static_cast<int>(v * 255.0f)) & 0xFF; };
    return byte(1.0f - s.MesWndAlpha) << 24 | byte(s.MesWndRed) << 16 | byte(s.MesWndGreen) << 8 | byte(s.MesWndBlue);
}

// Any row other than 0 and 2 falls through to AutoRead, so callers must pass only 0, 2 or 3.
// SliderValue follows the same rule.
int32_t& CConfig::SliderSwitch(int row) { return row == 0 ? ShowSpeedEnable : row == 2 ? OneMes : AutoRead; }
float& CConfig::SliderValue(int row) { return row == 0 ? MesSpeed : row == 2 ? OneMesSpeed : AutoMesSpeed; }

// Uses a closing animation only for its end state, which makes the rectangle opaque at once. It
// can be called again without harm.
void CConfig::RestoreHole() {
    CConfigAnm restore;
    restore.SetMode(CConfigAnm::CLOSING);
    LockRender();
    restore.End();
    UnlockRender();
}

SELECT_RESULT CConfig::Run() {
    try {
        return CSettingsPage::Run();
    } catch (...) {
        // Whatever ends the page, the shared background must not keep the sample's hole.
        RestoreHole();
        // Rethrown unchanged, so the caller still sees what ended the page.
        throw;
    }
}

void CConfig::Enter() {
    BeginEntry(SYSTEM_PAGE_CONFIG);
    SetTitleBand(m_Sheet.get(), 833, 0, 0, 330, 415, 306);
    // The page is drawn before the animation so that its layers are already filled when it plays.
    DrawPage();
    OpenAnimation();
    m_SampleCounter = 0;
    // Makes the first character due at once, counted from the end of the opening animation.
    m_NextSampleStep = GetTime();
}

void CConfig::OpenAnimation() {
    m_Anime.SetMode(CConfigAnm::OPENING);
    PlayOpen(&m_Anime);
}

// The closing animation plays only on a hand-over, but the hole is filled in both cases, before
// EndLeave.
void CConfig::Leave() {
    if (m_HandOver != 0) {
        m_Anime.SetMode(CConfigAnm::CLOSING);
        PlayClose(&m_Anime);
    }
    RestoreHole();
    EndLeave();
}

// Draws the sample in white onto the parts sheet, not the screen. CopyWholeSample and SampleStep
// later copy from there, so this must run before either of them.
void CConfig::DrawSampleText() {
    CFontDIB* font = GetHelpFont();
    if (!font || !m_Sheet) return;
    // The font comes from GetHelpFont and may have another size; the reveal needs cells of exactly
    // 30 pixels.
    if (font->GetWidth() != kSampleCell || font->GetHeight() != kSampleCell) font->SetSize(kSampleCell, kSampleCell);
    const uint32_t flags = m_Document ? static_cast<uint32_t>(m_Document->GetSystemInt(SV_TEXT_FLAGS)) : 0;
    std::string text = kSampleText;
    if (text.size() > kSampleMaxBytes) text.resize(kSampleMaxBytes);
    int x = kSampleSourceX, y = kSampleSourceY;
    LockRender();
    for (size_t i = 0; i < text.size();) {
        if (text[i] == '\n') {
            x = kSampleSourceX;
            y += kSampleCell;
            ++i;
            continue;
        }
        const bool wide = plat::IsSjisLeadByte(static_cast<uint8_t>(text[i]));
        // Cutting the text at 30 bytes can split a two-byte character; its lone lead byte is
        // dropped, so DrawChar never reads past it.
        if (wide && i + 1 >= text.size()) break;
        font->DrawChar(&text[i], x, y, 0xFFFFFFFF, 0, m_Sheet.get(), flags);
        // A two-byte character fills a whole cell and a single-byte one half, so one step of the
        // reveal shows one wide or two narrow characters.
        x += wide ? kSampleCell : kSampleCell / 2;
        i += wide ? 2 : 1;
    }
    UnlockRender();
}

void CConfig::ClearSampleArea() {
    if (CSpriteLayer* front = GetFrontLayer()) {
        LockRender();
        front->ClearRect(kTextX, kTextY, kTextWidth, kTextHeight);
        UnlockRender();
    }
}

void CConfig::CopyWholeSample() {
    if (CSpriteLayer* front = GetFrontLayer()) {
        LockRender();
        front->Copy(kTextX, kTextY, kTextWidth, kTextHeight, m_Sheet.get(), kSampleSourceX, kSampleSourceY, 1);
        UnlockRender();
    }
}

void CConfig::FillColourSample() {
    if (CSpriteLayer* back = GetBackLayer()) {
        LockRender();
        back->FillRect(kSampleX, kSampleY, kSampleWidth, kSampleHeight, SampleColour(*this), 1);
        UnlockRender();
    }
}

// Redraws everything from the current settings with no control hovered or pressed. When a layer or
// part is missing it returns before the area map is loaded. The lock is released before the draw
// helpers run, as each takes it for itself.
void CConfig::DrawPage() {
    CSpriteLayer* front = GetFrontLayer();
    CSpriteLayer* back = GetBackLayer();
    if (!front || !back || !PartsReady()) return;
    DrawSampleText();
    LockRender();
    front->ClearRect(0, 0, front->GetWidth(), front->GetHeight());
    // The cover overwrites the entire back layer, so it has to come before the switches and
    // plates.
    back->Copy(0, 0, back->GetWidth(), back->GetHeight(), m_Cover.get(), 0, 0, 1);
    back->SetAlpha(kSampleX, kSampleY, kSampleWidth, kSampleHeight, 0);
    UnlockRender();
    m_SampleCounter = 0;
    m_AreaMap.Load("config00.area");
    for (int row = 0; row < kRows; ++row) DrawSwitch(row, 0);
    for (int row : {0, 2, 3}) DrawTextSlider(row, 0);
    for (int i = 0; i < 3; ++i) DrawEffectOption(i, 0);
    for (int i = 0; i < 9; ++i) DrawDialogSwitch(i, 0);
    for (int i = 0; i < 6; ++i) DrawRightOption(i, 0);
    // With the gradual display on, the text stays cleared here and SampleStep brings it in.
    if (ShowSpeedEnable == 0) CopyWholeSample();
    for (int i = 0; i < 4; ++i) DrawColourSlider(i, 0);
    FillColourSample();
    DrawDefaultsButton(0);
    // Tabs 5 and 6 are left out: the help text of 5 is about restoring the initial state, and 6
    // has none.
    for (int tab : {0, 1, 2, 3, 4, 7, 8, 9}) ShowTab(tab, TAB_NORMAL);
}

// The sheet holds the "on" pictures in the first column and the "off" ones 38 pixels to the right,
// with one line of 30 pixels per state.
void CConfig::DrawSwitch(int row, int state) {
    CSpriteLayer* back = GetBackLayer();
    if (!back || !m_Sheet) return;
    int32_t* cell = nullptr;
    const bool on = SwitchCell(*this, row, cell) != 0;
    LockRender();
    back->Copy(kSwitchX, kSwitchTop + kRowStep * row, kSwitchWidth, kSwitchHeight, m_Sheet.get(),
               on ? 0 : kSwitchWidth, kSwitchHeight * state, 1);
    UnlockRender();
}

void CConfig::DrawTextSlider(int row, int state) {
    CSpriteLayer* back = GetBackLayer();
    CSpriteLayer* front = GetFrontLayer();
    if (!back || !front || !m_Sheet) return;
    const int value = static_cast<int>(kTextRange * SliderValue(row));
    LockRender();
    back->Copy(kTrackX, kTrackTop + kRowStep * row, kTrackWidth, kTrackHeight, m_Sheet.get(), kTrackSourceX,
               kTrackSourceY, 1);
    // Clears the knob's whole path, since its previous position is not remembered.
    front->ClearRect(kTrackX, kKnobTop + kRowStep * row, kTextRange + kKnobWidth, kKnobHeight);
    // A slider whose switch is off shows an empty track without a knob.
    if (SliderSwitch(row) == 1)
        front->Copy(kTrackX + value, kKnobTop + kRowStep * row, kKnobWidth, kKnobHeight, m_Sheet.get(), kKnobSourceX,
                    kKnobHeight * state, 1);
    UnlockRender();
}

void CConfig::DrawColourSlider(int i, int state) {
    CSpriteLayer* front = GetFrontLayer();
    if (!front || !m_Sheet) return;
    // The four sliders are indexed from MesWndRed onwards, so these floats must stay next to each
    // other in CONFIG_STATE, in the order of the sliders. ColourSliderInput and MoveByKey depend
    // on the same layout.
    const float* cells = &MesWndRed;
    const int value = static_cast<int>(kColourRange * cells[i]);
    const int y = kColourTop + kColourStep * i;
    LockRender();
    front->ClearRect(kColourX, y, kColourRowWidth, kKnobHeight);
    front->Copy(kColourX + value, y, kKnobWidth, kKnobHeight, m_Sheet.get(), kKnobSourceX, kKnobHeight * state, 1);
    UnlockRender();
}

// The unselected plate is always on the back layer and the mark goes over it on the front. State 1
// reads the sheet at 90 + 24 = 114 and state 2 at 138, the same picture as the selected option, so
// a press already looks selected.
void CConfig::DrawEffectOption(int i, int state) {
    CSpriteLayer* back = GetBackLayer();
    CSpriteLayer* front = GetFrontLayer();
    if (!back || !front || !m_Sheet) return;
    const int x = kEffectX + kEffectStep * i;
    LockRender();
    back->Copy(x, kEffectY, kEffectSize, kEffectSize, m_Sheet.get(), 0, kEffectUnselectedY, 1);
    front->ClearRect(x, kEffectY, kEffectSize, kEffectSize);
    if (state != 0)
        front->Copy(x, kEffectY, kEffectSize, kEffectSize, m_Sheet.get(), 0, kEffectUnselectedY + kEffectSize * state,
                    1);
    else if (DisplayEffectSpeed == i)
        front->Copy(x, kEffectY, kEffectSize, kEffectSize, m_Sheet.get(), 0, kEffectSelectedY, 1);
    UnlockRender();
}

void CConfig::DrawDialogSwitch(int i, int state) {
    CSpriteLayer* back = GetBackLayer();
    if (!back || !m_Sheet) return;
    LockRender();
    // Nine switches fill two columns row by row: switch 5 is in the right column of the third row,
    // at x 927 + 250 = 1177, y 258 + 80 = 338.
    back->Copy(kDialogX + kColumnStep * (i % 2), kDialogTop + kLineStep * (i / 2), kSwitchWidth, kSwitchHeight,
               m_Sheet.get(), DialogEnable[i] ? 0 : kSwitchWidth, kSwitchHeight * state, 1);
    UnlockRender();
}

void CConfig::DrawRightOption(int i, int state) {
    CSpriteLayer* back = GetBackLayer();
    if (!back || !m_Sheet) return;
    // The chosen option keeps its state 2 picture whatever state is asked for, so hovering does
    // not change it.
    if (SystemSetting == i) state = 2;
    LockRender();
    // The screen has two columns but the sheet has three, hence the different divisors. Option 4
    // in state 1 goes to x 720, y 599, from x 95 + 246 = 341, y 152 + 38 = 190.
    back->Copy(kRightX + kColumnStep * (i % 2), kRightTop + kLineStep * (i / 2), kRightWidth, kRightHeight,
               m_Sheet.get(), kTrackSourceX + kRightWidth * (i % 3), 152 * (i / 3) + kRightHeight * state, 1);
    UnlockRender();
}

// Ids that match no control are ignored, for example 257, index 1 of a row without a slider.
void CConfig::DrawArea(int area, int state) {
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    if (group < kRows && index == 0)
        DrawSwitch(group, state);
    else if (IsTextSlider(area))
        DrawTextSlider(group, state);
    else if (group == GROUP_COLOUR && index < 4)
        DrawColourSlider(index, state);
    else if (group == GROUP_EFFECT && index < 3)
        DrawEffectOption(index, state);
    else if (group == GROUP_DIALOG && index < 9)
        DrawDialogSwitch(index, state);
    else if (group == GROUP_RIGHT && index < 6)
        DrawRightOption(index, state);
    else if (group == TAB_GROUP)
        DrawTabArea(area, state);
}

void CConfig::HelpFor(int area) {
    const char* text = nullptr;
    if (area >= 0) {
        const int group = area >> 8, index = area & 0xFF;
        // A slider whose switch is off has nothing to say.
        if (!IsTextSlider(area) || SliderSwitch(group) == 1) text = HelpText(group, index);
    }
    // ShowHelp is never handed a null pointer.
    ShowHelp(text ? text : "");
}

// Counter values 0 to 9 each copy one cell, 10 starts a pause of 500 with the text standing, and
// 11 clears it and starts over. The step after the clearing is due immediately, because the
// deadline is left as it was.
void CConfig::SampleStep() {
    const uint32_t now = GetTime();
    // The signed difference keeps the comparison right when the 32-bit time wraps: now 0xFFFFFFF0
    // against a deadline of 0x10 gives -32, still early.
    if (static_cast<int32_t>(now - m_NextSampleStep) < 0) return;
    if (m_SampleCounter == 10) {
        m_SampleCounter = 11;
        m_NextSampleStep = now + 500;
    } else if (m_SampleCounter == 11) {
        ClearSampleArea();
        m_SampleCounter = 0;
    } else {
        if (CSpriteLayer* front = GetFrontLayer()) {
            LockRender();
            front->Copy(kTextX + kSampleCell * m_SampleCounter, kTextY, kSampleCell, kSampleCell, m_Sheet.get(),
                        kSampleSourceX + kSampleCell * m_SampleCounter, kSampleSourceY, 1);
            UnlockRender();
        }
        ++m_SampleCounter;
        // A faster message speed shortens the wait: speed 0 waits 150, 0.5 waits 75 and 1 does not
        // wait.
        m_NextSampleStep = now + static_cast<uint32_t>(static_cast<int>((1.0f - MesSpeed) * 150.0f));
        RedrawIfReady();
    }
}

void CConfig::Update() {
    if (ShowSpeedEnable == 1) SampleStep();
    CSettingsPage::Update();
}

void CConfig::Press(int area) {
    DrawArea(area, 2);
    RedrawIfReady();
    // Names the base class explicitly; a plain Decide() would call this page's own override, which
    // calls Press again.
    ISelect::Decide();
}

// Keeps control until the button is let go or Pump reports false, and in both cases stores the
// last position.
void CConfig::TextSliderInput(int row) {
    float& cell = SliderValue(row);
    const float kept = cell;
    // The knob is drawn from the cell while the pointer moves it; the cell keeps its
    // value until the button is let go.
    float value = TextSliderValue(GetGameCursorPos().x);
    cell = value;
    DrawTextSlider(row, 2);
    cell = kept;
    RedrawIfReady();
    while ((IsInputOn(CInput::kDecide) || IsInputOn(CInput::kDragging)) && Pump()) {
        const float now = TextSliderValue(GetGameCursorPos().x);
        // Values come from whole pixels within the clamped range, so an exact comparison is enough
        // to skip redraws when the knob has not moved.
        if (now != value) {
            value = now;
            cell = value;
            DrawTextSlider(row, 2);
            cell = kept;
            RedrawIfReady();
        }
        plat::Sleep(1);
    }
    cell = value;
    DrawTextSlider(row, 0);
    RedrawIfReady();
}

// Unlike the text sliders, this writes the setting during the drag, because FillColourSample reads
// the colour from it and the sample has to follow the pointer.
void CConfig::ColourSliderInput(int i) {
    float* cells = &MesWndRed;
    float value = ColourSliderValue(GetGameCursorPos().x);
    cells[i] = value;
    DrawColourSlider(i, 2);
    FillColourSample();
    RedrawIfReady();
    while ((IsInputOn(CInput::kDecide) || IsInputOn(CInput::kDragging)) && Pump()) {
        const float now = ColourSliderValue(GetGameCursorPos().x);
        if (now != value) {
            value = now;
            cells[i] = value;
            DrawColourSlider(i, 2);
            FillColourSample();
            RedrawIfReady();
        }
        plat::Sleep(1);
    }
    DrawColourSlider(i, 0);
    RedrawIfReady();
}

// Acts on the hovered area. Sliders are tested first, and one whose switch is off swallows the
// click.
void CConfig::Decide() {
    const int area = m_Hovered;
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    if (IsTextSlider(area)) {
        if (SliderSwitch(group) == 1) TextSliderInput(group);
        return;
    }
    if (group < kRows && index == 0) {
        // Shows the pressed picture while the setting still has its old value; the final picture
        // follows after the change.
        Press(area);
        int32_t* cell = nullptr;
        SwitchCell(*this, group, cell);
        *cell = *cell ? 0 : 1;
        if (group == 0) {
            // Off shows the whole sample at once; on starts its reveal again.
            if (ShowSpeedEnable == 0) {
                CopyWholeSample();
            } else {
                ClearSampleArea();
                m_SampleCounter = 0;
                m_NextSampleStep = GetTime();
            }
        }
        DrawSwitch(group, 0);
        // The knob appears or disappears with the switch, so the slider of the row is redrawn too.
        if (group == 0 || group == 2 || group == 3) DrawTextSlider(group, 0);
        HelpFor(area);
        return;
    }
    switch (group) {
    case GROUP_COLOUR:
        if (index < 4) ColourSliderInput(index);
        return;
    case GROUP_EFFECT:
        if (index < 3 && DisplayEffectSpeed != index) {
            Press(area);
            DisplayEffectSpeed = index;
            // All three are redrawn so that the previously chosen option loses its mark.
            for (int i = 0; i < 3; ++i) DrawEffectOption(i, 0);
            RedrawIfReady();
        }
        return;
    case GROUP_DIALOG:
        if (index < 9) {
            Press(area);
            DialogEnable[index] = DialogEnable[index] ? 0 : 1;
            DrawDialogSwitch(index, 0);
            RedrawIfReady();
        }
        return;
    case GROUP_RIGHT:
        if (index < 6) {
            Press(area);
            const int old = SystemSetting;
            SystemSetting = index;
            // SystemSetting already holds the new index here, otherwise the old option would still
            // be drawn as chosen. A stored value outside 0 to 5 has no picture to restore.
            if (old >= 0 && old < 6) DrawRightOption(old, 0);
            DrawRightOption(index, 0);
            RedrawIfReady();
        }
        return;
    case TAB_GROUP:
        if (index == SYSTEM_TAB_DEFAULTS) {
            PressDefaults();
            ResetGeneral();
            DrawPage();
            RedrawIfReady();
            // DrawPage has put every control back to its normal picture, so the remembered hover
            // no longer matches the screen.
            m_Hovered = -1;
            return;
        }
        if (DecideBarTab(index)) ISelect::Decide();
        return;
    default: return;
    }
}

// Looks up the area under the pointer afresh instead of using m_Hovered; only sliders react to a
// drag.
void CConfig::OnDrag() {
    const int area = HitTest();
    if (area < 0) return;
    const int group = area >> 8, index = area & 0xFF;
    if (IsTextSlider(area) && SliderSwitch(group) == 1)
        TextSliderInput(group);
    else if (group == GROUP_COLOUR && index < 4)
        ColourSliderInput(index);
}

// Gives the area an arrow key leads to from h, or h itself when there is no move that way. The
// short lambdas build ids by kind of control, and pick lists the targets in the order up, down,
// left, right; any key other than the first three counts as right.
int CConfig::NextArea(int h, int key) const {
    const auto S = [](int r) { return AreaId(r, 0); };
    const auto K = [](int r) { return AreaId(r, 1); };
    const auto C = [](int i) { return AreaId(GROUP_COLOUR, i); };
    const auto E = [](int i) { return AreaId(GROUP_EFFECT, i); };
    const auto D = [](int i) { return AreaId(GROUP_DIALOG, i); };
    const auto R = [](int i) { return AreaId(GROUP_RIGHT, i); };
    const auto T = [](int t) { return AreaId(TAB_GROUP, t); };
    const bool up = key == KEY_UP, down = key == KEY_DOWN, left = key == KEY_LEFT;
    const auto pick = [&](int u, int d, int l, int r) { return up ? u : down ? d : left ? l : r; };
    // With nothing hovered, the first key press lands on the top switch.
    if (h < 0) return S(0);
    const int g = h >> 8, i = h & 0xFF;
    const bool on10 = ShowSpeedEnable == 1, on12 = OneMes == 1, on15 = AutoRead == 1;
    if (h == S(0)) return pick(S(0), S(1), on10 ? K(0) : h, E(0));
    // With its switch off, this slider sends every key back to the top switch. With it on, down
    // goes to the next slider if that one is enabled, else to the switch of row 1.
    if (h == K(0)) return pick(S(0), !on10 ? S(0) : !on12 ? S(1) : K(2), !on10 ? S(0) : h, S(0));
    if (h == S(1)) return pick(S(0), S(2), h, E(0));
    if (h == S(2)) return pick(S(1), S(3), on12 ? K(2) : h, E(0));
    if (h == K(2))
        return pick(!on12 ? S(0) : on10 ? K(0) : S(1), !on12 ? S(0) : !on15 ? S(3) : K(3), !on12 ? S(0) : h,
                    on12 ? S(2) : S(0));
    if (h == S(3)) return pick(S(2), S(4), on15 ? K(3) : h, D(0));
    if (h == K(3))
        return pick(!on15 ? S(0) : on12 ? K(2) : S(2), AutoMesSpeed == 0.0f ? S(0) : S(4), !on15 ? S(0) : h,
                    on15 ? S(3) : S(0));
    if (g >= 4 && g <= 7 && i == 0) return pick(S(g - 1), S(g + 1), h, D(2 * (g - 4)));
    if (h == S(8)) return pick(S(7), C(0), h, D(8));
    if (g == GROUP_COLOUR && i < 4) return pick(i == 0 ? S(8) : C(i - 1), i < 3 ? C(i + 1) : T(4), h, R(0));
    if (g == GROUP_EFFECT && i < 3) return pick(h, D(0), i == 0 ? S(0) : E(i - 1), i < 2 ? E(i + 1) : h);
    if (g == GROUP_DIALOG && i < 2) return pick(E(0), D(i + 2), i == 0 ? S(4) : D(0), i == 0 ? D(1) : h);
    // Even indexes are the left column and odd ones the right, so up and down move by 2. From
    // switch 3, up gives 1, down 5, left 2, and right stays.
    if (g == GROUP_DIALOG && i >= 2 && i <= 6)
        return pick(D(i - 2), D(i + 2), i % 2 == 0 ? S(i / 2 + 4) : D(i - 1), i % 2 == 0 ? D(i + 1) : h);
    if (h == D(7)) return pick(D(5), R(1), D(6), h);
    if (h == D(8)) return pick(D(6), R(0), S(8), D(9));
    if (h == R(0)) return pick(D(6), R(2), C(0), R(1));
    if (h == R(1)) return pick(D(7), R(3), R(0), h);
    if (g == GROUP_RIGHT && i >= 2 && i < 6)
        return pick(R(i - 2), i < 4 ? R(i + 2) : T(5), i % 2 == 0 ? C(0) : R(i - 1), i % 2 == 0 ? R(i + 1) : h);
    if (g == TAB_GROUP) {
        if (i <= 4) return pick(C(3), h, i == 0 ? h : T(i - 1), i == 4 ? T(5) : T(i + 1));
        // Tab 6 is skipped in both directions between 5 and 7.
        if (i == 5) return pick(R(5), h, T(4), T(7));
        if (i >= 7 && i <= 9) return pick(R(5), h, i == 7 ? T(5) : T(i - 1), i < 9 ? T(i + 1) : h);
        if (i == 10) return pick(C(3), h, T(9), T(11));
    }
    // Areas without a rule of their own keep the focus where it is.
    return h;
}

// Sliders need a point of their own because the knob moves with the value; for other areas the
// point stays null.
void CConfig::MoveByKey(int key) {
    const int to = NextArea(m_Hovered, key);
    plat::Point knob{};
    const plat::Point* point = nullptr;
    if (IsTextSlider(to)) {
        const int row = to >> 8;
        // Aims at the middle of the knob, 10 pixels in and 14 down from its top at 142. Row 2 at
        // full value gives x 303 + 175 + 10 = 488, y 156 + 66 = 222.
        knob = {kTrackX + static_cast<int>(kTextRange * SliderValue(row)) + 10, 156 + kRowStep * row};
        point = &knob;
    } else if ((to >> 8) == GROUP_COLOUR && (to & 0xFF) < 4) {
        const int i = to & 0xFF;
        knob = {kColourX + static_cast<int>(kColourRange * (&MesWndRed)[i]) + 10, 553 + kColourStep * i};
        point = &knob;
    }
    MoveTo(to, key, point);
}
