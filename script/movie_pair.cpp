#include "script/movie_pair.h"

#include <new>
#include <optional>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/render_control.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "platform/sync.h"
#include "render/layer.h"
#include "render/sprite_manager.h"
#include "render/sprite_texture.h"
#include "script/media_stream.h"
#include "script/pelmor_doc.h"

namespace {

// "/Config/DisplayEffect/Speed": 0 normal, 1 fast, 2 no effect.
constexpr int kSpeedNoEffect = 2;
constexpr int kStepNormal = 32;
constexpr int kStepFast = 64;

// A player whose engine cannot start is told once, however many fail.
bool g_SetupFailureShown = false;

}  // namespace

CMoviePair::CMoviePair() = default;
CMoviePair::~CMoviePair() { Destroy(); }

int32_t CMoviePair::Create() {
    int32_t result = 0;
    for (auto& player : m_Players) {
        player.reset(new (std::nothrow) CMediaStream);
        if (!player) throw CExecException("ムービー再生オブジェクトの作成に失敗しました");
        const int32_t hr = player->Setup();
        if (hr != 0 && result == 0) {
            // The player stays, without its graph: every play on it returns 0.
            result = hr;
            if (!g_SetupFailureShown) {
                g_SetupFailureShown = true;
                App().MessageBox("ムービー再生オブジェクトの作成に失敗しました", MB_OK);
            }
        }
    }
    m_Overlay.reset(new (std::nothrow) CSpriteTexture);
    if (!m_Overlay) throw CExecException("レイヤーオブジェクトの作成に失敗しました。");
    const ScreenSize size = GetOriginalSize();
    m_Overlay->Create(0, 0, size.width, size.height, 0);
    m_Overlay->SetVisible(0);
    return result;
}

void CMoviePair::Destroy() {
    m_Players[0].reset();
    m_Players[1].reset();
    m_Overlay.reset();
}

void CMoviePair::Stop() {
    for (auto& player : m_Players)
        if (player) player->Stop();
    m_Current = -1;
}

void CMoviePair::SetVolume(int32_t volume) {
    for (auto& player : m_Players)
        if (player) player->SetVolume(volume);
}

int CMoviePair::ChoosePlayers() {
    const int next = m_Players[0] && m_Players[0]->IsPlaying() ? 1 : 0;
    const int remaining = 1 - next;
    m_Other = m_Players[remaining] && m_Players[remaining]->IsPlaying() ? remaining : -1;
    return next;
}

int CMoviePair::PlayPlain(const std::string& cueFile, int32_t index) {
    if (!m_Players[0] || !m_Players[1]) return 0;
    m_Players[1]->SetFadeStep(0);
    m_Players[1]->Stop();
    m_Players[0]->SetFadeStep(0);
    const int result = m_Players[0]->PlayCue(cueFile, index);
    m_Current = 0;
    return result;
}

int CMoviePair::PlayCrossFade(const std::string& cueFile, int32_t index) {
    const int next = ChoosePlayers();
    const int speed = GetConfigInt(config_keys::kDisplayEffectSpeed);
    if (m_Other == -1 || speed == kSpeedNoEffect || !m_Overlay) return PlayPlain(cueFile, index);
    const int step = speed == 0 ? kStepNormal : kStepFast;
    if (m_Other == 1) {
        // The old movie moves up into the overlay and fades out above the new one.
        m_Players[1]->SetFadeStep(-step);
        m_Overlay->SetAlpha(255);
    } else {
        // The new movie fades in in the overlay above the old one.
        m_Players[1]->SetFadeStep(step);
        m_Overlay->SetAlpha(0);
        m_Overlay->SetVisible(1);
    }
    // Above sprite layer 0, whenever the script made that layer.
    if (CSpriteManager* manager = GetSpriteManager()) {
        manager->Remove(m_Overlay.get());
        manager->Add(m_Overlay.get());
    }
    m_Current = next;
    return RunCrossFade(cueFile, index, next);
}

int CMoviePair::RunCrossFade(const std::string& cueFile, int32_t index, int next) {
    CMediaStream* incoming = m_Players[next].get();
    CMediaStream* outgoing = m_Players[m_Other].get();
    m_Players[1]->SetTarget(m_Overlay.get());
    incoming->DisarmCues();
    if (!incoming->PrepareCue(cueFile, index)) {
        outgoing->Stop();
        // As after a fade: player 1's next movie, chained or plain, goes to layer 0,
        // not to the hidden overlay.
        m_Players[1]->SetTarget(nullptr);
        m_Players[1]->SetFadeStep(0);
        m_Overlay->SetVisible(0);
        return 0;
    }
    if (m_Other == 1 && m_Players[1]->GetRenderer())
        m_Players[1]->GetRenderer()->SetSwap(m_Overlay.get(), m_Players[1]->GetFadeStep());
    incoming->StartPrepared();

    // The fade advances with the movies' frames on their streaming threads; this only
    // watches the overlay. A document code that arrives meanwhile waits for the clean-up.
    std::optional<CPelmorDoc::tagDOCUMENT_CODE> held;
    CInput* input = GetInput();
    while (incoming->IsPlaying() && outgoing->IsPlaying()) {
        const int alpha = m_Overlay->GetAlpha();
        if ((next == 1 && alpha >= 255) || (m_Other == 1 && alpha <= 0)) break;
        if (input && (input->Query(CInput::kShift, 0) || input->Query(CInput::kCtrl, 0) ||
                      input->Query(CInput::kSkipping, 0)))
            break;
        if (!App().IsAlive()) break;
        plat::Sleep(0);
        try {
            ServeAppEvents();
        } catch (CPelmorDoc::tagDOCUMENT_CODE code) {
            held = code;
            break;
        }
    }
    outgoing->StopGraph();
    if (next == 1) {
        // The new movie goes on in sprite layer 0, starting from what the overlay shows.
        CPelmorDoc* doc = FindDocument();
        CSpriteLayer* screen = doc ? doc->FindSpriteLayer(0) : nullptr;
        if (m_Overlay->GetAlpha() != 0 && screen && screen->GetLayer() && m_Overlay->GetLayer()) {
            IRenderControl* control = GetRenderControl();
            CCriticalSectionLock lock(control ? control->GetRenderLock() : nullptr);
            const ScreenSize size = GetOriginalSize();
            screen->GetLayer()->Copy(0, 0, size.width, size.height, m_Overlay->GetLayer(), 0, 0, 1);
        }
        m_Players[1]->SetTarget(nullptr);
        m_Players[1]->SetFadeStep(0);
        if (m_Players[1]->GetRenderer()) m_Players[1]->GetRenderer()->SetSwap(nullptr, 0);
    } else {
        // Player 1 faded out in the overlay and is stopped: its next movie, chained or
        // plain, must not go to the hidden overlay again.
        m_Players[1]->SetTarget(nullptr);
        m_Players[1]->SetFadeStep(0);
    }
    if (incoming->IsPlaying())
        if (CPelmorDoc* doc = FindDocument()) doc->SetStatusBits(STATUS_MOVIE_PLAYING);
    m_Overlay->SetVisible(0);
    if (held) throw *held;
    return 1;
}

void CMoviePair::PlayChained(const std::string& cueFile, int32_t index) {
    const int next = ChoosePlayers();
    if (m_Other == -1) {
        PlayPlain(cueFile, index);
        return;
    }
    CMediaStream* incoming = m_Players[next].get();
    CMediaStream* playing = m_Players[m_Other].get();
    if (!incoming->PrepareCue(cueFile, index)) return;
    playing->SetHandOver();
    playing->SetSuccessor(incoming);
}
