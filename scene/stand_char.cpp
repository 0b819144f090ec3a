/*
 * Turns requests about a standing character into loaded pictures and animation commands on its
 * body sprite, or into direct changes when there is no animation set. Apply cross-fades the body
 * to another picture or replaces it. BuildFace and BuildExtra prepare hidden layers that the
 * cross-fade, copy and blend methods then bring onto a picture. Queued commands hold plain
 * pointers to layers owned here, so those commands are forgotten before such a layer is deleted.
 * When the body picture and the face change together, LoadNextPicture has to run before BuildFace,
 * which composes the face over the next picture if there is one.
 */
#include "scene/stand_char.h"

#include <algorithm>
#include <initializer_list>

#include "core/config_accessors.h"
#include "core/config_keys.h"
#include "render/document_sprites.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"

namespace {

// Indexed by position. With 5 added to the order, the sprite priorities are 8, 7, 6 and 5.
constexpr STAND_POSITION kStandPositions[4] = {
    {3, 0, -120},     // centre
    {2, -400, -120},  // left
    {1, 400, -120},   // right
    {0, 400, -120},   // right, behind 2: the same place as 2
};

// The document's scratch layer for faces and extras.
constexpr int32_t kScratchLayer = 5;

// The part of `rect` that lies inside every layer given: raster operations do not clip,
// and the pictures of one character need not all be as tall as one another.
plat::Rect ClipToLayers(const RECT& rect, std::initializer_list<ILayer*> layers) {
    plat::Rect clip{rect.left, rect.top, rect.right, rect.bottom};
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    for (ILayer* layer : layers) {
        // A null layer counts as having no size, which makes the result empty, so callers need no
        // null test of their own before clipping.
        clip.right = std::min(clip.right, layer ? layer->GetWidth() : 0);
        clip.bottom = std::min(clip.bottom, layer ? layer->GetHeight() : 0);
    }
    // Keeps width and height from going negative: a rectangle starting at x = 300 on a layer 200
    // wide ends with left and right both 300, so its width is 0.
    if (clip.right < clip.left) clip.right = clip.left;
    if (clip.bottom < clip.top) clip.bottom = clip.top;
    return clip;
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Union(const RECT& a, const RECT& b) {
    // An empty rectangle must not take part. Joining {0, 0, 0, 0} with one that starts at (900,
    // 100) would otherwise stretch the result to the canvas corner.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

uint8_t AlphaByte(int alpha) { return static_cast<uint8_t>(std::clamp(alpha, 0, 255)); }

ILayer* LayerOf(CSpriteLayer* sprite) { return sprite ? sprite->GetLayer() : nullptr; }

// The sprite's alpha fade with the ends held to a byte.
ANIME_COMMAND Fade(int steps, int show, int from, int to) {
    return AlphaFadeCommand(steps, show, AlphaByte(from), AlphaByte(to));
}

// Positions 1 and 2 slide sideways by kCharSlide between `at` and the place outside
// (further left for 1, further right for 2); the others stand still.
void AddSlide(ANIME_COMMAND& c, int position, plat::Point from, plat::Point to) {
    // The move is added to the command that already carries the fade, so both run over the same
    // steps.
    if (position != 1 && position != 2) return;
    c.Flags |= ANIME_MOVE;
    c.MoveFromX = from.x;
    c.MoveFromY = from.y;
    c.MoveToX = to.x;
    c.MoveToY = to.y;
}

// For x = -400 position 1 gives -448, and for x = 400 position 2 gives 448. Other positions get a
// value too, but AddSlide ignores it.
int SlideOut(int position, int x) { return position == 1 ? x - kCharSlide : x + kCharSlide; }

// A hidden memory sprite of that size that is never drawn.
std::unique_ptr<CSpriteLayer> MakeHiddenLayer(int width, int height) {
    std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(0));
    sprite->Create(0, 0, width, height, -1);
    return sprite;
}

}  // namespace

const STAND_POSITION* GetStandPosition(int position) {
    return position >= 0 && position < 4 ? &kStandPositions[position] : nullptr;
}

int GetSizeClass(const std::string& name) {
    if (name.empty()) return -1;
    const char c = name[0];
    return c >= 'a' && c <= 'e' ? c - 'a' : -1;
}

// The result runs in a straight line from the first number at zoom 0 to minus the second at zoom
// 1. Class 0 gives -180 at zoom 1.0 and 50 - 90 = -40 at 0.5. For a known class the y passed in
// plays no part.
int ApplySizeRule(int sizeClass, float zoom, int y) {
    const float v = zoom;
    float r;
    switch (sizeClass) {
        case 0: r = (1.0f - v) * 100.0f - v * 180.0f; break;
        case 1: r = (1.0f - v) * 180.0f - v * 180.0f; break;
        case 2: r = (1.0f - v) * 230.0f - v * 250.0f; break;
        case 3:
        case 4: r = (1.0f - v) * 100.0f - v * 250.0f; break;
        default: return y;
    }
    // Zooms come from percents a script gives; a picture is never placed beyond the
    // reach of an int.
    return static_cast<int>(std::clamp(r, -1.0e9f, 1.0e9f));
}

// For a logical width of 1280 this is (1280 - 2048) / 2 = -384: the canvas is wider than the
// screen and hangs over both sides equally.
int GetCanvasOffsetX() { return (GetConfigInt(config_keys::kScreenOriginalWidth) - kCharCanvasWidth) / 2; }

bool IsCurtainVisible() {
    CSprite* curtain = GetDocumentFadeSprite();
    return curtain && curtain->IsVisible();
}

CStandChar::CStandChar() = default;

CStandChar::~CStandChar() {
    // The body goes first: its commands may point at the other pictures.
    m_Body.reset();
    m_FaceLayer.reset();
    m_ExtraLayer.reset();
    m_NextPicture.reset();
    m_Shake.reset();
}

CCharAnime* CStandChar::MakeShake() {
    if (!m_Shake) m_Shake = std::make_unique<CCharAnime>();
    return m_Shake.get();
}

void CStandChar::Apply(const STAND_CHAR_PARAM& p) {
    const int x0 = GetCanvasOffsetX();
    // The sum is made in unsigned arithmetic because signed overflow is undefined, and the offset
    // comes from the request.
    const int px = static_cast<int>(static_cast<unsigned>(p.x) + static_cast<unsigned>(x0));
    const bool atOnce = !p.anime || IsCurtainVisible();
    // A fresh record has position -1, so the first request for a real position takes the other
    // branch and loads a body. Two pictures without a size class both have -1 and count as the
    // same class.
    if (p.position == position && p.sizeClass == sizeClass) {
        // Another picture of the character's own size class: the body cross-fades to it.
        LoadNextPicture(p.name);
        if (m_Body && m_NextPicture) {
            ANIME_COMMAND c;
            c.Flags = ANIME_CROSSFADE;
            c.StepCount = p.frames;
            c.CrossFadeSource = m_NextPicture.get();
            c.CrossFadeFrom = 0;
            c.CrossFadeTo = 255;
            // LoadNextPicture has just grown bodyRect to cover the old and the new picture. The
            // fade therefore also clears parts of the old picture that lie outside the new one.
            c.CrossFadeRect = ClipToLayers(bodyRect, {m_Body.get(), m_NextPicture.get()});
            const bool zooms = p.zoom != zoom;
            if (zooms) {
                c.Flags |= ANIME_ZOOM | ANIME_MOVE;
                // The zoom starts from the recorded value, the move from where the sprite stands
                // now.
                c.ZoomFromX = c.ZoomFromY = zoom;
                c.ZoomToX = c.ZoomToY = p.zoom;
                c.ScaleCenterX = kCharScaleCentreX;
                c.ScaleCenterY = kCharScaleCentreY;
                const plat::Point at = m_Body->GetPosition();
                c.MoveFromX = at.x;
                c.MoveFromY = at.y;
                c.MoveToX = px;
                c.MoveToY = p.y;
            }
            if (atOnce) {
                // The command's end state, as a finish would leave it.
                CCriticalSectionLock lock(&RenderLock);
                // Copy, zoom and move happen under one lock, so that drawing does not catch the
                // new picture at the old size or place.
                const plat::Rect& r = c.CrossFadeRect;
                m_Body->Copy(r.left, r.top, r.Width(), r.Height(), m_NextPicture.get(), r.left, r.top, 1);
                if (zooms) {
                    m_Body->SetScaleCenter(kCharScaleCentreX, kCharScaleCentreY);
                    m_Body->SetScale(p.zoom, p.zoom);
                    m_Body->SetPosition(px, p.y);
                }
            } else {
                Queue(p.anime, c);
            }
        }
    } else {
        if (p.position == position && m_Body) {
            // The same place with another size class: the old body goes first.
            if (atOnce)
                m_Body->SetVisible(0);
            else
                QueueFadeOut(p.anime, p.frames);
        }
        LoadBody(p.name, p.order + 5, p.anime);
        // Set before QueueFadeIn, which reads the member as the alpha to end at. A cross-fade to
        // another picture leaves it as it is.
        alpha = std::clamp(p.alpha, 0, 255);
        if (m_Body) {
            m_Body->SetScaleCenter(kCharScaleCentreX, kCharScaleCentreY);
            m_Body->SetScale(p.zoom, p.zoom);
            m_Body->SetPosition(px, p.y);
            if (atOnce) {
                m_Body->SetAlpha(alpha);
                m_Body->SetVisible(1);
            } else {
                QueueFadeIn(p.anime, p.position, px, p.y, p.frames);
            }
        }
    }
    // The record takes the requested values even while commands are still queued or when no
    // picture could be loaded. It tells where the character is meant to be, not what is drawn at
    // this moment.
    order = p.order;
    name = p.name;
    position = p.position;
    x = px;
    y = p.y;
    zoom = p.zoom;
    sizeClass = p.sizeClass;
    frames = p.frames;
}

// Both the body and the set must exist. Each caller tests for them first, and in Apply a false
// atOnce already means that there is a set.
void CStandChar::Queue(CSpriteAnime* anime, const ANIME_COMMAND& command) {
    m_Body->AddAnimeCommand(command);
    anime->AddSprite(m_Body.get());
}

void CStandChar::QueueFadeIn(CSpriteAnime* anime, int at, int toX, int toY, int steps) {
    if (!m_Body) return;
    if (!anime) {
        m_Body->SetAlpha(alpha);
        m_Body->SetVisible(1);
        return;
    }
    ANIME_COMMAND c = Fade(steps, 1, 0, alpha);
    // The position comes in as an argument because Apply updates the member only after this call.
    // With a canvas offset of -384, position 1 ends at -784 and starts at -832.
    AddSlide(c, at, {SlideOut(at, toX), toY}, {toX, toY});
    Queue(anime, c);
}

void CStandChar::QueueFadeOut(CSpriteAnime* anime, int steps) {
    if (!m_Body) return;
    if (!anime) {
        m_Body->SetVisible(0);
        return;
    }
    // The fade starts from the body's present alpha, so a character that is only partly visible
    // does not jump to full strength first.
    ANIME_COMMAND c = Fade(steps, 0, m_Body->GetAlpha(), 0);
    AddSlide(c, position, {x, y}, {SlideOut(position, x), y});
    Queue(anime, c);
}

void CStandChar::QueueFaceCrossFade(CSpriteAnime* anime, int steps) {
    if (!m_Body || !m_FaceLayer) return;
    if (!anime) {
        CopyFaceInto(m_Body.get());
        return;
    }
    ANIME_COMMAND c;
    c.Flags = ANIME_CROSSFADE;
    c.StepCount = steps;
    c.CrossFadeSource = m_FaceLayer.get();
    c.CrossFadeFrom = 0;
    c.CrossFadeTo = 255;
    // The face layer starts at the canvas origin, so faceRect fits both layers without an offset.
    // Inside it the layer also holds the picture beneath the face, so transparent parts of the
    // face fade to that picture.
    c.CrossFadeRect = ClipToLayers(faceRect, {m_Body.get(), m_FaceLayer.get()});
    Queue(anime, c);
}

void CStandChar::QueueShake(CSpriteAnime* anime) {
    // MakeShake has to be called before this. Without a set nothing happens, since the shake has
    // no at-once form here.
    if (!m_Body || !m_Shake || !anime) return;
    ANIME_COMMAND c;
    c.Flags = ANIME_CUSTOM;
    c.StepCount = 4;
    c.UserAnime = m_Shake.get();
    Queue(anime, c);
}

void CStandChar::QueueMove(CSpriteAnime* anime, int toX, int toY, int steps) {
    if (!m_Body) return;
    if (!anime) {
        m_Body->SetPosition(toX, toY);
        return;
    }
    const plat::Point at = m_Body->GetPosition();
    ANIME_COMMAND c;
    c.Flags = ANIME_MOVE;
    c.StepCount = steps;
    c.MoveFromX = at.x;
    c.MoveFromY = at.y;
    c.MoveToX = toX;
    c.MoveToY = toY;
    Queue(anime, c);
}

void CStandChar::QueueHop(CSpriteAnime* anime, int dx, int dy, int steps) {
    // Every hop ends where it began, so there is nothing to do at once.
    if (!m_Body || !anime) return;
    const plat::Point at = m_Body->GetPosition();
    auto add = [](int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); };
    auto sub = [](int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); };
    // From (100, 50) with dx = 10 and dy = 20 the stops are (110, 30), (100, 50), (90, 30) and
    // (100, 50). Subtracting dy moves up, and the sums wrap instead of overflowing.
    const plat::Point stops[4] = {
        {add(at.x, dx), sub(at.y, dy)}, {at.x, at.y}, {sub(at.x, dx), sub(at.y, dy)}, {at.x, at.y}};
    plat::Point from = at;
    for (const plat::Point& to : stops) {
        ANIME_COMMAND c;
        c.Flags = ANIME_MOVE;
        c.StepCount = steps;
        c.MoveFromX = from.x;
        c.MoveFromY = from.y;
        c.MoveToX = to.x;
        c.MoveToY = to.y;
        Queue(anime, c);
        // All four commands are queued before the body moves, so each start is carried over from
        // the stop before; asking the body would give the same point each time.
        from = to;
    }
}

