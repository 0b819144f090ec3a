// The speaker's face beside the message window, the window's scene skip and the face
// sequences, as the game-function commands reach them (sub-commands 10 and 1007). They
// belong to the scene layer above the script engine; the system hub answers for them
// here while they exist.
#pragma once

#include <string>

class IMessageFace {
public:
    // Sub-command 10's operations; each face operation but Clear does nothing while a
    // scene skip runs.
    virtual void Show(const std::string& name) = 0;        // 6
    virtual void SetFace(const std::string& name) = 0;     // 7
    virtual void SetExtra(const std::string& name) = 0;    // 8
    // 9: the face's fade queued and, unless a scene skip runs, played and waited for.
    virtual void FadeInAndWait() = 0;
    virtual void ClearText() = 0;                          // 10
    virtual void HideAndClear() = 0;                       // 11
    virtual void Clear() = 0;                              // 12
    virtual void ShowAlternate(const std::string& name) = 0;  // 13
    virtual void HideWindowNow() = 0;                      // 14
    // 4: a running scene skip ends here as at an unread message (the game is rebuilt
    // from its hidden save: document code 3); nothing while none runs.
    virtual void EndSceneSkip() = 0;
    // 5: a running scene skip is called off where the story stands, which is then shown.
    virtual void CancelSceneSkip() = 0;

protected:
    ~IMessageFace() = default;
};

class IFaceSequence {
public:
    // Op 0: reads and prepares the sequence file; the command ignores the answer.
    virtual bool Load(const std::string& name) = 0;
    // Op 1: the loaded sequence dropped without records.
    virtual void Cancel() = 0;

protected:
    ~IFaceSequence() = default;
};

// Null while the hub has no message window, or no player.
IMessageFace* GetMessageFace();
IFaceSequence* GetFaceSequence();
