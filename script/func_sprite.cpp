/*
 * Creates, draws, shows and animates the document's numbered sprite layers. Execute pops the
 * sub-command and either handles it in place or calls a method that pops its own arguments. Layers
 * are looked up by number on each use, and arguments are popped even when the number has no layer.
 * An animation is built in stages: 16 begins a record on a sprite, 18 to 24 fill in its parts, 17
 * sets the step count and commits it, 25 gives an animation id, 26 adds sprites and 27 plays it.
 */
#include "script/func_sprite.h"

#include <memory>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/redraw.h"
#include "render/anime_command.h"
#include "render/effect_wait.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "script/flag_set.h"
#include "script/pelmor_doc.h"

namespace {

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

// Where sub-command 1 reports the loaded picture's rectangle.
constexpr size_t kPictureRectVariable = 42;

}  // namespace

CSpriteLayer* CFuncSprite::Sprite(int32_t n) { return m_Doc->FindSpriteLayer(n); }

// Null stands for a missing sprite as well as for a sprite without a record, so callers need only
// one test before they write.
ANIME_COMMAND* CFuncSprite::Record(int32_t n) {
    CSpriteLayer* sprite = Sprite(n);
    return sprite ? sprite->GetRecord() : nullptr;
}

void CFuncSprite::Execute(CScript*) {
    const int32_t sub = PopInt();
    switch (sub) {
        case 0:
            CreateLayer();
            break;
        case 1:
            LoadPicture();
            break;
        case 2:
            FillBlack();
            break;
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
            Raster(sub);
            break;
        case 10:
        case 11: {
            // The number is popped inside the condition, so it leaves the stack even when no such
            // sprite exists.
            if (CSpriteLayer* sprite = Sprite(PopInt())) sub == 10 ? sprite->Show() : sprite->Hide();
            break;
        }
        case 12: {
            CSpriteLayer* sprite = Sprite(PopInt());
            // A missing sprite answers 0, the same as a hidden one.
            PushInt(sprite && sprite->IsVisible() ? 1 : 0);
            break;
        }
        case 13: {
            // The declarators run left to right, which makes the number the first pop and the
            // priority the second; the other commands rely on the same order.
            const int32_t n = PopInt(), priority = PopInt();
            if (CSpriteLayer* sprite = Sprite(n)) sprite->SetPriority(priority);
            break;
        }
        case 14: {
            const int32_t n = PopInt(), x = PopInt(), y = PopInt();
            if (CSpriteLayer* sprite = Sprite(n)) {
                sprite->SetPosition(x, y);
                // Position and alpha changes ask for a redraw at once; the show, hide and priority
                // commands above do not.
                RedrawIfReady();
            }
            break;
        }
        case 15: {
            const int32_t n = PopInt(), alpha = PopInt();
            if (CSpriteLayer* sprite = Sprite(n)) {
                sprite->SetAlpha(alpha);
                RedrawIfReady();
            }
            break;
        }
        case 16: {
            CSpriteLayer* sprite = Sprite(PopInt());
            // A missing sprite is passed over silently; only a failed BeginRecord is shown.
            if (sprite && !sprite->BeginRecord()) m_Doc->ShowScriptError("アニメーション登録バッファの確保に失敗しました。");
            break;
        }
        case 17: {
            const int32_t n = PopInt(), steps = PopInt();
            if (ANIME_COMMAND* command = Record(n)) {
                // A record has at least one step: 0 and -3 both become 1. The count must be in
                // place before the commit on the next line.
                command->StepCount = steps < 1 ? 1 : steps;
                // This lookup needs no null test, since Record has just found a record on the same
                // sprite.
                Sprite(n)->CommitRecord();
            }
            break;
        }
        case 18:
        case 19:
        case 20:
        case 21:
        case 22:
        case 23:
        case 24:
            RecordPart(sub);
            break;
        case 25:
            PushInt(m_Doc->NewAnimeId());
            break;
        case 26: {
            const int32_t id = PopInt(), n = PopInt();
            CSpriteAnime* anime = m_Doc->FindAnime(id);
            CSpriteLayer* sprite = Sprite(n);
            // Both the animation and the sprite must exist; an unknown id or number adds nothing.
            if (anime && sprite) anime->AddSprite(sprite);
            break;
        }
        case 27:
            PlayAnime();
            break;
        case 28:
            m_Doc->RemoveAnime(PopInt());
            break;
        default:
            break;
    }
}

