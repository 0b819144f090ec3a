// CCGView: the gallery's viewer of one group. A grid of the group's variations, twelve
// to a page, centred on the screen over a dark veil; a seen variation is shown full
// screen, composed from its base picture and its overlays in sprite layer 2, and from
// there the player steps through every seen variation of the whole table (forward with
// Right, Ctrl, a click or the wheel down; back with Left, Backspace or the wheel up).
//
// Areas (made at every page build): 0-11 the cells, 256/257 previous/next page (only
// for a group of more than one page), 768 back. Result: {0, group × 256} with the group
// shown last.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "scene/select.h"
#include "script/cg_table.h"

class CCGMode;
class CSpriteLayer;
class ILayer;

class CCGView : public ISelect {
public:
    static constexpr int kCells = 12;

    CCGView(int group, CSpriteLayer* partsSheet, CCGMode* gallery);
    ~CCGView() override;

    SELECT_RESULT Run() override;
    void OpenAnimation() override;
    void CloseAnimation() override;
    void Leave() override;
    void Enter() override;
    void Update() override;  // the hover update
    void OnCtrlKey() override;
    void OnBackspaceKey() override;
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;
    void OnWheel(int delta) override;
    void Decide() override;
    void Cancel() override;

    // 1 when every sprite was made, else 0.
    int CreateParts();
    void FreeParts();

    void BuildPage(int group, int page);
    void DrawArea(int id, int state, bool redraw);
    // Composes variation v of the group in sprite layer 2 and brings it up full screen.
    void ShowCG(int v);
    // The next or previous seen variation across the whole table; past either end, back
    // to the grid.
    void NextSeen();
    void PrevSeen();

    int GetGroup() const { return m_Group; }
    int GetCurrent() const { return m_Current; }
    int GetPage() const { return m_Page; }
    int GetPageCount() const { return m_PageCount; }
    bool InFullView() const { return m_FullView != 0; }
    int GetHovered() const { return m_Hovered; }
    CSpriteLayer* GetGrid() { return m_Grid.get(); }
    CSpriteLayer* GetView() { return m_View.get(); }
    CSpriteLayer* GetBar() { return m_Bar.get(); }

    // Where the grid of n cells starts.
    static int GridX(int n) { return (1280 - (n > 3 ? 956 : 239 * n)) / 2 + 4; }
    static int GridY(int n) { return (690 - (n < 5 ? 139 : ((n + 3) / 4) * 139)) / 2 + 16; }

private:
    bool IsSeen(int group, int v) const;
    int GroupCount(int group) const { return m_Table[static_cast<size_t>(group)].count; }
    bool IsEndRow(int group) const { return m_Table[static_cast<size_t>(group)].first < 0; }
    void Press(int id);
    void MoveTo(int id, int key);
    void BackToGrid(int group, int page);
    void PlayAlpha(CSpriteLayer* sprite, int from, int to, bool showPart);
    bool PartsReady() const { return m_Grid && m_View && m_Bar && m_Cursor; }

    int32_t m_Hovered = -1;
    int32_t m_Group;
    int32_t m_Current = 0;
    int32_t m_GalleryPage;
    int32_t m_PageCount = 1;
    int32_t m_Page = 0;
    std::array<bool, kCells> m_Seen{};
    std::array<bool, kCells> m_Present{};
    int32_t m_FullView = 0;
    std::unique_ptr<CSpriteLayer> m_Grid;
    std::unique_ptr<CSpriteLayer> m_View;
    std::unique_ptr<CSpriteLayer> m_Bar;
    std::unique_ptr<CSpriteLayer> m_Cursor;
    std::unique_ptr<CSpriteLayer> m_ThumbnailSheet;
    CSpriteLayer* m_PartsSheet;
    CCGMode* m_Gallery;
    std::vector<CG_TABLE_ENTRY> m_Table;
    int m_CellCount = 0;
};

// Loads a picture of the layer archive into the sprite's own layer and reports its
// rectangle; null when it does not load.
CSpriteLayer* LoadPictureSprite(const std::string& name, CSpriteLayer* sprite, RECT* rect);
