// Families 12, 13, 20, 25 and 28: the mouse pointer, a family kept for its arguments,
// the full-screen fade, settings and timed waits.
#include <algorithm>

#include "core/config_accessors.h"
#include "core/get_time.h"
#include "core/win_app.h"
#include "core/xml_document.h"
#include "frame/api_mouse.h"
#include "frame/input.h"
#include "render/effect_wait.h"
#include "render/game_coordinates.h"
#include "render/sprite_texture.h"
#include "script/func_small.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"

namespace {

// Only the value 1 counts as on; any other setting lets the fades run.
bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

int32_t FramesOrZero(int32_t frames) { return frames < 1 ? 0 : frames; }

}  // namespace

void CFuncMouse::Execute(CScript*) {
    // Without an input object the pointer is null. The commands still pop their arguments, and the
    // wheel query still pushes a 0, so the stack stays balanced either way.
    CApiMouse* mouse = m_Input ? m_Input->GetMouse() : nullptr;
    switch (PopValue().value) {
        case 0:
            if (mouse) mouse->ShowCursor(1);
            return;
        case 1:
            if (mouse) mouse->ShowCursor(0);
            return;
        case 2: {
            plat::Point client;
            if (mouse) mouse->GetPos(&client);
            // The mouse works in client coordinates and the scripts in game coordinates, so the
            // position is converted here and converted back in sub-command 3.
            const plat::Point game = ClientToGame(client);
            m_Doc->SetSystemInt(SV_MOUSE_X, game.x);
            m_Doc->SetSystemInt(SV_MOUSE_Y, game.y);
            return;
        }
        case 3: {
            // Two statements fix the order of the pops: x first, then y.
            const int32_t x = PopValue().value;
            const int32_t y = PopValue().value;
            const plat::Point client = GameToClient(x, y);
            if (mouse) mouse->SetPos(client.x, client.y);
            return;
        }
        case 4:
            PushInt(mouse ? mouse->GetWheel() : 0);
            return;
        case 5: {
            const int32_t v = PopValue().value;
            if (mouse) mouse->SetWheel(v);
            return;
        }
        default:
            return;
    }
}

// The pops matter although the values are dropped: without them each call would leave its
// arguments on the stack beneath whatever is pushed next. Sub-commands 6 and 7 are not listed and
// pop nothing.
void CFuncAnime::Execute(CScript*) {
    switch (PopValue().value) {
        case 0:
            PopValue();
            return;
        case 1:
        case 2:
        case 3:
        case 4:
        case 5:
        case 8:
        case 9:
            PopValue();
            PopValue();
            return;
        default:
            return;
    }
}

void CFuncScreen::Execute(CScript*) {
    CFadeSprite* fade = m_Doc->GetFadeSprite();
    // Decided once for sub-commands 0 to 3, which pop their arguments before testing it. A scene
    // skip therefore leaves out the fade but not the stack work.
    const bool act = fade && !SceneSkipOn();
    switch (PopValue().value) {
        case 0: {
            const int32_t colour = PopValue().value;
            const int32_t frames = PopValue().value;
            if (act) fade->FadeIn(colour, FramesOrZero(frames));
            return;
        }
        case 1: {
            const int32_t frames = PopValue().value;
            if (act) fade->FadeOut(FramesOrZero(frames));
            return;
        }
        case 2: {
            const int32_t colour = PopValue().value;
            const int32_t rule = PopValue().value;
            const int32_t frames = PopValue().value;
            if (act) fade->RuleFadeIn(colour, rule, frames);
            return;
        }
        case 3: {
            const int32_t rule = PopValue().value;
            const int32_t frames = PopValue().value;
            if (act) fade->RuleFadeOut(rule, frames);
            return;
        }
        case 4:
            // Does not depend on `act`, so a script gets the real state during a scene skip too;
            // without a fade sprite the answer is 0.
            PushInt(fade && fade->IsVisible() ? 1 : 0);
            return;
        default:
            return;
    }
}

void CFuncXML::Execute(CScript*) {
    CXMLDocument* store = App().GetConfigStore();
    switch (PopValue().value) {
        case 0: {
            const std::string key = PopValue().text;
            // The default's type picks the lookup as well as the type of the answer. A default of
            // integer 5 is read with GetInt, and 5 itself is pushed when there is no store.
            const SCRIPT_VALUE def = PopValue();
            if (def.type == SCRIPT_VALUE::kString)
                PushValue(SCRIPT_VALUE::String(App().GetConfigString(key, def.text)));
            else
                PushInt(store ? store->GetInt(key, def.value) : def.value);
            return;
        }
        case 1: {
            const std::string key = PopValue().text;
            const SCRIPT_VALUE value = PopValue();
            // Tested only after both arguments are popped, so a missing store does not unbalance
            // the stack.
            if (!store) return;
            if (value.type == SCRIPT_VALUE::kString)
                store->SetString(key, value.text);
            else
                store->SetInt(key, value.value);
            return;
        }
        default:
            return;
    }
}

void CFuncWait::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    // An unknown sub-command leaves before anything more is popped.
    if (sub != 0 && sub != 1) return;
    const int32_t ms = PopValue().value;
    const int32_t pump = PopValue().value;
    CEffectWait wait;
    // A mask of 0 names no skip condition, so sub-command 0 gives a skip no way to cut the wait
    // short.
    wait.m_SkipMask = sub == 1 ? uint32_t{CEffectWait::SKIP_USUAL} : 0u;
    wait.m_StartTime = GetTime();
    // A negative time would wrap to weeks of waiting that nothing ends.
    wait.Wait(static_cast<uint32_t>(std::max(ms, 0)), pump != 0 ? 1 : 0);
}
