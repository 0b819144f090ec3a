// IBGVPlay: a background-voice player of the game-function family (sub-command 961). Two
// of them murmur behind the message voice: player 0 on voice channel 1, player 1 on
// voice channel 2. A player is a periodic task (every 15 ms on the task thread) that
// plays its queue of voice files one after another, each fading in over 70 steps to its
// speaker's volume, and then idles until it is given more names. A start while the same
// speaker's message voice plays (voice channel 0) waits until that voice has ended.
//
// The main thread's operations hold the task-list lock throughout, so they never overlap
// a run. Whether a name plays and at what volume is settled by the run that starts it,
// from the settings as they are then: a voice switched off while an earlier name plays
// does not start.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/app_task.h"

class IWaveManager;

class IBGVPlay final : public IAppTask {
public:
    // channel: the voice channel, 1 or 2.
    explicit IBGVPlay(int32_t channel);
    // Leaves the task list and empties the queue.
    ~IBGVPlay() override;

    // The queue becomes (the old queue and) the name, played from its start; the player
    // joins the task list.
    void Start(const std::string& name);
    // The channel stops at once; the player leaves the task list and forgets its queue.
    void StopNow();
    // The channel fades out over 60 steps and stops; the rest as StopNow.
    void FadeOut();
    // Appends a name to the queue.
    void Queue(const std::string& name);
    // Plays the queue again from its start, without waiting for the message voice.
    void Restart();
    void Run() override;

    bool IsWaitingForMainVoice() const { return m_WaitMain; }
    bool IsStarted() const { return m_Started; }
    int32_t GetPosition() const { return m_Position; }
    size_t GetQueueLength() const { return m_Queue.size(); }

private:
    IWaveManager* Channel(int32_t channel);
    void Join();
    void Leave();

    int32_t m_Channel = 1;
    int32_t m_Position = -1;
    std::string m_Name;
    bool m_WaitMain = false;
    bool m_Started = false;
    std::vector<std::string> m_Queue;
};

// Whether the names' 4th bytes (the speaker) are the same; false when either is shorter.
bool IsSameSpeaker(const std::string& a, const std::string& b);
