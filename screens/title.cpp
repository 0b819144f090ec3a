/*
 * Draws the title's buttons from a sheet sprite, moves them on a task and turns the hovered area
 * into an action. RunTitleScreen reads the slot table, makes the buttons with CreateParts and
 * starts the run, in which Enter loads an area map and lists the task. RiseButtons and DropButtons
 * arm the motions, and Tick then steps them and places the sprites. UpdateHover keeps m_Hovered,
 * the area id that Decide acts on. A page change sets m_TaskStart before it arms anything, because
 * the delays of the motions count from it.
 */
#include "screens/title.h"

#include <algorithm>
#include <cmath>

#include "core/app_task.h"
#include "core/exceptions.h"
#include "core/get_time.h"
#include "core/redraw.h"
#include "core/win_app.h"
#include "platform/message_box.h"
#include "render/sprite_layer.h"
#include "screens/game_system.h"
#include "screens/load_dialog.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"

namespace {

// A button: its area id, where it stands on the screen, and its column in the sheet
// (row r of the column at sheet y + 58 r).
struct Button {
    int id;
    int x;
    int width;
    int sheetX;
    int sheetY;
};

// The order matters: m_Buttons and m_Motions use the same index, and the entries before
// kMainButtons form the main page, the rest the extras page. Columns with sheetY 232 lie directly
// under the four 58-pixel rows of the upper ones (4 × 58 = 232).
constexpr Button kButtons[CTitle::kButtonCount] = {
    {CTitle::AREA_START, 150, 155, 0, 0},        {CTitle::AREA_CONTINUE, 314, 189, 155, 0},
    {CTitle::AREA_LOAD, 508, 130, 344, 0},       {CTitle::AREA_CONFIG, 648, 130, 474, 0},
    {CTitle::AREA_EXTRAS, 785, 128, 0, 232},     {CTitle::AREA_QUIT, 923, 212, 128, 232},
    {CTitle::AREA_GALLERY, 525, 159, 340, 232},  {CTitle::AREA_SCENES, 690, 159, 499, 232},
    {CTitle::AREA_MUSIC, 855, 159, 658, 232},    {CTitle::AREA_BACK, 1019, 130, 817, 232},
};

// The sheet of the title: sprite layer 5.
constexpr int kSheetLayer = 5;
// The decide and cancel sounds play on sound-effect channel 4.
constexpr int kSoundChannel = 4;
// Value flags that offer continue and load; byte flags that open the extras.
constexpr size_t kContinueFlag = 56, kSaveFlag = 53;
constexpr int kFirstExtrasFlag = 3002;
// System variable 2: the title page shown last.
constexpr size_t kTitlePageVariable = 2;
// Arrow keys by scan code.
constexpr int kKeyLeft = 203, kKeyRight = 205;

// Maps an area id to its index in kButtons, for example 257 to 7; an id without a button gives -1,
// which SetButtonFrame takes as nothing to draw.
int ButtonIndex(int id) {
    for (int i = 0; i < CTitle::kButtonCount; ++i)
        if (kButtons[i].id == id) return i;
    return -1;
}

}  // namespace

CTitle::CTitle() = default;

CTitle::~CTitle() {
    // The task goes first and outside the render lock: removing it waits for a running tick, which
    // itself runs under that lock, so the opposite order could deadlock. After it no tick can
    // touch the sprites freed below.
    RemoveTask();
    LockRender();
    for (auto& button : m_Buttons) button.reset();
    UnlockRender();
}

uint32_t CTitle::Now() const { return GetTime(); }

