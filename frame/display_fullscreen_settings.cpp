/*
 * Keeps two sets of full-screen values: those read at construction and those being edited. Begin
 * reloads the edited set, FillModeList and Select work on the mode list, Write stores the edits,
 * and Restore puts the construction values back. m_Selected is an index into m_List, so whatever
 * empties or rebuilds the list resets it too.
 */
#include "frame/display_fullscreen_settings.h"

#include "core/str_util.h"
#include "frame/display_dialog_texts.h"

FullScreenValues ReadFullScreenValues() {
    FullScreenValues v;
    v.method = GetChangeMode();
    v.drawMode = GetConfigInt(config_keys::kScreenFullDrawMode);
    v.size = GetFullScreenSize();
    return v;
}

CFullScreenSettings::CFullScreenSettings() : m_Initial(ReadFullScreenValues()), m_Edited(m_Initial) {}

void CFullScreenSettings::Begin(bool realFullScreenOffered) {
    m_RealOffered = realFullScreenOffered;
    m_Edited = ReadFullScreenValues();
    if (!m_RealOffered) m_Edited.method = 0;
    m_List = {};
    m_Selected = -1;
}

void CFullScreenSettings::SetMethod(int32_t method) {
    m_Edited.method = method;
    // Only the list and selection go; the edited size stays and is passed to the next
    // FillModeList.
    if (method == 0) ClearList();
}

const DisplayModeList& CFullScreenSettings::FillModeList(IDisplayModeSource& source) {
    DisplayModeListInput input;
    input.modes = source.GetModes();
    input.logical = GetOriginalSize();
    input.desktop = source.GetDesktopSize();
    input.edited = m_Edited.size;
    input.settingsMode = source.GetSettingsModeSize();
    input.showAll = m_ShowAll;
    m_List = BuildDisplayModeList(input);
    m_Selected = m_List.select;
    return m_List;
}

void CFullScreenSettings::ClearList() {
    m_List = {};
    m_Selected = -1;
}

void CFullScreenSettings::Select(int index) {
    if (index < 0 || index >= static_cast<int>(m_List.items.size())) {
        m_Selected = -1;
        return;
    }
    m_Selected = index;
    const DisplayModeInfo& mode = m_List.items[index].mode;
    m_Edited.size = {static_cast<int32_t>(mode.width), static_cast<int32_t>(mode.height)};
}

CFullScreenSettings::WriteResult CFullScreenSettings::Write() {
    if (m_Edited.method == 1) {
        if (m_Selected < 0) return WriteResult::kNoModeChosen;
        // FillModeList can preselect an item without touching the edited size, so the size is
        // taken from the selection here before it is written.
        Select(m_Selected);
        SetConfigInt(config_keys::kScreenFullWidth, m_Edited.size.width);
        SetConfigInt(config_keys::kScreenFullHeight, m_Edited.size.height);
    }
    SetConfigInt(config_keys::kScreenChangeMode, m_Edited.method);
    SetConfigInt(config_keys::kScreenFullDrawMode.path, m_Edited.drawMode);
    bool sameSize = m_Edited.size.width == m_Initial.size.width && m_Edited.size.height == m_Initial.size.height;
    // Compares with construction, not with the last Write. For method 0 a size of 800 × 600
    // against 1024 × 768 still counts as unchanged.
    if (m_Edited.method == m_Initial.method && m_Edited.drawMode == m_Initial.drawMode && (m_Edited.method == 0 || sameSize))
        return WriteResult::kUnchanged;
    return WriteResult::kChanged;
}

bool CFullScreenSettings::TestShowsNothingNew() const {
    bool sameSize = m_Edited.size.width == m_Initial.size.width && m_Edited.size.height == m_Initial.size.height;
    return m_Edited.method != 0 && m_Edited.method == m_Initial.method && m_Edited.drawMode == m_Initial.drawMode && sameSize;
}

// Needed because Write and SetDefaults have already changed the settings; the edited values are
// left alone.
void CFullScreenSettings::Restore() {
    SetConfigInt(config_keys::kScreenChangeMode, m_Initial.method);
    SetConfigInt(config_keys::kScreenFullDrawMode.path, m_Initial.drawMode);
    SetConfigInt(config_keys::kScreenFullWidth, m_Initial.size.width);
    SetConfigInt(config_keys::kScreenFullHeight, m_Initial.size.height);
}

void CFullScreenSettings::SetDefaults() {
    ClearList();
    m_Edited.method = 0;
    m_Edited.drawMode = 1;
    m_Edited.size = GetOriginalSize();
    // The size is stored at once because Write skips it for method 0; method and draw mode wait
    // for Write.
    SetConfigInt(config_keys::kScreenFullWidth, m_Edited.size.width);
    SetConfigInt(config_keys::kScreenFullHeight, m_Edited.size.height);
}

std::string CFullScreenSettings::AppliedMessage() const {
    std::string text = m_Edited.method == 1 ? display_texts::kAppliedMethodReal : display_texts::kAppliedMethodVirtual;
    text += "\n";
    if (m_Edited.method == 1) text += FormatString(display_texts::kAppliedSize, m_Edited.size.width, m_Edited.size.height) + "\n";
    // Keeps the index inside the five names: a draw mode of 7 is shown as 1, while the edited
    // value stays 7.
    int32_t mode = m_Edited.drawMode >= 0 && m_Edited.drawMode <= 4 ? m_Edited.drawMode : 1;
    text += FormatString(display_texts::kAppliedDrawMode, display_texts::kDrawModeNames[mode]);
    text += "\n\n";
    text += display_texts::kAppliedClosing;
    return text;
}
