// What the hub answers for the speaker's face and the face sequences: the parts the
// player and the window reach, and the game-function commands' view of them.
#include "app/config_accessors.h"
#include "app/config_keys.h"
#include "app/game_system_getter.h"
#include "render/effect_wait.h"
#include "render/sprite_anime.h"
#include "scene/face_voice.h"
#include "scene/mes_char_manager.h"
#include "scene/mes_wnd.h"
#include "scene/stand_char_manager.h"
#include "screens/game_system.h"
#include "script/face_host.h"

namespace {

// Looks the hub up anew on each call, since DeleteGameSystem can take it away; null when the hub
// or its window is missing.
CMesWnd* HubWindow() {
    CGameSystem* hub = FindGameSystem();
    return hub ? hub->GetMesWnd() : nullptr;
}

// Holds no state of its own: each call finds the face or the window again and does nothing when it
// is gone, so the port can outlive both.
class CMessageFacePort final : public IMessageFace {
public:
    void Show(const std::string& name) override {
        if (CMesCharManager* face = FindWindowFace()) face->Show(name);
    }
    void SetFace(const std::string& name) override {
        if (CMesCharManager* face = FindWindowFace()) face->SetFace(name);
    }
    void SetExtra(const std::string& name) override {
        if (CMesCharManager* face = FindWindowFace()) face->SetExtra(name);
    }
    // Starts the fade, then plays the face's animation set, unless scene skip is 1, when it
    // returns straight after FadeIn. The sprites are taken out over a copy of the list, so that
    // removing one cannot disturb the loop.
    void FadeInAndWait() override {
        CMesCharManager* face = FindWindowFace();
        if (!face) return;
        face->FadeIn(nullptr);
        if (GetConfigInt(config_keys::kSceneSkip) == 1) return;
        CSpriteAnime& set = face->GetAnimeSet();
        set.Play(1, CEffectWait::SKIP_USUAL, 15, 0);
        // The set is played: the face leaves it for the next fade.
        for (CSprite* sprite : std::vector<CSprite*>(set.GetSprites())) set.RemoveSprite(sprite);
    }
    void ClearText() override {
        if (CMesWnd* window = HubWindow()) window->ClearText();
    }
    void HideAndClear() override {
        if (CMesCharManager* face = FindWindowFace()) {
            face->Hide();
            face->Clear();
        }
    }
    void Clear() override {
        if (CMesCharManager* face = FindWindowFace()) face->Clear();
    }
    void ShowAlternate(const std::string& name) override {
        if (CMesCharManager* face = FindWindowFace()) face->ShowAlternate(name);
    }
    void HideWindowNow() override {
        if (CMesWnd* window = HubWindow()) window->HideNow();
    }
    void EndSceneSkip() override {
        if (CMesWnd* window = HubWindow()) window->EndSceneSkip();
    }
    void CancelSceneSkip() override {
        if (CMesWnd* window = HubWindow()) window->CancelSceneSkip();
    }
};

// A missing player makes Load answer false, just as a failed load does, and makes Cancel do
// nothing.
class CFaceSequencePort final : public IFaceSequence {
public:
    bool Load(const std::string& name) override {
        CFaceVoice* player = FindFaceVoice();
        return player && player->Load(name);
    }
    void Cancel() override {
        if (CFaceVoice* player = FindFaceVoice()) player->Cancel();
    }
};

CMessageFacePort g_FacePort;
CFaceSequencePort g_SequencePort;

}  // namespace

CFaceVoice* FindFaceVoice() {
    CGameSystem* hub = FindGameSystem();
    return hub ? hub->GetFaceVoice() : nullptr;
}

// The face is reached through the message window, so it can be found only while the hub and the
// window both exist.
CMesCharManager* FindWindowFace() {
    CMesWnd* window = HubWindow();
    return window ? window->GetFace() : nullptr;
}

CStandCharManager* FindStandChars() {
    CGameSystem* hub = FindGameSystem();
    return hub ? hub->GetStandChars() : nullptr;
}

// Tests the window, not the face: with a window but no face the port is still given, and its face
// calls do nothing. It points to a static object, so the caller must not delete it.
IMessageFace* GetMessageFace() { return HubWindow() ? &g_FacePort : nullptr; }

IFaceSequence* GetFaceSequence() { return FindFaceVoice() ? &g_SequencePort : nullptr; }