// A failed button leaves a null entry and the loop goes on, so every other button is still made;
// the methods that use m_Buttons test for null.
int CTitle::CreateParts() {
    m_Sheet = FindSpriteLayer(kSheetLayer);
    bool made = true;
    for (int i = 0; i < kButtonCount; ++i) {
        const Button& b = kButtons[i];
        try {
            m_Buttons[i].reset(CreateSprite(b.x, static_cast<int>(kRestY), b.width, kButtonHeight, 1, 2));
        } catch (const CExecException&) {
            m_Buttons[i].reset();
        }
        if (!m_Buttons[i]) {
            made = false;
            continue;
        }
        // The motion is made inactive, so Tick passes it over until RiseButtons arms it.
        m_Motions[i] = {-16, kRiseFromY, 100u * static_cast<uint32_t>(i % kMainButtons), 0, kRestY};
        m_Buttons[i]->SetPosition(b.x, static_cast<int>(kRiseFromY));
        m_Buttons[i]->SetAlpha(255);
        if (i < kMainButtons)
            m_Buttons[i]->Show();
        else
            m_Buttons[i]->Hide();
    }
    if (!made) App().MessageBox("タイトルパーツの作成に失敗しました。", MB_OK);
    return made ? 1 : 0;
}

SELECT_RESULT CTitle::RunPage(int page) {
    // Set before Run because Enter chooses the page to open from it.
    m_Page = page;
    // Leave takes the task off as well; this covers an exception other than a document
    // code, which the run does not catch.
    struct TaskGuard {
        CTitle& title;
        ~TaskGuard() { title.RemoveTask(); }
    } guard{*this};
    return Run();
}

// Without a document, or with a flag index past the end of the store, the value reads as 0, so
// continue and load count as disabled. The extras use consecutive byte flags: the id 257 reads
// 3002 + (257 - 256) = 3003.
bool CTitle::IsDisabled(int id) {
    const FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    auto valueFlag = [flags](size_t n) { return flags && n < flags->valueFlags.size() ? flags->valueFlags[n].value : 0; };
    switch (id) {
        case AREA_CONTINUE: return valueFlag(kContinueFlag) == 0;
        case AREA_LOAD: return valueFlag(kSaveFlag) == 0;
        case AREA_GALLERY:
        case AREA_SCENES:
        case AREA_MUSIC: return GetByteFlag(kFirstExtrasFlag + (id - AREA_GALLERY)) == 0;
        default: return false;
    }
}

void CTitle::SetButtonFrame(int id, int row, bool redraw) {
    const int i = ButtonIndex(id);
    if (i >= 0 && m_Buttons[i]) {
        const Button& b = kButtons[i];
        // Overrides whatever row was asked for, so callers can ask for normal or hovered without
        // checking, and a disabled button keeps its look under the pointer.
        if (IsDisabled(id)) row = ROW_DISABLED;
        // Row 2 of the extras button, for example, starts at 232 + 58 × 2 = 348.
        const int sy = b.sheetY + kButtonHeight * row;
        // Nothing is cut from a sheet that does not hold the column.
        ILayer* sheet = m_Sheet;
        if (sheet && b.sheetX + b.width <= sheet->GetWidth() && sy + kButtonHeight <= sheet->GetHeight()) {
            LockRender();
            m_Buttons[i]->Copy(0, 0, b.width, kButtonHeight, sheet, b.sheetX, sy, 1);
            UnlockRender();
        }
    }
    if (redraw) RedrawIfReady();
}

// Takes button indices, not area ids, and leaves the redraw to the caller, so that a whole page
// changes in one frame.
void CTitle::SetFrames(int firstButton, int count, int row) {
    for (int i = firstButton; i < firstButton + count; ++i) SetButtonFrame(kButtons[i].id, row, false);
}

TITLE_BUTTON_MOTION CTitle::GetMotion(int button) {
    CCriticalSectionLock lock(&m_MotionLock);
    return m_Motions[button];
}

void CTitle::RemoveTask() {
    // Leave, the guard in RunPage and the destructor all come here; the flag makes the later calls
    // do nothing.
    if (!m_TaskListed) return;
    if (CAppTask* list = App().GetTaskList()) list->Remove(&m_Task);
    m_TaskListed = false;
}

