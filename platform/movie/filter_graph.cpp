/*
 * Control calls only record a requested state under the mutex, and the streaming thread in
 * ThreadMain carries it out and reports back through `changed`. The thread is started by the first
 * Run or Pause after a Stop; while running, each Pump tops up the sound ring, reads the clock,
 * delivers the frames that are due and tests for the end. AddRenderer must come before
 * RenderSource, and Run, Pause and SetPositions need the decoder that RenderSource sets up. The
 * stream state has no lock: the control side touches it only after Stop has joined the thread.
 */
#include "platform/movie/filter_graph.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/mixer.h"
#include "platform/clock.h"
#include "platform/movie/movie_decoder.h"

namespace plat::movie {
namespace {

constexpr uint32_t kRate = 44100;
constexpr uint32_t kFrameBytes = 4;  // 16-bit stereo
// The sound buffer holds one second; the streaming thread keeps it full ahead of the
// play cursor.
constexpr uint32_t kRingFrames = kRate;
// How long the thread sleeps at most when nothing is due, in milliseconds.
constexpr int64_t kIdleWaitMs = 5;
// A movie whose sound starts this late is not padded further.
constexpr int64_t kMaxLeadInFrames = 10 * kRate;

// Two channels of 16 bits make 4 bytes a frame and 176400 bytes a second, which is also the size
// of the ring.
const plat::audio::WaveFormat kSoundFormat{plat::audio::kFormatPcm, 2, kRate, kRate * kFrameBytes, kFrameBytes, 16, 0};

// Rounds down: 441 frames are 100000 units, that is 10 ms.
int64_t FramesToTime(int64_t frames) { return frames * 10000000 / kRate; }

}  // namespace

struct FilterGraph::Impl {
    // Set by the control calls; the streaming thread follows them.
    mutable std::mutex mutex;
    // Both conditions are used with `mutex`; whatever their predicates read must change under it,
    // or a wake-up could be lost.
    std::condition_variable wake;     // to the streaming thread
    std::condition_variable changed;  // from it: state reached, settled, completed
    FILTER_STATE requested = State_Stopped;
    FILTER_STATE current = State_Stopped;
    std::atomic<bool> quit{false};
    // WaitSettled raises settleRequest; the thread copies it before a pass and stores the copy in
    // `settled` after it, so a waiter knows that a whole pass began after its call.
    uint64_t settleRequest = 0;
    uint64_t settled = 0;
    int32_t completion = 0;
    std::string error;
    plat::Window* notifyWindow = nullptr;
    uint32_t notifyMessage = 0;
    intptr_t notifyParam = 0;
    int32_t volume = 0;
    std::thread thread;

    // The filters.
    IVideoRenderer* renderer = nullptr;
    std::string rendererName;
    IByteStream* source = nullptr;
    std::string sourceName;
    std::unique_ptr<MovieDecoder> decoder;
    std::unique_ptr<plat::audio::SoundBuffer> sound;

    // The streaming thread's own state.
    bool prefilled = false;
    bool finished = false;
    bool framePending = false;
    bool videoEnded = false;
    bool audioEnded = false;
    bool audioStarted = false;
    // Interleaved left and right samples, so offsets into it are twice the frame counts.
    std::vector<int16_t> pendingSound;
    size_t pendingOffset = 0;  // samples of pendingSound already written
    int64_t played = 0;        // frames the device has played
    int64_t written = 0;       // frames written into the buffer
    int64_t soundEnd = 0;      // frames of sound in all (known once audioEnded)
    uint32_t lastCursor = 0;
    uint32_t runTick = 0;       // clock without sound: when it last started running
    int64_t pausedTime = 0;     // and the time run before, in 100 ns units

