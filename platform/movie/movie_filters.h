// The two filters of a movie graph that the game supplies itself: the byte source the
// splitter reads, and the video renderer the frames go to.
#pragma once

#include <cstdint>

#include "platform/movie/dshow_defs.h"

namespace plat::movie {

// The bytes of one movie. The splitter reads them on the graph's streaming thread, always
// as Lock, SetPointer, Read, Unlock, so the source may share its file with other readers.
class IByteStream {
public:
    virtual ~IByteStream() = default;
    // S_FALSE for a position outside 0..Size.
    virtual HRESULT SetPointer(int64_t position) = 0;
    // Reads up to `bytes` at the pointer and advances it; *read may be less at the end.
    virtual HRESULT Read(uint8_t* buffer, uint32_t bytes, uint32_t* read) = 0;
    virtual int64_t Size() = 0;
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
};

// The last filter of a graph's video stream. The graph offers it media types until it
// accepts one (a decoder's own type first, then the converted picture), and hands it
// every frame on the streaming thread, in presentation order, when the frame is due.
class IVideoRenderer {
public:
    virtual ~IVideoRenderer() = default;
    // S_OK to accept the type.
    virtual HRESULT CheckMediaType(const AM_MEDIA_TYPE& type) = 0;
    // The accepted type, before the first frame.
    virtual HRESULT SetMediaType(const AM_MEDIA_TYPE& type) = 0;
    virtual HRESULT DoRenderSample(const MEDIA_SAMPLE& sample) = 0;
};

}  // namespace plat::movie
