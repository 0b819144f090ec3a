/*
 * Encodes generated pictures and an optional sine tone into an MPEG-1 system stream in memory,
 * through libavcodec and libavformat. BuildMovie checks the recipe, opens the encoders and writes
 * the header; for each picture it then encodes the sound that is due, followed by the picture, and
 * at the end it drains the encoders and writes the trailer. One Encoding object owns the library's
 * objects, including a single frame and packet that both streams reuse. Muxed bytes reach the
 * caller's vector through Output. FrameColour and FrameIndexOf convert between indexes and colours
 * and rely on the same kLevels.
 */
#include "tools/movtool/movie_writer.h"

#include <cmath>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace movtool {
namespace {

constexpr int kLevels[6] = {20, 63, 106, 149, 192, 235};
constexpr int kRate = 44100;

std::string AvError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

struct Output {
    std::vector<uint8_t>* bytes;
    // The muxer's write callback. It can only append, and returning size reports that everything
    // was taken; bytes must stay valid as long as the I/O context writes.
    static int Write(void* opaque, uint8_t* data, int size) {
        auto* o = static_cast<Output*>(opaque);
        o->bytes->insert(o->bytes->end(), data, data + size);
        return size;
    }
};

// Everything one encoding holds, freed in one place.
struct Encoding {
    AVFormatContext* format = nullptr;
    AVIOContext* io = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    // Both streams belong to format and are freed with it, so the destructor leaves them alone.
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    std::string error;

    ~Encoding() {
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        av_frame_free(&frame);
        av_packet_free(&packet);
        if (format) avformat_free_context(format);
        if (io) {
            // The library may have replaced the buffer given at allocation, so the current one is
            // freed through io. Neither avformat_free_context nor avio_context_free releases it.
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    bool Fail(const std::string& what, int code) {
        error = what + ": " + AvError(code);
        return false;
    }

    // Sends a frame (null: the end) and writes every packet that comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, AVFrame* input) {
        int r = avcodec_send_frame(codec, input);
        if (r < 0) return Fail("encoding", r);
        for (;;) {
            r = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame, EOF that it is drained after a null
            // frame. Emptying it on every call leaves it ready to accept the next frame.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return Fail("encoding", r);
            // The encoder counts in its own time base and the muxer in the stream's. At 30
            // pictures per second and a stream base of 1/90000, picture 10 gets the timestamp
            // 30000.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // This call takes over the packet's data and leaves the packet blank, so the loop can
            // use it again.
            r = av_interleaved_write_frame(format, packet);
            if (r < 0) return Fail("writing the stream", r);
        }
    }
};

// A diagonal gradient that moves with the frame, and grain that changes every frame.
void AddDetail(AVFrame* f, int index) {
    // The seed depends on the index alone, so a given picture has the same grain in every run.
    uint32_t seed = 0x9E3779B9u * static_cast<uint32_t>(index + 1);
    for (int row = 0; row < f->height; ++row) {
        uint8_t* line = f->data[0] + row * f->linesize[0];
        for (int x = 0; x < f->width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            // The gradient adds -32 to 31 and the grain, taken from the seed's top four bits, -8
            // to 7. Only brightness changes, and the clamp below keeps it within the video range
            // 16 to 235.
            int v = line[x] + ((x + row + 4 * index) % 64) - 32 + static_cast<int>(seed >> 28) - 8;
            line[x] = static_cast<uint8_t>(v < 16 ? 16 : v > 235 ? 235 : v);
        }
    }
}

void FillYuv(AVFrame* f, uint32_t rgb) {
    // BT.601 conversion to video range: the brightness weights add up to 219, so white gives 16 +
    // 219 = 235. Each row of chroma weights adds up to 0, so greys give 128; the grey of index 0,
    // level 20, becomes 33, 128, 128.
    double r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    auto clip = [](double v) { return static_cast<uint8_t>(std::lround(std::fmin(255.0, std::fmax(0.0, v)))); };
    uint8_t y = clip(16 + (65.481 * r + 128.553 * g + 24.966 * b) / 255);
    uint8_t cb = clip(128 + (-37.797 * r - 74.203 * g + 112.0 * b) / 255);
    uint8_t cr = clip(128 + (112.0 * r - 93.786 * g - 18.214 * b) / 255);
    // Rows are linesize bytes apart, which can exceed the width because of padding, so each row is
    // filled by itself.
    for (int row = 0; row < f->height; ++row) std::memset(f->data[0] + row * f->linesize[0], y, f->width);
    for (int row = 0; row < (f->height + 1) / 2; ++row) {
        std::memset(f->data[1] + row * f->linesize[1], cb, (f->width + 1) / 2);
        std::memset(f->data[2] + row * f->linesize[2], cr, (f->width + 1) / 2);
    }
}

}  // namespace

uint32_t FrameColour(int index) {
    // The second remainder brings negative indexes into range: -1 becomes 215. Index 45 has the
    // digits 3, 1, 1 from the lowest up, hence the levels 149, 63, 63 and the colour 0x953F3F.
    int i = ((index % 216) + 216) % 216;
    return static_cast<uint32_t>(kLevels[i % 6]) << 16 | static_cast<uint32_t>(kLevels[i / 6 % 6]) << 8 |
           static_cast<uint32_t>(kLevels[i / 36]);
}

int FrameIndexOf(uint32_t rgb) {
    int digits[3];
    const int channels[3] = {static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                             static_cast<int>(rgb & 0xFF)};
    for (int c = 0; c < 3; ++c) {
        digits[c] = -1;
        // The tolerance is half the step of 43, rounded down, so windows meet without overlapping:
        // 41 still counts as level 20 and 42 as level 63. Changing kLevels means changing this
        // number too.
        for (int l = 0; l < 6; ++l)
            if (std::abs(channels[c] - kLevels[l]) <= 21) digits[c] = l;
        if (digits[c] < 0) return -1;
    }
    return digits[0] + 6 * digits[1] + 36 * digits[2];
}

std::vector<uint8_t> WrapVsd1(const std::vector<uint8_t>& stream, uint32_t headerLength) {
    std::vector<uint8_t> out = {'V', 'S', 'D', '1'};
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(headerLength >> (8 * i)));
    // The header bytes follow a varying pattern, 0xA5, 0xA4, 0xA7 and so on, which repeats every
    // 256 bytes.
    for (uint32_t i = 0; i < headerLength; ++i) out.push_back(static_cast<uint8_t>(0xA5 ^ i));
    out.insert(out.end(), stream.begin(), stream.end());
    return out;
}

