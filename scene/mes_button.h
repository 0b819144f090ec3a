// CMesButton: what the message window and the choice display share.
//
// - The parts that both show, made by the first of them and freed by the last (a use
//   count): the parts sheet "message_p.akb" (the window's shape and frame, the bar
//   buttons in their four states, the hide button, the tooltip frame, the click-wait
//   icon), the thirteen buttons under the window (bar buttons 0-10, the menu button 11,
//   the hide button 12), the tooltip sprite and font, and the bar's two area maps
//   ("mes_o.area" while the menu is open, "mes_c.area" while it is closed).
// - The loop of a message: the screen-part loop with automatic decides for a forced
//   skip and for read skip.
// - The message's voice, and the already-read test of the current message.
//
// Sheet layout (pixels of "message_p.akb"):
//   (0, 0)-(1280, 225)      the window's shape (its alpha)
//   (0, 225)-(1280, 450)    the window's frame decoration
//   (690 + 50 i, 450 + 60 s), 50 × 60   bar button i (0-10) in state s (0-3)
//   (1240, 450 + 60 s), 50 × 60         the menu button
//   (780, 690 + 44 s), 44 × 44          the hide button
//   (1280, 69 f), 70 × 69 and (1350, 69 f)   click-wait icon frames, with voice / without
//   (690, 690)-(780, 780)   the tooltip frame: 30-pixel corners, 18-pixel edge tiles at 720
//   (720, 840), (720, 780)  the tooltip's tails, pointing down and up
// Button states: 0 normal, 1 hovered, 2 lit, 3 disabled.
//
// A hovered button shows a tooltip: a balloon built from the frame's tiles around the
// button's help text, over the button with its tail on the button's centre (the hide
// button's to its left, and below it when there is no room above). Its text is drawn
// first into a scratch band of the text source layer, rows 660-719.
//
// The scene skip runs the story on without showing it until the first message that has
// not been read: there it writes a hidden save (number 121) and loads it, so the game
// goes on from the last save point before that message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "scene/mes_wnd_interface.h"

class CAlreadyReadBits;
class CAreaMap;
class CFontDIB;
class CSpriteAnime;
class CSpriteLayer;

// Shared by the message window, its bar and the choice display.
extern int32_t MesMessageId;  // the id of the current message
extern uint8_t MesReadSkipOn;  // read skip is on
extern int32_t MesHasVoice;    // the current message waits for its voice
extern int32_t MesMenuOpen;    // the bar is open (1) or closed (0)

class CMesButton : public IMesWnd {
public:
    // Bar ids: buttons 0-10, the menu button, the hide button; the window's body in the
    // area maps; an area where the tooltip goes away as on no area.
    enum : int {
        kBarButtonCount = 11,
        kMenuButton = 11,
        kHideButton = 12,
        kButtonCount = 13,
        kBodyArea = 256,
        kNoTooltipArea = 512,
    };

    CMesButton();
    // Gives back this part's hold on the shared parts.
    ~CMesButton() override;

    int IsOpen() override { return m_Shown; }
    bool CreateParts() override;
    void ReleaseParts() override;
    SELECT_RESULT ShowMessage(int32_t mode, int32_t id) override;
    void DrawName() override {}
    int IsSaveLocked() override { return 0; }
    void BeginVoice() override { StartVoice(); }
    void EndVoiceOnClick() override { EndVoice(0); }
    int IsVoicePlaying() override { return IsVoiceChannelPlaying(0) ? 1 : 0; }
    int HasVoice() override { return m_HasVoice; }

    // The bar. at choice is 1 when the choice display asks: it relaxes what a running
    // skip disables.
    int GetButtonState(int id, int atChoice);
    // Copies the button's cell for the state into its sprite; with the tooltip flag its
    // tooltip follows and the frame is presented.
    void DrawButton(int id, int state, int withTooltip);
    void RedrawButtons(int atChoice);
    // The area under the pointer; when it changed, the old button goes back to its state
    // and the new one shows hovered (unless it is lit or disabled) with its tooltip.
    int TrackHover(int hovered, int atChoice);
    // The button's tooltip; hidden for no button, the body and a hidden hide button, or
    // while help is switched off. With showNow the sprite is shown at once.
    void ShowTooltip(int id, int showNow);
    // A click on a bar button: its sound, its cell and its action. A disabled button
    // only sets hovered to 100; buttons that move the story on set it to -2.
    void OnButton(int32_t& hovered, int atChoice);
    void OpenMenu(int atChoice);
    void CloseMenu(int atChoice);
    void SyncAutoRead(int atChoice);
    void SyncReadSkip(int atChoice);
    // The bar buttons (and the menu button) move in to y 660, with the animation when one
    // is given (it is played by the caller), else at once.
    void SlideBarIn(CSpriteAnime* anime, int atChoice);
    // They move out to y 720 and are hidden; the menu button too with `withMenu`.
    void SlideBarOut(CSpriteAnime* anime, int atChoice, int withMenu);
    void HideTooltip();
    // The areas that follow the window (its body and the hide button) move down by dy in
    // both maps.
    static void MoveWindowAreas(int dy);

