// CMesCharManager: the speaker's face beside the message window, drawn over the
// window's frame and under its text. The message window owns one; the script shows,
// changes, fades and clears it, the window fades it with its own opening and closing, and
// the face sequences change it at a time of their own.
//
// Face pictures are decoded into the document's sprite layer 5 (the scratch layer the
// standing characters share) and a 1024 × 1024 square is cut from there. Where the square
// starts depends on the picture's size class, the first byte of its name: a (512, 142),
// b (512, 172), c (512, 212), d (512, 112), e (512, 82), anything else (0, 0). Layer 5
// must so be at least 1536 × 1236; a square that reaches past it reads only the part
// inside.
//
// The face is a texture at (-80, 380) drawn at 0.4 (priority 37). While a face is shown,
// a new picture waits in the incoming picture (a hidden memory sprite, priority 38) until
// FadeIn cross-fades the face to it.
//
// Every operation but Clear does nothing while a scene skip runs. Main thread only; the
// fades play on the task thread in the set that the caller hands over (or the manager's
// own).
#pragma once

#include <memory>
#include <string>

#include "platform/win_defs.h"
#include "platform/window.h"
#include "render/sprite_anime.h"

class CSpriteLayer;
class CSpriteTexture;

class CMesCharManager {
public:
    static constexpr int kSquare = 1024;
    static constexpr int kFaceX = -80, kFaceY = 380;
    static constexpr float kFaceScale = 0.4f;
    static constexpr int kFacePriority = 37, kIncomingPriority = 38;
    // The small face that ShowAlternate makes when there is none.
    static constexpr int kSmallFaceX = -100, kSmallFaceY = 490;
    static constexpr float kSmallFaceScale = 0.25f;
    // Side by side: the old face moves this far right, the new one is cut this far into
    // its square.
    static constexpr int kAlternateShift = 250, kAlternateCut = 100;
    static constexpr int kFadeSteps = 12;

    CMesCharManager();
    virtual ~CMesCharManager();
    CMesCharManager(const CMesCharManager&) = delete;
    CMesCharManager& operator=(const CMesCharManager&) = delete;

    // The screen parts' picture loader: the picture into the sprite's layer at (x, y)
    // (-1 means 0), or into a new sprite of the kind at that priority, which the caller
    // owns. Null when the picture does not load (the loader has said why).
    virtual CSpriteLayer* LoadPicture(const std::string& name, CSpriteLayer* sprite, int kind, int priority, RECT* rect,
                                      int x, int y);

    // A face, hidden until it is faded in; over a face that is there, a new picture that
    // waits for FadeIn (the face on screen does not change).
    void Show(const std::string& name);
    // A small face at 0.25 when there is none; beside the face that is there, the new
    // one at the left and the old one moved right, at once on one layer.
    void ShowAlternate(const std::string& name);
    // An expression drawn over the waiting picture, or else over the face (onto the new,
    // left face after ShowAlternate).
    void SetFace(const std::string& name);
    // An extra part drawn over the waiting picture, or else over the face.
    void SetExtra(const std::string& name);
    // Queues the face's 12-step fade-in (or its cross-fade to the waiting picture) and
    // adds it to the set, the own set when none is given; a face on screen with nothing
    // waiting queues nothing. Playing the set is the caller's business.
    void FadeIn(CSpriteAnime* set);
    // Queues the 12-step fade-out of a face on screen and adds it to the set.
    void FadeOut(CSpriteAnime* set);
    // Hides a face on screen at once.
    void Hide();
    // Deletes the face and the waiting picture; acts also under a scene skip.
    void Clear();

    // The fade FadeIn would queue, appended to the face's list without any set: true when
    // there was one. The face sequences step it themselves.
    bool QueueFade();
    // Deletes the waiting picture (a queued cross-fade to it goes first).
    void DropIncoming();

    // Where the square of the picture starts in layer 5.
    static plat::Point CropOrigin(const std::string& name);

    CSpriteTexture* GetFaceSprite() { return m_Face.get(); }
    CSpriteLayer* GetIncoming() { return m_Incoming.get(); }
    CSpriteAnime& GetAnimeSet() { return m_Anime; }
    int IsAlternate() const { return m_Alternate; }

private:
    // The picture into sprite layer 5 at (0, 0): the layer, or null when there is none
    // (reported). A picture that does not load leaves the layer as it was.
    CSpriteLayer* DecodePicture(const std::string& name);
    void CreateFace();
    void CreateIncoming();

    std::unique_ptr<CSpriteTexture> m_Face;
    std::unique_ptr<CSpriteLayer> m_Incoming;
    CSpriteAnime m_Anime;
    int m_Alternate = 0;
};
