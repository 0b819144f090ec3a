// The file form of script values, shared by the flag files, the save-data files and the
// choice files, and the reading and writing of those save files as wholes.
//
// A value is i32 type, i32 integer, u32 text length L and L text bytes (no terminator),
// all little-endian; a value list is a u32 count and that many values. Integers of
// strings and texts of integers are written as they are held.
//
// Save files are outside input once written: a reader checks every count and length
// against the bytes left before it sizes anything, and a file that does not fit is
// reported as damaged rather than read past its end. Writers build the whole file in
// memory and write it through the atomic replacement, so a failed or interrupted write
// leaves the old file whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "script/script_value.h"

// Smallest file form of a value: its three 32-bit fields.
constexpr size_t kValueRecordSize = 12;

void AppendU32(std::vector<uint8_t>& out, uint32_t v);
void AppendValue(std::vector<uint8_t>& out, const SCRIPT_VALUE& value);
void AppendValueList(std::vector<uint8_t>& out, const std::vector<SCRIPT_VALUE>& values);
// A u32 count and the elements (words as u16).
void AppendByteList(std::vector<uint8_t>& out, const std::vector<uint8_t>& bytes);
void AppendWordList(std::vector<uint8_t>& out, const std::vector<uint16_t>& words);

// Reads the file forms from bytes at hand. Every read checks what is left; the first
// that does not fit makes the reader fail, and GetError says what did not fit (in the
// system's text encoding, for the player).
class CValueReader {
public:
    CValueReader(const uint8_t* data, size_t size) : m_Data(data), m_Size(size) {}
    explicit CValueReader(const std::vector<uint8_t>& bytes) : CValueReader(bytes.data(), bytes.size()) {}

    bool ReadU32(uint32_t* v, const char* what);
    bool ReadBytes(void* out, size_t n, const char* what);
    bool ReadValue(SCRIPT_VALUE& value);
    // Resizes the list to the file's count and reads each value into place.
    bool ReadValueList(std::vector<SCRIPT_VALUE>& values);
    // A u32 count and the elements; `what` names the count.
    bool ReadByteList(std::vector<uint8_t>& bytes, const char* what);
    bool ReadWordList(std::vector<uint16_t>& words, const char* what);
    // A count of items of at least `itemSize` bytes each must fit in what is left.
    bool CheckCount(uint32_t count, size_t itemSize, const char* what);

    size_t GetRemaining() const { return m_Size - m_Offset; }
    size_t GetOffset() const { return m_Offset; }
    bool Failed() const { return !m_Error.empty(); }
    const std::string& GetError() const { return m_Error; }
    // Makes the reader fail with this description (the first one stays).
    bool Fail(const std::string& error);

private:
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Offset = 0;
    std::string m_Error;
};

enum class SaveFileRead {
    kRead,     // the bytes are in the buffer
    kMissing,  // there is no such file
    kFailed,   // it could not be read, or it is damaged
};

// Reads a whole save file (name in the program's Windows form) and hands its bytes to `parse`, which reads them into an
// object of its own (so that a damaged file replaces nothing). A file that cannot be
// read or that `parse` finds damaged is shown as damaged: kFailed. A caller that mends
// damaged files itself passes `damage`: a file read whole that `parse` refuses is then
// not shown, and *damage says what did not fit (kFailed with *damage empty: it could not
// be read, which has been shown).
SaveFileRead LoadSaveFile(const std::string& name, const std::function<bool(CValueReader&)>& parse,
                          std::string* damage = nullptr);

// Writes a whole save file through the atomic replacement: true once the new file is in
// place. On failure the old file stays, and "%s が作成出来ません。\n%s" (file name, the
// system's reason) is shown in the script-error format; a file that cannot even be
// opened is passed over in silence when `reportFailedOpen` is false.
bool WriteSaveFile(const std::string& name, const std::vector<uint8_t>& bytes, bool reportFailedOpen = true);

// Shows a message in the script-error format when there is a document, else as it is.
void ShowSaveFileMessage(const std::string& message);
// Shows "%s が作成出来ません。\n%s": the file could not be written, and the system's
// reason for the errno value.
void ShowSaveFileWriteError(const std::string& name, int error);
