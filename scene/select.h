// ISelect: the base of every screen part that takes over the input until it is done
// (the message window, the choice display, the system pages, the title, the extras
// screens, the dialogs). It owns no pictures; it supplies
//
// - the modal run: a loop on the main thread that pumps the window and the application
//   event word, asks the input singleton for one input per pass in a fixed order of
//   priority and hands it to one virtual handler;
// - a result record that the part fills before it ends;
// - the decide and cancel keys and the key-release and key-repeat waits built on them;
// - a hit-area map with the conversion from window to game coordinates;
// - thin services over the other subsystems (sounds of decide and cancel, sprites and
//   pictures, the status word, byte flags, the script value stack, nested script runs).
//
// Input codes are those of CInput::Query: 0-254 keys by DirectInput scan code, 256
// decide, 257 cancel, 258 Shift, 259 Ctrl, 260 a skip runs, 264 a forced skip runs,
// 512/513/514 the left/right/middle button, 1024 a touch drag.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_defs.h"
#include "platform/window.h"
#include "scene/area_map.h"
#include "script/script_value.h"

class ISystemHub;
class CInput;
class CPelmorDoc;
class CPelmorView;
class CScript;
class CSpriteLayer;
class CSpriteLayerFile;
class CSpriteTexture;
class ICriticalSection;

// What a part answers when its run ends.
struct SELECT_RESULT {
    int32_t kind = 0;
    int32_t value = 0;
    std::string text;
};

class ISelect {
public:
    ISelect();
    virtual ~ISelect();
    ISelect(const ISelect&) = delete;
    ISelect& operator=(const ISelect&) = delete;