    // The current message counts as read: replay mode, no id, or its bit is set.
    bool IsMessageRead();
    void MarkMessageRead();
    // The sprite layer that the story text is drawn into (system variable 53), or null.
    CSpriteLayer* GetTextSourceLayer();
    // The scene skip: the story runs on unseen (the marker "skip.akb" on screen) until
    // EndSceneSkip, which the first unread message, a choice or the script calls.
    void StartSceneSkip();
    void CancelSceneSkip();
    // Nothing unless a scene skip runs. Otherwise the hidden save 121 is written (its
    // choice history, flags and save-point data, with the global flags merged into file
    // 0), all or nothing, and the game is rebuilt from it: document code 3. When the
    // save cannot be written that is shown once and the game is rebuilt from the same
    // state held in memory.
    void EndSceneSkip();

    // The voice reserved on voice channel 0 is the message's: its name is kept, and the
    // answer says whether it may play (voices on, its speaker's voice on).
    bool HasPlayableVoice();
    void StartVoice();
    // Not forced and "/Config/Voice/CickEnd" 0: the reservation goes and the voice plays
    // on. Otherwise a playing voice is silenced, waited on for 10 ms and stopped.
    void EndVoice(int forced);
    bool IsVoiceChannelPlaying(int n);
    static bool IsVoicePlayable(const std::string& name);

    // The shared parts while some part holds them (null otherwise).
    static CSpriteLayer* GetSheet();
    static CSpriteLayer* GetButtonSprite(int id);
    static CSpriteLayer* GetTooltipSprite();
    static CAreaMap* GetActiveMap();
    static CSpriteLayer* GetSceneSkipMarker();
    static int GetPartsUseCount();
    // 1 while the choice display runs: the message window opens under the choices then,
    // and its bar must show the states the choice gives it (the at-choice argument).
    static int IsChoiceRunning();
    int GetHovered() const { return m_Hovered; }

protected:
    static CFontDIB* GetTooltipFont();
    // The bar's map while the menu is open, or while it is closed.
    static CAreaMap* GetBarMap(bool menuOpen);
    // The choice display's run begins (1) or ends (0).
    static void SetChoiceRunning(int running);
    // The scene skip's marker (the shared parts own it).
    static void SetSceneSkipMarker(CSpriteLayer* marker);

    // The message loop: after the keys, a forced skip decides by itself while the part may
    // advance by itself, and so does read skip on a read message once its deadline has
    // passed (the pass does not sleep until then).
    void DispatchInput() override;
    // A latch mode switched on during the loop lasts one more pass.
    void CountClickLatch() override;

    // The tooltip's text into the scratch band, and the balloon around it.
    void DrawTooltipText(const std::string& text);
    void PlaceTooltip(const std::string& text, int id);
    // The quick save and load of the hub's save and load pages.
    void QuickSave();
    void QuickLoad();

    // Plays the message's voice on channel 0.
    void PlayVoice();
    // Value flag n's integer (0 when the store has none).
    int32_t ValueFlag(size_t n);
    // The script machine's already-read record, or null.
    CAlreadyReadBits* ReadRecord();

    int32_t m_Hovered = -1;  // -1 none, -2 advance by itself, 100 a disabled button was pressed
    int32_t m_Mode = 0;
    int32_t m_Shown = 0;
    uint32_t m_ReadSkipDeadline = 0;
    std::string m_VoiceName;
    int32_t m_HasVoice = 0;
    int32_t m_AutoAdvanceAllowed = 0;
    uint8_t m_AutoReading = 0;

private:
    // Whether this part took its hold on the shared parts.
    bool m_HoldsParts = false;
};
