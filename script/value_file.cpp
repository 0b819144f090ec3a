/*
 * Turns script values and lists into little-endian bytes and back, and moves whole save files
 * between disk and memory. On the way out the append functions grow the caller's vector, which
 * WriteSaveFile then stores in one go. On the way in LoadSaveFile fills a buffer through
 * ReadSaveFile and lets the caller's parse walk it with a CValueReader. The reader's methods share
 * one offset and one error text, and after a failure further reads return false, so calls can be
 * chained with ||.
 */
#include "script/value_file.h"

#include <cerrno>
#include <cstring>
#include <new>

#include "core/file.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"
#include "script/pelmor_doc.h"

// Shifting makes the stored order independent of the machine: 0x01020304 becomes 04 03 02 01.
void AppendU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The field order must match ReadValue. The length counts bytes, so a value with the text "ab"
// takes 12 + 2 = 14 bytes.
void AppendValue(std::vector<uint8_t>& out, const SCRIPT_VALUE& value) {
    AppendU32(out, static_cast<uint32_t>(value.type));
    AppendU32(out, static_cast<uint32_t>(value.value));
    AppendU32(out, static_cast<uint32_t>(value.text.size()));
    out.insert(out.end(), value.text.begin(), value.text.end());
}

void AppendValueList(std::vector<uint8_t>& out, const std::vector<SCRIPT_VALUE>& values) {
    AppendU32(out, static_cast<uint32_t>(values.size()));
    for (const SCRIPT_VALUE& v : values) AppendValue(out, v);
}