    // The modal run: Loop, then Leave (also when a document code ends it, which is
    // thrown on); answers a copy of the result record.
    virtual SELECT_RESULT Run();
    virtual void OpenAnimation() {}
    virtual void CloseAnimation() {}
    virtual int IsOpen() { return 0; }
    // Once when a run ends, however it ends.
    virtual void Leave() {}
    // Once at the start of Loop.
    virtual void Enter() {}
    // At the top of every pass (hover tracking, animation steps).
    virtual void Update() {}
    virtual void OnEnterKey() { Decide(); }
    virtual void OnEscapeKey() { Cancel(); }
    virtual void OnDeleteKey() { Cancel(); }
    virtual void OnShiftKey() {}
    virtual void OnCtrlKey() {}
    virtual void OnBackspaceKey() {}
    virtual void OnSpaceKey() {}
    virtual void OnTabKey() {}
    virtual void OnHomeKey() {}
    virtual void OnEndKey() {}
    virtual void OnPageUpKey() {}
    virtual void OnPageDownKey() {}
    // The arrow keys wait for their release or repeat after the repeat delay.
    virtual void OnUpKey() { WaitReleaseOrRepeat(200); }
    virtual void OnDownKey() { WaitReleaseOrRepeat(208); }
    virtual void OnLeftKey() { WaitReleaseOrRepeat(203); }
    virtual void OnRightKey() { WaitReleaseOrRepeat(205); }
    virtual void OnLeftClick() { Decide(); }
    virtual void OnRightClick() { Cancel(); }
    virtual void OnMiddleClick() {}
    virtual void OnDrag() {}
    // Clears the wheel counter.
    virtual void OnWheel(int delta);
    virtual void Loop();
    // Waits for the release of every decide key, in list order.
    virtual void Decide();
    // 1 as soon as a decide key is still held after the repeat delay, else 0.
    virtual int IsDecideHeld();
    // Waits for the release of every cancel key, in list order.
    virtual void Cancel();
    // The configured decide or cancel sound on that sound-effect channel.
    virtual void PlayDecideSound(int channel);
    virtual void PlayCancelSound(int channel);
    // Pumps messages and the application event word: 0 when the application is closing,
    // else the running flag.
    virtual int Pump();
    // The id of the area under the mouse, or -1.
    virtual int HitTest();
    virtual void PushValue(const SCRIPT_VALUE& value);
    virtual SCRIPT_VALUE PopValue();
    // Runs script code to its end as a temporary script named "Attach Script".
    virtual void AttachScript(const std::vector<uint8_t>& code);
    virtual void AttachScript(const CScript& source, uint32_t pc);
    // The document's measuring and attach runs over the code: its per-line text totals,
    // or its total.
    virtual void MeasureAttachScript(const CScript& source, uint32_t pc, std::vector<int32_t>& totals);
    virtual void MeasureAttachScript(const std::vector<uint8_t>& code, std::vector<int32_t>& totals);
    virtual int32_t RunAttachScript(const CScript& source, uint32_t pc);
    virtual int32_t RunAttachScript(const std::vector<uint8_t>& code);
    // A whole member of the data archives; false (after a message box) when it cannot
    // be read, `bytes` unchanged.
    virtual bool ReadArchiveFile(const std::string& name, std::vector<uint8_t>& bytes);
    // The status word (system variable 55); nothing without the flag store's variables.
    virtual bool TestStateFlag(uint32_t bits);
    virtual void SetStateFlag(uint32_t bits);
    virtual void ClearStateFlag(uint32_t bits);
    // Byte flag n; 0 when the store has no such flag.
    virtual int GetByteFlag(int n);
    virtual void SetByteFlag(int n, int value);
    // Held state, or click latches while the click-latch mode is on.
    virtual int IsInputOn(int code);
    // Waits until the input is off; 0.
    virtual int WaitRelease(int code);
    // Waits until the input is off (0) or the repeat delay has passed (1); 1 also when
    // the application is closing.
    virtual int WaitReleaseOrRepeat(int code);
    // A new sprite of the kind (0, 1 memory layers, 2 a texture) with that rectangle and
    // priority (-1 keeps it out of the sprite manager); the part owns it.
    virtual CSpriteLayer* CreateSprite(int x, int y, int width, int height, int priority, int kind);
    // Loads a picture of the layer archive into the sprite, or into a new one (owned by
    // the part) when none is given; null when it does not load.
    virtual CSpriteLayer* LoadSprite(const std::string& name, CSpriteLayer* sprite, int kind, int priority, RECT* rect,
                                     int x, int y);
    // The same through the second picture loader, which no part sets: null without one.
    virtual CSpriteLayer* LoadSpriteAlt(const std::string& name, CSpriteLayer* sprite, int kind, int priority,
                                        RECT* rect, int x, int y);
    virtual CSpriteLayer* CreateSprite2(int x, int y, int width, int height, int priority, int kind) {
        return CreateSprite(x, y, width, height, priority, kind);
    }
    virtual CSpriteLayer* LoadSprite2(const std::string& name, CSpriteLayer* sprite, int kind, int priority,
                                      RECT* rect, int x, int y) {
        return LoadSprite(name, sprite, kind, priority, rect, x, y);
    }
    // The document's numbered sprite layer, or null.
    virtual CSpriteLayer* FindSpriteLayer(int number);
    // RenderLock around drawing outside the task thread, once the renderer is there.
    virtual void LockRender();
    virtual void UnlockRender();

    // The mouse position in game coordinates.
    plat::Point GetGameCursorPos();

    const SELECT_RESULT& GetResult() const { return m_Result; }
    CAreaMap& GetAreaMap() { return m_AreaMap; }

protected:
    // One pass of the loop after Ctrl and Shift: the first input that is on goes to its
    // handler; with none, the pass sleeps a millisecond (not while a movie plays).
    virtual void DispatchInput();
    // The first pass's click-latch mode runs out.
    virtual void CountClickLatch();

    int32_t m_Running = 1;
    SELECT_RESULT m_Result;
    uint32_t m_RepeatDelay = 300;
    CAreaMap m_AreaMap;
    std::vector<int32_t> m_DecideKeys{28, 156, 512};
    std::vector<int32_t> m_CancelKeys{1, 211, 513, 82};
    CPelmorDoc* m_Document = nullptr;
    CPelmorView* m_View = nullptr;
    CInput* m_Input = nullptr;
    // The system hub while it exists (parts made without one reach none).
    ISystemHub* m_GameSystem = nullptr;
    CSpriteLayerFile* m_AltLoader = nullptr;
    int32_t m_ClickLatchMode = 0;
    int32_t m_ClickLatchPasses = 0;

private:
    // A temporary script over a code buffer.
    std::shared_ptr<CScript> CodeScript(const std::vector<uint8_t>& code);
    // The locks LockRender took, so that UnlockRender leaves exactly those.
    std::vector<ICriticalSection*> m_RenderLocks;
};
