// A movie graph: the game's byte source and video renderer joined by the splitter and
// decoders of the filter registry, played on a streaming thread of its own. Frames go
// to the renderer when they are due; the sound goes into a looping buffer of the sound
// device at 44.1 kHz 16-bit stereo, with the graph's volume. The sound's play cursor is
// the clock (without sound, the platform's millisecond clock), so a test that mixes the
// device by hand, or drives the test clock, paces the movie. The end of the movie, or a
// failure that ends it early, is posted as the notification message.
//
// Control calls come from one thread (the game's main thread). None of them waits on
// the renderer except Stop, which waits for the frame being drawn; so Stop must not be
// called while holding a lock the renderer takes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/movie_filters.h"
#include "platform/window.h"

namespace plat::movie {

class FilterGraph {
public:
    FilterGraph();
    // Stops the graph first.
    ~FilterGraph();
    FilterGraph(const FilterGraph&) = delete;
    FilterGraph& operator=(const FilterGraph&) = delete;

    // The renderer that the video stream will be connected to (not owned).
    HRESULT AddRenderer(IVideoRenderer* renderer, const std::string& name);
    // Adds the source (not owned) and connects what it gives: a splitter for its type,
    // the decoders of its streams, the renderer, the sound device. S_OK, or
    // VFW_S_PARTIAL_RENDER when a stream stays unconnected; a failure when nothing plays.
    HRESULT RenderSource(IByteStream* source, const REGPINTYPES& type, const std::string& name);
    // The filters in the graph: the renderer, the source, the splitter, the decoders.
    std::vector<std::string> FilterNames() const;
    // Stops and takes every filter out of the graph.
    void RemoveAllFilters();

    // Media control. Run and Pause return at once; GetState tells when the streaming
    // thread has followed. Stop returns when the thread has ended; the next Run plays
    // from the start.
    HRESULT Run();
    HRESULT Pause();
    HRESULT Stop();
    // S_OK with the state reached, or VFW_S_STATE_INTERMEDIATE with the state still
    // held when the change does not end within the time.
    HRESULT GetState(uint32_t timeoutMs, FILTER_STATE* state);

    // Seeking. Positions count in the time format: frames (offered when the movie has
    // video of a known rate) or 100 ns units (always; the format a graph starts with).
    // S_OK when the format is offered, S_FALSE when not.
    HRESULT IsFormatSupported(TIME_FORMAT format) const;
    HRESULT SetTimeFormat(TIME_FORMAT format);
    TIME_FORMAT GetTimeFormat() const;
    // From the next Run the graph plays the segment from `start` to `stop`, both
    // absolute and both shown (in media time, the frames nearest them): earlier frames
    // and sound are dropped, the sound ends with the last frame, and the completion
    // comes when the last frame's time is over. A running graph starts the segment at
    // once. E_INVALIDARG for a negative position or other flags.
    HRESULT SetPositions(int64_t start, uint32_t startFlags, int64_t stop, uint32_t stopFlags);
    // Stops, ready for a new position (the next Run plays from the segment's start).
    HRESULT StopWhenReady();

    // Media events: `message` (with wParam 0 and `lParam`) is posted to the window when
    // the movie completes or fails; message 0 posts nothing.
    HRESULT SetNotifyWindow(plat::Window* window, uint32_t message, intptr_t lParam);
    // S_OK with EC_COMPLETE or EC_ERRORABORT once the movie has ended; E_ABORT when it
    // has not within the time.
    HRESULT WaitForCompletion(uint32_t timeoutMs, int32_t* code);
    // What failed, after EC_ERRORABORT.
    std::string ErrorText() const;

    // Basic audio: attenuation in hundredths of a decibel, -10000..0 (clamped).
    // E_NOTIMPL when the movie plays no sound (the volume is still kept).
    bool HasAudio() const;
    HRESULT put_Volume(int32_t volume);
    HRESULT get_Volume(int32_t* volume);

    // Returns once the streaming thread has done everything due at the present clock:
    // frames delivered, the sound buffer filled, the end posted. False on time-out. For
    // tests that pace the clock by hand.
    bool WaitSettled(uint32_t timeoutMs);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::movie
