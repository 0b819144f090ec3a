#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "core/lzss.h"
#include "tools/arctool/arc_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The decoder as the format describes it, ring and all, to hold the fast one against.
Bytes RingDecode(const Bytes& in, size_t outputSize) {
    uint8_t ring[4096] = {};
    size_t r = 4078;
    Bytes out;
    size_t i = 0;
    unsigned f = 0;
    while (i < in.size() && out.size() < outputSize) {
        f >>= 1;
        if (!(f & 0x100)) {
            f = in[i++] | 0xFF00u;
            if (i == in.size()) break;
        }
        if (f & 1) {
            out.push_back(in[i]);
            ring[r] = in[i++];
            r = (r + 1) & 4095;
        } else {
            if (in.size() - i < 2) break;
            size_t p = in[i] | ((in[i + 1] & 0xF0u) << 4);
            size_t n = (in[i + 1] & 0x0Fu) + 3;
            i += 2;
            for (size_t k = 0; k < n && out.size() < outputSize; ++k) {
                uint8_t c = ring[(p + k) & 4095];
                out.push_back(c);
                ring[r] = c;
                r = (r + 1) & 4095;
            }
        }
    }
    return out;
}

// Decodes into a heap buffer of exactly the output size, from a heap copy of exactly
// the input, so that the address sanitizer sees any step past either.
Bytes Decode(const Bytes& in, size_t outputSize, size_t* produced = nullptr) {
    std::vector<uint8_t> input(in);
    std::vector<uint8_t> output(outputSize, 0xCD);
    size_t n = LzssDecode(input.data(), input.size(), output.data(), output.size());
    if (produced) *produced = n;
    return output;
}

// The most a stream of n bytes can yield, by trying every way to spend them: a flag byte
// opens a group of eight items, an item is a literal (1 byte, 1 out) or a reference
// (2 bytes, up to 18 out), and a stream may end anywhere.
uint64_t MostOutputByEveryStream(size_t n) {
    // best[n][k]: the most from n bytes with k items left in the open group.
    std::vector<std::array<uint64_t, 9>> best(n + 1);
    for (size_t i = 0; i <= n; ++i) {
        for (int k = 0; k <= 8; ++k) {
            uint64_t b = 0;
            if (k == 0) {
                if (i >= 1) b = best[i - 1][8];
            } else {
                if (i >= 1) b = std::max(b, 1 + best[i - 1][k - 1]);
                if (i >= 2) b = std::max(b, 18 + best[i - 2][k - 1]);
            }
            best[i][k] = b;
        }
    }
    return best[n][0];
}

}  // namespace