void CStandChar::QueueVanish(CSpriteAnime* anime, int steps) {
    if (!m_Body) return;
    if (!anime) {
        m_Body->SetVisible(0);
        return;
    }
    Queue(anime, Fade(steps, 0, 255, 0));
}

void CStandChar::ForgetCommandsUsing(CSpriteLayer* layer) {
    if (m_Body) m_Body->ForgetCommandsUsing(layer);
}

void CStandChar::LoadNextPicture(const std::string& pictureName) {
    // A cross-fade queued to the old next picture must not play with it deleted.
    ForgetCommandsUsing(m_NextPicture.get());
    m_NextPicture.reset();
    nextRect = {};
    name = pictureName;
    CSpriteLayerFile* archive = GetDocumentLayerArchive();
    if (!archive) return;
    RECT rect{};
    // The next picture only serves as a source to read from, so it is loaded as kind 0, while the
    // body is kind 2.
    m_NextPicture.reset(archive->LoadSprite(pictureName, nullptr, 0, 4, &rect, 0, 0, 0));
    if (!m_NextPicture) return;
    m_NextPicture->SetVisible(0);
    nextRect = rect;
    // The rectangle only grows here, until LoadBody resets it: a body from x 600 to 1400 and a
    // next picture from 500 to 1300 give 500 to 1400.
    bodyRect = Union(bodyRect, nextRect);
}

