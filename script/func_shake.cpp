// Family 3: the screen shake. Two copies of the screen at half alpha, the front one moved
// by each step and the back one following halfway, make the picture tremble.
#include "core/config_accessors.h"
#include "core/get_time.h"
#include "core/redraw.h"
#include "render/direct3d_app.h"
#include "render/effect_wait.h"
#include "render/layer_factory.h"
#include "render/render_lock.h"
#include "render/sprite_layer.h"
#include "script/func_small.h"
#include "script/pelmor_doc.h"

void CFuncShake::Execute(CScript*) {
    switch (PopValue().value) {
        case 0:
            Begin();
            return;
        case 1: {
            const int32_t x = PopValue().value;
            const int32_t y = PopValue().value;
            Step(x, y);
            return;
        }
        case 2:
            End();
            return;
        default:
            return;
    }
}

void CFuncShake::Begin() {
    End();
    const ScreenSize screen = GetOriginalSize();
    CDirect3DApp* app = FindDirect3DApp();
    for (const auto& [number, priority] : {std::pair{kFront, 1}, std::pair{kBack, 0}}) {
        std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(2));
        if (!sprite) return;
        sprite->Create(0, 0, screen.width, screen.height, priority);
        sprite->SetVisible(0);
        // The screen as it is now, at half its strength.
        if (app) app->Capture(sprite.get());
        if (ILayer* layer = sprite->GetLayer()) {
            CCriticalSectionLock drawing(&RenderLock);
            layer->Lock();
            layer->SetAlpha(0, 0, layer->GetWidth(), layer->GetHeight(), 128);
            layer->Unlock();
        }
        m_Doc->AddSpriteLayer(number, sprite.release());
    }
}

void CFuncShake::Step(int32_t x, int32_t y) {
    CSpriteLayer* front = m_Doc->FindSpriteLayer(kFront);
    CSpriteLayer* back = m_Doc->FindSpriteLayer(kBack);
    // A step without a begin has no copies to move.
    if (!front || !back) return;
    front->SetVisible(1);
    back->SetVisible(1);
    const plat::Point was = back->GetPosition();
    back->SetPosition(was.x / 2, was.y / 2);
    front->SetPosition(x, y);
    RedrawIfReady();
    CEffectWait wait;
    wait.m_SkipMask = CEffectWait::SKIP_USUAL;
    wait.m_StartTime = GetTime();
    // A skip only ends the wait early.
    wait.Wait(kStepMs, 1);
}

void CFuncShake::End() {
    CSpriteLayer* front = m_Doc->FindSpriteLayer(kFront);
    if (!front) return;
    CSpriteLayer* back = m_Doc->FindSpriteLayer(kBack);
    for (CSpriteLayer* sprite : {front, back}) {
        if (!sprite) continue;
        sprite->SetVisible(0);
        sprite->SetPosition(0, 0);
    }
    RedrawIfReady();
    m_Doc->RemoveSpriteLayer(kFront);
    m_Doc->RemoveSpriteLayer(kBack);
}