    // Seeking: the time format, the video's rate, and the segment to play. Without a
    // segment the whole movie plays. The segment's times are 100 ns units.
    TIME_FORMAT timeFormat = TIME_FORMAT_MEDIA_TIME;
    int rateNum = 0, rateDen = 1;
    bool segment = false;
    bool positioned = false;  // the decoder stands at the segment's start
    int64_t firstFrame = 0, lastFrame = 0;  // with a known rate
    int64_t segStart = 0;     // the clock's origin and the first sound kept
    int64_t segEnd = 0;       // the end of the last frame: the sound ends here
    int64_t videoEndTime = 0; // the completion waits for this time
    bool audioLast = false;   // the pending block is the segment's last sound
    int64_t lastShownEnd = 0; // the end of the last frame delivered

    // The rate is rateNum / rateDen frames a second. FrameToTime divides by rateNum, so check this
    // before calling it.
    bool HasRate() const { return rateNum > 0; }
    // In 128 bits: positions come from 32-bit cue fields and may be far beyond the movie.
    int64_t FrameToTime(int64_t frame) const {
        // Rounds to the nearest unit: at 30000/1001, frame 1 is 333666.67 units and becomes
        // 333667. The cap makes the 128-bit result fit the return type.
        const __int128 t = (static_cast<__int128>(frame) * rateDen * 10000000 + rateNum / 2) / rateNum;
        return static_cast<int64_t>(std::min<__int128>(t, INT64_MAX / 2));
    }
    // The nearest frame, not the one on screen: at 25 frames a second, time 1010000 is frame 2.525
    // and gives 3.
    int64_t TimeToFrame(int64_t time) const {
        const __int128 unit = static_cast<__int128>(rateDen) * 10000000;
        return static_cast<int64_t>((static_cast<__int128>(time) * rateNum + unit / 2) / unit);
    }

    ~Impl() { StopThread(); }