void CStandChar::LoadBody(const std::string& pictureName, int priority, CSpriteAnime* anime) {
    // The set keeps a pointer to the body, so the body has to leave it before it is deleted.
    if (m_Body && anime) anime->RemoveSprite(m_Body.get());
    m_Body.reset();
    bodyRect = {};
    name = pictureName;
    CSpriteLayerFile* archive = GetDocumentLayerArchive();
    if (!archive) return;
    RECT rect{};
    CSpriteLayer* loaded = archive->LoadSprite(pictureName, nullptr, 2, priority, &rect, 0, 0, 0);
    // The cast is unchecked and relies on kind 2 giving a CSpriteTexture. Changing the kind in the
    // load above means changing this as well.
    m_Body.reset(static_cast<CSpriteTexture*>(loaded));
    if (m_Body) bodyRect = rect;
}

// The scratch layer belongs to the document, and the next decode overwrites it. Callers must take
// what they need before decoding again, as BuildFace and BuildExtra do by copying it into layers
// of their own.
CSpriteLayer* CStandChar::DecodeIntoScratch(const std::string& pictureName, RECT& rect) {
    rect = {};
    CSpriteLayer* scratch = FindDocumentLayerOrShow(kScratchLayer);
    if (!scratch) return nullptr;
    CSpriteLayerFile* archive = GetDocumentLayerArchive();
    ILayer* layer = scratch->GetLayer();
    if (!archive || !archive->LoadPicture(pictureName, layer, layer->GetKind(), &rect, 0, 0, 0)) return nullptr;
    return scratch;
}

