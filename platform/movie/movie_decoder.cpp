/*
 * Decodes a movie from a byte stream into timed pictures and 16-bit stereo sound, with an FFmpeg
 * demuxer and decoders chosen through the filter registry by merit. Open comes first and settles
 * the splitter, the decoders and the picture type the renderer accepts. NextVideoFrame and
 * NextAudioBlock then pull on demand: Receive asks a decoder for a frame and, when it wants input,
 * ReadPacket sorts packets from the source into two queues, so pulling one stream stores up
 * packets of the other. Rewind returns to the first byte, and Seek builds on it by decoding
 * forward. The first error stays until Rewind or another Open.
 */
#include "platform/movie/movie_decoder.h"

#include <algorithm>
#include <deque>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "platform/movie/filter_registry.h"

namespace plat::movie {
namespace {

constexpr int kIoBufferSize = 32768;
// Packets of one stream waiting while the other is read ahead; a source whose streams
// are this far apart is not a playable movie.
constexpr size_t kMaxQueuedBytes = 64u << 20;
constexpr uint32_t kOutputRate = 44100;
// The time base of DirectShow times: one second is 10000000 units. Frame times, sound times and
// AvgTimePerFrame are all in it.
constexpr AVRational k100ns{1, 10000000};

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The pin type a splitter gives a stream of this codec.
REGPINTYPES PinTypeOf(const AVCodecParameters* par) {
    // The result is what the registry is searched with. OpenDecoder gives up on a stream whose
    // major type is MEDIATYPE_NULL, before any search.
    switch (par->codec_id) {
        case AV_CODEC_ID_MPEG1VIDEO: return {MEDIATYPE_Video, MEDIASUBTYPE_MPEG1Packet};
        case AV_CODEC_ID_MPEG2VIDEO: return {MEDIATYPE_Video, MEDIASUBTYPE_MPEG2_VIDEO};
        case AV_CODEC_ID_MP1:
        case AV_CODEC_ID_MP2:
        case AV_CODEC_ID_MP3: return {MEDIATYPE_Audio, MEDIASUBTYPE_MPEG1Packet};
        default: return {};
    }
}

// The registered filters that take the type, best merit first, with their names and
// servers; those without a server are of no use here.
struct Candidate {
    std::string name;
    std::string server;
};

// The order of the result is the order in which OpenSplitter and OpenDecoder try things, so it
// decides which filter wins. It is asked for afresh on each call, so a merit changed in the
// registry takes effect at the next Open.
std::vector<Candidate> CandidatesFor(const REGPINTYPES& type) {
    std::vector<Candidate> out;
    std::vector<Moniker> monikers;
    // The exact match keeps out filters registered for any type, and the lower bound keeps out
    // those whose merit is MERIT_DO_NOT_USE or less.
    if (FAILED(filter_mapper::EnumMatchingFilters(&monikers, true, MERIT_DO_NOT_USE + 1, {type}, false))) return out;
    for (const Moniker& m : monikers) {
        std::string name, clsidText, server;
        CLSID clsid;
        // A filter removed since the enumeration fails this read and is passed over, and the
        // others are still tried.
        if (FAILED(m.ReadProperty("CLSID", &clsidText)) || FAILED(CLSIDFromString(clsidText, &clsid))) continue;
        if (FAILED(QueryServerPath(clsid, &server))) continue;
        if (FAILED(m.ReadProperty("FriendlyName", &name))) name = clsidText;
        out.push_back({name, server});
    }
    return out;
}

// "library:NAME,NAME" -> the names, when the library is the one asked for.
std::vector<std::string> ServerNames(const std::string& server, const std::string& library) {
    std::vector<std::string> names;
    // The prefix compared includes the colon, so a longer library name that merely starts the same
    // does not match.
    if (server.compare(0, library.size() + 1, library + ":") != 0) return names;
    size_t start = library.size() + 1;
    // For "libavcodec:a,b" (14 characters) start is 11, the comma is at 12 and gives "a"; start
    // becomes 13, no comma is left, so 14 stands in for it and gives "b"; start becomes 15 and the
    // loop ends. Empty names, as in "a,,b", are skipped.
    while (start <= server.size()) {
        size_t comma = server.find(',', start);
        if (comma == std::string::npos) comma = server.size();
        if (comma > start) names.push_back(server.substr(start, comma - start));
        start = comma + 1;
    }
    return names;
}

// Owns the packets it holds. The byte total is kept from each packet's size, so a packet must not
// change size while it waits.
struct PacketQueue {
    std::deque<AVPacket*> packets;
    size_t bytes = 0;
    void Push(AVPacket* p) {
        bytes += static_cast<size_t>(p->size);
        packets.push_back(p);
    }
    // Hands ownership to the caller, who must free the packet. The queue must not be empty.
    AVPacket* Pop() {
        AVPacket* p = packets.front();
        packets.pop_front();
        bytes -= static_cast<size_t>(p->size);
        return p;
    }
    void Clear() {
        // This frees the packet but nulls just the loop's copy of the pointer; the deque must be
        // emptied right after, or it would keep dangling pointers.
        for (AVPacket* p : packets) av_packet_free(&p);
        packets.clear();
        bytes = 0;
    }
};

// One decoded stream: its decoder, its waiting packets and where it stands.
struct StreamDecoder {
    int index = -1;
    AVCodecContext* codec = nullptr;
    PacketQueue queue;
    bool flushed = false;  // the end was sent to the decoder
    bool ended = false;    // the decoder gave its last frame
    // After a seek the first packets may be cut (a sound frame begun before the landing
    // point): until the decoder gives a frame, a packet it cannot read is dropped.
    bool resyncing = false;
};

}  // namespace

// Holds everything about one open movie. Its address is given to libavformat as the argument of
// ReadSource and SeekSource, so it must stay in place while `io` exists.
struct MovieDecoder::Impl {
    // Not owned: it is read during later calls too, so it must outlive this object.
    IByteStream* source = nullptr;
    // Where the next read starts. It is kept here and not in the source, whose own pointer is set
    // again before each read.
    int64_t position = 0;
    bool readFailed = false;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    int64_t startTime = 0;  // AV_TIME_BASE units
    StreamDecoder video, audio;
    AVFrame* frame = nullptr;       // the kept video frame
    AVFrame* audioFrame = nullptr;
    bool demuxEnded = false;
    bool failed = false;
    std::string error;
    std::vector<std::string> filterNames;

