/*
 * Builds and runs the yes/no confirmation over a dimmed screen, on a base that also serves the
 * save-comment dialog. Create composes the whole picture once into one layer; after that DrawArea
 * repaints single controls as the hover, the check box or a decision changes them. The hover comes
 * from the pointer's hit test and the arrow keys only move the pointer, so mouse and keys share
 * one path. Decide acts on m_Hovered, and clearing m_Running ends the run.
 */
#include "screens/dialog.h"

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "render/anime_command.h"
#include "render/sprite_layer.h"
#include "screens/dialog_controls.h"

namespace {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 720;
// Black at alpha 127: the dimmed screen around the box.
constexpr uint32_t kDim = 0x7F000000;
// The sound-effect channel of the dialog's sounds.
constexpr int kSoundChannel = 4;

// The box on the sheet and on the screen (the save-comment dialog's lies at the same place).
constexpr int kBoxWidth = 505, kBoxHeight = 184;
constexpr int kBoxX = 388, kBoxY = 207;
// Message row r of the sheet, and where it goes on the screen.
constexpr int kRowSourceX = 505, kRowHeight = 40, kRowWidth = 460;
constexpr int kRowX = 410, kRowY = 238;
// The message row of each kind.
constexpr int kMessageRow[DIALOG_KIND_COUNT] = {7, 3, 8, 4, 0, 2, 1, 6, 5};

// The box's row on the sheet.
constexpr int kBoxSourceY = 0;

constexpr DIALOG_CONTROL kControls[] = {
    {CDialog::AREA_YES, 494, 295, 94, 51, 0, 448, 51},
    {CDialog::AREA_NO, 694, 295, 94, 51, 94, 448, 51},
    {CDialog::AREA_CHECK, 660, 351, 20, 21, 255, 448, 21},
};
// The check box's state while its kind is switched off.
constexpr int kTicked = 3;

}  // namespace

CDialog::CDialog() : IDialogBox(kControls, kBoxSourceY) {}

CDialog::~CDialog() = default;

int CDialog::Create(int kind, int z) {
    if (kind < 0 || kind >= DIALOG_KIND_COUNT) return -1;
    if (!IsDialogEnabled(static_cast<unsigned>(kind))) return 0;
    m_Kind = kind;
    try {
        m_Sheet.reset(LoadSprite("dialog_p.akb", nullptr, 0, -1, nullptr, 0, 0));
        // Without its pictures the dialog would be an empty dimmed screen with nothing to
        // answer: it is not made.
        if (!m_Sheet) return -1;
        m_Layer.reset(CreateSprite(0, 0, kScreenWidth, kScreenHeight, z + 1, 2));
    } catch (const CExecException&) {
        m_Layer.reset();
    }
    // An exception from the sheet or the layer ends here as well as a null layer; the sheet is let
    // go so that -1 leaves nothing half made.
    if (!m_Layer) {
        m_Sheet.reset();
        return -1;
    }

    LockRender();
    m_Layer->FillRect(0, 0, kScreenWidth, kScreenHeight, kDim, 1);
    m_Layer->AlphaOver(kBoxX, kBoxY, kBoxWidth, kBoxHeight, m_Sheet.get(), 0, kBoxSourceY);
    // The load question is kind 2, whose entry in kMessageRow is 8, so its text is cut from y 40 *
    // 8 = 320 of the sheet.
    m_Layer->AlphaBlend(kRowX, kRowY, kRowWidth, kRowHeight, m_Sheet.get(), kRowSourceX,
                        kRowHeight * kMessageRow[kind]);
    // Create gets this far only when the kind is switched on, so the check box starts unticked in
    // state 0.
    for (const DIALOG_CONTROL& control : kControls) ComposeDialogControl(m_Layer.get(), m_Sheet.get(), control, 0);
    UnlockRender();

    m_AreaMap.Load("dialog.area");
    return 1;
}

void CDialog::OpenAnimation() {
    if (!m_Layer) return;
    m_Layer->PlayAlone(AlphaFadeCommand(12, 1, 0, 255));
}

void CDialog::Leave() {
    if (m_Layer) m_Layer->Hide();
}

void CDialog::Enter() {
    if (CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr) {
        mouse->SetCursorId(-1);
        mouse->ShowCursor(1);
    }
    m_Running = 1;
    m_Hovered = -1;
    OpenAnimation();
}

