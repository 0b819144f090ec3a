// CNormalSelect: the choice display. It shows the options of the story's current choice
// set as rows over the scene, up to four a page with arrows to the other pages, keeps the
// message window with its bar under them, and answers the option the player decides on
// (its id + 1), or -1 when the player returned to the scene selection from here.
//
// Pictures: one 1280 × 720 sprite (priority 20) that holds the rows of the page shown,
// each row 690 × 70 centred across the screen, drawn from the parts sheet's row cells
// (state s at (0, 450 + 70 s): 0 normal, 1 hovered, 2 pressed) with the option's text
// over it. The texts are drawn by the option's own script code into the story's text
// layer (system variable 53), band j (y 70 j) for row j, bands 4 and 5 for the arrows,
// centred at 24 pixels per full-width character, white, or grey for an option that
// cannot be chosen now.
//
// Whether an option may be chosen is the scripts' business: byte 7500 + id of the
// system data (the flag store's temp bytes) is 1 for an option that may be. Any other
// value leaves the row unhighlighted and undecidable; 0 also draws it grey.
//
// At the start of a run the display may make the automatic save: when value flags 68
// (no scene skip here), 69 (replay), 54 (this choice's save was taken) and 51 are all 0,
// automatic saves are on in the settings and a return to the title is allowed. Value
// flag 54 is 1 while the save is made, so a game resumed from it at this choice does not
// save again, and 0 after it. Value flag 73 is 1 while the choices are shown.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene/mes_button.h"
#include "script/choice_display.h"

struct CHOICE_OPTION;
class CMesWnd;
class CSpriteLayer;

class CNormalSelect : public CMesButton, public IChoiceDisplay {
public:
    static constexpr int kRowWidth = 690;
    static constexpr int kRowHeight = 70;
    static constexpr int kRowsPerPage = 4;
    // Area ids of the choice map (the part's area map) besides the rows 0-3.
    enum : int { kArrowUp = 4, kArrowDown = 5 };
    // The first byte of the enable table in the system data.
    static constexpr size_t kEnableTable = 7500;

    CNormalSelect();
    ~CNormalSelect() override;

    // The run of one choice: {0, option id + 1} or {0, -1} for a return to the scene
    // selection; a document code (a load, the title, the end of a scene skip) passes
    // through after the display has left.
    SELECT_RESULT Run() override;
    int32_t RunChoice() override { return Run().value; }

    void OpenAnimation() override;
    int IsOpen() override { return m_Shown; }
    void Leave() override;
    void Enter() override;
    void Update() override;
    void OnBackspaceKey() override;
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;
    void OnWheel(int delta) override;
    void Decide() override;
    void Cancel() override;
    bool CreateParts() override;
    void ReleaseParts() override;
    void ApplyColor() override {}
    void ResetTextArea() override {}
    void SetVisible(int) override {}
    void DrawName() override {}
    int IsSaveLocked() override { return 0; }

    // Hides the choices (and, with `withWindow`, closes the message window) and presents.
    void Hide(int withWindow);

    // For tests: the layout of the page shown.
    CSpriteLayer* GetChoiceSprite() { return m_ChoiceSprite.get(); }
    int GetPage() const { return m_Page; }
    int GetLastPage() const { return m_LastPage; }
    int GetRows() const { return m_Rows; }
    int GetTop() const { return m_Top; }
    int GetRowX() const { return m_RowX; }
    int GetHovered() const { return m_Hovered; }

private:
    class PageTextState;

    // The options of the current choice set (empty without a machine).
    std::vector<CHOICE_OPTION>* Options();
    // The option shown in row j of the page, or null.
    const CHOICE_OPTION* OptionAt(int row);
    // The option's byte of the enable table; beyond the system data it counts as 0.
    int EnableByte(const CHOICE_OPTION& option);

    void PrepareRows();
    void DrawPage(int page);
    void FadeIn();
    // The cell of the state in the first row layer, with source band `band` over it.
    void DrawCell(const AREA_RECORD& area, int state, int band);
    void DrawChoice(int id, int state);
    void DrawText(const CHOICE_OPTION& option, int row);
    void DrawArrowText(const char* mark, int band);
    // A system-variable colour of the text.
    void SetTextColor(uint32_t rgb);

    // The automatic save at the choice, when every condition holds.
    void AutoSaveIfDue();
    // Reads the save-slot table of the system file into the system data, so that an
    // automatic save sees the slots as stored.
    void ReloadSlotTable();

    // What a decided bar button does at the choice, after the bar's own press.
    void DecideBar();
    void MoveToBar(int id);
    void MoveTo(int id);

    CMesWnd* MesWnd();
    void SetValueFlag(size_t n, int32_t value);
    void ClearWheel();

    int32_t m_BarHovered = -1;
    std::unique_ptr<CSpriteLayer> m_ChoiceSprite;
    std::unique_ptr<CSpriteLayer> m_RowLayers[kRowsPerPage];
    int32_t m_LastPage = 0;
    int32_t m_Page = 0;
    int32_t m_Rows = 0;
    int32_t m_RowX = 295;
    int32_t m_Top = 0;
};