void CTitle::Enter() {
    m_Running = 1;
    m_Result = SELECT_RESULT{};
    m_Hovered = -1;
    m_AreaMap.Load("title.area");
    SetFrames(0, kMainButtons, ROW_NORMAL);
    // Set before the task is listed, so that the first tick already measures the delays from this
    // run's start.
    m_TaskStart = Now();
    if (CAppTask* list = App().GetTaskList()) {
        list->Add(&m_Task);
        m_TaskListed = true;
    }
    if (m_Page == 1) {
        SetFrames(kMainButtons, kButtonCount - kMainButtons, ROW_NORMAL);
        ShowExtrasPage();
    } else {
        SetFrames(0, kMainButtons, ROW_NORMAL);
        OpenAnimation();
    }
    RedrawIfReady();
}

void CTitle::Leave() {
    RemoveTask();
    // Keeps the page that was showing when the run ended, which may differ from the one it was
    // started with.
    if (m_Document) m_Document->SetSystemInt(kTitlePageVariable, m_Page);
}

// Restarts each motion from the bottom edge whatever it was doing, 100 ms apart: the extras
// buttons 6 to 9 get delays of 0, 100, 200 and 300 ms. The render lock is taken before the motion
// lock, the same order as in a tick; reversing it could deadlock with the task thread.
void CTitle::RiseButtons(int first, int count) {
    LockRender();
    {
        CCriticalSectionLock lock(&m_MotionLock);
        for (int i = first; i < first + count; ++i) {
            m_Motions[i] = {-16, kRiseFromY, 100u * static_cast<uint32_t>(i - first), 1, kRestY};
            if (!m_Buttons[i]) continue;
            m_Buttons[i]->SetPosition(kButtons[i].x, static_cast<int>(kRiseFromY));
            m_Buttons[i]->SetAlpha(255);
            m_Buttons[i]->Show();
        }
    }
    UnlockRender();
}

void CTitle::DropButtons(int first, int count) {
    LockRender();
    {
        CCriticalSectionLock lock(&m_MotionLock);
        for (int i = first; i < first + count; ++i) {
            // Velocity, height and delay are left alone. A button at rest has the delay StepMotion
            // gave it, so the buttons fall one after another, while one caught in mid-move has
            // delay 0 and turns to the new target from where it is.
            m_Motions[i].active = 1;
            m_Motions[i].target = kFallToY;
            if (!m_Buttons[i]) continue;
            m_Buttons[i]->SetPosition(kButtons[i].x, static_cast<int>(m_Motions[i].y));
            m_Buttons[i]->SetAlpha(255);
            m_Buttons[i]->Show();
        }
    }
    UnlockRender();
}

// Also the way back from the extras page: it switches the area map and m_Page together, so that
// hit tests and Cancel agree on the page shown.
void CTitle::OpenAnimation() {
    m_AreaMap.Load("title.area");
    m_Page = 0;
    SetFrames(0, kMainButtons, ROW_NORMAL);
    RiseButtons(0, kMainButtons);
}

void CTitle::ShowExtrasPage() {
    m_AreaMap.Load("title2.area");
    m_Page = 1;
    SetFrames(kMainButtons, kButtonCount - kMainButtons, ROW_NORMAL);
    RiseButtons(kMainButtons, kButtonCount - kMainButtons);
}

void CTitle::CloseAnimation() {
    DropButtons(0, kMainButtons);
    SetFrames(0, kMainButtons, ROW_NORMAL);
    RedrawIfReady();
}

// Drops the extras buttons and redraws the main ones; the area map and m_Page are not changed
// here, so callers run OpenAnimation first.
void CTitle::ShowMainPage() {
    DropButtons(kMainButtons, kButtonCount - kMainButtons);
    SetFrames(0, kMainButtons, ROW_NORMAL);
    RedrawIfReady();
}