void AppendByteList(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes) {
    AppendU32(out, static_cast<uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

void AppendWordList(std::vector<uint8_t>& out, const std::vector<uint16_t>& words) {
    AppendU32(out, static_cast<uint32_t>(words.size()));
    for (uint16_t w : words) {
        out.push_back(static_cast<uint8_t>(w));
        out.push_back(static_cast<uint8_t>(w >> 8));
    }
}

// Returns false so that a check can end with "return Fail(...)". The text must not be empty,
// because Failed() tests only whether there is one.
bool CValueReader::Fail(const std::string& error) {
    if (m_Error.empty()) m_Error = error;
    return false;
}

bool CValueReader::ReadBytes(void* out, size_t n, const char* what) {
    if (Failed()) return false;
    // Comparing with what is left, instead of adding n to the offset, cannot overflow. A refused
    // read consumes nothing.
    if (n > GetRemaining())
        return Fail(FormatString("%zu バイト目の%s（%zu バイト）がファイルの終わりを越えています", m_Offset, what, n));
    // An empty buffer may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (n > 0) std::memcpy(out, m_Data + m_Offset, n);
    m_Offset += n;
    return true;
}

bool CValueReader::ReadU32(uint32_t* v, const char* what) {
    uint8_t b[4];
    if (!ReadBytes(b, 4, what)) return false;
    *v = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 | static_cast<uint32_t>(b[2]) << 16 |
         static_cast<uint32_t>(b[3]) << 24;
    return true;
}

// This checks only the smallest possible size: with 100 bytes left, 8 values of 12 bytes pass and
// 9 fail. Longer texts are caught later, value by value.
bool CValueReader::CheckCount(uint32_t count, size_t itemSize, const char* what) {
    if (Failed()) return false;
    // In 64 bits: a count times a size cannot wrap past the check.
    if (static_cast<uint64_t>(count) * itemSize > GetRemaining())
        return Fail(FormatString("%zu バイト目の%s %u がファイルの残り %zu バイトに収まりません", m_Offset, what, count,
                                 GetRemaining()));
    return true;
}

// The value is assigned only after its three fields and its text have been read, so a failed read
// leaves it as it was, although the offset may have moved.
bool CValueReader::ReadValue(SCRIPT_VALUE& value) {
    uint32_t type = 0, integer = 0, length = 0;
    if (!ReadU32(&type, "値の型") || !ReadU32(&integer, "値の整数") || !ReadU32(&length, "値の文字列の長さ")) return false;
    if (!CheckCount(length, 1, "値の文字列の長さ")) return false;
    // Built from pointer and length, so zero bytes inside the text survive.
    std::string text(reinterpret_cast<const char*>(m_Data + m_Offset), length);
    m_Offset += length;
    value.type = static_cast<int32_t>(type);
    value.value = static_cast<int32_t>(integer);
    value.text = std::move(text);
    return true;
}

bool CValueReader::ReadValueList(std::vector<SCRIPT_VALUE>& values) {
    uint32_t count = 0;
    if (!ReadU32(&count, "値の数") || !CheckCount(count, kValueRecordSize, "値の数")) return false;
    // A failure further on leaves the list at its new size and only partly filled, so callers must
    // not use it after false.
    values.resize(count);
    for (SCRIPT_VALUE& v : values)
        if (!ReadValue(v)) return false;
    return true;
}

bool CValueReader::ReadByteList(std::vector<uint8_t>& bytes, const char* what) {
    uint32_t count = 0;
    if (!ReadU32(&count, what) || !CheckCount(count, 1, what)) return false;
    bytes.resize(count);
    return ReadBytes(bytes.data(), count, what);
}

bool CValueReader::ReadWordList(std::vector<uint16_t>& words, const char* what) {
    uint32_t count = 0;
    if (!ReadU32(&count, what) || !CheckCount(count, 2, what)) return false;
    words.resize(count);
    // CheckCount has already shown that two bytes per word are left, so the loop indexes the data
    // without further checks.
    for (uint16_t& w : words) {
        w = static_cast<uint16_t>(m_Data[m_Offset] | m_Data[m_Offset + 1] << 8);
        m_Offset += 2;
    }
    return true;
}

void ShowSaveFileMessage(const std::string& message) {
    CPelmorDoc* doc = FindDocument();
    App().MessageBox(doc ? doc->FormatError(message) : message, MB_OK);
}

namespace {

// Leaves bytes filled only for kRead; error is set only for kFailed.
SaveFileRead ReadSaveFile(const std::string& name, std::vector<uint8_t>& bytes, std::string* error) {
    bytes.clear();
    CFile file;
    if (!file.OpenRead(name)) {
        if (file.GetLastError() == ENOENT || file.GetLastError() == ENOTDIR) return SaveFileRead::kMissing;
        if (error) *error = plat::Utf8ToSjis(plat::ErrorText(file.GetLastError()));
        return SaveFileRead::kFailed;
    }
    uint32_t size = file.GetSize();
    bool read = false;
    // The size comes in two 32-bit halves. A file of exactly 4 GiB has a low half of 0 and would
    // pass for an empty one without the test of the high half.
    if (size == INVALID_FILE_SIZE || file.GetSizeHigh() != 0) {
        if (error) *error = "ファイルが大きすぎます";
    } else {
        try {
            bytes.resize(size);
            // An empty file counts as read, while fewer bytes than the size promised count as a
            // failure.
            read = size == 0 || (file.Read(bytes.data(), size) && file.GetCount() == size);
            // A short read may leave no error code, and EIO then supplies the reason.
            if (!read && error) *error = plat::Utf8ToSjis(plat::ErrorText(file.GetLastError() ? file.GetLastError() : EIO));
        } catch (const std::bad_alloc&) {
            if (error) *error = "ファイルを読み込むメモリが足りません";
        }
    }
    file.Close();
    if (!read) bytes.clear();
    return read ? SaveFileRead::kRead : SaveFileRead::kFailed;
}

}  // namespace

SaveFileRead LoadSaveFile(const std::string& name, const std::function<bool(CValueReader&)>& parse,
                          std::string* damage) {
    if (damage) damage->clear();
    std::vector<uint8_t> bytes;
    std::string error;
    switch (ReadSaveFile(name, bytes, &error)) {
        case SaveFileRead::kMissing:
            return SaveFileRead::kMissing;
        case SaveFileRead::kFailed:
            ShowSaveFileMessage(FormatString("%s を読み込めません。\n%s", name.c_str(), error.c_str()));
            return SaveFileRead::kFailed;
        case SaveFileRead::kRead:
            break;
    }
    // The reader points into the local buffer, so parse must not keep it, or pointers from it,
    // after returning.
    CValueReader reader(bytes);
    // Only parse's result decides: it has to pass on a failed read as false, because the reader's
    // own error is not looked at after true.
    if (parse(reader)) return SaveFileRead::kRead;
    // A parse that refuses the data without a reader error gives "?", since an empty *damage means
    // that the file could not be read at all.
    if (damage) {
        *damage = reader.GetError().empty() ? "?" : reader.GetError();
        return SaveFileRead::kFailed;
    }
    ShowSaveFileMessage(FormatString("%s は壊れているため読み込めません。\n%s", name.c_str(), reader.GetError().c_str()));
    return SaveFileRead::kFailed;
}

bool WriteSaveFile(const std::string& name, const std::vector<uint8_t>& bytes, bool reportFailedOpen) {
    CFile file;
    // Write takes a 32-bit size, so a larger buffer is refused before the file is opened.
    bool done = bytes.size() <= UINT32_MAX && file.OpenWrite(name, CREATE_ALWAYS);
    if (!done && !reportFailedOpen) return false;
    if (done) {
        // Empty data skips the write but still closes, and Close stands first in its condition so
        // that it runs after a failed write too.
        done = bytes.empty() || file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
        // Closing puts the new file in place; after a failed write it keeps the old one.
        done = file.Close() && done;
    }
    if (!done) ShowSaveFileWriteError(name, file.GetLastError() ? file.GetLastError() : EIO);
    return done;
}

void ShowSaveFileWriteError(const std::string& name, int error) {
    ShowSaveFileMessage(
        FormatString("%s が作成出来ません。\n%s", name.c_str(), plat::Utf8ToSjis(plat::ErrorText(error)).c_str()));
}
