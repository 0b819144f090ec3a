/*
 * Voices are encoded in memory, put into an archive and read back through the decoder, whose
 * output must match libvorbisfile's byte for byte. A typical test builds a member with Encode,
 * opens it by file, size and position, and reads blocks until the state turns to silence; the
 * bytes before that last block are the decoded data. Lengths, loop comments and cut or damaged
 * members are covered by changing the recipe or the encoded bytes first. Error boxes are recorded
 * in one shared list that reading empties, so the test of broken members clears it beforehand.
 */
#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include <algorithm>
#include <cstring>

#include "media/ogg_decode_base.h"
#include "platform/message_box.h"
#include "platform/win_defs.h"
#include "tests/media/ogg_fixture.h"

using namespace ogg_testing;

namespace {

constexpr uint32_t kNoLoopStart = 0xFFFFFFFFu;

// The loop record as the stream presets it for every voice.
WAVE_LOOP PresetLoop() {
    // Zero-initialised, so end is 0 unless a loop is written; the tests tell "no loop" by this
    // pair of start and end.
    WAVE_LOOP loop{};
    loop.start = kNoLoopStart;
    return loop;
}

// The granule positions of the file's pages, in order.
std::vector<int64_t> PageGranules(const std::vector<uint8_t>& file) {
    std::vector<int64_t> granules;
    // Walks from page to page: 27 fixed header bytes with the granule position at offset 6 and the
    // number of segments at 26, then one length byte per segment, then the body. Two segments of
    // 255 and 45 bytes make a page of 27 + 2 + 300 = 329 bytes. It expects whole pages, as Encode
    // makes them.
    for (size_t at = 0; at + 27 <= file.size();) {
        int64_t g = 0;
        std::memcpy(&g, &file[at + 6], 8);
        granules.push_back(g);
        size_t segments = file[at + 26], body = 0;
        for (size_t i = 0; i < segments; ++i) body += file[at + 27 + i];
        at += 27 + segments + body;
    }
    return granules;
}

bool AllSilence(const uint8_t* p, size_t n, uint8_t silence) {
    return std::all_of(p, p + n, [&](uint8_t b) { return b == silence; });
}

std::vector<plat::message_box_recorder::Record> Boxes() { return plat::message_box_recorder::Take(); }

}  // namespace

// avgBytesPerSec is that of the mono voice format even for a stereo member: 44100 frames of 2
// bytes make 88200. One such block therefore holds a full second of mono, but half a second of
// stereo.
struct DecodeCase {
    const char* name;
    uint16_t channels;
    uint16_t bits;
    uint32_t avgBytesPerSec;
    uint32_t workSize;
    uint32_t outputSize;  // 0: one second
};

class DecodeAgainstVorbisfile : public testing::TestWithParam<DecodeCase> {};

