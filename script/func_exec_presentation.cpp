// The game-function sub-commands that start presentations: background voices (961), the
// shake (993), effect sequences (1002), full-screen text (1003) and pop-up pictures
// (1006). Each pops all its arguments first, also under a scene skip, so that the value
// stack stays as the script expects.
#include "render/sprite_anime.h"
#include "script/bgv_play.h"
#include "script/func_exec.h"
#include "script/script_host.h"

void CFuncExec::InitPresentations() {
    m_Shake.set = new CSpriteAnime;
    m_Popups.reset(ScriptHost().CreatePopupPictures());
    m_Voices.clear();
    m_Voices.push_back(std::make_unique<IBGVPlay>(1));
    m_Voices.push_back(std::make_unique<IBGVPlay>(2));
}

void CFuncExec::ReleaseVoices() { m_Voices.clear(); }

void CFuncExec::ReleasePresentations() {
    // The shake set goes first, which ends the shake's step while the shake exists.
    delete m_Shake.set;
    m_Shake.set = nullptr;
    if (m_Popups) m_Popups->Clear();
    m_Popups.reset();
    ScriptHost().DeleteShake(m_Shake);
}

IBGVPlay* CFuncExec::GetVoicePlayer(int32_t player) {
    return player >= 0 && static_cast<size_t>(player) < m_Voices.size() ? m_Voices[player].get() : nullptr;
}

void CFuncExec::ExecuteBackgroundVoices() {
    // Ops 0 and 2 pop a name before the player; a player number other than 0 and 1
    // reaches no player.
    const int32_t op = PopInt();
    if (op < 0 || op > 4) return;
    const std::string name = op == 0 || op == 2 ? PopText() : std::string();
    IBGVPlay* player = GetVoicePlayer(PopInt());
    if (!player) return;
    switch (op) {
        case 0: player->Start(name); return;
        case 1: player->StopNow(); return;
        case 2: player->Queue(name); return;
        case 3: player->Restart(); return;
        default: player->FadeOut(); return;
    }
}

void CFuncExec::ExecuteShake() {
    const int32_t op = PopInt();
    const int32_t row = op == 2 ? PopInt() : 0;
    if (SceneSkipping()) return;
    ScriptHost().ShakeOp(m_Shake, op, row);
}

void CFuncExec::ExecuteEffectSequence() {
    const int32_t op = PopInt();
    int32_t a = 0, b = 0, c = 0;
    if (op == 0) {
        a = PopInt();  // the opening text's kind
    } else if (op == 3) {
        a = PopInt();  // the mosaic's from, to and steps
        b = PopInt();
        c = PopInt();
    }
    if (SceneSkipping()) return;
    ScriptHost().PlayEffectSequence(m_Effect, op, a, b, c);
}

void CFuncExec::ExecuteMessageSprite() {
    if (IFunc* sprite = ScriptHost().GetMessageFadeSprite()) {
        sprite->Execute(nullptr);
        return;
    }
    // Without the hub nothing shows, but the sub-code's arguments still leave the stack.
    switch (PopInt()) {
        case 3: PopInts(3); break;  // frames, an unused value, mode
        case 4:
        case 5:
        case 6: PopValue(); break;  // frames
        default: break;
    }
}

void CFuncExec::ExecutePopupPictures() {
    const int32_t op = PopInt();
    const bool skipping = SceneSkipping();
    switch (op) {
        case 0: {
            const std::string name = PopText();
            const int32_t delay = PopInt();
            const int32_t kind = PopInt();
            // The id answers also under a scene skip, so that the stack depth is the
            // same either way.
            if (skipping || !m_Popups) {
                if (m_Popups) m_Popups->Clear();
                PushInt(0);
                return;
            }
            PushInt(m_Popups->Show(name, delay, kind));
            return;
        }
        case 1:
        case 10: {
            const int32_t id = PopInt();
            if (!m_Popups) return;
            if (skipping)
                m_Popups->Clear();
            else if (op == 1)
                m_Popups->Remove(id);
            else
                m_Popups->Hide(id);
            return;
        }
        case 11:
            if (m_Popups) m_Popups->Clear();
            return;
        default:
            if (skipping && m_Popups) m_Popups->Clear();
            return;
    }
}
