// CBacklogScreen: the backlog page's pictures and controls over IBackLog. Each row has
// its text (the entry's name line, then its message), a voice button and a check mark
// for continuous play when the entry has a voice, and a jump button that restarts the
// game from that entry after the jump-back confirmation. Beside the rows: buttons one
// entry and one page older and newer, a scroll track with its thumb, the button that
// plays the checked voices, and the status line that says what the pointer is over.
//
// Pictures come from the sheet "log_p.akb" (the state of a control picks the row of its
// cell) over the cover "log_cover.akb"; areas from "backlog00.area": group 0 the rows,
// 2 their check marks, 3 their jump buttons (index = row), 4 one entry older (0), newer
// (1) and the thumb (2), 5 one page older (0) and newer (1), 6 the play button, 10 a
// place reached by the Right key, 15 the tabs.
//
// Check marks are kept by age (0 the newest entry), so they follow their entries when
// the page scrolls; they are cleared at every visit.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "screens/backlog.h"

class CSpriteLayer;

class CBacklogScreen : public IBackLog {
public:
    enum : int {
        GROUP_ROW = 0,
        GROUP_CHECK = 2,
        GROUP_JUMP = 3,
        GROUP_ENTRY = 4,
        GROUP_PAGE = 5,
        GROUP_PLAY = 6,
        GROUP_VOICE_TEXT = 10,
    };
    enum : int { AREA_OLDER = 4 * 256, AREA_NEWER = 4 * 256 + 1, AREA_THUMB = 4 * 256 + 2 };
    enum : int { AREA_PAGE_OLDER = 5 * 256, AREA_PAGE_NEWER = 5 * 256 + 1, AREA_PLAY = 6 * 256 };

    CBacklogScreen();
    ~CBacklogScreen() override;

    // Makes the parts when they are not there yet (a message and {0, -1} when they
    // cannot be), then the run.
    SELECT_RESULT Run() override;
    // The shared frame, the sheet, the cover and the help buffer: 1, or 0 after the
    // failure message.
    int CreateParts() override;
    void ReleaseParts() override;

    void OpenAnimation() override;
    void Enter() override;
    void Update() override;
    void OnUpKey() override { MoveByKey(KEY_UP_ARROW); }
    void OnDownKey() override { MoveByKey(KEY_DOWN_ARROW); }
    void OnLeftKey() override { MoveByKey(KEY_LEFT_ARROW); }
    void OnRightKey() override { MoveByKey(KEY_RIGHT_ARROW); }
    void OnDrag() override;
    void Decide() override;

    int GetVisibleRows() override { return ROWS; }
    void ClosePage(int animate) override;
    void DrawArea(int area, int state, int present) override;
    void DrawEntries(int thumbState, int present) override;

    // Draws row r's name and message (in blue when pressed) and its check mark; the
    // voices the message reserves fill the voice-name list.
    void DrawRow(int row, int state);
    // Plays the voices of the checked entries, the oldest first, scrolling each into view.
    void PlayChecked();
    // Follows the pointer on the scroll track while the button is held.
    void DragThumb();
    void DrawThumb(int position, int state, int present);
    // The status line for an area (cleared for -1 and areas without a text).
    void ShowStatusText(int area);

    // The status text of an area (Shift-JIS; null for none).
    static const char* StatusText(int area);
    enum : int { KEY_UP_ARROW = 200, KEY_LEFT_ARROW = 203, KEY_RIGHT_ARROW = 205, KEY_DOWN_ARROW = 208 };
    // Where an arrow key leads from an area (-1 nothing): another area, the area itself
    // for no move. `hasVoice` tells which rows' entries have a voice.
    static int NextArea(int from, int key, const bool hasVoice[ROWS]);

    // Check marks by age; the mark of an age outside the history is 0.
    int IsMarked(int age) const;
    void SetMarked(int age, int marked);
    bool AnyMarked() const;

private:
    void MoveByKey(int key);
    // The thumb dragged, then the entry buttons and the thumb drawn normal.
    void DragAndSettle();
    // Copies a cell of the sheet into the front layer.
    void CopyCell(int x, int y, int width, int height, int sx, int sy);
    void ClearFront(int x, int y, int width, int height);
    // Scrolls by the entry or page buttons to the new position (nothing when unchanged).
    void ScrollTo(int position);
    void DecideRow(int row);
    void DecideJump(int row);
    void DecideTabArea(int area);

    std::unique_ptr<CSpriteLayer> m_Sheet;
    std::unique_ptr<CSpriteLayer> m_Cover;
    std::unique_ptr<CSpriteLayer> m_HelpBuffer;
    std::vector<int> m_Marks;
    bool m_PartsMade = false;
};
