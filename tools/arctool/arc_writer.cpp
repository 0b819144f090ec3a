/*
 * Builds a whole archive in memory. BuildArchive first totals the size of the index, because the
 * index precedes the member data and its offsets count from the archive's start. It then stores
 * each member raw or through LzssEncode, appends the bytes to one data buffer and notes offset and
 * sizes in an Entry. AssembleArchive joins the index size, the encoded index and that buffer. The
 * leading size is little-endian, while the fields inside the index are big-endian.
 */
#include "tools/arctool/arc_writer.h"

#include <algorithm>

namespace arctool {
namespace {

constexpr size_t kRingSize = 4096;
// Ring position of the first data byte: byte p of the data sits at (4078 + p) mod 4096.
constexpr size_t kRingStart = 4078;
constexpr size_t kMinMatch = 3;
// The length is stored less kMinMatch in four bits, so 3 to 18 is all that fits.
constexpr size_t kMaxMatch = 18;
// Farthest back a reference reaches: one less than the ring, so that a distance never
// wraps to 0.
constexpr size_t kWindow = kRingSize - 1;
constexpr int kHashBits = 13;
constexpr int kMaxChain = 128;

// Reads three bytes at p, so callers check that they exist. The product wraps at 32 bits, and its
// top 13 bits always index the head table.
uint32_t Hash3(const uint8_t* p) { return ((uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2]) * 2654435761u) >> (32 - kHashBits); }

void PutBigEndian(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v >> 24));
    out.push_back(static_cast<uint8_t>(v >> 16));
    out.push_back(static_cast<uint8_t>(v >> 8));
    out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

// The subtraction wraps in size_t and the cast keeps the low eight bits. "AB" has length 2: 65 - 2
// = 63 and 66 - 1 = 65, stored as "?A".
std::string ScrambleName(const std::string& name) {
    std::string stored = name;
    size_t length = name.size();
    for (size_t i = 0; i < length; ++i) stored[i] = static_cast<char>(static_cast<uint8_t>(name[i]) - (length - i));
    return stored;
}

std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size, bool literalOnly) {
    std::vector<uint8_t> out;
    out.reserve(size + size / 8 + 1);
    size_t flagAt = 0;
    // A full count makes the first item open a flag byte; empty input thus yields no bytes at all.
    int bit = 8;
    // Call before pushing the item's own bytes, so that the flag byte precedes its eight items.
    // Bits fill from the lowest, 1 for a literal. flagAt is an index because push_back may move
    // the buffer.
    auto beginItem = [&](bool literal) {
        if (bit == 8) {
            flagAt = out.size();
            out.push_back(0);
            bit = 0;
        }
        if (literal) out[flagAt] |= static_cast<uint8_t>(1u << bit);
        ++bit;
    };

    // Hash chains over three-byte prefixes; matches may overlap the bytes being coded,
    // which the decoder repeats as it writes them.
    std::vector<int64_t> head(size_t{1} << kHashBits, -1);
    // For each position, the previous one with the same hash; -1 ends the chain.
    std::vector<int64_t> previous(literalOnly ? 0 : size, -1);
    auto insert = [&](size_t at) {
        if (at + kMinMatch > size) return;
        uint32_t h = Hash3(data + at);
        previous[at] = head[h];
        head[h] = static_cast<int64_t>(at);
    };

    size_t i = 0;
    while (i < size) {
        size_t bestLength = 0;
        size_t bestAt = 0;
        if (!literalOnly && i + kMinMatch <= size) {
            size_t longest = std::min(kMaxMatch, size - i);
            int chain = 0;
            // Chains run from newest to oldest, so the first candidate beyond the window ends the
            // search. Hash collisions do no harm, since the bytes themselves are compared.
            for (int64_t candidate = head[Hash3(data + i)];
                 candidate >= 0 && i - static_cast<size_t>(candidate) <= kWindow && chain < kMaxChain;
                 candidate = previous[static_cast<size_t>(candidate)], ++chain) {
                size_t c = static_cast<size_t>(candidate);
                size_t length = 0;
                while (length < longest && data[c + length] == data[i + length]) ++length;
                // Strictly longer only, so the nearest of equally long matches wins.
                if (length > bestLength) {
                    bestLength = length;
                    bestAt = c;
                    if (length == longest) break;
                }
            }
        }
        if (bestLength >= kMinMatch) {
            beginItem(false);
            // For bestAt 0 and length 5, ring is 4078 (0xFEE): the bytes are 0xEE, then 0xF0 | 2 =
            // 0xF2.
            size_t ring = (kRingStart + bestAt) % kRingSize;
            out.push_back(static_cast<uint8_t>(ring & 0xFF));
            out.push_back(static_cast<uint8_t>(((ring >> 4) & 0xF0) | (bestLength - kMinMatch)));
            // Positions inside the match join the chains too, so later matches can start there.
            for (size_t k = 0; k < bestLength; ++k) insert(i + k);
            i += bestLength;
        } else {
            beginItem(true);
            out.push_back(data[i]);
            if (!literalOnly) insert(i);
            ++i;
        }
    }
    return out;
}