// The decoder hands out exactly what libvorbisfile decodes, put through the same
// truncate-and-clamp rule, in whole blocks, then one block of silence with state 3.
TEST_P(DecodeAgainstVorbisfile, SamplesBlocksAndTail) {
    const DecodeCase& c = GetParam();
    // The length is no multiple of a block: as Mono16 it makes 202468 bytes, read as 88200, 88200
    // and 26068, and then a block of silence.
    std::vector<uint8_t> file = Encode(VoiceRecipe(101234, c.channels));
    int64_t referenceFrames = 0;
    std::vector<uint8_t> reference = ReferenceDecode(file, c.bits, &referenceFrames);
    VoiceArchive archive(file);
    TestDecoder decoder(c.bits, c.avgBytesPerSec, c.workSize, c.outputSize);
    WAVE_LOOP loop = PresetLoop();
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), &loop));
    EXPECT_EQ(loop.start, kNoLoopStart);  // no loop comments: nothing written

    const uint32_t sampleBytes = c.bits == 8 ? 1 : 2;
    EXPECT_EQ(decoder->GetFrames(), referenceFrames);
    EXPECT_EQ(decoder->GetLength(), referenceFrames * c.channels * sampleBytes);
    ReadLog log = decoder.ReadToSilence();
    ASSERT_FALSE(log.failed);
    ASSERT_EQ(log.states.back(), COggDecodeBase::STATE_SILENCE);

    const uint32_t block = c.outputSize ? c.outputSize : c.avgBytesPerSec;
    size_t decoded = 0;
    for (size_t i = 0; i + 1 < log.sizes.size(); ++i) {
        decoded += log.sizes[i];
        // While decoding every block is full; the last data block may be short.
        if (i + 2 < log.sizes.size()) {
            EXPECT_EQ(log.sizes[i], block) << "call " << i;
        }
    }
    EXPECT_EQ(log.states[log.states.size() - 2], COggDecodeBase::STATE_DELIVERED);
    // Silence comes in blocks of one second at most: 1000 bytes for SmallOutputBlock, 88200 or
    // 44100 for the rest.
    EXPECT_EQ(log.sizes.back(), std::min(block, c.avgBytesPerSec));
    ASSERT_EQ(decoded, reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), log.bytes.begin()));
    // Unsigned 8-bit samples rest at 0x80 and signed 16-bit ones at 0.
    EXPECT_TRUE(AllSilence(log.bytes.data() + decoded, log.bytes.size() - decoded, c.bits == 8 ? 0x80 : 0));
    EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Formats, DecodeAgainstVorbisfile,
    testing::Values(DecodeCase{"Mono16", 1, 16, 88200, 1u << 20, 0},
                    // A stereo member in the mono voice format: two interleaved channels.
                    DecodeCase{"Stereo16InTheVoiceFormat", 2, 16, 88200, 1u << 20, 0},
                    DecodeCase{"Mono8", 1, 8, 44100, 1u << 20, 0},
                    // Work blocks smaller than one packet's samples drop nothing.
                    DecodeCase{"SmallWorkBlock", 2, 16, 88200, 600, 0},
                    DecodeCase{"SmallOutputBlock", 1, 16, 88200, 1u << 20, 1000}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(OggDecode, ExtremeSamplesAreClampedByTheRule) {
    // Full-scale square bursts make the decoded floats overshoot ±1.
    oggtool::OggRecipe recipe;
    recipe.samples.resize(44100);
    for (size_t j = 0; j < recipe.samples.size(); ++j) recipe.samples[j] = (j / 50) % 2 ? 32767 : -32768;
    std::vector<uint8_t> file = Encode(recipe);
    std::vector<uint8_t> reference = ReferenceDecode(file, 16, nullptr);
    VoiceArchive archive(file);
    TestDecoder decoder;
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), nullptr));
    ReadLog log = decoder.ReadToSilence();
    // std::equal reads as many bytes from the log as the reference holds, so the sizes are checked
    // first.
    ASSERT_GE(log.bytes.size(), reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), log.bytes.begin()));
    // Makes sure the recipe did overshoot: with no sample at a limit, the comparison above would
    // say nothing about clamping.
    size_t extremes = 0;
    for (size_t i = 0; i + 1 < reference.size(); i += 2) {
        int16_t v = static_cast<int16_t>(reference[i] | reference[i + 1] << 8);
        extremes += v == 32767 || v == -32768;
    }
    EXPECT_GT(extremes, 0u);
}

struct LengthCase {
    const char* name;
    uint16_t channels;
    bool flagLastPage;
    bool rewriteLastGranule;
    int64_t lastGranule;
};

class LengthFromGranule : public testing::TestWithParam<LengthCase> {};

TEST_P(LengthFromGranule, InBytesOfTheFormat) {
    const LengthCase& c = GetParam();
    oggtool::OggRecipe recipe = VoiceRecipe(70000, c.channels);
    recipe.flagLastPage = c.flagLastPage;
    recipe.rewriteLastGranule = c.rewriteLastGranule;
    recipe.lastGranule = c.lastGranule;
    std::vector<uint8_t> file = Encode(recipe);
    std::vector<int64_t> granules = PageGranules(file);
    // A granule position of -1 marks a page on which no packet ends, so it says nothing about the
    // length and the page before counts.
    int64_t expectedFrames = granules.back();
    if (expectedFrames < 0) expectedFrames = granules[granules.size() - 2];  // the last page that has one
    const uint64_t frameBytes = 2u * c.channels;
    // The length in bytes has to fit 32 bits. For the granule of 2^40 in mono this gives
    // 4294967295 / 2 = 2147483647 frames, or 4294967294 bytes.
    expectedFrames = std::min<int64_t>(expectedFrames, 0xFFFFFFFFu / frameBytes);

    VoiceArchive archive(file);
    TestDecoder decoder;
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), nullptr));
    EXPECT_EQ(decoder->GetFrames(), static_cast<uint64_t>(expectedFrames));
    EXPECT_EQ(decoder->GetLength(), expectedFrames * frameBytes);
    // Members with their own granules must come to the 70000 frames encoded, which also checks the
    // page walk that the expectation rests on.
    if (!c.rewriteLastGranule) {
        EXPECT_EQ(expectedFrames, 70000);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Members, LengthFromGranule,
    testing::Values(LengthCase{"Mono", 1, true, false, 0}, LengthCase{"Stereo", 2, true, false, 0},
                    LengthCase{"LastPageNotFlagged", 1, false, false, 0},
                    LengthCase{"LastGranuleMinusOne", 1, true, true, -1},
                    LengthCase{"GranulePast32BitBytes", 1, true, true, int64_t{1} << 40}),
    [](const testing::TestParamInfo<LengthCase>& info) { return std::string(info.param.name); });