void CFuncSprite::CreateLayer() {
    const int32_t n = PopInt(), width = PopInt(), height = PopInt(), priority = PopInt(), kind = PopInt();
    try {
        // Only kind 1 asks the factory for 2; any other kind, 2 included, asks for 0.
        std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(kind == 1 ? 2 : 0));
        // The unique_ptr still owns the sprite here, so it is deleted if Create throws. Ownership
        // is released only in the call that hands the sprite to the document.
        sprite->Create(0, 0, width, height, priority);
        m_Doc->AddSpriteLayer(n, sprite.release());
    } catch (const CExecException& e) {
        // A size no layer can have is the script's fault: it is shown and play goes on
        // without the layer.
        m_Doc->ShowScriptError(e.GetText());
    }
}

void CFuncSprite::LoadPicture() {
    const SCRIPT_VALUE name = PopValue();
    const int32_t n = PopInt();
    // Comes after the pops, so a scene skip saves the loading without leaving the name and number
    // on the stack.
    if (SceneSkipOn()) return;
    CSpriteLayer* sprite = Sprite(n);
    ILayer* layer = sprite ? sprite->GetLayer() : nullptr;
    CSpriteLayerFile* archive = m_Doc->GetLayerArchive();
    if (!layer || !archive) return;
    RECT rect{0, 0, 0, 0};
    // A picture that does not load has been reported; the variables keep what they held.
    if (!archive->LoadPicture(name.text, layer, layer->GetKind(), &rect, -1, -1, 0)) return;
    // A rectangle with left 10, top 20, right 110 and bottom 220 sets variables 42 to 45 to 10,
    // 20, 110 and 220.
    m_Doc->SetSystemInt(kPictureRectVariable, rect.left);
    m_Doc->SetSystemInt(kPictureRectVariable + 1, rect.top);
    m_Doc->SetSystemInt(kPictureRectVariable + 2, rect.right);
    m_Doc->SetSystemInt(kPictureRectVariable + 3, rect.bottom);
}

void CFuncSprite::FillBlack() {
    CSpriteLayer* sprite = Sprite(PopInt());
    if (!sprite) return;
    {
        // The inner block limits the lock to the fill, so it is released before Show is called.
        CCriticalSectionLock drawing(&RenderLock);
        const plat::Rect rect = sprite->GetRect();
        // The fill starts at the layer's own corner; only the size is taken from the rectangle, so
        // the sprite's position plays no part.
        sprite->FillRect(0, 0, rect.Width(), rect.Height(), 0xFF000000u, 1);
    }
    sprite->Show();
}

// Pops the five common arguments first and then what the operation adds. In all, 3, 4 and 8 take
// nine arguments, 5 takes eight, 6 takes seven, 9 takes six and 7 takes five. These counts must
// match what the scripts push, or later commands read the wrong values.
void CFuncSprite::Raster(int32_t sub) {
    const int32_t x = PopInt(), y = PopInt(), w = PopInt(), h = PopInt(), dst = PopInt();
    // The operations of one layer (6, 7, 9) name it where the others name their target.
    int32_t sx = 0, sy = 0, src = 0, last = 0;
    if (sub == 6) {
        sx = PopInt();    // colour
        last = PopInt();  // whole
    } else if (sub == 9) {
        last = PopInt();  // value
    } else if (sub != 7) {
        sx = PopInt();
        sy = PopInt();
        src = PopInt();
        if (sub != 5) last = PopInt();
    }
    // Only the plain copy is left out in a scene skip; the other operations still change their
    // layers. The test follows the pops to keep the stack balanced.
    if (sub == 3 && SceneSkipOn()) return;
    CSpriteLayer* target = Sprite(dst);
    if (!target) return;
    // Operations 6, 7 and 9 work on the target alone, so no source is looked up; `src` is still 0
    // for them and would otherwise name layer 0.
    CSpriteLayer* sourceSprite = sub == 6 || sub == 7 || sub == 9 ? nullptr : Sprite(src);
    ILayer* source = sourceSprite ? static_cast<ILayer*>(sourceSprite) : nullptr;
    {
        // Layers that are on screen are composed on other threads.
        CCriticalSectionLock drawing(&RenderLock);
        switch (sub) {
            case 3:
                target->Copy(x, y, w, h, source, sx, sy, last);
                break;
            case 4:
                target->ColorKeyCopy(x, y, w, h, source, sx, sy, static_cast<uint32_t>(last));
                break;
            case 5:
                target->AlphaBlend(x, y, w, h, source, sx, sy);
                break;
            case 6:
                target->FillRect(x, y, w, h, static_cast<uint32_t>(sx), last);
                break;
            case 7:
                target->HalveRGB(x, y, w, h);
                break;
            case 8:
                // The level is a byte: 300 blends at 44.
                target->CrossFade(x, y, w, h, source, sx, sy, last & 0xFF, 0);
                break;
            case 9:
                target->SetAlpha(x, y, w, h, last);
                break;
            default:
                break;
        }
    }
    // Only drawing into layer 0 asks for a redraw; changes to other layers show with a later one.
    // The lock has been released by this point.
    if (dst == 0) RedrawIfReady();
}