bool BuildMovie(const MovieRecipe& recipe, std::vector<uint8_t>& out, std::string* error) {
    auto fail = [&](const std::string& text) {
        if (error) *error = text;
        return false;
    };
    // The sizes must be even because 4:2:0 chroma planes have half the width and height.
    if (recipe.width < 16 || recipe.height < 16 || recipe.width > 4095 || recipe.height > 4095 || recipe.width % 2 ||
        recipe.height % 2)
        return fail("the picture size must be even, 16 to 4094 pixels each way");
    if (recipe.frames < 1) return fail("a movie needs at least one frame");
    if (recipe.fps != 24 && recipe.fps != 25 && recipe.fps != 30 && recipe.fps != 50 && recipe.fps != 60)
        return fail("MPEG-1 frame rates are 24, 25, 30, 50 and 60");
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(recipe.toneHz >= 0 && recipe.toneHz < kRate / 2)) return fail("the tone must lie below 22050 Hz");

    // The encoders' advice on stream compliance is of no use for test data.
    av_log_set_level(AV_LOG_ERROR);
    Encoding e;
    // A refused recipe leaves out as it was; a failure from here on can leave it empty or with
    // part of a stream.
    out.clear();
    Output sink{&out};
    int r = avformat_alloc_output_context2(&e.format, nullptr, "mpeg", nullptr);
    if (r < 0) return fail("no MPEG-1 system stream muxer: " + AvError(r));
    uint8_t* buffer = static_cast<uint8_t*>(av_malloc(65536));
    e.io = buffer ? avio_alloc_context(buffer, 65536, 1, &sink, nullptr, Output::Write, nullptr) : nullptr;
    if (!e.io) {
        // Until the I/O context exists the buffer has no other owner; av_free accepts null.
        av_free(buffer);
        return fail("out of memory");
    }
    e.format->pb = e.io;
    e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
    e.frame = av_frame_alloc();
    e.packet = av_packet_alloc();
    if (!e.frame || !e.packet) return fail("out of memory");

    const AVCodec* videoCodec = avcodec_find_encoder(AV_CODEC_ID_MPEG1VIDEO);
    if (!videoCodec) return fail("no MPEG-1 video encoder");
    e.video = avcodec_alloc_context3(videoCodec);
    e.videoStream = avformat_new_stream(e.format, nullptr);
    if (!e.video || !e.videoStream) return fail("out of memory");
    e.video->width = recipe.width;
    e.video->height = recipe.height;
    e.video->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one picture, which is why the loop below can use the picture's index as its pts.
    e.video->time_base = {1, recipe.fps};
    e.video->framerate = {recipe.fps, 1};
    e.video->gop_size = 12;
    // Without B-frames, packets leave the encoder in display order.
    e.video->max_b_frames = 0;
    // Flat colours at a fine quantiser come back within a few levels.
    e.video->flags |= AV_CODEC_FLAG_QSCALE;
    e.video->global_quality = FF_QP2LAMBDA * 2;
    e.video->bit_rate = 8000000;
    e.video->rc_max_rate = 15000000;
    e.video->rc_buffer_size = 230 * 1024 * 8;
    if ((r = avcodec_open2(e.video, videoCodec, nullptr)) < 0) return fail("opening the video encoder: " + AvError(r));
    avcodec_parameters_from_context(e.videoStream->codecpar, e.video);
    // Only a hint: writing the header may replace it, so Encode reads the stream's time base
    // afresh for each packet.
    e.videoStream->time_base = e.video->time_base;

    if (recipe.toneHz > 0) {
        const AVCodec* audioCodec = avcodec_find_encoder_by_name("mp2");
        if (!audioCodec) return fail("no MPEG-1 layer II encoder");
        e.audio = avcodec_alloc_context3(audioCodec);
        e.audioStream = avformat_new_stream(e.format, nullptr);
        if (!e.audio || !e.audioStream) return fail("out of memory");
        e.audio->sample_rate = kRate;
        e.audio->sample_fmt = AV_SAMPLE_FMT_S16;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        av_channel_layout_copy(&e.audio->ch_layout, &stereo);
        e.audio->bit_rate = 192000;
        e.audio->time_base = {1, kRate};
        if ((r = avcodec_open2(e.audio, audioCodec, nullptr)) < 0)
            return fail("opening the sound encoder: " + AvError(r));
        avcodec_parameters_from_context(e.audioStream->codecpar, e.audio);
        e.audioStream->time_base = e.audio->time_base;
    }

    // Textured frames at a fine quantiser need more than the rate the muxer guesses.
    AVDictionary* options = nullptr;
    if (recipe.detail) av_dict_set(&options, "muxrate", "100000000", 0);
    r = avformat_write_header(e.format, &options);
    // avformat_write_header hands back the options it did not use, so the dictionary is freed
    // before the result is tested.
    av_dict_free(&options);
    if (r < 0) return fail("writing the stream header: " + AvError(r));

    const int64_t soundFrames = static_cast<int64_t>(recipe.frames) * kRate / recipe.fps;
    int64_t soundDone = 0;
    for (int i = 0; i < recipe.frames; ++i) {
        // The sound up to the end of this picture goes first, so the streams interleave.
        int64_t soundUntil = static_cast<int64_t>(i + 1) * kRate / recipe.fps;
        // Sound blocks do not line up with pictures. At 30 pictures per second each picture spans
        // 1470 samples; with blocks of 1152, picture 0 takes two blocks (2304) and picture 1,
        // which ends at 2940, takes one more.
        while (e.audio && soundDone < soundUntil && soundDone < soundFrames) {
            // The encoder may still hold the previous buffer, so each use gets a new one.
            // Unreferencing also resets the frame's fields, so they are all set again.
            av_frame_unref(e.frame);
            e.frame->nb_samples = e.audio->frame_size;
            e.frame->format = AV_SAMPLE_FMT_S16;
            av_channel_layout_copy(&e.frame->ch_layout, &e.audio->ch_layout);
            if (av_frame_get_buffer(e.frame, 0) < 0) return fail("out of memory");
            auto* s = reinterpret_cast<int16_t*>(e.frame->data[0]);
            for (int n = 0; n < e.frame->nb_samples; ++n) {
                int64_t t = soundDone + n;
                // The phase comes from the position in the whole movie, so blocks join without a
                // jump. Past the end of the movie the last block is filled with silence.
                double v = t < soundFrames
                               ? recipe.toneVolume * 32767.0 * std::sin(2.0 * M_PI * recipe.toneHz * static_cast<double>(t) / kRate)
                               : 0.0;
                s[2 * n] = s[2 * n + 1] = static_cast<int16_t>(std::lround(v));
            }
            e.frame->pts = soundDone;
            soundDone += e.frame->nb_samples;
            if (!e.Encode(e.audio, e.audioStream, e.frame)) return fail(e.error);
        }
        av_frame_unref(e.frame);
        e.frame->width = recipe.width;
        e.frame->height = recipe.height;
        e.frame->format = AV_PIX_FMT_YUV420P;
        if (av_frame_get_buffer(e.frame, 0) < 0) return fail("out of memory");
        FillYuv(e.frame, FrameColour(recipe.firstIndex + i));
        if (recipe.detail) AddDetail(e.frame, i);
        e.frame->pts = i;
        if (!e.Encode(e.video, e.videoStream, e.frame)) return fail(e.error);
    }
    // A null frame makes each encoder give up what it still holds; this must precede the trailer,
    // after which no packet may be written.
    if (!e.Encode(e.video, e.videoStream, nullptr)) return fail(e.error);
    if (e.audio && !e.Encode(e.audio, e.audioStream, nullptr)) return fail(e.error);
    if ((r = av_write_trailer(e.format)) < 0) return fail("ending the stream: " + AvError(r));
    // Moves bytes that may still sit in the I/O buffer into out before that buffer is freed.
    avio_flush(e.io);
    return true;
}

}  // namespace movtool
