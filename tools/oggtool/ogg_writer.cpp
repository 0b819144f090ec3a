/*
 * Encodes interleaved samples to Ogg Vorbis in memory with libvorbisenc and libogg. EncodeOgg sets
 * up the encoder, writes the header packets, then feeds the samples in chunks, passing finished
 * packets to the Ogg stream and finished pages to a list. The pages stay separate until the end,
 * so that RewritePage can still alter the last one before they are joined. Encoder holds the
 * libraries' state and clears it on every return.
 */
#include "tools/oggtool/ogg_writer.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>

namespace oggtool {
namespace {

// The encoder's state, cleared however the encoding ends.
struct Encoder {
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    // Says that dsp and block have been initialised; before that the destructor must not clear
    // them.
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
        ogg_stream_init(&stream, 0);
    }
    ~Encoder() {
        ogg_stream_clear(&stream);
        if (analysing) {
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        // Goes last because the analysis state refers to info.
        vorbis_info_clear(&info);
    }
};

using Page = std::vector<uint8_t>;

Page CopyPage(const ogg_page& page) {
    // libogg's page points into the stream's own memory, which later calls reuse, so the bytes are
    // copied at once.
    Page bytes(page.header, page.header + page.header_len);
    bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    return bytes;
}

// Clears the end-of-stream flag of a page or rewrites its granule position, and puts its
// checksum right again.
void RewritePage(Page& bytes, bool clearLastFlag, bool rewriteGranule, int64_t granule) {
    // An Ogg page header has 27 fixed bytes and a segment table whose length is in byte 26: with 3
    // segments it takes 30 bytes.
    const size_t headerLength = 27 + bytes[26];
    // The page points into bytes, so the new checksum lands there directly. It covers the header
    // as well, so it is set after the other changes.
    ogg_page page{bytes.data(), static_cast<long>(headerLength), bytes.data() + headerLength,
                  static_cast<long>(bytes.size() - headerLength)};
    if (clearLastFlag) bytes[5] &= static_cast<uint8_t>(~0x04);
    if (rewriteGranule) {
        uint64_t g = static_cast<uint64_t>(granule);
        for (int i = 0; i < 8; ++i) bytes[6 + i] = static_cast<uint8_t>(g >> (8 * i));
    }
    ogg_page_checksum_set(&page);
}

}  // namespace

std::vector<std::string> LoopComments(uint32_t start, uint32_t end) {
    return {"SampleStart=" + std::to_string(start), "SampleEnd=" + std::to_string(end)};
}

bool EncodeOgg(const OggRecipe& recipe, std::vector<uint8_t>& out, std::string* error) {
    out.clear();
    Encoder e;
    // Testing for 0 channels first also protects the division by the channel count below.
    if (recipe.channels == 0 || vorbis_encode_init_vbr(&e.info, recipe.channels, recipe.rate, recipe.quality) != 0) {
        if (error)
            *error = "the encoder takes no " + std::to_string(recipe.channels) + "-channel sound at " +
                     std::to_string(recipe.rate) + " Hz with quality " + std::to_string(recipe.quality);
        return false;
    }
    // The comments must be in place before vorbis_analysis_headerout builds their packet.
    for (const std::string& c : recipe.comments) vorbis_comment_add(&e.comment, c.c_str());
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    e.analysing = true;
    // The constructor already opened the stream with serial 0 so that it can be cleared on an
    // early return; that state is released before the recipe's serial is set.
    ogg_stream_clear(&e.stream);
    ogg_stream_init(&e.stream, static_cast<int>(recipe.serial));

    std::vector<Page> pages;
    ogg_page page;
    ogg_packet id, comments, setup;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &id, &comments, &setup);
    ogg_stream_packetin(&e.stream, &id);
    // The identification header has a page of its own; the others follow on theirs.
    while (ogg_stream_flush(&e.stream, &page)) pages.push_back(CopyPage(page));
    ogg_stream_packetin(&e.stream, &comments);
    // With headerPackets below 3 the setup header and all the sound are left out, and the file
    // ends after the comments.
    if (recipe.headerPackets >= 3) ogg_stream_packetin(&e.stream, &setup);
    while (ogg_stream_flush(&e.stream, &page)) pages.push_back(CopyPage(page));

    if (recipe.headerPackets >= 3) {
        const size_t channels = recipe.channels;
        const size_t frames = recipe.samples.size() / channels;
        const size_t kChunk = 1024;
        ogg_packet packet;
        for (size_t done = 0;;) {
            // 2500 frames go in as 1024, 1024, 452 and finally 0, which ends the loop; an empty
            // sound sends only the 0.
            size_t n = std::min(kChunk, frames - done);
            if (n > 0) {
                // The encoder takes one float array per channel, scaled to -1 to 1, so the
                // interleaved samples are split here.
                float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
                for (size_t j = 0; j < n; ++j)
                    for (size_t c = 0; c < channels; ++c)
                        buffer[c][j] = recipe.samples[(done + j) * channels + c] / 32768.0f;
            }
            // A count of 0 tells the encoder that the sound has ended.
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            done += n;
            while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
                vorbis_analysis(&e.block, nullptr);
                vorbis_bitrate_addblock(&e.block);
                while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
                    ogg_stream_packetin(&e.stream, &packet);
                    while (ogg_stream_pageout(&e.stream, &page)) pages.push_back(CopyPage(page));
                }
            }
            if (n == 0) break;
        }
        while (ogg_stream_flush(&e.stream, &page)) pages.push_back(CopyPage(page));
    }

    // Only now is the last page known, whether it holds sound or headers.
    if (!pages.empty() && (!recipe.flagLastPage || recipe.rewriteLastGranule))
        RewritePage(pages.back(), !recipe.flagLastPage, recipe.rewriteLastGranule, recipe.lastGranule);
    for (const Page& p : pages) out.insert(out.end(), p.begin(), p.end());
    return true;
}

}  // namespace oggtool
