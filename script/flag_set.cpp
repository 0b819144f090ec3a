/*
 * Turns a set of story variables into flag-file bytes and back. Write and Read take the parts in
 * the same order, and no part carries a tag, so a change to one needs the same change in the
 * other.
 */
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
    // The zero fill supplies terminator and padding: of a 300-byte name 259 bytes are copied and
    // the field's last byte stays 0.
    out.resize(at + kNameField, 0);
    std::memcpy(out.data() + at, scriptName.data(), nameLength);
    AppendValueList(out, systemVariables);
    AppendByteList(out, byteFlags);
    AppendWordList(out, wordFlags);
    AppendValueList(out, valueFlags);
    AppendByteList(out, tempBytes);
}

bool FLAG_SET::Read(CValueReader& reader) {
    char name[kNameField];
    if (!reader.ReadBytes(name, kNameField, "スクリプト名")) return false;
    // The field holds at most 259 bytes and its terminator; a field without one is cut.
    scriptName.assign(name, strnlen(name, kNameField - 1));
    if (!reader.ReadValueList(systemVariables)) return false;
    if (!reader.ReadByteList(byteFlags, "バイトフラグの数")) return false;
    if (!reader.ReadWordList(wordFlags, "ワードフラグの数")) return false;
    if (!reader.ReadValueList(valueFlags)) return false;
    return reader.ReadByteList(tempBytes, "テンポラリフラグの数");
}