void CTitle::Tick() {
    const uint32_t now = Now();
    bool moved = false;
    {
        CCriticalSectionLock lock(&m_MotionLock);
        for (int i = 0; i < kButtonCount; ++i) {
            TITLE_BUTTON_MOTION& motion = m_Motions[i];
            // Unsigned arithmetic keeps the comparison right when the clock wraps.
            if (!motion.active || static_cast<int32_t>(now - (m_TaskStart + motion.delay)) < 0) continue;
            // Once started, a motion no longer waits, even if m_TaskStart is moved forward by a
            // page change.
            motion.delay = 0;
            if (StepButton(i)) moved = true;
        }
    }
    // A title at rest shows what it showed: no new frame.
    if (moved) m_Task.Dirty();
}

// A rise starts at y 720 with velocity -16; the first tick makes that -15.02 and y 704.98. The
// button climbs to about 597, then reaches 657 on tick 27 with velocity 10.46 and is thrown back
// at -5.23. Later landings leave about -2.29 and then -0.82, which truncates to 0, so it rests
// after 41 ticks.
void CTitle::StepMotion(TITLE_BUTTON_MOTION& motion, int index) {
    motion.velocity += 0.98f;
    motion.y += motion.velocity;
    if (motion.velocity > 0 && motion.y >= motion.target) {
        motion.y = motion.target;
        motion.velocity *= -0.5f;
        if (static_cast<int>(motion.velocity) == 0) {
            motion.active = 0;
            motion.delay = 100u * static_cast<uint32_t>(index % kMainButtons);
        }
    }
}

// Runs with the motion lock held by Tick. The motion is stepped even when the sprite is missing,
// so it still comes to rest. Only a change in whole pixels counts as movement, which spares a
// frame for smaller steps.
bool CTitle::StepButton(int i) {
    StepMotion(m_Motions[i], i);
    if (!m_Buttons[i]) return false;
    const plat::Point before = m_Buttons[i]->GetPosition();
    const int y = static_cast<int>(m_Motions[i].y);
    m_Buttons[i]->SetPosition(kButtons[i].x, y);
    return before.x != kButtons[i].x || before.y != y;
}

void CTitle::UpdateHover() {
    const int id = HitTest();
    // An unchanged hover returns here, so nothing is redrawn while the pointer stays on one
    // button.
    if (id == m_Hovered) return;
    if (m_Hovered != -1) SetButtonFrame(m_Hovered, ROW_NORMAL, true);
    m_Hovered = id;
    if (id != -1) SetButtonFrame(id, ROW_HOVERED, true);
}

// Up and down do not step through the row; they only bring the cursor to the first button when
// nothing is hovered.
void CTitle::KeyUpDown(int key) {
    if (m_Hovered == -1) m_AreaMap.MoveCursorTo(AREA_START);
    UpdateHover();
    WaitRelease(key);
}

void CTitle::OnLeftKey() {
    if (m_Hovered == -1)
        m_AreaMap.MoveCursorTo(AREA_START);
    else if (m_Hovered % 256 != 0)
        m_AreaMap.MoveCursorTo(m_Hovered % 256 - 1);
    UpdateHover();
    WaitRelease(kKeyLeft);
}

void CTitle::OnRightKey() {
    if (m_Hovered == -1)
        m_AreaMap.MoveCursorTo(AREA_START);
    else if (m_Hovered % 256 != kMainButtons - 1)
        m_AreaMap.MoveCursorTo(m_Hovered % 256 + 1);
    UpdateHover();
    WaitRelease(kKeyRight);
}

void CTitle::Press(int id) {
    PlayDecideSound(kSoundChannel);
    SetButtonFrame(id, ROW_PRESSED, true);
}

void CTitle::BackFromSystemScreen() {
    SetFrames(0, kMainButtons, ROW_NORMAL);
    RedrawIfReady();
    ISelect::Decide();
}

