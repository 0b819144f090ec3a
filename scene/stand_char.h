// One standing character: its body picture on a canvas 2048 pixels wide, drawn through a
// sprite texture so that it can be zoomed about the middle of its top edge, and the
// auxiliary pictures that a change builds until the next flush (a face composed onto
// the body's top, an extra part, the next body picture a cross-fade goes to).
//
// Changes are queued as animation commands on the body, which joins the manager's shared
// animation set; with no set given, they act at once.
#pragma once

#include <memory>
#include <string>

#include "platform/win_defs.h"
#include "render/anime_command.h"
#include "scene/char_anime.h"

class CSpriteAnime;
class CSpriteLayer;
class CSpriteTexture;

// The canvas of every character picture, and the point about which it is zoomed.
constexpr int kCharCanvasWidth = 2048;
constexpr float kCharScaleCentreX = 1024.0f;
constexpr float kCharScaleCentreY = 0.0f;
// How far positions 1 and 2 slide while they fade in and out.
constexpr int kCharSlide = 48;

// One standing position: its drawing order (sprite priority = order + 5), its x offset
// from the canvas offset, and its y before the size rule.
struct STAND_POSITION {
    int order;
    int x;
    int y;
};
// Positions 0-3; null for any other.
const STAND_POSITION* GetStandPosition(int position);

// The size class of a picture name: its first character 'a'-'e' (lower case only) gives
// 0-4, anything else -1.
int GetSizeClass(const std::string& name);
// The y of a size class at a zoom (1.0 = 100 %), in single precision truncated toward
// zero; `y` itself for no size class.
int ApplySizeRule(int sizeClass, float zoom, int y);
// (logical width - 2048) / 2: where a canvas's left edge lies when its centre is the
// screen's.
int GetCanvasOffsetX();
// Whether the document's full-screen fade sprite (the curtain) covers the screen.
bool IsCurtainVisible();

struct STAND_CHAR_PARAM {
    std::string name;
    int order = 0;
    int position = -1;
    int x = 0;  // the position's x offset (the canvas offset is added)
    int y = 0;
    float zoom = 1.0f;
    int sizeClass = -1;
    int frames = 0;
    int alpha = 255;
    CSpriteAnime* anime = nullptr;  // the set the commands join; null: at once
};

class CStandChar {
public:
    CStandChar();
    ~CStandChar();
    CStandChar(const CStandChar&) = delete;
    CStandChar& operator=(const CStandChar&) = delete;

    // Shows P's picture as this character: another picture of the character's own size
    // class at its place cross-fades (and zooms and moves to P's place when the zoom
    // changes); anything else loads a new body and fades it in (at once while the
    // curtain is up).
    void Apply(const STAND_CHAR_PARAM& p);

    // The queued commands, each of `frames` steps (with no set, their at-once forms).
    // Showing fades in to the record's alpha; positions 1 and 2 slide in from outside,
    // and out again when hidden.
    void QueueFadeIn(CSpriteAnime* anime, int position, int x, int y, int frames);
    void QueueFadeOut(CSpriteAnime* anime, int frames);
    void QueueFaceCrossFade(CSpriteAnime* anime, int frames);
    // Four steps carrying the shake animation.
    void QueueShake(CSpriteAnime* anime);
    void QueueMove(CSpriteAnime* anime, int x, int y, int frames);
    // Four moves of `frames` steps each: up and across by (dx, dy), back, up and the
    // other way, back.
    void QueueHop(CSpriteAnime* anime, int dx, int dy, int frames);
    // From alpha 255 to 0, hidden at the end (the flash of a replacement).
    void QueueVanish(CSpriteAnime* anime, int frames);

    // The next body picture, loaded hidden; the body's rectangle grows to cover it.
    void LoadNextPicture(const std::string& name);
    // Deletes the old body (it leaves the set first) and loads the picture as a new
    // hidden body of that priority. Without a picture the character has no body.
    void LoadBody(const std::string& name, int priority, CSpriteAnime* anime);
    // The face picture decoded into the scratch layer and blended over the top of the
    // body (or of the next picture) into a new face layer. False when the face cannot
    // be had (the scratch layer or the picture is missing; what failed was shown).
    bool BuildFace(const std::string& name);
    // The extra picture decoded into the scratch layer and copied into a new 2048 × 2048
    // extra layer. False when it cannot be had.
    bool BuildExtra(const std::string& name);
    // Blends the extra layer's part over the target at the same place.
    void BlendExtraOnto(CSpriteLayer* target);
    // Copies the face layer into the target at (0, 0).
    void CopyFaceInto(CSpriteLayer* target);

    // What a flush leaves of a character that stays: no face layer, extra layer or next
    // picture, and the shake inactive.
    void DropChangeLayers();

    CSpriteTexture* GetBody() { return m_Body.get(); }
    CSpriteLayer* GetFaceLayer() { return m_FaceLayer.get(); }
    CSpriteLayer* GetExtraLayer() { return m_ExtraLayer.get(); }
    CSpriteLayer* GetNextPicture() { return m_NextPicture.get(); }
    CCharAnime* GetShake() { return m_Shake.get(); }
    // Made on the first shake.
    CCharAnime* MakeShake();

    std::string name;
    int order = 0;
    int position = -1;
    int x = 0, y = 0;
    float zoom = 1.0f;
    int sizeClass = -1;
    int frames = 0;
    int alpha = 255;
    RECT bodyRect{};
    RECT faceRect{};
    RECT extraRect{};
    RECT nextRect{};

private:
    // The body leaves the set and forgets every queued command that reads from the
    // layer, so that the layer can be deleted.
    void ForgetCommandsUsing(CSpriteLayer* layer);
    // Decodes a picture into the document's scratch layer 5 at its own place; the
    // scratch layer, or null (after a message) when it or the picture is missing.
    CSpriteLayer* DecodeIntoScratch(const std::string& name, RECT& rect);
    // Appends the command to the body's list and the body to the set.
    void Queue(CSpriteAnime* anime, const ANIME_COMMAND& command);

    std::unique_ptr<CSpriteTexture> m_Body;
    std::unique_ptr<CSpriteLayer> m_FaceLayer;
    std::unique_ptr<CSpriteLayer> m_ExtraLayer;
    std::unique_ptr<CSpriteLayer> m_NextPicture;
    std::unique_ptr<CCharAnime> m_Shake;
};
