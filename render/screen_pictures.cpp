#include "render/screen_pictures.h"

#include <algorithm>

#include "core/str_util.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"

std::array<SCREEN_PICTURE, kScreenPictureCount> ScreenPictures;

namespace {

// Pure green in an overlay drawn by colour key lets the picture below show through.
constexpr uint32_t kGreenKey = 0x00FF00;

// The pictures are decoded at the layer's top-left corner, whole (mode 2: the extent,
// and a transparent fill is written too).
constexpr int kWholePictureMode = 2;

struct Span {
    int64_t begin = 0, end = 0;
};

Span Intersect(Span a, Span b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

// Draws one overlay: the cache layer holds its picture (pictureRect); the picture stands
// at (x, y) on the screen and only its part inside the source region is drawn, placed
// relative to (dx, dy). Computed in 64 bits, so a position far off the screen draws
// nothing instead of wrapping.
void DrawOverlay(CSpriteLayer* target, CSpriteLayer* cache, const RECT& pictureRect, const SCREEN_PICTURE& entry,
                 int dx, int dy, int w, int h, int sx, int sy) {
    const Span columns = Intersect({int64_t{entry.x} + pictureRect.left, int64_t{entry.x} + pictureRect.right},
                                   {sx, int64_t{sx} + w});
    const Span rows = Intersect({int64_t{entry.y} + pictureRect.top, int64_t{entry.y} + pictureRect.bottom},
                                {sy, int64_t{sy} + h});
    if (columns.end <= columns.begin || rows.end <= rows.begin) return;
    const int width = static_cast<int>(columns.end - columns.begin);
    const int height = static_cast<int>(rows.end - rows.begin);
    const int fromX = static_cast<int>(columns.begin - entry.x);
    const int fromY = static_cast<int>(rows.begin - entry.y);
    const int toX = static_cast<int>(dx + (columns.begin - sx));
    const int toY = static_cast<int>(dy + (rows.begin - sy));
    CCriticalSectionLock lock(&RenderLock);
    if (entry.blend == 0)
        target->ColorKeyCopy(toX, toY, width, height, cache, fromX, fromY, kGreenKey);
    else
        target->AlphaBlend(toX, toY, width, height, cache, fromX, fromY);
}

ANIME_COMMAND StagingCommand(uint32_t flags, int frames) {
    ANIME_COMMAND command;
    command.Flags = flags;
    command.StepCount = std::max(frames, 1);
    return command;
}

// Shows the staging layer through the command, then leaves its picture in layer 0 and
// hides it. The command goes to the same player as a sprite layer's own fades.
void BringStagingOnScreen(const ANIME_COMMAND& command) {
    CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
    if (!staging) return;
    staging->SetVisible(1);
    staging->SetAlpha(0);
    staging->PlayAlone(command);
    // The wait served the application's events: look the layers up again.
    staging = FindDocumentLayerOrShow(kStagingLayer);
    if (!staging) return;
    if (CSpriteLayer* screen = FindDocumentLayerOrShow(kScreenLayer)) {
        CCriticalSectionLock lock(&RenderLock);
        screen->Copy(0, 0, kScreenPictureWidth, kScreenPictureHeight, staging, 0, 0, 1);
    }
    staging->SetVisible(0);
}

}  // namespace

CSpriteLayer* PictureCacheSprite() { return FindDocumentSpriteLayer(kPictureCacheLayer); }

void LoadPictureIntoSprite(RECT& rect, const std::string& name, CSpriteLayer* sprite) {
    rect = RECT{0, 0, 0, 0};
    CSpriteLayerFile* archive = GetDocumentLayerArchive();
    // Without a layer of its own the loader would make one that nobody owns.
    ILayer* layer = sprite ? sprite->GetLayer() : nullptr;
    if (!archive || !layer) return;
    RECT loaded{0, 0, 0, 0};
    if (archive->LoadPicture(name, layer, layer->GetKind(), &loaded, 0, 0, kWholePictureMode)) rect = loaded;
}

void LoadBackgroundPicture(const std::string& name) {
    CSpriteLayer* background = FindDocumentLayerOrShow(kBackgroundLayer);
    if (!background) return;
    RECT rect;
    LoadPictureIntoSprite(rect, name, background);
    background->SetAlpha(0, 0, kScreenPictureWidth, kScreenPictureHeight, 255);
}

void SetScreenPictureAt(const std::string& name, int blend, int index, int x, int y) {
    if (index < 0 || index >= kScreenPictureCount) return;
    SCREEN_PICTURE& entry = ScreenPictures[static_cast<size_t>(index)];
    if (!EqualsIgnoringAsciiCase(entry.name, name)) entry.name = name;
    entry.shown = 1;
    entry.blend = blend;
    entry.x = x;
    entry.y = y;
}

void SetScreenPicture(const std::string& name, int blend, int index) { SetScreenPictureAt(name, blend, index, 0, 0); }

void ClearScreenPictures() {
    for (SCREEN_PICTURE& entry : ScreenPictures) {
        entry.shown = 0;
        entry.blend = 0;
    }
}

void ComposeScreenPictures(CSpriteLayer* target, int dx, int dy, int w, int h, int sx, int sy) {
    if (!target) return;
    if (CSpriteLayer* background = FindDocumentLayerOrShow(kBackgroundLayer)) {
        CCriticalSectionLock lock(&RenderLock);
        target->Copy(dx, dy, w, h, background, sx, sy, 1);
    }
    for (const SCREEN_PICTURE& entry : ScreenPictures) {
        if (!entry.shown) continue;
        CSpriteLayer* cache = FindDocumentLayerOrShow(kPictureCacheLayer);
        if (!cache) return;
        RECT pictureRect;
        LoadPictureIntoSprite(pictureRect, entry.name, cache);
        DrawOverlay(target, cache, pictureRect, entry, dx, dy, w, h, sx, sy);
    }
}

void RedrawScreenPictures() {
    CSprite* fade = GetDocumentFadeSprite();
    // Under a visible fade sprite the screen is covered anyway: compose straight into it.
    CSpriteLayer* target = FindDocumentLayerOrShow(fade && fade->IsVisible() ? kScreenLayer : kStagingLayer);
    ComposeScreenPictures(target, 0, 0, kScreenPictureWidth, kScreenPictureHeight, 0, 0);
}

void FadeInScreenLayer(int frames) {
    ANIME_COMMAND command = StagingCommand(ANIME_ALPHA, frames);
    command.AlphaFrom = 0;
    command.AlphaTo = 255;
    BringStagingOnScreen(command);
}

void RuleFadeInScreenLayer(int rule, int frames) {
    ANIME_COMMAND command = StagingCommand(ANIME_RULE, frames);
    command.RuleIn = 1;
    command.HardEdge = 0;
    command.RuleNumber = rule;
    BringStagingOnScreen(command);
}