TEST(LzssTest, LiteralsLandInTheRingFrom4078) {
    // Flag 0xFF and eight literals, then a reference to ring position 4078 (0xFEE),
    // length 8, which must give the same eight bytes again.
    Bytes stream = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0x00, 0xEE, 0xF0 | (8 - 3)};
    size_t produced = 0;
    EXPECT_EQ(Decode(stream, 16, &produced), Bytes({'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}));
    EXPECT_EQ(produced, 16u);
}

TEST(LzssTest, ReferencesReachIntoTheInitialZerosAndRepeatTheirOwnOutput) {
    // b0 = 0x00, b1 = 0x0F: 18 bytes from ring position 0, all still zero.
    EXPECT_EQ(Decode({0x00, 0x00, 0x0F}, 18), Bytes(18, 0));
    // "ab", then a reference to the position of 'a' for 7 bytes overlaps its own writes.
    Bytes overlap = {0x03, 'a', 'b', 0xEE, 0xF0 | (7 - 3)};
    EXPECT_EQ(Decode(overlap, 9), Bytes({'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b', 'a'}));
    // A reference to the slot about to be written (distance 4096) reads the ring's zero.
    Bytes self = {0x01, 'x', 0xEF, 0xF0};
    EXPECT_EQ(Decode(self, 4), Bytes({'x', 0, 0, 0}));
}

TEST(LzssTest, StopsAtTheOutputSizeAndZeroFillsAShortStream) {
    Bytes stream = {0xFF, '1', '2', '3', '4', '5', '6', '7', '8'};
    size_t produced = 0;
    EXPECT_EQ(Decode(stream, 3, &produced), Bytes({'1', '2', '3'}));
    EXPECT_EQ(produced, 3u);
    // A stream cut inside a reference, or after its flag byte, yields what it had.
    Bytes cut = {0x01, 'q', 0x00};
    EXPECT_EQ(Decode(cut, 5, &produced), Bytes({'q', 0, 0, 0, 0}));
    EXPECT_EQ(produced, 1u);
    EXPECT_EQ(Decode({0x01}, 2, &produced), Bytes({0, 0}));
    EXPECT_EQ(produced, 0u);
    EXPECT_EQ(Decode({}, 0, &produced), Bytes());
}

TEST(LzssTest, MatchesTheRingDecoderOnRandomStreams) {
    std::mt19937 rng(1234);
    for (int round = 0; round < 400; ++round) {
        Bytes stream(rng() % 600);
        for (uint8_t& b : stream) b = static_cast<uint8_t>(rng());
        // Some runs with few literals reach far past the ring; others are cut short.
        size_t outputSize = rng() % 6000;
        Bytes expected = RingDecode(stream, outputSize);
        size_t produced = 0;
        Bytes got = Decode(stream, outputSize, &produced);
        ASSERT_EQ(produced, expected.size()) << "round " << round;
        expected.resize(outputSize, 0);
        ASSERT_EQ(got, expected) << "round " << round;
    }
}

TEST(LzssTest, PackerStreamsDecodeToTheirInput) {
    std::mt19937 rng(99);
    std::vector<Bytes> inputs;
    inputs.push_back({});
    inputs.push_back(Bytes(10000, 'z'));  // long overlapping runs
    Bytes text;
    for (int i = 0; i < 3000; ++i) {
        std::string line = "line " + std::to_string(i % 97) + " of the sample script\n";
        text.insert(text.end(), line.begin(), line.end());
    }
    inputs.push_back(text);  // matches far back in the window
    Bytes noise(20000);
    for (uint8_t& b : noise) b = static_cast<uint8_t>(rng());
    inputs.push_back(noise);
    for (const Bytes& in : inputs) {
        for (bool literal : {false, true}) {
            Bytes packed = arctool::LzssEncode(in.data(), in.size(), literal);
            size_t produced = 0;
            EXPECT_EQ(Decode(packed, in.size(), &produced), in) << in.size() << (literal ? " literal" : " greedy");
            EXPECT_EQ(produced, in.size());
            if (literal) {
                EXPECT_EQ(packed.size(), in.size() + (in.size() + 7) / 8);
            }
        }
    }
    Bytes packedText = arctool::LzssEncode(text.data(), text.size());
    EXPECT_LT(packedText.size(), text.size() / 4);
}

TEST(LzssTest, MaxOutputIsTheMostAStreamCanGive) {
    // Two full groups of eight 18-byte references, then a flag and one reference more.
    Bytes stream;
    for (int g = 0; g < 3; ++g) {
        stream.push_back(0x00);
        for (int i = 0; i < (g < 2 ? 8 : 1); ++i) {
            stream.push_back(0x00);
            stream.push_back(0x0F);
        }
    }
    EXPECT_EQ(LzssMaxOutput(stream.size()), 2u * 144 + 18);
    size_t produced = 0;
    Decode(stream, 10000, &produced);
    EXPECT_EQ(produced, LzssMaxOutput(stream.size()));
    // A last single byte after the references is a literal: 18 + 1 from a flag, one
    // reference and one literal.
    Bytes withLiteral = {0xFE, 0x00, 0x0F, 'z'};
    Decode(withLiteral, 10000, &produced);
    EXPECT_EQ(produced, 19u);
    EXPECT_EQ(LzssMaxOutput(withLiteral.size()), 19u);
    // The bound is exactly the most that any stream of each length can give: it never
    // refuses a stream that yields its whole size.
    for (size_t n = 0; n <= 200; ++n) ASSERT_EQ(LzssMaxOutput(n), MostOutputByEveryStream(n)) << n;
}

TEST(LzssTest, EdgeSizesOfThePackersStreamsAreWithinTheBound) {
    // Uniform bytes of 18k + 1 end in a literal after full references; a single byte is
    // a flag and a literal.
    for (size_t size : {size_t{1}, size_t{2}, size_t{18}, size_t{19}, size_t{37}, size_t{145}, size_t{146}, size_t{289},
                        size_t{4097}}) {
        Bytes in(size, 'u');
        for (bool literal : {false, true}) {
            Bytes packed = arctool::LzssEncode(in.data(), in.size(), literal);
            EXPECT_LE(in.size(), LzssMaxOutput(packed.size())) << size << (literal ? " literal" : " greedy");
            EXPECT_EQ(Decode(packed, in.size()), in) << size;
        }
    }
}

TEST(LzssTest, ExactOutputBuffersAndOverlappingReferences) {
    // Eight literals into seven bytes: exactly seven, and not one byte further (the
    // buffer has no room for an eighth).
    Bytes eight = {0xFF, '1', '2', '3', '4', '5', '6', '7', '8'};
    size_t produced = 0;
    EXPECT_EQ(Decode(eight, 7, &produced), Bytes({'1', '2', '3', '4', '5', '6', '7'}));
    EXPECT_EQ(produced, 7u);

    // Seventeen literals, then a reference 17 bytes back of 18 bytes: the copy overlaps
    // its own first byte, which it wrote itself.
    Bytes stream = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p', 0x01, 'q'};
    const size_t position = 4078;  // where 'a' went: 17 bytes behind the write position
    stream.push_back(static_cast<uint8_t>(position & 0xFF));
    stream.push_back(static_cast<uint8_t>(((position >> 4) & 0xF0) | (18 - 3)));
    std::string text = "abcdefghijklmnopq";
    std::string expected = text + text + "a";
    Bytes out = Decode(stream, expected.size(), &produced);
    EXPECT_EQ(std::string(out.begin(), out.end()), expected);
    EXPECT_EQ(produced, expected.size());
    EXPECT_EQ(Decode(stream, expected.size()), RingDecode(stream, expected.size()));
}
