// The values and rules of the full-screen page, apart from its drawing: the method and
// draw mode being edited, the mode list, and what OK, Cancel, Test and the defaults
// write to the settings.
#pragma once

#include <string>

#include "core/config_accessors.h"
#include "core/display_mode_list.h"
#include "core/display_mode_source.h"

struct FullScreenValues {
    int32_t method = 0;    // "/Screen/ChangeMode": 0 virtual, 1 real (exclusive)
    int32_t drawMode = 1;  // "/Screen/Full/DrawMode" 0-4
    ScreenSize size{0, 0}; // "/Screen/Full/Width" × "/Screen/Full/Height"
};

class CFullScreenSettings {
public:
    enum class WriteResult { kNoModeChosen, kUnchanged, kChanged };

    // The values at construction come from the settings.
    CFullScreenSettings();

    // The page opens: the edited values become the current ones. Where the real full
    // screen cannot be offered, the virtual one is edited.
    void Begin(bool realFullScreenOffered);
    bool RealFullScreenOffered() const { return m_RealOffered; }

    const FullScreenValues& Initial() const { return m_Initial; }
    const FullScreenValues& Edited() const { return m_Edited; }
    void SetMethod(int32_t method);
    void SetDrawMode(int32_t drawMode) { m_Edited.drawMode = drawMode; }
    bool ShowAll() const { return m_ShowAll; }
    void ToggleShowAll() { m_ShowAll = !m_ShowAll; }

    // Builds the list for the edited state from the source and keeps it; its chosen item
    // becomes the selection.
    const DisplayModeList& FillModeList(IDisplayModeSource& source);
    const DisplayModeList& List() const { return m_List; }
    void ClearList();
    // The player chose an item (-1: none); its size becomes the edited size.
    void Select(int index);
    int Selected() const { return m_Selected; }

    // What OK and Test write: with the real full screen a mode must be chosen (else
    // nothing is written); its size, the method and the draw mode go to the settings.
    // kUnchanged when the method and the draw mode are those at construction and so is
    // the size, where it counts (the real full screen).
    WriteResult Write();
    // Whether a test would show nothing new: the real full screen with all three values
    // as at construction.
    bool TestShowsNothingNew() const;
    // Cancel: the values at construction go back to the four settings.
    void Restore();
    // The defaults: the virtual full screen, fitted with its aspect, at the picture's
    // size (written at once); the list empties.
    void SetDefaults();

    // The information shown after OK changed the settings.
    std::string AppliedMessage() const;

private:
    FullScreenValues m_Initial;
    FullScreenValues m_Edited;
    bool m_ShowAll = false;
    bool m_RealOffered = true;
    DisplayModeList m_List;
    int m_Selected = -1;
};

// Reads the three values from the settings.
FullScreenValues ReadFullScreenValues();