    AM_MEDIA_TYPE videoType;
    bool convert = false;  // through the colour converter
    SwsContext* scaler = nullptr;
    // Backs the data pointer of the sample ConvertFrame returns.
    std::vector<uint8_t> frameBytes;
    int64_t frameTime = 0;
    // Negative while no frame has been given since Open or the last Rewind.
    int64_t lastFrameTime = -1;
    bool held = false;  // the kept frame is the next one (after a seek)

    SwrContext* resampler = nullptr;
    // Interleaved left and right values, so its size is twice the number of sample frames.
    std::vector<int16_t> samples;
    int64_t audioTime = 0;

    ~Impl() { Close(); }

    // Works on a half-opened movie as well, since the FFmpeg free functions take null pointers.
    // The format goes before `io`, which it reads through.
    void Close() {
        video.queue.Clear();
        audio.queue.Clear();
        avcodec_free_context(&video.codec);
        avcodec_free_context(&audio.codec);
        av_frame_free(&frame);
        av_frame_free(&audioFrame);
        sws_freeContext(scaler);
        scaler = nullptr;
        swr_free(&resampler);
        avformat_close_input(&format);
        if (io) {
            // The format was opened with custom I/O, so closing it leaves `io` alone. The buffer
            // is freed through the context because libavformat may have replaced the one first
            // allocated, and avio_context_free does not free it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Keeps the first error text, since later failures are usually its consequences. It returns
    // false so that callers can write "return Fail(...)".
    bool Fail(const std::string& text) {
        if (!failed) error = text;
        failed = true;
        return false;
    }

    static int ReadSource(void* opaque, uint8_t* buffer, int size) {
        Impl* self = static_cast<Impl*>(opaque);
        uint32_t read = 0;
        // Setting the pointer and reading happen under one lock, so another user of the same
        // source cannot move the pointer in between.
        self->source->Lock();
        HRESULT hr = self->source->SetPointer(self->position);
        if (hr == S_OK) hr = self->source->Read(buffer, static_cast<uint32_t>(size), &read);
        self->source->Unlock();
        if (FAILED(hr)) {
            // The splitter may take a failed read for the end of the stream; it is not.
            self->readFailed = true;
            return AVERROR(EIO);
        }
        // libavformat expects AVERROR_EOF at the end, not a count of 0.
        if (read == 0) return AVERROR_EOF;
        self->position += read;
        return static_cast<int>(read);
    }

    static int64_t SeekSource(void* opaque, int64_t offset, int whence) {
        Impl* self = static_cast<Impl*>(opaque);
        int64_t size = self->source->Size();
        // AVSEEK_FORCE is a flag that may be added to the origin, so it is masked off. AVSEEK_SIZE
        // asks for the length and moves nothing. With a size of 1000, SEEK_END and -100 give 900.
        switch (whence & ~AVSEEK_FORCE) {
            case AVSEEK_SIZE: return size;
            case SEEK_SET: break;
            case SEEK_CUR: offset += self->position; break;
            case SEEK_END: offset += size; break;
            default: return AVERROR(EINVAL);
        }
        // An offset equal to the size is allowed: it is the end, where the next read finds
        // nothing.
        if (offset < 0 || offset > size) return AVERROR(EINVAL);
        self->position = offset;
        return offset;
    }

    // Tries the demuxers in order of merit until one both opens the source and finds its streams.
    // On success `format`, `startTime` and the filter's name are set.
    bool OpenSplitter(const REGPINTYPES& sourceType) {
        for (const Candidate& c : CandidatesFor(sourceType)) {
            for (const std::string& name : ServerNames(c.server, "libavformat")) {
                const AVInputFormat* input = av_find_input_format(name.c_str());
                if (!input) continue;
                if (!io) {
                    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(kIoBufferSize));
                    if (!buffer) return false;
                    io = avio_alloc_context(buffer, kIoBufferSize, 0, this, ReadSource, nullptr, SeekSource);
                    if (!io) {
                        av_free(buffer);
                        return false;
                    }
                }
                position = 0;
                avio_seek(io, 0, SEEK_SET);
                format = avformat_alloc_context();
                if (!format) return false;
                format->pb = io;
                // Tells libavformat that `io` belongs to the caller, so that a failed attempt does
                // not close it and the next candidate can use it again.
                format->flags |= AVFMT_FLAG_CUSTOM_IO;
                if (avformat_open_input(&format, nullptr, input, nullptr) < 0) continue;  // freed it
                if (avformat_find_stream_info(format, nullptr) < 0) {
                    avformat_close_input(&format);
                    continue;
                }
                // Many streams do not start at zero. ToMovieTime subtracts this, so the movie's
                // own times count from its start.
                startTime = format->start_time == AV_NOPTS_VALUE ? 0 : format->start_time;
                filterNames.push_back(c.name);
                return true;
            }
        }
        return false;
    }

    // The first decoder by merit that opens for the stream.
    bool OpenDecoder(StreamDecoder& d, int index) {
        const AVCodecParameters* par = format->streams[index]->codecpar;
        REGPINTYPES type = PinTypeOf(par);
        if (type.clsMajorType == MEDIATYPE_NULL) return false;
        for (const Candidate& c : CandidatesFor(type)) {
            for (const std::string& name : ServerNames(c.server, "libavcodec")) {
                const AVCodec* codec = avcodec_find_decoder_by_name(name.c_str());
                // A server may list decoders for several codecs, and just those for this stream's
                // codec are tried. One that then fails to open gives way to the next name or
                // filter.
                if (!codec || codec->id != par->codec_id) continue;
                AVCodecContext* ctx = avcodec_alloc_context3(codec);
                if (!ctx) return false;
                if (avcodec_parameters_to_context(ctx, par) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
                    avcodec_free_context(&ctx);
                    continue;
                }
                d.codec = ctx;
                d.index = index;
                filterNames.push_back(c.name);
                return true;
            }
        }
        return false;
    }

    // Offers the renderer the decoder's own picture type, then converted 32-bit frames.
    bool ConnectRenderer(IVideoRenderer* renderer) {
        const AVCodecParameters* par = format->streams[video.index]->codecpar;
        if (par->width <= 0 || par->height <= 0) return false;
        AM_MEDIA_TYPE own;
        own.majortype = MEDIATYPE_Video;
        own.subtype = MEDIASUBTYPE_IYUV;
        own.formattype = FORMAT_VideoInfo;
        own.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        own.bmiHeader.biWidth = par->width;
        own.bmiHeader.biHeight = par->height;
        own.bmiHeader.biPlanes = 1;
        own.bmiHeader.biBitCount = 12;
        own.bmiHeader.biCompression = 0x56555949;  // "IYUV"
        // Also the size of the buffer ConvertFrame fills. A 320x240 picture takes 115200 bytes
        // here (12 bits a pixel), and 307200 in the 32-bit type below.
        own.bmiHeader.biSizeImage =
            static_cast<uint32_t>(av_image_get_buffer_size(AV_PIX_FMT_YUV420P, par->width, par->height, 1));
        AVRational rate = format->streams[video.index]->avg_frame_rate;
        // The frame rate is inverted into a duration: 25/1 becomes 1/25 s, which is 400000 units.
        // With an unknown rate the field keeps its default.
        if (rate.num > 0 && rate.den > 0) own.AvgTimePerFrame = av_rescale_q(1, av_inv_q(rate), k100ns);
        if (renderer->CheckMediaType(own) == S_OK) {
            convert = false;
            videoType = own;
        } else {
            AM_MEDIA_TYPE rgb = own;
            rgb.subtype = MEDIASUBTYPE_RGB32;
            rgb.bmiHeader.biBitCount = 32;
            rgb.bmiHeader.biCompression = BI_RGB;
            rgb.bmiHeader.biSizeImage = static_cast<uint32_t>(par->width) * 4u * static_cast<uint32_t>(par->height);
            if (renderer->CheckMediaType(rgb) != S_OK) return false;
            convert = true;
            videoType = rgb;
            filterNames.push_back("Color Space Converter");
        }
        return SUCCEEDED(renderer->SetMediaType(videoType));
    }

    // Reads one packet into its stream's queue; false at the end or on a failure.
    bool ReadPacket() {
        if (demuxEnded) return false;
        // Counts both queues before reading, so the total can pass the limit by one packet.
        // Without it, a file holding one stream entirely after the other would be loaded into
        // memory while waiting.
        if (video.queue.bytes + audio.queue.bytes > kMaxQueuedBytes)
            return Fail("the movie's streams lie too far apart in the file");
        AVPacket* packet = av_packet_alloc();
        if (!packet) return Fail("out of memory");
        int r = av_read_frame(format, packet);
        if (r < 0) {
            av_packet_free(&packet);
            // Set for failures too: later calls return false at once, until Rewind clears it.
            demuxEnded = true;
            if (readFailed) return Fail("reading the movie failed");
            if (r != AVERROR_EOF) return Fail("reading the movie: " + AvError(r));
            return false;
        }
        // The queue takes over the packet. Packets of streams without a decoder are freed at once,
        // so they never pile up or count against the limit.
        if (packet->stream_index == video.index && video.codec)
            video.queue.Push(packet);
        else if (packet->stream_index == audio.index && audio.codec)
            audio.queue.Push(packet);
        else
            av_packet_free(&packet);
        return true;
    }

    // The next frame of the stream's decoder into `out`; false at its end or on a failure.
    bool Receive(StreamDecoder& d, AVFrame* out) {
        // The decoder is asked before it is fed, as one packet can give several frames and some
        // packets give none. Only when it answers EAGAIN does it get a queued packet or, with the
        // queue empty, is another read from the source.
        for (;;) {
            if (failed || d.ended) return false;
            int r = avcodec_receive_frame(d.codec, out);
            if (r == 0) {
                d.resyncing = false;
                return true;
            }
            if (r == AVERROR_EOF) {
                d.ended = true;
                return false;
            }
            if (r == AVERROR_INVALIDDATA && d.resyncing) continue;
            if (r != AVERROR(EAGAIN)) return Fail("decoding the movie: " + AvError(r));
            if (!d.queue.packets.empty()) {
                AVPacket* p = d.queue.Pop();
                r = avcodec_send_packet(d.codec, p);
                av_packet_free(&p);
                if (r == AVERROR_INVALIDDATA && d.resyncing) continue;
                if (r < 0 && r != AVERROR(EAGAIN)) return Fail("decoding the movie: " + AvError(r));
            } else if (!ReadPacket()) {
                if (failed) return false;
                if (!d.flushed) {
                    // At the end of the source a null packet is sent, once, to make the decoder
                    // give up the frames it still holds. After that it answers with frames and
                    // then AVERROR_EOF, which ends the loop.
                    d.flushed = true;
                    avcodec_send_packet(d.codec, nullptr);
                }
            }
        }
    }

    int64_t ToMovieTime(int64_t pts, AVRational timeBase) const {
        // The start is brought into the stream's time base before subtracting. With a base of
        // 1/90000 and a start of 500000 (half a second) it is 45000, so a pts of 135000 leaves
        // 90000 ticks, or 10000000 units: one second.
        int64_t start = av_rescale_q(startTime, AV_TIME_BASE_Q, timeBase);
        return av_rescale_q(pts - start, timeBase, k100ns);
    }

    bool ResampleBlock() {
        // Made from the first decoded frame's layout, format and rate, then kept, because it can
        // hold samples over from one block to the next.
        if (!resampler) {
            AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
            if (swr_alloc_set_opts2(&resampler, &stereo, AV_SAMPLE_FMT_S16, kOutputRate, &audioFrame->ch_layout,
                                    static_cast<AVSampleFormat>(audioFrame->format), audioFrame->sample_rate, 0,
                                    nullptr) < 0 ||
                swr_init(resampler) < 0)
                return Fail("the movie's sound cannot be converted");
        }
        // An upper bound per channel. The vector is sized for it times two channels, then cut to
        // what was really written, which may be nothing.
        int most = swr_get_out_samples(resampler, audioFrame->nb_samples);
        if (most < 0) return Fail("the movie's sound cannot be converted");
        samples.resize(static_cast<size_t>(most) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data())};
        int n = swr_convert(resampler, out, most, const_cast<const uint8_t**>(audioFrame->extended_data),
                            audioFrame->nb_samples);
        if (n < 0) return Fail("the movie's sound cannot be converted");
        samples.resize(static_cast<size_t>(n) * 2);
        return true;
    }

