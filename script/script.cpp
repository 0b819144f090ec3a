/*
 * Loads a compiled script, checks it once, and from then on answers reads and jumps from the
 * shared bytes without testing the table entries again. Load fetches a member from the script
 * archive and hands it to LoadBytes, which tests the counts and entries before ComputeLayout fixes
 * where the tables and the code lie. LoadView does neither and points into bytes that another
 * script holds. The archive is one object for the process, opened on first need; the count kept by
 * the constructor and destructor decides when it goes.
 */
#include "script/script.h"

#include <atomic>
#include <new>

#include "core/archive_manager.h"
#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/str_util.h"

namespace {

std::atomic<long> g_LiveScripts{0};
CArchiveManager* g_ScriptArchive = nullptr;

constexpr size_t kHeaderSize = 8;

uint32_t ReadLe32(const std::vector<uint8_t>& bytes, size_t at) {
    // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or
    // more would be shifted into the sign bit. 10 01 00 00 gives 0x110 = 272.
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// Closes the open member whatever way the read ends.
struct MemberCloser {
    CArchiveManager* archive;
    ~MemberCloser() { archive->CloseFile(); }
};

}  // namespace

CArchiveManager* OpenScriptArchive() {
    if (!g_ScriptArchive) {
        bool encode = GetFileInfoInt(config_keys::kScriptArchiveEncode) == 1;
        // A constructor that throws leaves the pointer null, so the next call tries again.
        g_ScriptArchive = new (std::nothrow) CArchiveManager(GetScriptArchiveName(), encode, true);
        if (!g_ScriptArchive) throw CExecException("スクリプトアーカイブクラスの作成に失敗しました");
    }
    return g_ScriptArchive;
}

CArchiveManager* GetScriptArchive() { return g_ScriptArchive; }

CScript::CScript() { ++g_LiveScripts; }

CScript::~CScript() {
    // Archive pointers handed out earlier end with the last script; a later Load opens a new
    // archive.
    if (--g_LiveScripts == 0) {
        delete g_ScriptArchive;
        g_ScriptArchive = nullptr;
    }
}

long CScript::GetLiveCount() { return g_LiveScripts; }

uint8_t CScript::ReadByte(uint32_t advance) {
    // Before a load m_CodeSize is 0, so this test also keeps the null m_Bytes from being used.
    if (m_Pc >= m_CodeSize) return 0;
    uint8_t b = (*m_Bytes)[m_CodeStart + m_Pc];
    m_Pc += advance;
    return b;
}

uint32_t CScript::ReadTableEntry(size_t table, uint32_t i) const { return ReadLe32(*m_Bytes, table + 4 * static_cast<size_t>(i)); }

bool CScript::JumpToSavePoint(uint32_t i) {
    if (i >= m_SavePointCount) return false;
    m_Pc = ReadTableEntry(m_SavePointTable, i);
    return true;
}

bool CScript::JumpToChoicePoint(uint32_t i) {
    if (i >= m_ChoicePointCount) return false;
    m_Pc = ReadTableEntry(m_ChoicePointTable, i);
    return true;
}

const uint8_t* CScript::GetCodePtr() const {
    if (!m_Bytes) return nullptr;
    // SetPc takes any value and an advance may pass the end, so the offset is held to the code
    // size.
    return m_Bytes->data() + m_CodeStart + (m_Pc < m_CodeSize ? m_Pc : m_CodeSize);
}

const uint8_t* CScript::GetCode() const { return m_Bytes ? m_Bytes->data() + m_CodeStart : nullptr; }

const uint8_t* CScript::GetCodeEnd() const { return m_Bytes ? m_Bytes->data() + m_CodeStart + m_CodeSize : nullptr; }

void CScript::Load(const std::string& name) {
    CArchiveManager* archive = OpenScriptArchive();
    std::vector<uint8_t> bytes;
    {
        archive->OpenFile(name);
        // Made after the open, so a failed open closes nothing. The block ends before LoadBytes,
        // so the member is closed before the checks run.
        MemberCloser closer{archive};
        uint32_t size = archive->GetSize();
        try {
            bytes.resize(size);
        } catch (const std::bad_alloc&) {
            throw CString(FormatString("スクリプトを読み込むメモリが足りません\n%s", name.c_str()));
        }
        if (size > 0) archive->ReadAll(bytes.data(), size);
    }
    LoadBytes(name, std::move(bytes));
}

void CScript::LoadBytes(const std::string& name, std::vector<uint8_t> bytes) {
    if (bytes.size() < kHeaderSize)
        throw CString(FormatString("スクリプトのヘッダーが足りません（%zu バイト）\n%s", bytes.size(), name.c_str()));
    if (bytes.size() > UINT32_MAX) throw CString(FormatString("スクリプトが大きすぎます\n%s", name.c_str()));
    uint32_t saves = ReadLe32(bytes, 0);
    uint32_t choices = ReadLe32(bytes, 4);
    // Summed in 64 bits: counts of 0xFFFFFFFF and 1 would wrap to 0 in 32 bits and pass the size
    // test below.
    uint64_t codeStart = kHeaderSize + 4 * (static_cast<uint64_t>(saves) + choices);
    if (codeStart > bytes.size())
        throw CString(FormatString("スクリプトのセーブポイント数 %u と選択肢ポイント数 %u がファイルの大きさ（%zu バイト）に合いません\n%s",
                                   saves, choices, bytes.size(), name.c_str()));
    uint64_t codeSize = bytes.size() - codeStart;
    for (uint32_t i = 0; i < saves; ++i) {
        uint32_t at = ReadLe32(bytes, kHeaderSize + 4 * static_cast<size_t>(i));
        // An entry equal to codeSize is accepted, since a read there answers 0. With 1 save point,
        // 2 choice points and 30 bytes, the code starts at 20 and holds 10: entry 10 passes, 11
        // throws.
        if (at > codeSize)
            throw CString(FormatString("スクリプトのセーブポイント %u の位置 %u がコードの範囲外です\n%s", i, at, name.c_str()));
    }
    for (uint32_t i = 0; i < choices; ++i) {
        uint32_t at = ReadLe32(bytes, kHeaderSize + 4 * (static_cast<size_t>(saves) + i));
        if (at > codeSize)
            throw CString(FormatString("スクリプトの選択肢ポイント %u の位置 %u がコードの範囲外です\n%s", i, at, name.c_str()));
    }
    // No member changes before this line, so a refused file leaves the former code and pc in
    // place.
    m_Bytes = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // Must come before ComputeLayout, which returns at once for a view.
    m_IsView = false;
    m_Name = name;
    ComputeLayout();
    m_Pc = 0;
}

void CScript::LoadView(const std::string& name, const CScript& source, uint32_t pc) {
    m_Bytes = source.m_Bytes;
    m_IsView = true;
    m_Name = name;
    m_SavePointCount = m_ChoicePointCount = 0;
    uint32_t from = pc < source.m_CodeSize ? pc : source.m_CodeSize;
    // Counted from the source's own code start, so a view of a view works too. Start 20, size 10
    // and pc 4 give start 24, size 6; pc 50 gives an empty view.
    m_CodeStart = source.m_CodeStart + from;
    m_CodeSize = source.m_CodeSize - from;
    m_Pc = 0;
}

void CScript::ComputeLayout() {
    // The header in a view's bytes describes the source script; reading it would bring back the
    // tables and move the code start.
    if (m_IsView || !m_Bytes || m_Bytes->size() < kHeaderSize) return;
    m_SavePointCount = ReadLe32(*m_Bytes, 0);
    m_ChoicePointCount = ReadLe32(*m_Bytes, 4);
    m_SavePointTable = kHeaderSize;
    m_ChoicePointTable = kHeaderSize + 4 * static_cast<size_t>(m_SavePointCount);
    m_CodeStart = m_ChoicePointTable + 4 * static_cast<size_t>(m_ChoicePointCount);
    m_CodeSize = static_cast<uint32_t>(m_Bytes->size() - m_CodeStart);
}
