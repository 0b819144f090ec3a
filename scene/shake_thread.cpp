/*
 * Runs the shake kept in a SHAKE_SLOT, one ShakeOp at a time. Op 0 makes the effect and its
 * sprite, op 2 fills that sprite with the background and picks a row of offsets, and op 3 queues a
 * looping custom step that moves it. Op 2 belongs before op 3, since nothing else here gives the
 * sprite a picture. The effect owns the sprite while the animation set only points to it, so the
 * sprite has to leave the set before it is deleted, and DeleteShake keeps that order.
 */
#include "scene/shake_thread.h"

#include "core/exceptions.h"
#include "core/win_app.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "scene/thread_effect.h"

namespace {

// Vertical offsets in pixels, by m_Row and then m_Index. Row 1 gives y = 16, -16 and then six
// times 0; at 15 ms a frame the cycle takes 120 ms.
constexpr int kOffsets[2][8] = {
    {4, -4, 0, 0, 0, 0, 0, 0},
    {16, -16, 0, 0, 0, 0, 0, 0},
};

}  // namespace

CShakeThread::~CShakeThread() { Release(); }

void CShakeThread::Create() {
    m_Row = 0;
    m_Index = 0;
    // A texture sprite, so that it shows over sprite layer 0 whichever kind the script
    // gave that layer. The shake only passes over the scene: when its sprite cannot be
    // made that is said, and the shake does nothing while the script goes on.
    try {
        m_Sprite = MakeTextureSprite(0, 0, kScreenPictureWidth, kScreenPictureHeight, 0);
    } catch (const CExecException& e) {
        // After a throw the assignment has not taken place, so a sprite from an earlier Create
        // would still be held. A null m_Sprite is what the other methods and op 3 test for.
        m_Sprite.reset();
        App().MessageBox(e.GetText(), 0);
    }
}

void CShakeThread::SetRow(int row) {
    CCriticalSectionLock drawing(&RenderLock);
    if (m_Sprite) CopyScreen(m_Sprite.get(), FindDocumentSpriteLayer(kBackgroundLayer));
    // m_Index is not reset, so a new row goes on at the same point of the cycle: at index 1 the
    // next offset is -16 instead of -4.
    m_Row = row == 1 ? 1 : 0;
}

void CShakeThread::Snapshot() {
    CSpriteLayer* staging = FindDocumentSpriteLayer(kStagingLayer);
    if (!staging) return;
    CCriticalSectionLock drawing(&RenderLock);
    CopyScreen(staging, FindDocumentSpriteLayer(kBackgroundLayer));
    // Alpha goes to 0 before the layer is made visible, so the copy does not flash up. The
    // qualified name calls the CSprite version directly, without virtual dispatch.
    staging->CSprite::SetAlpha(0);
    staging->SetVisible(1);
}

void CShakeThread::Start() {
    if (!m_Sprite) return;
    m_Sprite->CSprite::SetAlpha(128);
    m_Sprite->SetVisible(1);
}

void CShakeThread::Update(int, int) {
    if (!m_Sprite) return;
    m_Sprite->SetPosition(0, kOffsets[m_Row][m_Index]);
    // The place in the cycle is counted here because the custom step is only one step long: its
    // step argument cannot tell one pass of the loop from the next.
    m_Index = (m_Index + 1) % 8;
}

void CShakeThread::Release() {
    if (CSpriteLayer* staging = FindDocumentSpriteLayer(kStagingLayer)) staging->SetPosition(0, 0);
    m_Sprite.reset();
}

void DeleteShake(SHAKE_SLOT& slot) {
    auto* shake = static_cast<CShakeThread*>(slot.shake);
    if (!shake) return;
    if (slot.set) {
        slot.set->FinishAll();
        // The list is copied because RemoveSprite changes the set while the loop runs. Once it is
        // empty, Release can delete the sprite without leaving a pointer to it in the set.
        const std::vector<CSprite*> sprites = slot.set->GetSprites();
        for (CSprite* sprite : sprites) slot.set->RemoveSprite(sprite);
    }
    shake->Release();
    delete shake;
    slot.shake = nullptr;
}

void ShakeOp(SHAKE_SLOT& slot, int op, int row) {
    auto* shake = static_cast<CShakeThread*>(slot.shake);
    switch (op) {
        case 0:
            // A second shake would leave the first one's sprite on screen for good.
            DeleteShake(slot);
            {
                auto made = std::make_unique<CShakeThread>();
                // DeleteShake has already set the slot to null. If Create lets an exception
                // through, the unique_ptr frees the new effect and the slot stays empty.
                made->Create();
                slot.shake = made.release();
            }
            return;
        case 1: DeleteShake(slot); return;
        case 2:
            if (shake) shake->SetRow(row);
            return;
        case 3: {
            if (!shake || !slot.set || !shake->GetSprite()) return;
            CSpriteLayer* sprite = shake->GetSprite();
            sprite->AddAnimeCommand(CustomStep(shake, 1));
            sprite->AddAnimeCommand(LoopToFirst());
            slot.set->AddSprite(sprite);
            slot.set->Play(0, 0, 15, 0);
            return;
        }
        case 4:
            if (shake) shake->Snapshot();
            return;
        default: return;
    }
}