    void StopThread() {
        {
            // Set under the mutex so that the change cannot fall between the thread's test of its
            // predicate and its sleep, where the notification would be missed.
            std::lock_guard<std::mutex> lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (thread.joinable()) thread.join();
        // Cleared after the join so that a thread started by a later Request does not leave at
        // once.
        quit = false;
    }

    // Back to the start, with the thread ended.
    void Reset() {
        // Runs only once the thread is joined. The ring is silenced because the next run must not
        // play what the last one left in it.
        if (sound) {
            sound->Stop();
            sound->SetCurrentPosition(0);
            ClearSound();
        }
        if (decoder) decoder->Rewind();
        prefilled = finished = framePending = videoEnded = audioEnded = audioStarted = false;
        pendingSound.clear();
        pendingOffset = 0;
        played = written = soundEnd = 0;
        // Must agree with the cursor position set above, or the first UpdatePlayed would count
        // frames that never played.
        lastCursor = 0;
        pausedTime = 0;
        completion = 0;
        error.clear();
        // The segment itself stays set, so the next run seeks to its start again.
        positioned = false;
        audioLast = false;
        videoEndTime = 0;
    }

    void ClearSound() {
        void *p1, *p2;
        uint32_t b1, b2;
        if (sound->Lock(0, sound->Size(), &p1, &b1, &p2, &b2)) {
            std::memset(p1, 0, b1);
            if (p2) std::memset(p2, 0, b2);
            sound->Unlock(p1, b1, p2, b2);
        }
    }

    // --- The clock ---

    void UpdatePlayed() {
        uint32_t cursor = 0, write = 0;
        if (!sound->GetCurrentPosition(&cursor, &write)) return;
        // The cursor wraps, so the distance is taken modulo the ring: from byte 176000 to byte 400
        // is 800 bytes, or 200 frames. A full lap between two calls would go uncounted, so calls
        // must come less than a second apart while the sound plays.
        uint32_t delta = (cursor + sound->Size() - lastCursor) % sound->Size();
        played += delta / kFrameBytes;
        lastCursor = cursor;
    }

    // Movie time in 100 ns units, counted from segStart. It reads `current` without the lock,
    // which works because the streaming thread calls it and is itself the one that changes
    // `current` while it lives.
    int64_t Now() {
        if (sound) {
            UpdatePlayed();
            return segStart + FramesToTime(played);
        }
        if (current != State_Running) return segStart + pausedTime;
        return segStart + pausedTime + static_cast<int64_t>(plat::TickCount() - runTick) * 10000;
    }

    void StartClock() {
        if (sound)
            sound->Play(plat::audio::kPlayLooping);
        else
            runTick = plat::TickCount();
    }

    void PauseClock() {
        // Stopping first holds the cursor still, so the last frames played are counted before the
        // pause.
        if (sound) {
            sound->Stop();
            UpdatePlayed();
        } else {
            // Adds this run to the earlier ones: two runs of 300 ms leave 6000000, and time spent
            // paused is not counted.
            pausedTime += static_cast<int64_t>(plat::TickCount() - runTick) * 10000;
        }
    }

    // --- The sound ---

    void WriteFrames(const int16_t* samples, int64_t frames) {
        // Each step stops at the end of the ring, so a locked range never wraps and filling p1 is
        // enough. With `written` at 44000, 300 frames go out as 100 at frame 44000 and 200 at
        // frame 0. Null samples write silence.
        while (frames > 0) {
            uint32_t at = static_cast<uint32_t>(written % kRingFrames);
            uint32_t n = static_cast<uint32_t>(std::min<int64_t>(frames, kRingFrames - at));
            void *p1, *p2;
            uint32_t b1, b2;
            if (!sound->Lock(at * kFrameBytes, n * kFrameBytes, &p1, &b1, &p2, &b2)) return;
            if (samples)
                std::memcpy(p1, samples, b1);
            else
                std::memset(p1, 0, b1);
            sound->Unlock(p1, b1, p2, b2);
            if (samples) samples += n * 2;
            written += n;
            frames -= n;
        }
    }

    // Fills the buffer up to one ring ahead of the play cursor; after the end of the
    // sound, with silence, so that the looping buffer never plays old sound again.
    bool TopUpSound() {
        UpdatePlayed();
        const int64_t lead = plat::audio::Mixer::kWriteLeadFrames;
        // On the first fill both counters are 0, so this branch is taken and writing begins `lead`
        // frames into the ring, with no pending sound to drop.
        if (written < played + lead) {
            // The device ran past what was written: skip the sound it missed, to stay in time.
            int64_t skip = played + lead - written;
            if (!audioEnded) {
                int64_t left = static_cast<int64_t>(pendingSound.size() - pendingOffset) / 2;
                pendingOffset += static_cast<size_t>(std::min(skip, left)) * 2;
            }
            written += skip;
        }
        // Free space in the ring: with 1000 frames played and 40000 written, 5100 more fit before
        // unplayed sound would be overwritten.
        int64_t room = played + kRingFrames - written;
        while (room > 0) {
            if (pendingOffset >= pendingSound.size()) {
                if (audioEnded) {
                    WriteFrames(nullptr, room);
                    return true;
                }
                // Once the segment's last sound has been cut, no further block is decoded. A
                // decoder that failed makes the caller end the movie with an error, while a plain
                // end of stream fixes soundEnd and lets the loop go on to write silence.
                if (audioLast || !decoder->NextAudioBlock()) {
                    if (decoder->Failed()) return false;
                    audioEnded = true;
                    soundEnd = written;
                    continue;
                }
                pendingSound = decoder->AudioSamples();
                pendingOffset = 0;
                int64_t blockTime = decoder->AudioTime();
                if (segment && !CutToSegment(&blockTime)) continue;
                if (!audioStarted) {
                    // Sound that starts after the pictures is preceded by silence.
                    audioStarted = true;
                    // A first block 5000000 units after segStart gets 22050 frames of silence
                    // before it. A block at or before segStart gets none.
                    int64_t lead = std::min((blockTime - segStart) * kRate / 10000000, kMaxLeadInFrames);
                    if (lead > 0) pendingSound.insert(pendingSound.begin(), static_cast<size_t>(lead) * 2, 0);
                }
                continue;
            }
            int64_t n = std::min(room, static_cast<int64_t>(pendingSound.size() - pendingOffset) / 2);
            WriteFrames(pendingSound.data() + pendingOffset, n);
            pendingOffset += static_cast<size_t>(n) * 2;
            room -= n;
        }
        return true;
    }

    // Keeps of the pending block only the sound inside the segment; false when none of
    // it is. *blockTime becomes the time of the first sample kept.
    bool CutToSegment(int64_t* blockTime) {
        const int64_t frames = static_cast<int64_t>(pendingSound.size() / 2);
        // Frames from the start of the block to the segment's end: a block at 19900000 with segEnd
        // 20000000 keeps 441. The tail is cut before the head because this count is measured from
        // the block's original start.
        const int64_t keepEnd = (segEnd - *blockTime) * kRate / 10000000;
        if (keepEnd <= 0) {
            pendingSound.clear();
            audioLast = true;
            return false;
        }
        if (keepEnd < frames) {
            pendingSound.resize(static_cast<size_t>(keepEnd) * 2);
            audioLast = true;
        }
        // The frames before the segment: a block at 9900000 with segStart 10000000 loses its first
        // 441. A block that lies wholly before the segment is dropped and the caller reads the
        // next one.
        const int64_t skip = (segStart - *blockTime) * kRate / 10000000;
        if (skip >= static_cast<int64_t>(pendingSound.size() / 2)) {
            pendingSound.clear();
            return false;
        }
        if (skip > 0) {
            pendingSound.erase(pendingSound.begin(), pendingSound.begin() + skip * 2);
            *blockTime = segStart;
        }
        return true;
    }

    // --- Streaming ---

    void End(int32_t code) {
        // Stops further pumping, though `current` stays Running. Only Reset clears it, so a
        // finished movie plays again only after a Stop.
        finished = true;
        if (sound) sound->Stop();
        plat::Window* window;
        uint32_t message;
        intptr_t param;
        {
            // The window settings are copied under the lock, since SetNotifyWindow may change
            // them, and the message is posted after the lock is released.
            std::lock_guard<std::mutex> lock(mutex);
            completion = code;
            if (code == EC_ERRORABORT) error = decoder->ErrorText();
            window = notifyWindow, message = notifyMessage, param = notifyParam;
        }
        changed.notify_all();
        if (message) plat::PostMessage(window, message, 0, param);
    }

    // Delivers what is due; answers how long the thread may sleep, in milliseconds.
    int64_t Pump() {
        // The ring is filled before any picture is drawn, so a slow renderer finds up to a second
        // of sound already queued.
        if (sound && !TopUpSound()) {
            End(EC_ERRORABORT);
            return kIdleWaitMs;
        }
        int64_t now = Now();
        // Testing `quit` for every frame lets Stop wait for the frame being drawn and not for all
        // that are overdue.
        while (!videoEnded && !quit) {
            if (!framePending) {
                if (!decoder->HasVideo() || !decoder->NextVideoFrame()) {
                    if (decoder->Failed()) {
                        End(EC_ERRORABORT);
                        return kIdleWaitMs;
                    }
                    videoEnded = true;
                    // A segment may reach past the end of the movie, so completion then waits only
                    // for the last frame shown. Without video, lastShownEnd is still segStart and
                    // the sound alone decides the end.
                    if (segment) videoEndTime = std::min(videoEndTime, lastShownEnd);
                    break;
                }
                if (segment && HasRate()) {
                    // Compares frame numbers, not times, so rounding in the time stamps cannot
                    // drop or add a frame at either edge. Frames before the first are decoded but
                    // not shown.
                    const int64_t index = TimeToFrame(decoder->FrameTime());
                    if (index < firstFrame) continue;
                    if (index > lastFrame) {
                        videoEnded = true;
                        break;
                    }
                }
                framePending = true;
            }
            // The decoded frame stays pending across calls until the clock reaches its time.
            if (decoder->FrameTime() > now) break;
            renderer->DoRenderSample(decoder->ConvertFrame());
            lastShownEnd = decoder->FrameTime() + FrameDuration();
            framePending = false;
            // Drawing takes time, so the clock is read again; further frames may have come due
            // meanwhile.
            now = Now();
        }
        if (!sound) audioEnded = true;
        // A segment ends when its last frame's time is over, with or without sound.
        const bool segmentOver = !segment || now >= videoEndTime;
        // The end of decoding is not enough: the device must also have played up to soundEnd, or
        // the tail still in the ring would be cut off.
        if (videoEnded && audioEnded && (!sound || played >= soundEnd) && segmentOver) {
            End(EC_COMPLETE);
            return kIdleWaitMs;
        }
        // The next frame is not due yet (everything due was delivered above).
        int64_t wait = kIdleWaitMs;
        // Rounded up to whole milliseconds, so that the thread does not wake just before the
        // frame: 12000 units away gives 2 ms. The result stays between 1 and 5.
        if (framePending) wait = std::clamp<int64_t>((decoder->FrameTime() - now + 9999) / 10000, 1, kIdleWaitMs);
        else if (videoEnded && segment && !segmentOver)
            wait = std::clamp<int64_t>((videoEndTime - now + 9999) / 10000, 1, kIdleWaitMs);
        return wait;
    }

    // Answers 0 when neither the media type nor the rate gives a duration.
    int64_t FrameDuration() const {
        if (decoder->VideoType().AvgTimePerFrame > 0) return decoder->VideoType().AvgTimePerFrame;
        return HasRate() ? FrameToTime(1) : 0;
    }

    // The streaming thread, before a run from the start: the decoder to the segment.
    void Position() {
        // Reset has left the decoder at the start, so a segment from time 0 needs no seek. Frames
        // and sound that the decoder gives from before segStart are dropped later, in Pump and
        // CutToSegment.
        if (!segment || positioned) return;
        positioned = true;
        videoEndTime = segEnd;
        lastShownEnd = segStart;
        if (segStart > 0) decoder->Seek(segStart);
    }

    void ThreadMain() {
        std::unique_lock<std::mutex> lock(mutex);
        while (!quit) {
            // Taken before the pass: a request that arrives while Pump runs has a higher number
            // and gets a pass of its own.
            uint64_t seq = settleRequest;
            if (requested != current) {
                FILTER_STATE target = requested, from = current;
                // Decoding and drawing happen with the mutex released, so Run, Pause and GetState
                // do not wait for them.
                lock.unlock();
                if (target == State_Running) {
                    // Only the first run after a Stop seeks and fills the ring, before the clock
                    // starts. A run after a pause finds both done and just restarts the clock.
                    if (!prefilled) Position();
                    if (!prefilled && sound && !finished && !TopUpSound()) End(EC_ERRORABORT);
                    prefilled = true;
                    if (!finished) StartClock();
                } else if (from == State_Running) {
                    PauseClock();
                }
                lock.lock();
                // Published only when the work is done, so GetState does not report a state too
                // early. The loop then looks again, because another request may have come in while
                // the lock was free.
                current = target;
                changed.notify_all();
                continue;
            }
            int64_t waitMs = kIdleWaitMs;
            if (current == State_Running && !finished) {
                lock.unlock();
                waitMs = Pump();
                lock.lock();
            }
            settled = seq;
            changed.notify_all();
            wake.wait_for(lock, std::chrono::milliseconds(waitMs),
                          [&] { return quit || requested != current || settleRequest != seq; });
        }
    }

    HRESULT Request(FILTER_STATE state) {
        if (!decoder) return VFW_E_NOT_CONNECTED;
        std::lock_guard<std::mutex> lock(mutex);
        requested = state;
        // Started on first use and kept through pauses. The new thread waits for the mutex until
        // this call returns.
        if (!thread.joinable()) thread = std::thread([this] { ThreadMain(); });
        wake.notify_all();
        return S_OK;
    }
};

FilterGraph::FilterGraph() : impl_(std::make_unique<Impl>()) {}

// Joins the thread while everything it uses still exists.
FilterGraph::~FilterGraph() { Stop(); }

HRESULT FilterGraph::AddRenderer(IVideoRenderer* renderer, const std::string& name) {
    if (!renderer) return E_POINTER;
    if (impl_->decoder) return VFW_E_WRONG_STATE;
    impl_->renderer = renderer;
    impl_->rendererName = name;
    return S_OK;
}

HRESULT FilterGraph::RenderSource(IByteStream* source, const REGPINTYPES& type, const std::string& name) {
    Impl& m = *impl_;
    if (!source) return E_POINTER;
    if (m.decoder) return VFW_E_WRONG_STATE;
    m.source = source;
    m.sourceName = name;
    std::string error;
    // Created before the decoder is opened, because Open is told whether there is a sound buffer.
    // Without one the movie runs on the millisecond clock.
    m.sound = plat::audio::CreateBuffer(kSoundFormat, kRingFrames * kFrameBytes, &error);
    auto decoder = std::make_unique<MovieDecoder>();
    HRESULT hr = decoder->Open(source, type, m.renderer, m.sound != nullptr);
    if (FAILED(hr)) {
        m.sound.reset();
        return hr;
    }
    if (!decoder->HasAudio())
        m.sound.reset();
    else
        m.sound->SetVolume(std::clamp(m.volume, plat::audio::kVolumeMin, plat::audio::kVolumeMax));
    m.decoder = std::move(decoder);
    m.decoder->FrameRate(&m.rateNum, &m.rateDen);
    return hr;
}

std::vector<std::string> FilterGraph::FilterNames() const {
    const Impl& m = *impl_;
    std::vector<std::string> names;
    if (m.renderer) names.push_back(m.rendererName);
    if (m.source) names.push_back(m.sourceName);
    if (m.decoder)
        for (const std::string& n : m.decoder->FilterNames()) names.push_back(n);
    if (m.sound) names.push_back("Sound Renderer");
    return names;
}

void FilterGraph::RemoveAllFilters() {
    Stop();
    Impl& m = *impl_;
    // Stop has ended the thread, so nothing uses the decoder any more. The volume and the
    // notification settings are kept for the next movie.
    m.decoder.reset();
    m.sound.reset();
    m.renderer = nullptr;
    m.source = nullptr;
    m.rendererName.clear();
    m.sourceName.clear();
    m.segment = false;
    m.segStart = m.segEnd = 0;
    m.timeFormat = TIME_FORMAT_MEDIA_TIME;
    m.rateNum = 0, m.rateDen = 1;
}

HRESULT FilterGraph::IsFormatSupported(TIME_FORMAT format) const {
    if (format == TIME_FORMAT_MEDIA_TIME) return S_OK;
    return format == TIME_FORMAT_FRAME && impl_->decoder && impl_->decoder->HasVideo() && impl_->HasRate() ? S_OK
                                                                                                         : S_FALSE;
}

HRESULT FilterGraph::SetTimeFormat(TIME_FORMAT format) {
    // Compared with S_OK and not tested with FAILED, since S_FALSE counts as success.
    if (IsFormatSupported(format) != S_OK) return E_INVALIDARG;
    impl_->timeFormat = format;
    return S_OK;
}

TIME_FORMAT FilterGraph::GetTimeFormat() const { return impl_->timeFormat; }

HRESULT FilterGraph::SetPositions(int64_t start, uint32_t startFlags, int64_t stop, uint32_t stopFlags) {
    Impl& m = *impl_;
    if (!m.decoder) return VFW_E_NOT_CONNECTED;
    if (startFlags != AM_SEEKING_AbsolutePositioning || stopFlags != AM_SEEKING_AbsolutePositioning || start < 0 ||
        stop < 0)
        return E_INVALIDARG;
    FILTER_STATE state;
    {
        // Remembered here because Stop sets the requested state to stopped. Stopping is needed
        // because the thread reads the segment without a lock.
        std::lock_guard<std::mutex> lock(m.mutex);
        state = m.requested;
    }
    Stop();
    m.segment = true;
    if (m.HasRate()) {
        // Frames, or the frames nearest the times.
        m.firstFrame = m.timeFormat == TIME_FORMAT_FRAME ? start : m.TimeToFrame(start);
        m.lastFrame = m.timeFormat == TIME_FORMAT_FRAME ? stop : m.TimeToFrame(stop);
        // The end is the start of the frame after the last. At 25 frames a second, times 4000000
        // to 8000000 are frames 10 to 20, and segEnd is 8400000. A stop before the start gives an
        // end no earlier than segStart.
        m.segStart = m.FrameToTime(m.firstFrame);
        m.segEnd = std::max(m.segStart, m.FrameToTime(m.lastFrame + 1));
    } else {
        m.segStart = start;
        m.segEnd = std::max(start, stop);
    }
    if (state != State_Stopped) return m.Request(state);
    return S_OK;
}

HRESULT FilterGraph::StopWhenReady() { return Stop(); }

HRESULT FilterGraph::Run() { return impl_->Request(State_Running); }
HRESULT FilterGraph::Pause() { return impl_->Request(State_Paused); }

HRESULT FilterGraph::Stop() {
    Impl& m = *impl_;
    // Before taking the mutex: StopThread locks it itself, and the thread needs it to finish.
    m.StopThread();
    std::lock_guard<std::mutex> lock(m.mutex);
    m.Reset();
    // Set directly, as there is no thread left to follow a request.
    m.requested = m.current = State_Stopped;
    return S_OK;
}

HRESULT FilterGraph::GetState(uint32_t timeoutMs, FILTER_STATE* state) {
    if (!state) return E_POINTER;
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    // A timeout of 0 just reads the present state.
    bool reached = m.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                      [&] { return m.current == m.requested; });
    *state = m.current;
    return reached ? S_OK : VFW_S_STATE_INTERMEDIATE;
}

HRESULT FilterGraph::SetNotifyWindow(plat::Window* window, uint32_t message, intptr_t lParam) {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    impl_->notifyWindow = window;
    impl_->notifyMessage = message;
    impl_->notifyParam = lParam;
    return S_OK;
}

HRESULT FilterGraph::WaitForCompletion(uint32_t timeoutMs, int32_t* code) {
    if (!code) return E_POINTER;
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    // The code stays until the next Stop clears it, so later calls return at once with the same
    // answer.
    if (!m.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m.completion != 0; }))
        return E_ABORT;
    *code = m.completion;
    return S_OK;
}

std::string FilterGraph::ErrorText() const {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    return impl_->error;
}

bool FilterGraph::HasAudio() const { return impl_->sound != nullptr; }

HRESULT FilterGraph::put_Volume(int32_t volume) {
    Impl& m = *impl_;
    // Kept even without a sound buffer; RenderSource applies it to the next one.
    m.volume = std::clamp(volume, plat::audio::kVolumeMin, plat::audio::kVolumeMax);
    if (!m.sound) return E_NOTIMPL;
    m.sound->SetVolume(m.volume);
    return S_OK;
}

HRESULT FilterGraph::get_Volume(int32_t* volume) {
    if (!volume) return E_POINTER;
    *volume = impl_->volume;
    return impl_->sound ? S_OK : E_NOTIMPL;
}

bool FilterGraph::WaitSettled(uint32_t timeoutMs) {
    Impl& m = *impl_;
    std::unique_lock<std::mutex> lock(m.mutex);
    // Without a thread nothing can be due.
    if (!m.thread.joinable()) return true;
    uint64_t seq = ++m.settleRequest;
    m.wake.notify_all();
    return m.changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m.settled >= seq; });
}

}  // namespace plat::movie