struct CommentCase {
    const char* name;
    std::vector<std::string> comments;
    uint32_t start;  // kNoLoopStart: the record keeps its preset (no loop)
    uint32_t end;
};

class LoopComments : public testing::TestWithParam<CommentCase> {};

TEST_P(LoopComments, ReadIntoTheLoopRecord) {
    const CommentCase& c = GetParam();
    // The voice has 100000 frames, so an end of 100000 is the last one allowed and 100001 is
    // refused.
    oggtool::OggRecipe recipe = VoiceRecipe(100000);
    recipe.comments = c.comments;
    VoiceArchive archive(Encode(recipe));
    TestDecoder decoder;
    WAVE_LOOP loop = PresetLoop();
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), &loop));
    EXPECT_EQ(loop.start, c.start);
    // A refused loop leaves the whole record as it was: start keeps the marker and end stays 0,
    // even if one of the two was readable.
    EXPECT_EQ(loop.end, c.start == kNoLoopStart ? 0u : c.end);
}

// The key may stand inside a comment, and its number is read after blanks and a sign, up to the
// first character that is not a digit. Start must lie before end and both within the member;
// otherwise neither is written. In the double-byte cases the hex escape stops at the S, which is
// no hex digit; a key beginning with A to F would be swallowed by it.
INSTANTIATE_TEST_SUITE_P(
    Cases, LoopComments,
    testing::Values(
        CommentCase{"None", {"TITLE=voice"}, kNoLoopStart, 0},
        CommentCase{"StartAndEnd", {"SampleStart=44100", "SampleEnd=88200"}, 44100, 88200},
        CommentCase{"EndFirst", {"SampleEnd=88200", "SampleStart=44100"}, 44100, 88200},
        CommentCase{"BothInOneComment", {"LOOP=SampleStart=10,SampleEnd=20"}, 10, 20},
        CommentCase{"LaterCommentsWin", {"SampleStart=1", "SampleEnd=5", "SampleStart=100", "SampleEnd=200"}, 100, 200},
        CommentCase{"ReadLikeAtol", {"SampleStart=  +300frames", "SampleEnd=400;"}, 300, 400},
        CommentCase{"FromZeroToTheEnd", {"SampleStart=0", "SampleEnd=100000"}, 0, 100000},
        CommentCase{"KeysAreCaseSensitive", {"samplestart=10", "SampleEnd=20"}, kNoLoopStart, 0},
        CommentCase{"StartOnly", {"SampleStart=10"}, kNoLoopStart, 0},
        CommentCase{"EndOnly", {"SampleEnd=10"}, kNoLoopStart, 0},
        CommentCase{"StartNotBeforeEnd", {"SampleStart=500", "SampleEnd=500"}, kNoLoopStart, 0},
        CommentCase{"NegativeStart", {"SampleStart=-5", "SampleEnd=500"}, kNoLoopStart, 0},
        CommentCase{"EndPastTheMember", {"SampleStart=0", "SampleEnd=100001"}, kNoLoopStart, 0},
        CommentCase{"NumberTooLarge", {"SampleStart=0", "SampleEnd=99999999999999999999999"}, kNoLoopStart, 0},
        CommentCase{"NoDigits", {"SampleStart=", "SampleEnd=x"}, kNoLoopStart, 0},
        // The key is found only on a character boundary of Shift-JIS text: after the
        // lead byte 0x82 the "S" is the second byte of a character.
        CommentCase{"KeyInsideADoubleByteCharacter", {"\x82SampleStart=10", "SampleEnd=20"}, kNoLoopStart, 0},
        CommentCase{"KeyAfterADoubleByteCharacter", {"\x82\xa0SampleStart=10", "SampleEnd=20"}, 10, 20}),
    [](const testing::TestParamInfo<CommentCase>& info) { return std::string(info.param.name); });

