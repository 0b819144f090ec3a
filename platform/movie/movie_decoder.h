// The decoding half of a movie graph: the splitter over the game's byte source and the
// video and audio decoders, each chosen by merit from the filter registry, the colour
// converter that turns decoded pictures into the renderer's frames, and the resampler
// that turns decoded sound into the game's 44.1 kHz 16-bit stereo.
//
// It does no timing and starts no thread: the graph asks it for the next video frame
// or the next block of sound as it needs them. Both streams read one demultiplexed
// packet sequence; the packets of the stream not asked for wait in a queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/movie/movie_filters.h"

namespace plat::movie {

class MovieDecoder {
public:
    MovieDecoder();
    ~MovieDecoder();
    MovieDecoder(const MovieDecoder&) = delete;
    MovieDecoder& operator=(const MovieDecoder&) = delete;

    // Opens the splitter for the source's type and the decoders of its first video and
    // first audio stream. The video stream is connected only when `renderer` accepts a
    // type (the decoder's own, else converted 32-bit frames); sound only when
    // `wantAudio`. S_OK with every stream found connected, VFW_S_PARTIAL_RENDER with
    // some, a failure with none (or when no splitter reads the source).
    HRESULT Open(IByteStream* source, const REGPINTYPES& sourceType, IVideoRenderer* renderer, bool wantAudio);

    bool HasVideo() const;
    bool HasAudio() const;
    // The accepted video type (FORMAT_None without video).
    const AM_MEDIA_TYPE& VideoType() const;
    // The names of the filters in use, splitter first.
    const std::vector<std::string>& FilterNames() const;

    // Decodes the next video frame; false at the end of the stream or on a failure
    // (Failed tells). The frame is kept until the next call.
    bool NextVideoFrame();
    // Its presentation time in 100 ns units from the start of the movie.
    int64_t FrameTime() const;
    // The kept frame in the accepted type.
    MEDIA_SAMPLE ConvertFrame();

    // Decodes the next block of sound as 44.1 kHz 16-bit stereo; false at the end or on
    // a failure. The block is kept until the next call.
    bool NextAudioBlock();
    const std::vector<int16_t>& AudioSamples() const;
    // The start of the block's decoded sound in 100 ns units from the start of the movie.
    int64_t AudioTime() const;

    // Back to the first byte: queues emptied, decoders flushed.
    HRESULT Rewind();
    // Positions the streams so that the next video frame is the first one shown at
    // `time` (100 ns units from the start of the movie; a frame covers half a frame
    // either side of its time). Earlier sound may still come and is for the caller to
    // drop. Without video, the sound is positioned a little before the time.
    HRESULT Seek(int64_t time);
    // The video's frame rate as a fraction; {0, 1} when it is not known.
    void FrameRate(int* num, int* den) const;

    // A demultiplexing or decoding failure happened; its description.
    bool Failed() const;
    const std::string& ErrorText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace plat::movie
