// A sound channel: one stream, the sound archive it reads from and one pending track
// name. The document keeps four lists of them (music, effects, the second effect set and
// voices); the sound command families, the system pages and the background voices play
// through them. A channel has no lock of its own: its stream locks where it must.
#pragma once

#include <cstdint>
#include <string>

#include "media/direct_sound.h"
#include "platform/file.h"

class CArchiveManager;
class CWaveSoundThread;

class IWaveManager {
public:
    IWaveManager() = default;
    // Stops and closes the stream, deletes it and the archive set.
    virtual ~IWaveManager();
    IWaveManager(const IWaveManager&) = delete;
    IWaveManager& operator=(const IWaveManager&) = delete;

    // The stream's Create; a channel whose stream failed stays usable and silent.
    virtual int CreateSound(const WAVEFORMATEX& format, uint32_t stagingSize);
    virtual void Close();
    // Opens the channel's archive set over `list` (names separated by ";"), unencoded;
    // with `throwOnError` a missing archive throws.
    virtual CArchiveManager* OpenArchive(const std::string& list, bool throwOnError);
    virtual void Stop(bool clearPending);
    // Fades the stream and always forgets the pending name.
    virtual void Fade(int32_t steps, int32_t target, bool stopAfter);
    virtual void SetVolume(int32_t volume);
    virtual bool IsPlaying();
    virtual int GetFadeState();
    virtual bool Exists(const std::string& name);
    virtual bool HasPending();
    virtual std::string GetPending();
    virtual void StartPrepared();
    virtual void PlayName(const std::string& name);
    virtual void ReserveName(const std::string& name);
    virtual void ClearPending();
    // Stops the current sound, then plays the member `name` (nothing when it is missing).
    virtual void Play(const std::string& name) = 0;
    virtual void PlayPending();
    // As Play, but only loaded; StartPrepared starts it.
    virtual void Prepare(const std::string& name);
    // A handle of the file that holds member `name`, its size and its offset in that
    // file; not open when the member is missing or cannot be read.
    virtual plat::File OpenEntry(const std::string& name, uint32_t* size, uint32_t* position);
    // Errors of a channel are not shown: a sound that cannot play stays silent.
    virtual void ReportError(const std::string& text);
    virtual void SetPending(const std::string& name);

    // Takes ownership of the stream a factory made.
    void SetStream(CWaveSoundThread* stream) { m_Stream = stream; }
    CWaveSoundThread* GetStream() const { return m_Stream; }
    CArchiveManager* GetArchive() const { return m_Archive; }

protected:
    bool m_Pending = false;
    std::string m_PendingName;
    CArchiveManager* m_Archive = nullptr;
    CWaveSoundThread* m_Stream = nullptr;
};