std::vector<uint8_t> EncodeIndex(const std::vector<Entry>& entries) {
    std::vector<uint8_t> index;
    for (const Entry& e : entries) {
        index.push_back(static_cast<uint8_t>(e.name.size()));
        std::string stored = ScrambleName(e.name);
        index.insert(index.end(), stored.begin(), stored.end());
        PutBigEndian(index, e.storedSize);
        PutBigEndian(index, e.unpackedSize);
        PutBigEndian(index, e.offset);
    }
    return index;
}

std::vector<uint8_t> AssembleArchive(const std::vector<Entry>& entries, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> index = EncodeIndex(entries);
    uint32_t n = static_cast<uint32_t>(index.size());
    std::vector<uint8_t> archive;
    archive.reserve(4 + index.size() + data.size());
    for (int shift = 0; shift < 32; shift += 8) archive.push_back(static_cast<uint8_t>(n >> shift));
    archive.insert(archive.end(), index.begin(), index.end());
    archive.insert(archive.end(), data.begin(), data.end());
    return archive;
}

bool BuildArchive(const std::vector<Member>& members, Packing packing, std::vector<uint8_t>& archive, std::string* error) {
    std::vector<Entry> entries;
    std::vector<uint8_t> data;
    uint64_t indexSize = 0;
    for (const Member& m : members) {
        if (m.name.size() > 255) {
            if (error) *error = "member name " + m.name + " is longer than 255 bytes";
            return false;
        }
        // One length byte and three 4-byte fields besides the name; this must agree with what
        // EncodeIndex writes, or every offset shifts.
        indexSize += 13 + m.name.size();
    }
    for (const Member& m : members) {
        Entry e;
        e.name = m.name;
        uint64_t offset = 4 + indexSize + data.size();
        std::vector<uint8_t> stored = packing == Packing::Raw
                                          ? m.data
                                          : LzssEncode(m.data.data(), m.data.size(), packing == Packing::LzssLiteral);
        // Tested in 64 bits before the casts below narrow the values. The caller's archive is
        // assigned only after the loop, so a failure leaves it as it was.
        if (m.data.size() > UINT32_MAX || offset + stored.size() > UINT32_MAX) {
            if (error) *error = "the archive would be larger than 4 GiB";
            return false;
        }
        e.offset = static_cast<uint32_t>(offset);
        e.storedSize = static_cast<uint32_t>(stored.size());
        e.unpackedSize = static_cast<uint32_t>(m.data.size());
        data.insert(data.end(), stored.begin(), stored.end());
        entries.push_back(std::move(e));
    }
    archive = AssembleArchive(entries, data);
    return true;
}

}  // namespace arctool
