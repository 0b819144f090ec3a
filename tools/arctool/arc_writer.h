// Makes packed archives: the index with scrambled names, and LZSS streams from a greedy
// matcher (or of literals only) for archives that the game opens with Encode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arctool {

enum class Packing {
    Raw,          // member bytes as they are
    Lzss,         // greedy LZSS
    LzssLiteral,  // LZSS made of literals only
};

struct Member {
    std::string name;  // as the index holds it (Shift-JIS, upper case for the game)
    std::vector<uint8_t> data;
};

// One index entry exactly as written, for tests that need archives the packer would
// never make.
struct Entry {
    std::string name;
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
    uint32_t offset = 0;
};

// A name byte at position i of L is stored as (name[i] - (L - i)) mod 256.
std::string ScrambleName(const std::string& name);

std::vector<uint8_t> LzssEncode(const uint8_t* data, size_t size, bool literalOnly = false);

// The index entries back to back (without the leading index size).
std::vector<uint8_t> EncodeIndex(const std::vector<Entry>& entries);

// The index size, the index and `data` after it: entry offsets count from the start of
// the archive, so member data begins at 4 + the index size.
std::vector<uint8_t> AssembleArchive(const std::vector<Entry>& entries, const std::vector<uint8_t>& data);

// Packs members in the order given. False, with what is wrong in *error, when a name is
// longer than 255 bytes or the archive would pass 4 GiB.
bool BuildArchive(const std::vector<Member>& members, Packing packing, std::vector<uint8_t>& archive, std::string* error);

}  // namespace arctool
