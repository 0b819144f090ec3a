/*
 * Plays queued voice names on one channel as a periodic task. Start, Queue and Restart only change
 * the queue, position and flags under the task-list lock, and a later Run acts on them; StopNow
 * and FadeOut act on the channel themselves. Start and Restart set the position back to -1, so the
 * next Run searches from the front.
 */
#include "script/bgv_play.h"

#include "app/config_accessors.h"
#include "app/pelmor_app.h"
#include "app/voice_names.h"
#include "media/wave_manager.h"
#include "script/func_voice.h"
#include "script/pelmor_doc.h"

namespace {

constexpr int32_t kSilent = -5000;
constexpr int32_t kFadeInSteps = 70;
constexpr int32_t kFadeOutSteps = 60;

ICriticalSection* TaskListLock() {
    CAppTask* list = g_App.GetTaskList();
    return list ? list->Lock() : nullptr;
}

}  // namespace

bool IsSameSpeaker(const std::string& a, const std::string& b) { return a.size() > 3 && b.size() > 3 && a[3] == b[3]; }

IBGVPlay::IBGVPlay(int32_t channel) : m_Channel(channel) { m_Interval = 15; }

// Leaving comes first and under the lock, so that no run can meet a player whose members are going
// away.
IBGVPlay::~IBGVPlay() {
    CCriticalSectionLock lock(TaskListLock());
    Leave();
    m_Queue.clear();
}

IWaveManager* IBGVPlay::Channel(int32_t channel) {
    CPelmorDoc* doc = FindDocument();
    if (!doc) return nullptr;
    auto& voices = doc->GetSoundChannels(CPelmorDoc::kVoiceChannels);
    return channel >= 0 && static_cast<size_t>(channel) < voices.size() ? voices[channel].get() : nullptr;
}

void IBGVPlay::Join() {
    if (CAppTask* list = g_App.GetTaskList()) list->Add(this);
}

void IBGVPlay::Leave() {
    if (CAppTask* list = g_App.GetTaskList()) list->Remove(this);
}

void IBGVPlay::Start(const std::string& name) {
    CCriticalSectionLock lock(TaskListLock());
    IWaveManager* main = Channel(0);
    m_WaitMain = main && main->IsPlaying() && IsSameSpeaker(g_VoiceNames[0], name);
    m_Name = name;
    m_Started = false;
    m_Position = -1;
    m_Queue.push_back(name);
    Join();
}

// m_Position and m_WaitMain keep their values here; Start and Restart set both before the player
// joins again.
void IBGVPlay::StopNow() {
    CCriticalSectionLock lock(TaskListLock());
    if (IWaveManager* channel = Channel(m_Channel)) channel->Stop(true);
    Leave();
    m_Started = false;
    m_Queue.clear();
}

void IBGVPlay::FadeOut() {
    CCriticalSectionLock lock(TaskListLock());
    if (IWaveManager* channel = Channel(m_Channel)) channel->Fade(kFadeOutSteps, kSilent, true);
    Leave();
    m_Started = false;
    m_Queue.clear();
}

void IBGVPlay::Queue(const std::string& name) {
    CCriticalSectionLock lock(TaskListLock());
    m_Queue.push_back(name);
}

void IBGVPlay::Restart() {
    CCriticalSectionLock lock(TaskListLock());
    m_WaitMain = false;
    m_Started = false;
    m_Position = -1;
    Join();
}

void IBGVPlay::Run() {
    IWaveManager* channel = Channel(m_Channel);
    if (m_WaitMain) {
        IWaveManager* main = Channel(0);
        if (main && main->IsPlaying()) return;
        m_WaitMain = false;
    }
    if (m_Queue.size() > 1) {
        // The end of a name is noticed by the channel having fallen quiet. From then on m_Started
        // is cleared on each run, so an entry appended later is found without a new Start.
        if (channel && channel->IsPlaying()) return;
        m_Started = false;
    }
    if (m_Started) return;
    // The settings of now decide: a speaker switched off since the name was queued is
    // passed over.
    std::string next;
    if (m_Queue.size() == 1) {
        next = GetPlayableVoiceName(m_Queue[0]);
    } else {
        // With three names queued before the first run, the position goes 0, 1, 2; if the second
        // is not playable it goes 0, 2. Past the last, or with an empty queue, next stays empty.
        for (size_t i = static_cast<size_t>(m_Position + 1); i < m_Queue.size(); ++i) {
            std::string playable = GetPlayableVoiceName(m_Queue[i]);
            if (!playable.empty()) {
                next = std::move(playable);
                m_Position = static_cast<int32_t>(i);
                break;
            }
        }
    }
    if (!next.empty() && channel) {
        // The volume drops before the file starts, so that the fade has silence to rise from.
        channel->SetVolume(kSilent);
        channel->PlayName(next);
        channel->Fade(kFadeInSteps, GetVoiceAttenuation(GetVoiceCharacter(next)), false);
    }
    // Set even when nothing was playable, so a lone name that is switched off is not looked up
    // again on every run.
    m_Started = true;
}
