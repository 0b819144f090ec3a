#include "app/archive_file.h"

#include <algorithm>
#include <cerrno>
#include <new>

#include "app/exceptions.h"
#include "app/lzss.h"
#include "app/str_util.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"

namespace {

uint32_t ReadBigEndian(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

// A name byte at position i of L is stored as (name[i] - (L - i)) mod 256.
std::string DescrambleName(const uint8_t* stored, size_t length) {
    std::string name(length, '\0');
    for (size_t i = 0; i < length; ++i) name[i] = static_cast<char>(stored[i] + (length - i));
    // The index keeps the name as the text up to its first 0 byte.
    return std::string(name.c_str());
}

[[noreturn]] void ThrowText(const char* format, const std::string& name) {
    throw CString(FormatString(format, name.c_str()));
}

}  // namespace

CArchiveFile::~CArchiveFile() = default;

int CArchiveFile::OpenArchive(const std::string& name, bool encode, bool throwOnError) {
    CloseArchive();
    if (encode) m_Flags |= FLAG_ENCODE;
    if (throwOnError)
        m_Flags |= FLAG_THROW;
    else
        m_Flags &= ~FLAG_THROW;
    m_ArchiveName = name;

    if (!CFile::OpenRead(name)) {
        if (!throwOnError) return 0;
        // An archive that is there but cannot be opened (no descriptor left, no right
        // to read it) is reported for what it is, not as a missing file.
        const int error = GetLastError();
        if (error != ENOENT && error != ENOTDIR)
            throw CExecException(FormatString("アーカイブを開けません\n%s\n%s", name.c_str(),
                                              plat::Utf8ToSjis(plat::ErrorText(error)).c_str()));
        throw CExecException(FormatString("ファイルが見つかりません\n%s", name.c_str()));
    }
    uint8_t header[4];
    if (ReadAt(header, sizeof header, 0) != static_cast<int64_t>(sizeof header)) {
        CloseHandle(m_Handle);
        if (throwOnError) ThrowText("アーカイブのヘッダー情報が読み込めません\n%s", name);
        return 0;
    }
    uint32_t indexSize = uint32_t{header[0]} | (uint32_t{header[1]} << 8) | (uint32_t{header[2]} << 16) |
                         (uint32_t{header[3]} << 24);
    int64_t fileSize = m_Handle.Size();
    try {
        if (fileSize < 0) ThrowText("ファイル情報の読み込みに失敗しました\n%s", name);
        ReadIndex(indexSize, static_cast<uint64_t>(fileSize));
    } catch (...) {
        CloseHandle(m_Handle);
        throw;
    }
    m_Flags |= FLAG_OPEN;
    return 1;
}

// Reads the index and checks every entry against the file, so that a damaged archive is
// refused here, with its name, rather than failing somewhere in a later read.
void CArchiveFile::ReadIndex(uint32_t indexSize, uint64_t fileSize) {
    const std::string& archive = m_ArchiveName;
    if (uint64_t{indexSize} > fileSize - 4) ThrowText("ファイル情報の読み込みに失敗しました\n%s", archive);
    std::unique_ptr<uint8_t[]> index(new (std::nothrow) uint8_t[indexSize == 0 ? 1 : indexSize]);
    if (!index || ReadAt(index.get(), indexSize, 4) != static_cast<int64_t>(indexSize))
        ThrowText("ファイル情報の読み込みに失敗しました\n%s", archive);

    auto entries = std::make_shared<ArchiveIndex>();
    size_t at = 0;
    // An entry that would run past the index ends it.
    while (at < indexSize) {
        const uint8_t* entry = index.get() + at;
        size_t length = entry[0];
        if (indexSize - at < 13 + length) break;
        ARCHIVE_ENTRY e;
        e.nameLength = static_cast<uint32_t>(length);
        e.name = DescrambleName(entry + 1, length);
        e.storedSize = ReadBigEndian(entry + 1 + length);
        e.unpackedSize = ReadBigEndian(entry + 5 + length);
        e.offset = ReadBigEndian(entry + 9 + length);
        at += 13 + length;

        if (uint64_t{e.offset} + e.storedSize > fileSize)
            throw CString(FormatString("%s のデータがアーカイブの範囲外にあります\n%s", e.name.c_str(), archive.c_str()));
        // An LZSS stream expands at most about eight and a half times; a larger unpacked
        // size is damage, and would have the reader allocate for nothing.
        if (IsEncoded() && e.unpackedSize > LzssMaxOutput(e.storedSize))
            throw CString(FormatString("%s の展開後のサイズが正しくありません\n%s", e.name.c_str(), archive.c_str()));
        std::string key = e.name;
        entries->emplace(std::move(key), std::move(e));
    }
    m_Index = std::move(entries);
}

void CArchiveFile::CloseArchive() {
    CloseHandle(m_Handle);
    m_Index.reset();
    m_Flags &= ~FLAG_OPEN;
}

bool CArchiveFile::ShareArchive(const CArchiveFile& source) {
    CloseArchive();
    if (!source.IsArchiveOpen()) return false;
    plat::File handle = source.m_Handle.Duplicate();
    if (!handle.IsOpen()) {
        m_LastError = source.m_Handle.LastError();
        return false;
    }
    m_Handle = std::move(handle);
    m_Index = source.m_Index;
    m_ArchiveName = source.m_ArchiveName;
    m_Flags = source.m_Flags;
    return true;
}

const ArchiveIndex& CArchiveFile::GetEntries() const {
    static const ArchiveIndex empty;
    return m_Index ? *m_Index : empty;
}

bool CArchiveFile::Exists(const std::string& name) const {
    // Names come from scripts and data: a loose file is looked for only inside the
    // program's folder, and never by pattern.
    if (plat::IsSafeRelativeName(name) && plat::FileExists(plat::NativePath(name))) return true;
    return IsArchiveOpen() && m_Index->count(name) != 0;
}

int CArchiveFile::OpenFile(const std::string& requested) {
    std::string name(requested.c_str());
    if (name.size() >= kMaxNameBuffer) return 0;
    std::string upper = name;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');

    m_LooseFile.Close();
    m_CurrentName = upper;
    if (plat::IsSafeRelativeName(name) && m_LooseFile.OpenRead(name)) return 1;
    return FindCurrent() ? 1 : 0;
}

bool CArchiveFile::CloseFile() { return m_LooseFile.Close(); }

const ARCHIVE_ENTRY* CArchiveFile::FindCurrent() const {
    if (!IsArchiveOpen()) return nullptr;
    auto it = m_Index->find(m_CurrentName);
    return it == m_Index->end() ? nullptr : &it->second;
}

bool CArchiveFile::IsMemberPacked() const {
    if (m_LooseFile.IsOpen() || !IsEncoded()) return false;
    const ARCHIVE_ENTRY* entry = FindCurrent();
    return entry && entry->storedSize != entry->unpackedSize;
}

uint32_t CArchiveFile::GetSize() {
    if (m_LooseFile.IsOpen()) {
        uint32_t size = m_LooseFile.GetSize();
        // Members are addressed with 32 bits; a larger loose file cannot be one.
        if (size == INVALID_FILE_SIZE || m_LooseFile.GetSizeHigh() != 0)
            ThrowText("ファイルサイズの取得に失敗しました\n%s", m_CurrentName);
        return size;
    }
    if (const ARCHIVE_ENTRY* entry = FindCurrent()) return GetMemberSize(*entry);
    ThrowText("ファイルサイズの取得に失敗しました\n%s", m_CurrentName);
}

uint32_t CArchiveFile::Tell() {
    if (m_LooseFile.IsOpen()) return m_LooseFile.Tell();
    // Members are read at absolute offsets, so the archive's own file position means
    // nothing: the member's start is what streaming readers want from here.
    if (const ARCHIVE_ENTRY* entry = FindCurrent()) return entry->offset;
    ThrowText("ファイルポインタの取得に失敗しました\n%s", m_CurrentName);
}

plat::File CArchiveFile::DuplicateHandle() {
    // The streams read the member from where the handle stands, on their own threads:
    // each gets a handle of its own, left at the member's first byte.
    const ARCHIVE_ENTRY* entry = m_LooseFile.IsOpen() ? nullptr : FindCurrent();
    if (!m_LooseFile.IsOpen() && !entry) ThrowText("ファイルハンドルの取得に失敗しました\n%s", m_CurrentName);
    const plat::File& source = m_LooseFile.IsOpen() ? m_LooseFile.Handle() : m_Handle;
    plat::File handle = source.OpenAgain();
    if (handle.IsOpen() && handle.Seek(entry ? entry->offset : 0, 0) < 0) handle.Close();
    return handle;
}

int CArchiveFile::ReadAll(void* buffer, uint32_t size) {
    if (m_LooseFile.IsOpen()) {
        // A loose file is never compressed.
        if (m_LooseFile.ReadAt(buffer, size, 0) < 0) ThrowText("ファイルの読み込みに失敗しました\n%s", m_CurrentName);
        return 1;
    }
    if (!IsArchiveOpen()) return 1;
    const ARCHIVE_ENTRY* entry = FindCurrent();
    if (!entry) ThrowText("ファイルの読み込みに失敗しました\n%s", m_CurrentName);
    ReadMember(*entry, buffer, size);
    return 1;
}

void CArchiveFile::ReadMember(const ARCHIVE_ENTRY& entry, void* buffer, uint32_t size) const {
    const char* failed = "ファイルの読み込みに失敗しました\n%s";
    if (!IsEncoded()) {
        uint32_t count = std::min(size, entry.storedSize);
        if (ReadAt(buffer, count, entry.offset) != static_cast<int64_t>(count)) ThrowText(failed, entry.name);
        return;
    }
    // The packed bytes go to a buffer of this read alone, so that readers on other
    // threads never share one.
    std::unique_ptr<uint8_t[]> packed(new (std::nothrow) uint8_t[entry.storedSize == 0 ? 1 : entry.storedSize]);
    if (!packed || ReadAt(packed.get(), entry.storedSize, entry.offset) != static_cast<int64_t>(entry.storedSize))
        ThrowText(failed, entry.name);
    uint32_t wanted = std::min(size, entry.unpackedSize);
    size_t produced = LzssDecode(packed.get(), entry.storedSize, static_cast<uint8_t*>(buffer), wanted);
    if (produced < wanted) ThrowText("ファイルの展開に失敗しました\n%s", entry.name);
}
