#include "script/flag_set.h"

#include <algorithm>
#include <cstring>

#include "script/value_file.h"

void FLAG_SET::Clear() {
    scriptName.clear();
    byteFlags.clear();
    wordFlags.clear();
    tempBytes.clear();
    systemVariables.clear();
    valueFlags.clear();
}

void FLAG_SET::Write(std::vector<uint8_t>& out) const {
    size_t nameLength = std::min(scriptName.size(), kNameField - 1);
    size_t at = out.size();
    out.resize(at + kNameField, 0);
    std::memcpy(out.data() + at, scriptName.data(), nameLength);
    AppendValueList(out, systemVariables);
    AppendU32(out, static_cast<uint32_t>(byteFlags.size()));
    out.insert(out.end(), byteFlags.begin(), byteFlags.end());
    AppendU32(out, static_cast<uint32_t>(wordFlags.size()));
    for (uint16_t w : wordFlags) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
    AppendValueList(out, valueFlags);
    AppendU32(out, static_cast<uint32_t>(tempBytes.size()));
    out.insert(out.end(), tempBytes.begin(), tempBytes.end());
}

namespace {

bool ReadByteVector(CValueReader& reader, std::vector<uint8_t>& bytes, const char* what) {
    uint32_t count = 0;
    if (!reader.ReadU32(&count, what) || !reader.CheckCount(count, 1, what)) return false;
    bytes.resize(count);
    return reader.ReadBytes(bytes.data(), count, what);
}

}  // namespace

bool FLAG_SET::Read(CValueReader& reader) {
    char name[kNameField];
    if (!reader.ReadBytes(name, kNameField, "スクリプト名")) return false;
    // The field holds at most 259 bytes and its terminator; a field without one is cut.
    scriptName.assign(name, strnlen(name, kNameField - 1));
    if (!reader.ReadValueList(systemVariables)) return false;
    if (!ReadByteVector(reader, byteFlags, "バイトフラグの数")) return false;
    uint32_t words = 0;
    if (!reader.ReadU32(&words, "ワードフラグの数") || !reader.CheckCount(words, 2, "ワードフラグの数")) return false;
    std::vector<uint8_t> wordBytes(static_cast<size_t>(words) * 2);
    if (!reader.ReadBytes(wordBytes.data(), wordBytes.size(), "ワードフラグ")) return false;
    wordFlags.resize(words);
    for (size_t i = 0; i < words; ++i)
        wordFlags[i] = static_cast<uint16_t>(wordBytes[2 * i] | wordBytes[2 * i + 1] << 8);
    if (!reader.ReadValueList(valueFlags)) return false;
    return ReadByteVector(reader, tempBytes, "テンポラリフラグの数");
}