bool CStandChar::BuildFace(const std::string& pictureName) {
    ForgetCommandsUsing(m_FaceLayer.get());
    m_FaceLayer.reset();
    RECT rect{};
    CSpriteLayer* scratch = DecodeIntoScratch(pictureName, rect);
    faceRect = rect;
    // A face that ends at or above row 0 would need a layer without height. faceRect is already
    // replaced by now, even when the result is false.
    if (!scratch || rect.bottom < 1) return false;
    // The top of the body (or of the picture it is about to become) down to the face's
    // bottom, with the face blended over it.
    m_FaceLayer = MakeHiddenLayer(kCharCanvasWidth, rect.bottom);
    // When a next picture is waiting, the face has to match that one, since the body is about to
    // turn into it.
    CSpriteLayer* under = m_NextPicture ? m_NextPicture.get() : static_cast<CSpriteLayer*>(m_Body.get());
    // The layer begins at row 0, so a face on rows 150 to 420 needs 420 rows and keeps its canvas
    // coordinates. The band stops earlier when the picture beneath is shorter.
    const plat::Rect band = ClipToLayers({0, 0, kCharCanvasWidth, rect.bottom}, {LayerOf(under), m_FaceLayer.get()});
    if (under)
        m_FaceLayer->Copy(band.left, band.top, band.Width(), band.Height(), LayerOf(under), band.left,
                          band.top, 1);
    const plat::Rect face = ClipToLayers(rect, {scratch->GetLayer(), m_FaceLayer.get()});
    // Blended rather than copied, so that the picture beneath stays visible through the
    // transparent parts of the face.
    m_FaceLayer->AlphaBlend(face.left, face.top, face.Width(), face.Height(), scratch->GetLayer(),
                            face.left, face.top);
    return true;
}

