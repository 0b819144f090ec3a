// The choice display's parts, its run, the pages of rows and the automatic save at a
// choice.
#include "scene/normal_select.h"

#include <algorithm>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/save_file_names.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "platform/file.h"
#include "platform/path.h"
#include "render/anime_command.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "scene/mes_wnd.h"
#include "scene/system_hub.h"
#include "script/func_flag.h"
#include "script/game_status.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

// Value flags of the choice.
constexpr size_t kNoMessageWindow = 68, kReplayMode = 69, kAutoSaveTaken = 54, kNoAutoSave = 51,
                 kChoiceShown = 73;

constexpr int kSheetRowsY = 450;
constexpr int kFadeSteps = 12;
// A row slot and the gap to the next; the block of a paged display (four rows and two
// arrows); the message window's height under the block.
constexpr int kRowPitch = 78;
constexpr int kPagedBlock = 382;
constexpr int kWindowHeight = 225;
// Full-width characters are counted two to the attach total and centred at 24 pixels.
constexpr int kCharacterWidth = 24;
constexpr int kTextTop = 23;
// The arrows' marks are drawn at this x in their bands.
constexpr int kArrowTextX = 333;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0x808080;
// The save-slot table at the start of the system data.
constexpr int32_t kSlotTableBytes = 5693;

}  // namespace

// While a page is drawn the options' texts are drawn as story text is, but they are laid
// out in their bands of the whole source layer (the message window's text area would cut
// off the lower bands), drawn also during a scene skip, and not recorded in the backlog.
// Whatever way the drawing ends, the settings, the area and the status bit are put back.
class CNormalSelect::PageTextState {
public:
    explicit PageTextState(CNormalSelect& select)
        : m_Select(select), m_Doc(select.m_Document), m_SceneSkip(GetConfigInt(config_keys::kSceneSkip)),
          m_Recording(select.TestStateFlag(STATUS_RECORD)) {
        SetConfigInt(config_keys::kSceneSkip.path, 0);
        select.ClearStateFlag(STATUS_RECORD);
        if (!m_Doc) return;
        for (size_t i = 0; i < 4; ++i) m_Saved[i] = m_Doc->GetSystemInt(SV_AREA_LEFT + i);
        CSpriteLayer* source = select.GetTextSourceLayer();
        const int32_t area[4] = {0, 0, source ? source->GetWidth() : 1280, source ? source->GetHeight() : 720};
        for (size_t i = 0; i < 4; ++i) m_Doc->SetSystemInt(SV_AREA_LEFT + i, area[i]);
    }
    ~PageTextState() {
        if (m_Doc)
            for (size_t i = 0; i < 4; ++i) m_Doc->SetSystemInt(SV_AREA_LEFT + i, m_Saved[i]);
        if (m_Recording) m_Select.SetStateFlag(STATUS_RECORD);
        SetConfigInt(config_keys::kSceneSkip.path, m_SceneSkip);
    }
    PageTextState(const PageTextState&) = delete;
    PageTextState& operator=(const PageTextState&) = delete;

private:
    CNormalSelect& m_Select;
    CPelmorDoc* m_Doc;
    int32_t m_SceneSkip;
    bool m_Recording;
    int32_t m_Saved[4] = {};
};

CNormalSelect::CNormalSelect() { m_AutoAdvanceAllowed = 0; }

CNormalSelect::~CNormalSelect() { CNormalSelect::ReleaseParts(); }

bool CNormalSelect::CreateParts() {
    if (!CMesButton::CreateParts()) return false;
    try {
        m_ChoiceSprite.reset(CreateSprite(0, 0, 1280, 720, 20, 2));
        if (!m_ChoiceSprite) return false;
        m_ChoiceSprite->SetVisible(0);
        for (auto& layer : m_RowLayers) {
            layer.reset(CreateSprite(0, 0, kRowWidth, kRowHeight * 3, -1, 0));
            if (!layer) return false;
        }
    } catch (const CExecException&) {
        return false;
    }
    return true;
}

void CNormalSelect::ReleaseParts() {
    m_ChoiceSprite.reset();
    for (auto& layer : m_RowLayers) layer.reset();
    CMesButton::ReleaseParts();
}

CMesWnd* CNormalSelect::MesWnd() { return m_GameSystem ? m_GameSystem->GetMesWnd() : nullptr; }

