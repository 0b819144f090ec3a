/*
 * Script operations enter at RunLetterOp and act on one memory layer that accumulates the letter.
 * Each new piece plays its transition as a temporary sprite and is then painted into that layer,
 * so finished pieces need no sprites of their own. Operation 0 has to succeed first, because the
 * others do nothing while the layer is null. Pixel changes sit between LockRender and
 * UnlockRender, while the animations play outside that lock.
 */
#include "screens/letter.h"

#include <algorithm>

#include "core/exceptions.h"
#include "core/redraw.h"
#include "core/win_app.h"
#include "platform/message_box.h"
#include "render/anime_command.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "screens/game_system.h"
#include "screens/staff_roll.h"
#include "script/game_status.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
// The memory-layer kind of a sprite.
constexpr int kMemorySprite = 0;
// Inputs a piece waits for after it shows: decide and cancel.
constexpr int kDecide = 256, kCancel = 257;

// One axis: the target start t and source start s move together; n shrinks to what lies
// inside both [0, targetSize) and [0, sourceSize).
bool ClipAxis(int64_t& t, int64_t& s, int64_t& n, int64_t targetSize, int64_t sourceSize) {
    if (n < 1) return false;
    // The larger overhang before zero is cut from both starts, which keeps them aligned. With t =
    // -10, s = 5, n = 100, a target of 1280 and a source of 50, lead is 10, giving t = 0, s = 15,
    // n = 90; the source end then limits n to 35.
    const int64_t lead = std::max<int64_t>({0, -t, -s});
    t += lead;
    s += lead;
    n -= lead;
    n = std::min({n, targetSize - t, sourceSize - s});
    return n >= 1;
}

}  // namespace

bool ClipLetterPiece(LETTER_PIECE& piece, int pictureWidth, int pictureHeight, int layerWidth, int layerHeight) {
    // The 64-bit copies keep negations and sums of extreme script values from overflowing, and
    // leave the caller's piece untouched when clipping fails.
    int64_t x = piece.x, y = piece.y, sx = piece.sx, sy = piece.sy, w = piece.width, h = piece.height;
    if (!ClipAxis(x, sx, w, layerWidth, pictureWidth) || !ClipAxis(y, sy, h, layerHeight, pictureHeight))
        return false;
    piece = {static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(sx),
             static_cast<int32_t>(sy), static_cast<int32_t>(w), static_cast<int32_t>(h)};
    return true;
}

CLetter::CLetter() = default;

// Going through ReleaseParts deletes the layer under the render lock, which the member's own
// destruction would not take.
CLetter::~CLetter() { ReleaseParts(); }

int CLetter::CreateParts() {
    m_Picture = FindSpriteLayer(kPictureLayer);
    // A repeated call drops the old layer with its pieces, so the letter starts empty again.
    ReleaseParts();
    try {
        m_Layer.reset(CreateSprite(0, 0, kWidth, kHeight, kPriority, kMemorySprite));
    } catch (const CExecException&) {
        m_Layer.reset();
    }
    // An exception, a null result and a layer smaller than the screen all end in the same message,
    // with m_Layer null.
    if (!m_Layer || m_Layer->GetWidth() < kWidth || m_Layer->GetHeight() < kHeight) {
        m_Layer.reset();
        App().MessageBox("手紙パーツの作成に失敗しました。", MB_OK);
        return 0;
    }
    LockRender();
    m_Layer->Clear();
    UnlockRender();
    return 1;
}

void CLetter::ReleaseParts() {
    if (!m_Layer) return;
    LockRender();
    m_Layer.reset();
    UnlockRender();
}

