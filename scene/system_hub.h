// What the screen parts (the message window, its bar, the choices, the faces) ask of the
// system hub above them: its system-screen entries, the screen capture, the quick and
// automatic saves and the quick load, and the parts it owns. Declared here, implemented
// by the hub (screens/game_system.h), which registers itself while it exists.
#pragma once

class CFaceVoice;
class CMesWnd;
class CStandCharManager;

class ISystemHub {
public:
    // Targets of the return confirmation.
    enum : int { RETURN_TITLE = 0, RETURN_SCENE_SELECTION = 1 };

    // The exit confirmation: returns when the answer is no; a yes ends in a document code.
    virtual void ConfirmExit() = 0;
    // The return confirmation for the title (target 0) or the scene selection (1):
    // returns when the answer is no; a yes throws document code 4, after making the
    // target's script current when `switchScript` is non-zero.
    virtual void ConfirmReturn(int target, int switchScript) = 0;
    // The system-screen loop at the configuration, save, load or backlog page.
    virtual void OpenConfig() = 0;
    virtual void OpenSave() = 0;
    virtual void OpenLoad() = 0;
    virtual void OpenBackLog() = 0;
    // Captures the game screen into the document's capture layer, once per visit and
    // only while a story message or choice is on screen.
    virtual void CaptureScreen() = 0;
    // The quick save into the quick slot (`reload` as the save page takes it), the
    // automatic save and the quick load, through the hub's save and load pages (or, for
    // the quick ones while those are not the hub's, through the slot model on its own).
    // A load that lands throws the document code that rebuilds the game from it.
    virtual bool QuickSave(int reload) = 0;
    virtual bool AutoSave() = 0;
    virtual bool QuickLoad() = 0;

    // The hub's parts; null before it made them.
    virtual CMesWnd* GetMesWnd() = 0;
    virtual CFaceVoice* GetFaceVoice() = 0;
    virtual CStandCharManager* GetStandChars() = 0;

protected:
    ~ISystemHub() = default;
};

// The hub registers itself when it is made and unregisters when it goes; null meanwhile.
void SetSystemHub(ISystemHub* hub);
ISystemHub* FindSystemHub();