void CDialog::Decide() {
    switch (m_Hovered) {
    case AREA_CHECK: FlipCheck(); return;
    case AREA_YES:
    case AREA_NO:
        if (m_Hovered == AREA_YES)
            PlayDecideSound(kSoundChannel);
        else
            PlayCancelSound(kSoundChannel);
        // The Yes and No areas carry the same numbers as their answers, 0 and 1, so the hovered
        // area serves as the result value.
        m_Result = SELECT_RESULT{0, m_Hovered, ""};
        m_Running = 0;
        DrawArea(m_Hovered, 2);
        ISelect::Decide();
        return;
    default: return;  // nothing hovered
    }
}

// With nothing hovered any key leads to Yes. Down from either button reaches the check box; from
// there Up goes to No, Left to Yes, and Right stays.
int CDialog::NextArea(int from, int key) {
    if (from != AREA_YES && from != AREA_NO && from != AREA_CHECK) return AREA_YES;
    switch (key) {
    case KEY_UP: return from == AREA_CHECK ? AREA_NO : from;
    case KEY_DOWN: return AREA_CHECK;
    case KEY_LEFT: return AREA_YES;
    case KEY_RIGHT: return from == AREA_CHECK ? AREA_CHECK : AREA_NO;
    default: return from;
    }
}

void ComposeDialogControl(ILayer* layer, ILayer* sheet, const DIALOG_CONTROL& control, int state) {
    layer->AlphaOver(control.x, control.y, control.width, control.height, sheet, control.sourceX,
                     control.sourceY + control.stateStep * state);
}

void RedrawDialogControl(ILayer* layer, ILayer* sheet, const DIALOG_CONTROL& control, int state, int boxX, int boxY,
                         int boxSourceY) {
    // The fill and the box go first to cover the old state, or the new picture would blend over
    // it. Yes at (494, 295) with the box at (388, 207) takes its background from (106, 88) of the
    // box.
    layer->FillRect(control.x, control.y, control.width, control.height, kDim, 1);
    layer->AlphaOver(control.x, control.y, control.width, control.height, sheet, control.x - boxX,
                     control.y - boxY + boxSourceY);
    ComposeDialogControl(layer, sheet, control, state);
}

const DIALOG_CONTROL* FindDialogControl(std::span<const DIALOG_CONTROL> controls, int area) {
    for (const DIALOG_CONTROL& control : controls)
        if (control.area == area) return &control;
    return nullptr;
}

IDialogBox::IDialogBox(std::span<const DIALOG_CONTROL> controls, int boxSourceY)
    : m_Controls(controls), m_BoxSourceY(boxSourceY) {}

IDialogBox::~IDialogBox() {
    m_Layer.reset();
    m_Sheet.reset();
}

void IDialogBox::UpdateHover() {
    const int hit = HitTest();
    if (hit == m_Hovered) return;
    if (m_Hovered != -1) DrawArea(m_Hovered, 0);
    m_Hovered = hit;
    if (hit != -1) DrawArea(hit, 1);
}

void IDialogBox::DrawArea(int area, int state) {
    const DIALOG_CONTROL* control = FindControl(area);
    if (!control || !m_Layer || !m_Sheet) return;
    // While the kind is off the tick wins over whatever state is asked for: 448 + 21 * 3 takes the
    // picture from y 511 of the sheet.
    if (area == AREA_CHECK && !IsDialogEnabled(static_cast<unsigned>(m_Kind))) state = kTicked;
    LockRender();
    RedrawDialogControl(m_Layer.get(), m_Sheet.get(), *control, state, kBoxX, kBoxY, m_BoxSourceY);
    UnlockRender();
    RedrawIfReady();
}

void IDialogBox::FlipCheck() {
    PlayDecideSound(kSoundChannel);
    const unsigned kind = static_cast<unsigned>(m_Kind);
    // The setting flips before the drawing because DrawArea reads it: switching off shows the tick
    // at once, switching on shows pressed and then normal.
    SetDialogEnabled(IsDialogEnabled(kind) ? 0 : 1, kind);
    DrawArea(AREA_CHECK, 2);
    // Called by class name: a plain virtual call would land in CDialog::Decide with the check box
    // still hovered and flip again without end.
    ISelect::Decide();
    DrawArea(AREA_CHECK, 0);
}

void IDialogBox::Cancel() {
    PlayCancelSound(kSoundChannel);
    m_Result = SELECT_RESULT{0, ANSWER_CANCEL, ""};
    m_Running = 0;
    ISelect::Cancel();
}

// The hover is refreshed from the pointer's new place, not set to the key's target. Waiting for
// the release makes one press one step.
void IDialogBox::MoveByKey(int key) {
    m_AreaMap.MoveCursorTo(KeyTarget(m_Hovered, key));
    UpdateHover();
    WaitRelease(key);
}