void CNormalSelect::SetValueFlag(size_t n, int32_t value) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    if (flags && n < flags->valueFlags.size()) flags->valueFlags[n] = SCRIPT_VALUE::Integer(value);
}

void CNormalSelect::ClearWheel() {
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->SetWheel(0);
}

std::vector<CHOICE_OPTION>* CNormalSelect::Options() {
    CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr;
    if (!vm) return nullptr;
    return &vm->GetOptionLists()[vm->GetChoiceSetId()];
}

const CHOICE_OPTION* CNormalSelect::OptionAt(int row) {
    std::vector<CHOICE_OPTION>* options = Options();
    const size_t index = static_cast<size_t>(kRowsPerPage) * static_cast<size_t>(m_Page) + static_cast<size_t>(row);
    if (!options || row < 0 || row >= m_Rows || index >= options->size()) return nullptr;
    return &(*options)[index];
}

int CNormalSelect::EnableByte(const CHOICE_OPTION& option) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    // An id past the system data (or a negative one) names no byte: the option is off.
    const int64_t index = int64_t{static_cast<int64_t>(kEnableTable)} + option.value;
    if (!flags || index < 0 || index >= static_cast<int64_t>(flags->tempBytes.size())) return 0;
    return flags->tempBytes[static_cast<size_t>(index)];
}

SELECT_RESULT CNormalSelect::Run() {
    if (ValueFlag(kReplayMode) != 0)
        ClearGameStatusBits(GAME_STATUS_CAN_SAVE);
    else
        SetGameStatusBits(GAME_STATUS_CAN_SAVE);
    m_BarHovered = -1;
    MesMessageId = -1;
    // Unless the settings let them run on, read skip, a forced skip and automatic reading
    // end at a choice.
    if (GetConfigInt(config_keys::kSkipContinueEnable) == 0) {
        SetConfigInt(config_keys::kOneMes.path, 0);
        m_Input->SetSkip(0);
    }
    if (GetConfigInt(config_keys::kAutoContinueEnable) == 0) SetConfigInt(config_keys::kAutoRead.path, 0);
    MesReadSkipOn = IsOneMes() ? 1 : 0;
    m_AutoReading = IsAutoRead() ? 1 : 0;
    MesMenuOpen = GetConfigInt(config_keys::kMesWndWndOpen);
    RedrawButtons(1);
    m_Result = SELECT_RESULT{};
    const SELECT_RESULT result = ISelect::Run();
    if (CMesWnd* window = MesWnd()) window->ResetTextArea();
    // A scene skip begun at the choice starts on the message window with the bar's scene
    // skip; at a choice the bar offers none.
    return result;
}

void CNormalSelect::Enter() {
    m_Running = 1;
    m_Hovered = -1;
    m_BarHovered = -1;
    MesMessageId = -1;
    SetValueFlag(kChoiceShown, 1);
    SetChoiceRunning(1);
    MesReadSkipOn = IsOneMes() ? 1 : 0;
    m_AutoReading = IsAutoRead() ? 1 : 0;
    // A choice ends a scene skip.
    if (GetConfigInt(config_keys::kSceneSkip) == 1) {
        if (CMesWnd* window = MesWnd())
            window->EndSceneSkip();
        else
            EndSceneSkip();
    }

    std::vector<CHOICE_OPTION>* options = Options();
    const int n = options ? static_cast<int>(std::min<size_t>(options->size(), 0x7FFFFFF0)) : 0;
    m_Page = 0;
    m_LastPage = (n + 3) / 4 - 1;
    MesMenuOpen = GetConfigInt(config_keys::kMesWndWndOpen);

    ReloadSlotTable();
    PrepareRows();
    DrawPage(0);
    FadeIn();
    AutoSaveIfDue();
}

void CNormalSelect::ReloadSlotTable() {
    // A game that has never saved has no system file yet: its table is the empty one
    // already in the system data, and there is nothing to report.
    if (!plat::FileExists(plat::NativePath(GetFlagFileName(0)))) return;
    CFuncFlag flags;
    flags.LoadTempRange(0, 0, kSlotTableBytes);
}