void CLetter::ShowPiece(int32_t x, int32_t y, int32_t sx, int32_t sy, int32_t width, int32_t height, int32_t steps,
                        int32_t rule) {
    // The picture is looked up again: the scripts may have replaced sprite layer 5.
    m_Picture = FindSpriteLayer(kPictureLayer);
    if (!m_Layer || !m_Picture) return;
    LETTER_PIECE piece{x, y, sx, sy, width, height};
    if (!ClipLetterPiece(piece, m_Picture->GetWidth(), m_Picture->GetHeight(), m_Layer->GetWidth(),
                         m_Layer->GetHeight()))
        return;
    std::unique_ptr<CSpriteLayer> sprite(
        CreateSprite(piece.x, piece.y, piece.width, piece.height, kPriority, kMemorySprite));
    // Nothing has been painted or locked yet, so leaving here keeps the letter as it was.
    if (!sprite) return;
    LockRender();
    sprite->Copy(0, 0, piece.width, piece.height, m_Picture, piece.sx, piece.sy, 1);
    UnlockRender();
    ANIME_COMMAND reveal;
    reveal.Flags = ANIME_SHOW | ANIME_RULE;
    reveal.StepCount = steps;
    reveal.ShowValue = 1;
    reveal.RuleIn = 1;
    reveal.HardEdge = 0;
    reveal.RuleNumber = rule;
    sprite->AddAnimeCommand(reveal);
    {
        // The set leaves the task list before the piece goes, also when a document code
        // passes through.
        CSpriteAnime anime;
        anime.AddSprite(sprite.get());
        anime.Play(1, CEffectWait::SKIP_DECIDE | CEffectWait::SKIP_CANCEL | CEffectWait::SKIP_SKIPPING |
                          CEffectWait::SKIP_CTRL,
                   15, 0);
    }
    // The finished piece is taken from the picture again, not from the animated sprite. Painting
    // it and hiding the sprite under one lock makes the handover a single change. An exception
    // from Play skips this, so the layer stays without the piece.
    LockRender();
    m_Layer->Copy(piece.x, piece.y, piece.width, piece.height, m_Picture, piece.sx, piece.sy, 1);
    sprite->Hide();
    UnlockRender();
    RedrawIfReady();
    LockRender();
    sprite.reset();
    UnlockRender();
    // Without these waits, the press that cut this reveal short could still be held when the next
    // piece starts.
    WaitRelease(kDecide);
    WaitRelease(kCancel);
}

void CLetter::Clear() {
    if (!m_Layer) return;
    ANIME_COMMAND wipe;
    wipe.Flags = ANIME_RULE;
    wipe.StepCount = kClearSteps;
    wipe.RuleIn = 0;
    wipe.HardEdge = 0;
    wipe.RuleNumber = kClearRule;
    // Commands left on the layer are dropped so that only the wipe plays.
    m_Layer->ClearAnime();
    m_Layer->AddAnimeCommand(wipe);
    {
        CSpriteAnime anime;
        anime.AddSprite(m_Layer.get());
        anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
    }
    LockRender();
    // The pixels are emptied before the layer is shown again, otherwise the wiped pieces would
    // reappear. Full alpha and Show make it ready for the next ShowPiece.
    m_Layer->Clear();
    m_Layer->CSprite::SetAlpha(255);
    m_Layer->Show();
    UnlockRender();
    RedrawIfReady();
}

void CLetter::OpenAnimation() {
    if (!m_Layer) return;
    LockRender();
    m_Layer->Show();
    UnlockRender();
    RedrawIfReady();
}

void CLetter::CloseAnimation() {
    // A hidden layer returns at once, without playing a fade nobody would see.
    if (!m_Layer || !m_Layer->IsVisible()) return;
    m_Layer->ClearAnime();
    m_Layer->AddAnimeCommand(AlphaFadeCommand(kCloseSteps, 0, 255, 0));
    CSpriteAnime anime;
    anime.AddSprite(m_Layer.get());
    anime.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
}

void RunLetterOp(int32_t op, const std::array<int32_t, 8>& values) {
    CGameSystem* hub = GetGameSystem();
    CLetter* letter = hub ? hub->GetLetter() : nullptr;
    if (!letter) return;
    switch (op) {
        case 0:
            if (letter->CreateParts()) letter->OpenAnimation();
            return;
        case 1:
            letter->ShowPiece(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7]);
            return;
        case 2:
            // The fade needs the layer, so it runs to its end before the layer is deleted.
            letter->CloseAnimation();
            letter->ReleaseParts();
            return;
        case 3: letter->Clear(); return;
        default: return;
    }
}
