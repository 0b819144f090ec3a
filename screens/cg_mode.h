// CCGMode: the event-picture gallery of the extras. Seven pages of twelve cells, one per
// group of the event-picture table: a seen group shows a thumbnail (with a counter of
// its seen and total variations when it has more than one), an unseen one a locked
// frame. Deciding a seen cell opens the group's viewer (CCGView). Scripts can ask for a
// group's viewer to open at once through system variables 16 and 18.
//
// Area ids of "cgmode.area": 0-11 the cells, 256/257 previous/next page, 512-518 the
// page buttons, 768 back, 2561/2562 the scene-replay and music-room tabs.
// Result: {0, -1} back or cancel, {0, 256 + t} for tab t.
#pragma once

#include <array>
#include <memory>

#include "screens/omake_parts.h"

class CSpriteLayer;

// System variables the gallery and its viewer read and write.
enum : size_t {
    SV_CG_OPEN_VIEWER = 16,  // 1: open the viewer of system variable 18's cell at once
    SV_CG_VIEWER_PAGE = 17,  // the viewer's page times 15
    SV_CG_OPEN_CELL = 18,    // the gallery page times 16 plus the cell
    SV_CG_TAB = 19,          // the tab chosen
};

class CCGMode : public IOmakeParts {
public:
    static constexpr int kPages = 7, kCells = 12;

    CCGMode() = default;
    ~CCGMode() override;

    SELECT_RESULT Run() override { return RunExtrasModal(*this); }
    void OpenAnimation() override;
    void CloseAnimation() override;
    void Leave() override;
    void Enter() override;
    void Update() override;  // the hover update
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;
    void OnWheel(int delta) override;
    void Decide() override;
    void Cancel() override { CancelToBack(); }

    // 1 when every part was made, else 0 (after which the gallery ends at once with its
    // back result when run).
    int CreateParts();
    void ReleaseParts() override;

    // Builds page p into the screen sprite; a redraw with `redraw`.
    void BuildPage(int page, bool redraw);
    void RefreshPage();
    void DrawArea(int id, int state, bool redraw);

    int GetPage() const { return m_Page; }
    int GetHovered() const { return m_Hovered; }
    CSpriteLayer* GetScreen() { return m_Screen.get(); }
    CSpriteLayer* GetPartsSheet() { return m_PartsSheet.get(); }
    bool IsCellSeen(int b) const { return b >= 0 && b < kCells && m_Seen[static_cast<size_t>(b)]; }
    bool IsCellPresent(int b) const { return b >= 0 && b < kCells && m_Present[static_cast<size_t>(b)]; }

    // Where cell b's frame lies.
    static int CellX(int b) { return 172 + 239 * (b % 4); }
    static int CellY(int b) { return 182 + 139 * (b / 4); }

private:
    void Press(int id) override;
    void TurnTo(int page);
    void OpenViewer(int cell, bool automatic);
    void DrawCell(int b);
    bool PartsReady() const { return m_PartsMade && m_Screen && m_Cursor && m_PartsSheet; }

    int32_t m_Hovered = -1;
    int32_t m_Page = -1;
    std::unique_ptr<CSpriteLayer> m_GroupSheet;
    std::unique_ptr<CSpriteLayer> m_PartsSheet;
    CSpriteLayer* m_Background = nullptr;
    CSpriteLayer* m_PageSheet = nullptr;
    std::unique_ptr<CSpriteLayer> m_Cursor;
    std::unique_ptr<CSpriteLayer> m_Screen;
    std::array<bool, kCells> m_Seen{};
    std::array<bool, kCells> m_Present{};
    bool m_PartsMade = false;
    bool m_Counted = false;
};

// The seen bit of combination id in the document's flag store.
bool IsCGIdSeen(int32_t id);
// How many of a table entry's variations are seen.
int CountSeenVariations(int first, int count);