TEST(OggDecode, TruncatedMemberGivesItsDataThenSilence) {
    std::vector<uint8_t> file = Encode(VoiceRecipe(120000));
    std::vector<uint8_t> full = ReferenceDecode(file, 16, nullptr);
    // Cut in the middle of a page, far from the end.
    file.resize(file.size() * 6 / 10 + 17);
    VoiceArchive archive(file);
    TestDecoder decoder;
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), nullptr));
    // About 60 percent of the file is left, so the length must lie between a third and the whole.
    // It comes from the last complete page, and the decoder hands out the same amount.
    EXPECT_GT(decoder->GetLength(), full.size() / 3);
    EXPECT_LT(decoder->GetLength(), full.size());

    ReadLog log = decoder.ReadToSilence();
    ASSERT_FALSE(log.failed);
    ASSERT_EQ(log.states.back(), COggDecodeBase::STATE_SILENCE);
    // What the complete pages hold is decoded: up to the last granule position.
    size_t decoded = log.bytes.size() - log.sizes.back();
    EXPECT_EQ(decoded, decoder->GetLength());
    EXPECT_TRUE(std::equal(log.bytes.begin(), log.bytes.begin() + decoded, full.begin()));
    EXPECT_TRUE(AllSilence(log.bytes.data() + decoded, log.sizes.back(), 0));
    // Further reads go on giving whole blocks of silence.
    int32_t state = 0;
    uint32_t bytes = 0;
    EXPECT_TRUE(decoder->Read(&state, &bytes));
    EXPECT_EQ(state, COggDecodeBase::STATE_SILENCE);
    EXPECT_EQ(bytes, 88200u);
    EXPECT_TRUE(Boxes().empty());
}

TEST(OggDecode, AMemberThatClaimsMoreBytesThanTheFileEndsWhereTheFileDoes) {
    std::vector<uint8_t> file = Encode(VoiceRecipe(30000));
    std::vector<uint8_t> reference = ReferenceDecode(file, 16, nullptr);
    VoiceArchive archive(file);  // the voice is the archive's last member
    TestDecoder decoder;
    // The size passed reaches 50000 bytes past the end of the file. Reading comes up short there,
    // which must count as the end of the voice and lose no samples.
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size() + 50000, archive.Position(), nullptr));
    ReadLog log = decoder.ReadToSilence();
    ASSERT_EQ(log.states.back(), COggDecodeBase::STATE_SILENCE);
    EXPECT_EQ(log.bytes.size() - log.sizes.back(), reference.size());
}

TEST(OggDecode, ReopeningStartsAgainFromTheFirstFrame) {
    std::vector<uint8_t> file = Encode(VoiceRecipe(200000));
    VoiceArchive archive(file);
    TestDecoder decoder;
    WAVE_LOOP loop = PresetLoop();
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), &loop));
    auto readBlocks = [&](int n) {
        std::vector<uint8_t> bytes;
        for (int i = 0; i < n; ++i) {
            int32_t state = 0;
            uint32_t got = 0;
            EXPECT_TRUE(decoder->Read(&state, &got));
            bytes.insert(bytes.end(), decoder.Output(), decoder.Output() + got);
        }
        return bytes;
    };
    std::vector<uint8_t> first = readBlocks(3);
    decoder->Reset();
    // Opening with no file goes back to the member the decoder already has; after Reset it must
    // start at the first frame again, so the archive has to stay in place until here.
    ASSERT_TRUE(decoder->Open(nullptr, 0, 0, nullptr));
    EXPECT_EQ(readBlocks(3), first);
    // Three blocks are 264600 of the voice's 400000 bytes, so none of them is silence and both
    // rounds compare real samples.
    EXPECT_EQ(first.size(), 3u * 88200);
}