bool CStandChar::BuildExtra(const std::string& pictureName) {
    m_ExtraLayer.reset();
    RECT rect{};
    CSpriteLayer* scratch = DecodeIntoScratch(pictureName, rect);
    extraRect = rect;
    if (!scratch) return false;
    m_ExtraLayer = MakeHiddenLayer(kCharCanvasWidth, kCharCanvasWidth);
    const plat::Rect r = ClipToLayers(rect, {scratch->GetLayer(), m_ExtraLayer.get()});
    // A plain copy keeps the extra's own alpha in the new layer; the blending over a picture is
    // left to BlendExtraOnto. Anything outside the 2048 by 2048 square is cut off.
    m_ExtraLayer->Copy(r.left, r.top, r.Width(), r.Height(), scratch->GetLayer(), r.left, r.top, 1);
    return true;
}

void CStandChar::BlendExtraOnto(CSpriteLayer* target) {
    if (!target || !m_ExtraLayer || !target->GetLayer()) return;
    const plat::Rect r = ClipToLayers(extraRect, {target->GetLayer(), m_ExtraLayer.get()});
    // The target may be a sprite on screen, so drawing is kept out while its pixels change. Only
    // the part inside extraRect is touched.
    CCriticalSectionLock lock(&RenderLock);
    target->AlphaBlend(r.left, r.top, r.Width(), r.Height(), m_ExtraLayer.get(), r.left, r.top);
}

void CStandChar::CopyFaceInto(CSpriteLayer* target) {
    if (!target || !m_FaceLayer || !target->GetLayer()) return;
    // The whole face layer is taken, not just faceRect, so the target's top rows are overwritten
    // with the composed picture down to the face's bottom edge.
    const plat::Rect r = ClipToLayers({0, 0, m_FaceLayer->GetWidth(), m_FaceLayer->GetHeight()},
                                {target->GetLayer(), m_FaceLayer.get()});
    CCriticalSectionLock lock(&RenderLock);
    target->Copy(r.left, r.top, r.Width(), r.Height(), m_FaceLayer.get(), r.left, r.top, 1);
}

void CStandChar::DropChangeLayers() {
    // Commands that read from the face layer or the next picture have to go before those are
    // deleted. The extra layer needs no such call, as no command queued here reads from it.
    ForgetCommandsUsing(m_FaceLayer.get());
    ForgetCommandsUsing(m_NextPicture.get());
    m_FaceLayer.reset();
    m_NextPicture.reset();
    m_ExtraLayer.reset();
    // The shake is only switched off and not deleted, because a command from QueueShake may still
    // point to it; MakeShake hands out the same object again.
    if (m_Shake) m_Shake->SetActive(0);
}
