/*
 * Execute turns sub-codes into calls on the document's movie pair, and WaitEnd polls that pair
 * until its current player ends or the user skips. Arguments are popped before the tests for scene
 * skip or a missing pair, so the stack stays in step. Pausing and resuming also keep the
 * document's playing bit in line with the player.
 */
#include "script/func_movie.h"

#include "core/config_accessors.h"
#include "core/win_app.h"
#include "frame/app_event.h"
#include "frame/input.h"
#include "platform/sync.h"
#include "script/game_status.h"
#include "script/media_stream.h"
#include "script/movie_pair.h"
#include "script/movie_volume.h"
#include "script/pelmor_doc.h"
#include "script/script_host.h"

namespace {

bool SceneSkipOn() { return GetConfigInt(config_keys::kSceneSkip) == 1; }

}  // namespace

// A non-null pair also proves that m_Doc is set, which the later uses of the status bits rely on.
CMoviePair* CFuncMovie::Pair() { return m_Doc ? m_Doc->GetMoviePair() : nullptr; }

void CFuncMovie::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    CMoviePair* pair = Pair();
    switch (sub) {
        case 0: {
            const std::string name = PopValue().text;
            if (SceneSkipOn() || !pair || !pair->GetPlayer(0)) return;
            // The movie's volume follows the music setting.
            if (CMovieVolume* volume = ScriptHost().FindMovieVolume()) volume->Set(CMovieVolume::TYPE_MUSIC, 0);
            pair->SetVolume(GetMusicAttenuation());
            pair->SetCurrent(0);
            pair->GetPlayer(0)->PlayFile(name);
            return;
        }
        case 1:
        case 6: {
            const std::string cueFile = PopValue().text;
            const int32_t index = PopValue().value;
            if (!pair) return;
            // Only the cross-faded play is held back by scene skip; the chained one starts
            // regardless.
            if (sub == 6)
                pair->PlayChained(cueFile, index);
            else if (!SceneSkipOn())
                pair->PlayCrossFade(cueFile, index);
            return;
        }
        case 2:
            if (pair) pair->Stop();
            return;
        case 3:
            PushInt(WaitEnd());
            return;
        case 4:
        case 5: {
            CMediaStream* player = pair ? pair->GetPlayer(pair->GetCurrent()) : nullptr;
            if (!player) return;
            plat::movie::FilterGraph* control = player->GetMediaControl();
            if (sub == 4) {
                if (control) {
                    control->Pause();
                    player->WaitState(State_Paused);
                }
                m_Doc->ClearStatusBits(STATUS_MOVIE_PLAYING);
            } else {
                m_Doc->SetStatusBits(STATUS_MOVIE_PLAYING);
                if (control) {
                    control->Run();
                    player->WaitState(State_Running);
                }
            }
            return;
        }
        default: return;
    }
}

// A skip returns 1 without stopping the movie, which is left to sub-command 2.
int CFuncMovie::WaitEnd() {
    CMoviePair* pair = Pair();
    if (!pair) return 0;
    try {
        for (int passes = 1;; ++passes) {
            // Fetched anew on each pass, so the wait follows a change of the current player.
            CMediaStream* player = pair->GetPlayer(pair->GetCurrent());
            if (!player || !player->IsPlaying() || !App().IsAlive()) return 0;
            plat::Sleep(0);
            ServeAppEvents();
            if (m_Doc->TestSystemFlag(STATUS_MOVIE_CLICK_SKIP) && m_Input &&
                (m_Input->Query(CInput::kCancel, 0) || m_Input->Query(CInput::kCtrl, 0)))
                return 1;
            // Sleep(0) only yields, so passes 11, 22 and so on also sleep to keep the loop from
            // taking a whole processor core.
            if (passes % 11 == 0) plat::Sleep(1);
        }
    } catch (...) {
        pair->Stop();
        throw;
    }
}