void CFuncSprite::RecordPart(int32_t sub) {
    const int32_t n = PopInt();
    int32_t a[6] = {};
    // Gives 1 for 18 and 19, 2 for 21, 3 for 24, 4 for 20 and 22, and 6 for 23. Six is the
    // fallback, so a new sub-command with another count needs its own case here, and more than six
    // would overrun `a`.
    const int count = sub == 18 || sub == 19 ? 1 : sub == 21 ? 2 : sub == 24 ? 3 : sub == 20 ? 4 : sub == 22 ? 4 : 6;
    for (int i = 0; i < count; ++i) a[i] = PopInt();
    ANIME_COMMAND* command = Record(n);
    if (!command) return;
    switch (sub) {
        case 18:
            // Flags are combined with OR, so one record can hold several parts, such as a move
            // with a fade. Giving the same part again replaces its values.
            command->Flags |= ANIME_SHOW;
            command->ShowValue = a[0] == 1 ? 1 : 0;
            break;
        case 19:
            command->Flags |= ANIME_WAIT;
            command->WaitCount = a[0];
            break;
        case 20:
            command->Flags |= ANIME_MOVE;
            command->MoveFromX = a[0];
            command->MoveFromY = a[1];
            command->MoveToX = a[2];
            command->MoveToY = a[3];
            break;
        case 21:
            command->Flags |= ANIME_ALPHA;
            // The cast keeps the low 8 bits: 255 stays 255, 256 becomes 0 and -1 becomes 255.
            command->AlphaFrom = static_cast<uint8_t>(a[0]);
            command->AlphaTo = static_cast<uint8_t>(a[1]);
            break;
        case 22:
            command->Flags |= ANIME_ROTATE;
            command->RotationCenterX = static_cast<float>(a[0]);
            command->RotationCenterY = static_cast<float>(a[1]);
            command->RotateFrom = a[2];
            command->RotateTo = a[3];
            break;
        case 23:
            command->Flags |= ANIME_ZOOM;
            command->ScaleCenterX = static_cast<float>(a[0]);
            command->ScaleCenterY = static_cast<float>(a[1]);
            // Scales arrive as percentages, so 100 becomes 1.0 and 150 becomes 1.5; the centre
            // coordinates above are not divided.
            command->ZoomFromX = static_cast<float>(a[2]) / 100.0f;
            command->ZoomFromY = static_cast<float>(a[3]) / 100.0f;
            command->ZoomToX = static_cast<float>(a[4]) / 100.0f;
            command->ZoomToY = static_cast<float>(a[5]) / 100.0f;
            break;
        case 24:
            command->Flags |= ANIME_RULE;
            command->RuleNumber = a[0];
            command->RuleIn = a[1];
            command->HardEdge = a[2];
            break;
        default:
            break;
    }
}

void CFuncSprite::PlayAnime() {
    const int32_t id = PopInt(), wait = PopInt();
    CSpriteAnime* anime = m_Doc->FindAnime(id);
    if (!anime) return;
    // A nonzero wait is passed on as its own value, not just as a yes, and lets the usual skips
    // apply; with 0 the skip mask is empty.
    if (wait != 0)
        anime->Play(wait, CEffectWait::SKIP_USUAL, 15, 0);
    else
        anime->Play(wait, 0, 0, 0);
}