void CNormalSelect::AutoSaveIfDue() {
    const bool due = ValueFlag(kNoMessageWindow) == 0 && ValueFlag(kReplayMode) == 0 &&
                     ValueFlag(kAutoSaveTaken) == 0 && ValueFlag(kNoAutoSave) == 0 && IsAutoSaveEnabled() &&
                     TestStateFlag(STATUS_RETURN_TITLE);
    if (due) {
        // The save holds flag 54 at 1: resumed here, the game does not save again.
        SetValueFlag(kAutoSaveTaken, 1);
        if (m_GameSystem) {
            m_GameSystem->CaptureScreen();
            m_GameSystem->AutoSave();
        }
        ClearGameStatusBits(GAME_STATUS_CAPTURED);
    }
    SetValueFlag(kAutoSaveTaken, 0);
}

void CNormalSelect::Leave() {
    ClearGameStatusBits(GAME_STATUS_CAPTURED);
    if (m_ChoiceSprite) {
        m_ChoiceSprite->SetVisible(0);
        RedrawIfReady();
    }
    m_Shown = 0;
    ClearGameStatusBits(GAME_STATUS_CAN_SAVE);
    if (CApiMouse* mouse = m_Input->GetMouse()) mouse->SetCursorId(-1);
    SetTextColor(kWhite);
    if (m_ChoiceSprite) {
        CCriticalSectionLock drawing(&RenderLock);
        m_ChoiceSprite->ClearRect(0, 0, m_ChoiceSprite->GetWidth(), m_ChoiceSprite->GetHeight());
    }
    SetValueFlag(kChoiceShown, 0);
    SetChoiceRunning(0);
}

void CNormalSelect::SetTextColor(uint32_t rgb) {
    if (m_Document) m_Document->SetSystemInt(SV_TEXT_COLOR, static_cast<int32_t>(rgb));
}

void CNormalSelect::PrepareRows() {
    std::vector<CHOICE_OPTION>* options = Options();
    m_Rows = std::min<int>(options ? static_cast<int>(std::min<size_t>(options->size(), kRowsPerPage)) : 0,
                           kRowsPerPage);
    m_RowX = (GetConfigInt(config_keys::kScreenOriginalWidth) - kRowWidth) / 2;
    CSpriteLayer* sheet = GetSheet();
    if (!sheet) return;
    CCriticalSectionLock drawing(&RenderLock);
    for (int j = 0; j < m_Rows; ++j) {
        CSpriteLayer* layer = m_RowLayers[j].get();
        if (!layer) continue;
        for (int s = 0; s < 3; ++s)
            layer->Copy(0, kRowHeight * s, kRowWidth, kRowHeight, sheet, 0, kSheetRowsY + kRowHeight * s, 1);
    }
}

void CNormalSelect::DrawPage(int page) {
    PageTextState drawing(*this);
    m_Page = page;
    std::vector<CHOICE_OPTION>* options = Options();
    const int64_t n = options ? static_cast<int64_t>(options->size()) : 0;
    if (m_ChoiceSprite) {
        CCriticalSectionLock lock(&RenderLock);
        m_ChoiceSprite->ClearRect(0, 0, m_ChoiceSprite->GetWidth(), m_ChoiceSprite->GetHeight());
    }
    m_AreaMap.SetRecords({});
    m_Rows = static_cast<int>(std::clamp<int64_t>(n - int64_t{kRowsPerPage} * page, 0, kRowsPerPage));
    const int block = m_LastPage != 0 ? kPagedBlock : m_Rows * kRowPitch;
    m_Top = (GetConfigInt(config_keys::kScreenOriginalHeight) - kWindowHeight - block) / 2;
    if (CSpriteLayer* source = GetTextSourceLayer()) {
        CCriticalSectionLock lock(&RenderLock);
        source->ClearRect(0, 0, source->GetWidth(), source->GetHeight());
    }
    int y = m_LastPage != 0 ? m_Top + kRowPitch : m_Top;
    for (int j = 0; j < m_Rows; ++j) {
        const CHOICE_OPTION* option = OptionAt(j);
        if (!option) break;
        DrawText(*option, j);
        const AREA_RECORD area{j, m_RowX, y, m_RowX + kRowWidth, y + kRowHeight};
        std::vector<AREA_RECORD> records = m_AreaMap.GetRecords();
        records.push_back(area);
        m_AreaMap.SetRecords(std::move(records));
        DrawCell(area, 0, j);
        y += j + 1 < m_Rows ? kRowPitch : kRowHeight;
    }
    std::vector<AREA_RECORD> records = m_AreaMap.GetRecords();
    if (page > 0) {
        const AREA_RECORD area{kArrowUp, m_RowX, m_Top, m_RowX + kRowWidth, m_Top + kRowHeight};
        records.push_back(area);
        DrawArrowText("\x81\xA3", kArrowUp);
        DrawCell(area, 0, kArrowUp);
    }
    if (page < m_LastPage) {
        const AREA_RECORD area{kArrowDown, m_RowX, y + 8, m_RowX + kRowWidth, y + 8 + kRowHeight};
        records.push_back(area);
        DrawArrowText("\x81\xA5", kArrowDown);
        DrawCell(area, 0, kArrowDown);
    }
    m_AreaMap.SetRecords(std::move(records));
}