    // What the resampler still holds at the end of the sound.
    bool DrainResampler() {
        if (!resampler) return false;
        int most = swr_get_out_samples(resampler, 0);
        if (most <= 0) return false;
        samples.resize(static_cast<size_t>(most) * 2);
        uint8_t* out[1] = {reinterpret_cast<uint8_t*>(samples.data())};
        // A null input asks the resampler for its remaining samples.
        int n = swr_convert(resampler, out, most, nullptr, 0);
        if (n <= 0) return false;
        samples.resize(static_cast<size_t>(n) * 2);
        return true;
    }
};

MovieDecoder::MovieDecoder() : impl_(std::make_unique<Impl>()) {}
MovieDecoder::~MovieDecoder() = default;

HRESULT MovieDecoder::Open(IByteStream* source, const REGPINTYPES& sourceType, IVideoRenderer* renderer,
                           bool wantAudio) {
    // FFmpeg's notes below errors (stream details, compliance advice) say nothing to a
    // player or a maintainer.
    static std::once_flag quiet;
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_ERROR); });
    // A new Impl closes the former movie and drops its state, even when this Open then fails.
    impl_ = std::make_unique<Impl>();
    Impl& m = *impl_;
    m.source = source;
    if (!source) return E_POINTER;
    m.frame = av_frame_alloc();
    m.audioFrame = av_frame_alloc();
    if (!m.frame || !m.audioFrame) return E_OUTOFMEMORY;
    if (!m.OpenSplitter(sourceType)) return VFW_E_CANNOT_RENDER;

    int videoIndex = av_find_best_stream(m.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    int audioIndex = av_find_best_stream(m.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    int found = 0, connected = 0;
    // A stream counts as found even if it is not wanted or no decoder takes it. A movie with
    // picture and sound opened with wantAudio false has 2 found and 1 connected, and gives
    // VFW_S_PARTIAL_RENDER.
    if (videoIndex >= 0) {
        ++found;
        if (renderer && m.OpenDecoder(m.video, videoIndex)) {
            if (m.ConnectRenderer(renderer))
                ++connected;
            else
                avcodec_free_context(&m.video.codec);
        }
    }
    if (audioIndex >= 0) {
        ++found;
        if (wantAudio && m.OpenDecoder(m.audio, audioIndex)) ++connected;
    }
    // A renderer's refusal frees the decoder after its index was set. Clearing the index keeps the
    // two in step, which FrameRate relies on.
    if (!m.video.codec) m.video.index = -1;
    if (!m.audio.codec) m.audio.index = -1;
    if (connected == 0) return found ? VFW_E_CANNOT_RENDER : VFW_E_UNSUPPORTED_STREAM;
    return connected == found ? S_OK : VFW_S_PARTIAL_RENDER;
}

bool MovieDecoder::HasVideo() const { return impl_->video.codec != nullptr; }
bool MovieDecoder::HasAudio() const { return impl_->audio.codec != nullptr; }
const AM_MEDIA_TYPE& MovieDecoder::VideoType() const { return impl_->videoType; }
const std::vector<std::string>& MovieDecoder::FilterNames() const { return impl_->filterNames; }
bool MovieDecoder::Failed() const { return impl_->failed; }
const std::string& MovieDecoder::ErrorText() const { return impl_->error; }

bool MovieDecoder::NextVideoFrame() {
    Impl& m = *impl_;
    // Seek has already decoded this frame and set its time, so it is handed out once without
    // decoding; otherwise the frame sought would be skipped.
    if (m.held) {
        m.held = false;
        return true;
    }
    if (!m.video.codec || !m.Receive(m.video, m.frame)) return false;
    AVStream* stream = m.format->streams[m.video.index];
    int64_t pts = m.frame->best_effort_timestamp;
    if (pts != AV_NOPTS_VALUE) {
        m.frameTime = m.ToMovieTime(pts, stream->time_base);
    } else {
        // No time of its own: one frame after the last one.
        m.frameTime = m.lastFrameTime < 0 ? 0 : m.lastFrameTime + std::max<int64_t>(m.videoType.AvgTimePerFrame, 1);
    }
    m.lastFrameTime = m.frameTime;
    return true;
}

int64_t MovieDecoder::FrameTime() const { return impl_->frameTime; }

// Converts the frame last given by NextVideoFrame into the type agreed with the renderer. The
// sample points into this object and is overwritten by the next call. If no scaler can be made,
// the sample carries just its time.
MEDIA_SAMPLE MovieDecoder::ConvertFrame() {
    Impl& m = *impl_;
    MEDIA_SAMPLE sample;
    sample.startTime = m.frameTime;
    const int w = m.videoType.bmiHeader.biWidth, h = m.videoType.bmiHeader.biHeight;
    m.frameBytes.resize(m.videoType.bmiHeader.biSizeImage);
    if (m.convert) {
        // The scaler is reused while the frame's size and format stay the same and rebuilt when
        // they change. The output keeps the size agreed with the renderer.
        m.scaler = sws_getCachedContext(m.scaler, m.frame->width, m.frame->height,
                                        static_cast<AVPixelFormat>(m.frame->format), w, h, AV_PIX_FMT_BGRA,
                                        SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (!m.scaler) return sample;
        // Bottom-up rows: the first output row is the last one in memory.
        const int stride = w * 4;
        // For 320x240 the stride is 1280, so writing begins at byte 305920 (239 rows in) and the
        // negative stride walks back to byte 0.
        uint8_t* dst[4] = {m.frameBytes.data() + static_cast<size_t>(h - 1) * static_cast<size_t>(stride)};
        int dstStride[4] = {-stride};
        sws_scale(m.scaler, m.frame->data, m.frame->linesize, 0, m.frame->height, dst, dstStride);
    } else {
        av_image_copy_to_buffer(m.frameBytes.data(), static_cast<int>(m.frameBytes.size()), m.frame->data,
                                m.frame->linesize, static_cast<AVPixelFormat>(m.frame->format), w, h, 1);
    }
    sample.data = m.frameBytes.data();
    sample.size = static_cast<uint32_t>(m.frameBytes.size());
    return sample;
}

bool MovieDecoder::NextAudioBlock() {
    Impl& m = *impl_;
    if (!m.audio.codec) return false;
    // A decoded frame may give no output while the resampler fills up, so the loop goes on until
    // there are samples. After the last frame the resampler's remainder is given as a final block.
    while (m.Receive(m.audio, m.audioFrame)) {
        AVStream* stream = m.format->streams[m.audio.index];
        int64_t pts = m.audioFrame->best_effort_timestamp;
        if (!m.ResampleBlock()) return false;
        if (pts != AV_NOPTS_VALUE) m.audioTime = m.ToMovieTime(pts, stream->time_base);
        if (!m.samples.empty()) return true;
    }
    return !m.failed && m.DrainResampler();
}

// Stays valid until the next NextAudioBlock, Rewind, Seek or Open at the latest, and
// NextAudioBlock overwrites it.
const std::vector<int16_t>& MovieDecoder::AudioSamples() const { return impl_->samples; }
int64_t MovieDecoder::AudioTime() const { return impl_->audioTime; }

HRESULT MovieDecoder::Rewind() {
    Impl& m = *impl_;
    if (!m.format) return VFW_E_NOT_CONNECTED;
    // Waiting packets belong to the old position and would otherwise be decoded ahead of the new
    // ones.
    m.video.queue.Clear();
    m.audio.queue.Clear();
    if (av_seek_frame(m.format, -1, 0, AVSEEK_FLAG_BYTE) < 0) return E_FAIL;
    for (StreamDecoder* d : {&m.video, &m.audio}) {
        // Drops frames and reference pictures of the old position. A decoder that was sent the end
        // takes no more packets until it is flushed.
        if (d->codec) avcodec_flush_buffers(d->codec);
        d->flushed = d->ended = d->resyncing = false;
    }
    // Samples still held would be heard at the new position. The next sound block makes a new
    // resampler.
    swr_free(&m.resampler);
    m.demuxEnded = false;
    m.readFailed = false;
    m.failed = false;
    m.error.clear();
    m.lastFrameTime = -1;
    m.audioTime = 0;
    m.held = false;
    return S_OK;
}

// Gives 0/1 when there is no video or its rate is unknown, so a caller must check the numerator
// before dividing by it.
void MovieDecoder::FrameRate(int* num, int* den) const {
    const Impl& m = *impl_;
    *num = 0, *den = 1;
    if (!m.format || m.video.index < 0) return;
    AVRational rate = m.format->streams[m.video.index]->avg_frame_rate;
    if (rate.num > 0 && rate.den > 0) *num = rate.num, *den = rate.den;
}

// Leaves the wanted video frame decoded and held, for NextVideoFrame to give next. It starts with
// a full Rewind, so it also clears an earlier error.
HRESULT MovieDecoder::Seek(int64_t time) {
    Impl& m = *impl_;
    HRESULT hr = Rewind();
    if (FAILED(hr) || time <= 0) return hr;
    // The demultiplexer lands a second early, so that the key picture the wanted frame
    // needs is read too; what comes before the time is decoded and dropped.
    const int64_t early = time - 10000000;
    if (early > 0) {
        // libavformat wants microseconds on the file's own clock. For 5 s, early is 40000000 and
        // this is 4000000 plus the start time. For half a second early is negative, and decoding
        // simply runs from the first byte.
        const int64_t at = av_rescale_q(early, k100ns, AV_TIME_BASE_Q) + m.startTime;
        if (av_seek_frame(m.format, -1, at, AVSEEK_FLAG_BACKWARD) >= 0) {
            for (StreamDecoder* d : {&m.video, &m.audio}) {
                if (d->codec) avcodec_flush_buffers(d->codec);
                d->resyncing = true;
            }
        } else if (FAILED(hr = Rewind())) {
            return hr;
        }
    }
    // Just the video is decoded up to the time. Sound packets met on the way wait in their queue,
    // so NextAudioBlock goes on from where the demultiplexer landed.
    if (!m.video.codec) return S_OK;
    // Half a frame of tolerance picks the nearest frame despite rounding: at 25 frames a second it
    // is 200000, so a seek to 50000000 drops the frame at 49600000 and takes one at 49800000 or
    // later.
    const int64_t half = std::max<int64_t>(m.videoType.AvgTimePerFrame / 2, 1);
    // `fromStart` says that going back is pointless, either because decoding began at the first
    // byte or because a frame was already seen before the time. Without it, a movie whose first
    // frame comes after the time would be rewound forever.
    for (bool fromStart = early <= 0;;) {
        if (!NextVideoFrame()) return m.failed ? E_FAIL : S_OK;  // the movie ends before the time
        if (m.frameTime > time + half && !fromStart) {
            // The demultiplexer landed after the time: read from the first byte.
            if (FAILED(hr = Rewind())) return hr;
            fromStart = true;
            continue;
        }
        fromStart = true;
        if (m.frameTime >= time - half) {
            m.held = true;
            return S_OK;
        }
    }
}

}  // namespace plat::movie