TEST(OggDecode, DecodeAllFillsTheOutputBlockWithAShortMember) {
    std::vector<uint8_t> file = Encode(VoiceRecipe(20000));
    std::vector<uint8_t> reference = ReferenceDecode(file, 16, nullptr);
    VoiceArchive archive(file);
    TestDecoder decoder;
    ASSERT_TRUE(decoder->Open(archive.File(), archive.Size(), archive.Position(), nullptr));
    int32_t state = 0;
    uint32_t bytes = 0;
    // 20000 frames are 40000 bytes and fit the block of 88200, so one call delivers the whole
    // voice without a silent block.
    ASSERT_TRUE(decoder->DecodeAll(&state, &bytes));
    EXPECT_EQ(state, COggDecodeBase::STATE_DELIVERED);
    ASSERT_EQ(bytes, reference.size());
    EXPECT_TRUE(std::equal(reference.begin(), reference.end(), decoder.Output()));
}

struct BrokenCase {
    const char* name;
    std::vector<uint8_t> (*member)();
    const char* box;
};

class BrokenMember : public testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenMember, IsRefusedWithAnErrorBox) {
    const BrokenCase& c = GetParam();
    Boxes();
    VoiceArchive archive(c.member());
    TestDecoder decoder;
    WAVE_LOOP loop = PresetLoop();
    EXPECT_FALSE(decoder->Open(archive.File(), archive.Size(), archive.Position(), &loop));
    auto boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, c.box);
    EXPECT_EQ(boxes[0].caption, "エラー");
    EXPECT_EQ(boxes[0].type, MB_TOPMOST | MB_ICONERROR);
    // Nothing is open: reading fails quietly, and the decoder takes the next voice.
    int32_t state = 0;
    uint32_t bytes = 0;
    EXPECT_FALSE(decoder->Read(&state, &bytes));
    EXPECT_EQ(decoder->GetState(), COggDecodeBase::STATE_NOT_OPEN);
    EXPECT_TRUE(Boxes().empty());
    VoiceArchive good(Encode(VoiceRecipe(10000)));
    EXPECT_TRUE(decoder->Open(good.File(), good.Size(), good.Position(), &loop));
}

// Vorbis needs three header packets before the audio: identification, comments and setup. Here the
// setup is missing, so the decoder cannot be built.
std::vector<uint8_t> TwoHeaderPackets() {
    oggtool::OggRecipe recipe = VoiceRecipe(1000);
    recipe.headerPackets = 2;
    return Encode(recipe);
}

// A whole voice whose identification header no longer says "vorbis".
std::vector<uint8_t> NotVorbis() {
    std::vector<uint8_t> file = Encode(VoiceRecipe(1000));
    // The packet starts behind the first page's header, with a type byte and then "vorbis", so
    // header + 6 is the final s.
    const size_t header = 27 + file[26];
    file[header + 6] = 'X';
    // file[27] is the length of the page's one segment, the 30-byte identification header.
    ogg_page page{file.data(), static_cast<long>(header), file.data() + header, file[27]};
    // The page checksum covers the body, so it is computed anew. With the old one the Ogg layer
    // would drop the page and the test would not reach vorbis_synthesis_headerin.
    ogg_page_checksum_set(&page);
    return file;
}

std::vector<uint8_t> CutInTheHeaders() {
    std::vector<uint8_t> file = Encode(VoiceRecipe(1000));
    // The first page, 58 bytes with the identification header, survives whole; the cut falls in
    // the headers after it.
    file.resize(200);
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Members, BrokenMember,
    testing::Values(BrokenCase{"Empty", [] { return std::vector<uint8_t>(); }, "return error [ ogg_sync_pageout() ]"},
                    BrokenCase{"NotOgg", [] { return std::vector<uint8_t>(5000, 'R'); }, "return error [ ogg_sync_pageout() ]"},
                    BrokenCase{"NotVorbis", NotVorbis, "return error [ vorbis_synthesis_headerin() ]"},
                    BrokenCase{"OnlyTwoHeaderPackets", TwoHeaderPackets, "データの構築に失敗しました。ファイルが不正です"},
                    BrokenCase{"CutInTheHeaders", CutInTheHeaders, "データの構築に失敗しました。ファイルが不正です"}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });
