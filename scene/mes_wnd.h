// CMesWnd: the message window, the 1280 × 225 band at the bottom of the screen in which
// the story's text appears. It sets the pace of the story: every line the script shows
// ends in a run of the window (ShowMessage), which returns when the player clicks (or
// presses Return, keypad Enter or Ctrl), or automatic reading, read skip or the end of
// the voice move the story on.
//
// The window does not draw the text. The script's text output draws each text into the
// sprite layer that system variable 53 names (the text source) and records it in the
// backlog's current entry; the window reveals it by copying character cells from the
// source into its own text sprite, one cell per step at the configured speed, with the
// same wrapping the drawing had. A click shows the rest at once; once all is shown the
// click-wait icon starts, and the next click ends the message. The speaker's name is
// drawn above the text at once.
//
// Sprites (all textures; their y follows the window's top, "/Config/MesWnd/Pos"):
//   frame 1280 × 225 at (0, Pos), priority 36; text 1280 × 225 at (0, Pos), 38;
//   click-wait icon 70 × 69 at (1137, Pos + 124), 40; the bar's hide button at
//   (1167, Pos + 38), 41.
//
// The bar's buttons act through the window: the save, load, backlog and configuration
// screens open over it, and a hidden window comes back with any click, right click,
// wheel-up, Backspace or Ctrl. The right click stops automatic reading, read skip or a
// skip first, and otherwise does what "/Config/System" says. With "/Config/MesWnd/IsMove"
// other than 1 the window can be dragged up and down by its body (top 10-464).
//
// The speaker's face (CMesCharManager) lies between frame and text; the window shows,
// hides and fades it with itself, and starts, stops and finishes the face sequences with
// its messages.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "render/sprite_anime.h"
#include "scene/mes_button.h"
#include "scene/mes_char_manager.h"
#include "scene/pronpt_anm.h"
#include "script/message_window.h"

class CSpriteLayer;
class CSpriteTexture;

class CMesWnd : public CMesButton {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 225;

    CMesWnd();
    ~CMesWnd() override;

    bool CreateParts() override;
    void ReleaseParts() override;
    // The frame from the settings: colour Red/Green/Blue, transparency Alpha (percent)
    // over the sheet's window shape, with the sheet's frame decoration over it.
    void ApplyColor() override;
    // Text area 260, 60, 1100, 220, pen (260, 60), text source 1, the source cleared, the
    // reveal back to its start. Nothing while a scene skip runs.
    void ResetTextArea() override;
    void SetVisible(int visible) override;
    SELECT_RESULT ShowMessage(int32_t mode, int32_t id) override;
    // The speaker's name (the backlog entry's) in the strip above the text.
    void DrawName() override;
    int IsSaveLocked() override;

    void CloseAnimation() override;
    void Enter() override;
    void Update() override;
    void Leave() override;
    void Decide() override;
    void Cancel() override;
    void OnEnterKey() override;
    void OnCtrlKey() override;
    void OnLeftClick() override;
    void OnBackspaceKey() override;
    void OnWheel(int delta) override;
    void OnDrag() override;
    // The arrow keys move the pointer over the bar.
    void OnUpKey() override;
    void OnDownKey() override;
    void OnLeftKey() override;
    void OnRightKey() override;
    // The pointer to the window's body, near its bottom right.
    void MoveCursorToBody();

    // Opens the window with its 12-step fade, or at once; nothing while it is open or a
    // scene skip runs.
    void OpenWindow(int atOnce);
    void HideNow();
    void ClearText();
    // A new page: the text area and pen back to their start and the shown text cleared,
    // also where the last message went on on the same page.
    void StartNewPage();

    // The reveal.
    void RevealStep();
    // Completes the reveal; with startIcon the click-wait icon starts.
    void ShowAll(int startIcon);
    void StartClickWait();

    // What the script's command families ask of the window.
    IMessageWindow* GetScriptPort() { return &m_ScriptPort; }