// Acts on the hovered button. Clearing m_Running ends the run with m_Result; the other branches
// stay in the title. ISelect::Decide waits for the decide keys to be released, so it is called
// before a system screen opens, or the same press could be taken there as well. A disabled button
// breaks out to that wait alone, with no sound or pressed row.
void CTitle::Decide() {
    const int id = m_Hovered;
    switch (id) {
        case -1: return;
        case AREA_START:
            Press(id);
            m_Result = SELECT_RESULT{0, RESULT_START, ""};
            m_Running = 0;
            ISelect::Decide();
            return;
        case AREA_CONTINUE: {
            if (IsDisabled(id)) break;
            Press(id);
            ISelect::Decide();
            // A continue that cannot be loaded has said why; the title stays.
            ContinueGame();
            BackFromSystemScreen();
            return;
        }
        case AREA_LOAD:
            if (IsDisabled(id)) break;
            Press(id);
            ISelect::Decide();
            if (m_GameSystem) m_GameSystem->OpenLoad();
            BackFromSystemScreen();
            return;
        case AREA_CONFIG:
            Press(id);
            ISelect::Decide();
            if (m_GameSystem) m_GameSystem->OpenConfig();
            BackFromSystemScreen();
            return;
        case AREA_EXTRAS:
            Press(id);
            ISelect::Decide();
            // The id belongs to the page being left; kept, it could be decided on again or set
            // back to normal by UpdateHover after the area map has changed.
            m_Hovered = -1;
            // Without a new start time the delays would long have run out, and the buttons would
            // all move at once instead of in turn.
            m_TaskStart = Now();
            CloseAnimation();
            ShowExtrasPage();
            ISelect::Decide();
            return;
        case AREA_QUIT:
            Press(id);
            ISelect::Decide();
            if (m_GameSystem) m_GameSystem->ConfirmExit();
            BackFromSystemScreen();
            return;
        case AREA_GALLERY:
        case AREA_SCENES:
        case AREA_MUSIC:
            if (IsDisabled(id)) break;
            Press(id);
            // The result is one above the area id, so 256 to 258 become 257 to 259, matching the
            // RESULT values.
            m_Result = SELECT_RESULT{0, id + 1, ""};
            m_Running = 0;
            ISelect::Decide();
            return;
        case AREA_BACK:
            Press(id);
            ISelect::Decide();
            m_Hovered = -1;
            m_TaskStart = Now();
            OpenAnimation();
            ShowMainPage();
            ISelect::Decide();
            return;
        default: break;
    }
    ISelect::Decide();
}

// On the extras page this goes back to the main page like the back button, with the cancel sound;
// on the main page the title stays as it is.
void CTitle::Cancel() {
    if (m_Page == 1) {
        PlayCancelSound(kSoundChannel);
        m_TaskStart = Now();
        OpenAnimation();
        ShowMainPage();
        m_Hovered = -1;
    }
    ISelect::Cancel();
}

void CTitle::ContinueGame() {
    // The hub's load page when it is one, else a load model of our own: continuing needs
    // the slot model, not the page's pictures.
    if (auto* page = m_GameSystem && FindGameSystem() ? dynamic_cast<CLoadDialog*>(FindGameSystem()->GetPage(4)) : nullptr) {
        page->Continue();
        return;
    }
    CLoadDialog load;
    load.Continue();
}

int32_t RunTitleScreen(int32_t page) {
    // Continue and load are offered from what the system file says: a file that is not
    // there yet holds no saves, one that cannot be read is reported and changes nothing.
    {
        // Has to come before the run, since Enter already picks the disabled rows; the model is
        // gone again before the title is built.
        CLoadDialog model;
        model.ReadSlotTable(true);
    }
    CTitle title;
    // A button that could not be made has been reported; the title runs all the same,
    // its areas answering the pointer and the keys without the picture of that button.
    title.CreateParts();
    return title.RunPage(page).value;
}