void CNormalSelect::DrawText(const CHOICE_OPTION& option, int row) {
    if (!option.script || !m_Document) return;
    const int32_t total = RunAttachScript(*option.script, option.pc);
    // Centred in the row at 24 pixels a full-width character. A text wider than the row
    // starts at its left edge.
    const int64_t x = (int64_t{kRowWidth} - int64_t{total / 2} * kCharacterWidth) / 2;
    m_Document->SetSystemInt(SV_PEN_X, static_cast<int32_t>(std::clamp<int64_t>(x, 0, kRowWidth)));
    m_Document->SetSystemInt(SV_PEN_Y, row * kRowHeight + kTextTop);
    SetTextColor(EnableByte(option) == 0 ? kGrey : kWhite);
    AttachScript(*option.script, option.pc);
}

void CNormalSelect::DrawArrowText(const char* mark, int band) {
    if (!m_Document) return;
    m_Document->SetSystemInt(SV_PEN_X, kArrowTextX);
    m_Document->SetSystemInt(SV_PEN_Y, band * kRowHeight + kTextTop);
    SetTextColor(kWhite);
    // The mark as a text run with its terminator, then the end of the script.
    AttachScript(std::vector<uint8_t>{static_cast<uint8_t>(mark[0]), static_cast<uint8_t>(mark[1]), 0, 0});
}

void CNormalSelect::DrawCell(const AREA_RECORD& area, int state, int band) {
    CSpriteLayer* rows = m_RowLayers[0].get();
    if (!m_ChoiceSprite || !rows) return;
    const int width = area.right - area.left, height = area.bottom - area.top;
    CSpriteLayer* source = GetTextSourceLayer();
    CCriticalSectionLock drawing(&RenderLock);
    m_ChoiceSprite->Copy(area.left, area.top, width, height, rows, 0, kRowHeight * state, 1);
    if (source)
        m_ChoiceSprite->AlphaOver(area.left, area.top, std::min(width, kRowWidth), height, source, 0,
                                  kRowHeight * band);
}

void CNormalSelect::DrawChoice(int id, int state) {
    const AREA_RECORD* area = m_AreaMap.Find(id);
    if (!area) return;
    if (id >= 0 && id < kRowsPerPage) {
        // Only a row that may be chosen lights up or looks pressed.
        const CHOICE_OPTION* option = OptionAt(id);
        if (!option || EnableByte(*option) != 1) return;
    }
    DrawCell(*area, state, id);
    RedrawIfReady();
}

void CNormalSelect::FadeIn() {
    if (!m_ChoiceSprite) return;
    CSpriteAnime anime;
    m_ChoiceSprite->AddAnimeCommand(AlphaFadeCommand(kFadeSteps, 1, 0, 255));
    anime.AddSprite(m_ChoiceSprite.get());
    if (ValueFlag(kNoMessageWindow) == 0)
        if (CMesWnd* window = MesWnd()) window->OpenWindow(1);
    m_Shown = 1;
    anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
}

void CNormalSelect::OpenAnimation() {
    if (m_ChoiceSprite) {
        m_ChoiceSprite->SetAlpha(255);
        m_ChoiceSprite->SetVisible(1);
    }
    if (ValueFlag(kNoMessageWindow) == 0)
        if (CMesWnd* window = MesWnd()) window->OpenWindow(1);
    RedrawIfReady();
    m_Shown = 1;
}

void CNormalSelect::Hide(int withWindow) {
    if (m_ChoiceSprite) m_ChoiceSprite->SetVisible(0);
    if (withWindow)
        if (CMesWnd* window = MesWnd()) window->CloseAnimation();
    RedrawIfReady();
    m_Shown = 0;
}