    // For tests and the hub: the window's sprites and its reveal state.
    CSpriteLayer* GetFrameSprite() { return m_Frame.get(); }
    CSpriteLayer* GetTextSprite() { return m_Text.get(); }
    CSpriteLayer* GetClickWaitSprite() { return m_ClickWait.get(); }
    const CPronptAnm* GetPronpt() const { return m_Pronpt.get(); }
    // The speaker's face; null outside CreateParts and ReleaseParts.
    CMesCharManager* GetFace() { return m_Face.get(); }
    int IsRevealRunning() const { return m_RevealRunning; }
    int GetRevealPosition() const { return m_RevealPosition; }
    int IsClickWaitRunning() const { return m_ClickWaitRunning; }
    plat::Point GetCellCursor() const { return m_CellCursor; }
    plat::Point GetCellOrigin() const { return m_CellOrigin; }
    int GetCharacterDelay() const { return m_CharacterDelay; }

private:
    class ScriptPort : public IMessageWindow {
    public:
        explicit ScriptPort(CMesWnd& window) : m_Window(window) {}
        void ApplyColor() override { m_Window.ApplyColor(); }
        void ResetTextArea() override { m_Window.ResetTextArea(); }
        void CloseAnimation() override { m_Window.CloseAnimation(); }
        void StartNewPage() override { m_Window.StartNewPage(); }
        MESSAGE_RESULT ShowMessage(int32_t mode, int32_t id) override;

    private:
        CMesWnd& m_Window;
    };

    // The reveal's start at a normal message: the text, the speed, the first cell.
    void BeginReveal();
    // Read-skipped and force-skipped messages show the whole text at once.
    void RevealAtOnce();
    // The auto-reading deadline for the text that remains.
    void SetAutoDeadline();
    // Automatic reading and the message's voice, for one pass; true when the message
    // moved on.
    bool UpdateAutoRead();
    void UpdateVoiceLoop();
    // The icon's variant follows whether the message's voice plays.
    int ClickWaitVariant();
    // Moves the story on without a click.
    void Advance();
    // What the window does after a click on the hide, backlog, configuration, save or
    // load button; true when the click is done with (the hide button).
    bool FollowUpButton();
    // The right click's configured action ("/Config/System").
    void RightClickAction();
    // The drag of the window by its body: its start, and one pass of it (true while the
    // button is held and the window follows the pointer).
    void StartDrag();
    bool UpdateDrag();
    // One arrow key: the pointer to the area the table names.
    void MoveOverBar(int key);
    // A click that completes a running reveal, or brings the hidden window back, does
    // only that: true then.
    bool CompleteOrReopen();
    // Read skip off, in the settings and in the input singleton.
    void StopReadSkip();
    // The current backlog entry's text, copied.
    void TakeEntryText();
    // Copies w × h at (x, y) of the source into the text sprite at the same place.
    void CopyCell(CSpriteLayer* source, int x, int y, int width, int height);
    // The face's sprite, or null while there is none.
    CSpriteTexture* FaceSprite();
    // The window's pictures to its top.
    void PlaceSprites(int top);

    ScriptPort m_ScriptPort{*this};
    std::unique_ptr<CSpriteLayer> m_Frame;
    std::unique_ptr<CSpriteLayer> m_Text;
    std::unique_ptr<CSpriteLayer> m_ClickWait;
    std::unique_ptr<CPronptAnm> m_Pronpt;
    std::unique_ptr<CSpriteAnime> m_ClickWaitAnime;
    std::unique_ptr<CMesCharManager> m_Face;

    uint32_t m_AutoDeadline = 0;
    int32_t m_ClearAtNext = 1;
    plat::Point m_PenAtStart;
    int32_t m_Dragging = 0;
    plat::Point m_DragNow;    // the pointer at the last pass of the drag
    plat::Point m_DragStart;  // the pointer where the drag began
    int32_t m_WindowY = 0;
    int32_t m_MarkedRead = 0;  // the message is not to be marked read
    std::vector<int32_t> m_LineTotals;

    // The reveal.
    int32_t m_RevealRunning = 0;
    std::vector<uint8_t> m_TextBytes;  // the entry's text, its final 0 included
    int32_t m_RevealPosition = -1;     // next byte; -1 after a reset
    int32_t m_RevealStart = 0;         // where this message's reveal began
    plat::Point m_CellOrigin{260, 60};
    plat::Point m_CellCursor{260, 60};
    int32_t m_CharacterDelay = 75;
    uint32_t m_NextCellTime = 0;
    int32_t m_ClickWaitRunning = 0;
};
