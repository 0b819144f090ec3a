#include "script/save_journal.h"

#include <strings.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "core/save_file_names.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "platform/file.h"
#include "platform/path.h"
#include "platform/sjis.h"
#include "platform/win_defs.h"
#include "script/value_file.h"

namespace {

constexpr char kStagedSuffix[] = ".new";
constexpr char kJournalMagic[] = "VSJ1";
// File numbers have three digits; a journal names at most every file of every number.
constexpr unsigned kMaxFileNumber = 999;
constexpr uint32_t kMaxJournalEntries = 4 * (kMaxFileNumber + 1);
constexpr size_t kMaxJournalSize = 12 + 4 * size_t{kMaxJournalEntries};

enum class Action : uint8_t { kPut, kRemove };

struct JOURNAL_ENTRY {
    Action action;
    SaveFileKind kind;
    uint16_t number;
};

std::atomic<int> g_stopAfterSteps{-1};

// Counts the steps of one commit for the tests that end it part-way: false when the
// test's limit has been reached and the commit must stop where it stands.
class CStepCounter {
public:
    bool Next() {
        const int limit = g_stopAfterSteps.load();
        return limit < 0 || m_Steps++ < limit;
    }

private:
    int m_Steps = 0;
};

std::string Native(SaveFileKind kind, unsigned n) { return plat::NativePath(GetSaveFileName(kind, n)); }
std::string Staged(SaveFileKind kind, unsigned n) { return Native(kind, n) + kStagedSuffix; }
std::string SaveFolder() { return plat::NativePath(App().GetSaveDirectory()); }

uint32_t Fnv1a(const uint8_t* data, size_t n) {
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < n; ++i) hash = (hash ^ data[i]) * 16777619u;
    return hash;
}

std::vector<uint8_t> EncodeJournal(const std::vector<JOURNAL_ENTRY>& entries) {
    std::vector<uint8_t> bytes(kJournalMagic, kJournalMagic + 4);
    AppendU32(bytes, static_cast<uint32_t>(entries.size()));
    for (const JOURNAL_ENTRY& e : entries) {
        bytes.push_back(static_cast<uint8_t>(e.action));
        bytes.push_back(static_cast<uint8_t>(e.kind));
        bytes.push_back(static_cast<uint8_t>(e.number));
        bytes.push_back(static_cast<uint8_t>(e.number >> 8));
    }
    AppendU32(bytes, Fnv1a(bytes.data(), bytes.size()));
    return bytes;
}

// The journal's entries; false with a description of what does not fit.
bool DecodeJournal(const std::vector<uint8_t>& bytes, std::vector<JOURNAL_ENTRY>& entries, std::string& error) {
    CValueReader reader(bytes);
    char magic[4];
    uint32_t count = 0;
    if (!reader.ReadBytes(magic, 4, "見出し") || !reader.ReadU32(&count, "項目の数")) {
        error = reader.GetError();
        return false;
    }
    if (std::string(magic, 4) != kJournalMagic) {
        error = "見出しが違います";
        return false;
    }
    if (count > kMaxJournalEntries || reader.GetRemaining() != 4 * size_t{count} + 4) {
        error = FormatString("項目の数 %u がファイルの大きさと合いません", count);
        return false;
    }
    const size_t body = bytes.size() - 4;
    const uint32_t stored = static_cast<uint32_t>(bytes[body]) | static_cast<uint32_t>(bytes[body + 1]) << 8 |
                            static_cast<uint32_t>(bytes[body + 2]) << 16 | static_cast<uint32_t>(bytes[body + 3]) << 24;
    if (stored != Fnv1a(bytes.data(), body)) {
        error = "検査値が合いません";
        return false;
    }
    entries.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t e[4];
        reader.ReadBytes(e, 4, "項目");
        const unsigned number = e[2] | e[3] << 8;
        if (e[0] > static_cast<uint8_t>(Action::kRemove) || e[1] > static_cast<uint8_t>(SaveFileKind::kChoice) ||
            number > kMaxFileNumber) {
            error = FormatString("%u 番目の項目（%u, %u, %u）が正しくありません", i, e[0], e[1], number);
            return false;
        }
        entries.push_back({static_cast<Action>(e[0]), static_cast<SaveFileKind>(e[1]), static_cast<uint16_t>(number)});
    }
    return true;
}

// Carries out the entries: true when every one is done (done before counts).
bool ApplyJournal(const std::vector<JOURNAL_ENTRY>& entries, CStepCounter& steps) {
    bool done = true;
    for (const JOURNAL_ENTRY& e : entries) {
        if (!steps.Next()) return false;
        const std::string target = Native(e.kind, e.number);
        int error = 0;
        if (e.action == Action::kRemove) {
            if (!plat::RemoveFile(target, &error)) {
                ShowSaveFileMessage(FormatString("%s を削除できません。\n%s", GetSaveFileName(e.kind, e.number).c_str(),
                                                 plat::Utf8ToSjis(plat::ErrorText(error)).c_str()));
                done = false;
            }
            continue;
        }
        const std::string staged = target + kStagedSuffix;
        // A staged file that is gone was put in place by an earlier run of this journal.
        if (!plat::FileExists(staged)) continue;
        if (!plat::RenameFile(staged, target, &error)) {
            const std::string name = GetSaveFileName(e.kind, e.number);
            ShowRenameError(name + kStagedSuffix, name);
            done = false;
        }
    }
    return done;
}

// Makes the renames durable, then removes the journal; false when stopped. Should the
// removal itself not last, the journal is carried out once more, which changes nothing.
bool FinishJournal(const std::string& journal, CStepCounter& steps) {
    int error = 0;
    if (!steps.Next()) return false;
    plat::SyncFolder(SaveFolder(), &error);
    if (!steps.Next()) return false;
    plat::RemoveFile(journal, &error);
    return true;
}

// "NAME.new" where NAME is one of the four save files of some number.
bool IsStagedName(const std::string& name) {
    static const struct {
        const char* prefix;
        const char* suffix;
    } kPatterns[] = {{"FLAG", ""}, {"SaveData", ".dat"}, {"thm", ""}, {"sel", ""}};
    const size_t staged = sizeof kStagedSuffix - 1;
    if (name.size() <= staged || strcasecmp(name.c_str() + name.size() - staged, kStagedSuffix) != 0) return false;
    const std::string stem = name.substr(0, name.size() - staged);
    for (const auto& p : kPatterns) {
        const size_t prefix = std::strlen(p.prefix), suffix = std::strlen(p.suffix);
        if (stem.size() != prefix + 3 + suffix || strncasecmp(stem.c_str(), p.prefix, prefix) != 0 ||
            strcasecmp(stem.c_str() + prefix + 3, p.suffix) != 0)
            continue;
        bool digits = true;
        for (size_t i = prefix; i < prefix + 3; ++i) digits = digits && stem[i] >= '0' && stem[i] <= '9';
        if (digits) return true;
    }
    return false;
}

// Staged files of a save that did not reach its journal, and the temporary files of the
// writes that a kill interrupted.
void RemoveStagedLeftovers() {
    const std::string folder = SaveFolder();
    plat::RemoveStaleTemporaryFiles(folder);
    int error = 0;
    for (const std::string& name : plat::ListFolder(folder))
        if (IsStagedName(name)) plat::RemoveFile(folder + "/" + name, &error);
}

}  // namespace

std::string GetSaveFileName(SaveFileKind kind, unsigned n) {
    switch (kind) {
        case SaveFileKind::kFlag:
            return GetFlagFileName(n);
        case SaveFileKind::kSaveData:
            return GetSaveDataFileName(n);
        case SaveFileKind::kThumbnail:
            return GetThumbnailFileName(n);
        case SaveFileKind::kChoice:
            break;
    }
    return GetChoiceFileName(n);
}

void ShowRenameError(const std::string& oldPath, const std::string& newPath) {
    App().MessageBox(FormatString("%s\nold:%s\nnew:%s", "ファイル名の変更に失敗しました", oldPath.c_str(), newPath.c_str()),
                     MB_OK);
}

void RecoverSaveJournal() {
    const std::string journal = plat::NativePath(GetSaveJournalFileName());
    if (plat::FileExists(journal)) {
        std::vector<uint8_t> bytes;
        std::vector<JOURNAL_ENTRY> entries;
        std::string error;
        int readError = 0;
        if (!plat::ReadWholeFile(journal, bytes, &readError, kMaxJournalSize)) {
            // Left for the next start: it may be readable then.
            ShowSaveFileMessage(FormatString("%s を読み込めません。\n%s", GetSaveJournalFileName().c_str(),
                                             plat::Utf8ToSjis(plat::ErrorText(readError)).c_str()));
            return;
        }
        if (!DecodeJournal(bytes, entries, error)) {
            // It was written whole or not at all, so someone else damaged it: what it
            // would have done is unknown, and the files as they stand are kept.
            ShowSaveFileMessage(FormatString("%s は壊れているため読み込めません。\n%s",
                                             GetSaveJournalFileName().c_str(), error.c_str()));
            int removeError = 0;
            plat::RemoveFile(journal, &removeError);
        } else {
            CStepCounter steps;
            // A rename that fails again keeps the journal for the next try.
            if (!ApplyJournal(entries, steps) || !FinishJournal(journal, steps)) return;
        }
    }
    RemoveStagedLeftovers();
}

CSaveTransaction::CSaveTransaction() { RecoverSaveJournal(); }

CSaveTransaction::~CSaveTransaction() {
    if (!m_Committed) RemoveStaged();
}

CSaveTransaction::PLANNED& CSaveTransaction::Plan(SaveFileKind kind, unsigned n) {
    auto [it, added] = m_Plan.try_emplace({kind, n});
    if (added) {
        it->second.existed = plat::FileExists(Native(kind, n));
        it->second.source = it->second.existed ? static_cast<int>(n) : kNone;
    }
    return it->second;
}

void CSaveTransaction::RenameSaveFiles(unsigned from, unsigned to) {
    if (from > kMaxFileNumber || to > kMaxFileNumber || from == to) return;
    for (SaveFileKind kind : kSaveFileKinds) {
        PLANNED& source = Plan(kind, from);
        if (source.source == kNone || source.source == kStaged) continue;
        Plan(kind, to).source = source.source;
        source.source = kNone;
    }
}

bool CSaveTransaction::Put(SaveFileKind kind, unsigned n, const std::vector<uint8_t>& bytes) {
    if (n > kMaxFileNumber) return false;
    int error = 0;
    // The staged names are made durable together, once, before the journal names them.
    if (!plat::WriteWholeFile(Staged(kind, n), bytes.data(), bytes.size(), &error, plat::AtomicFile::FolderSync::kByCaller)) {
        ShowSaveFileWriteError(GetSaveFileName(kind, n), error ? error : EIO);
        return false;
    }
    m_Staged.push_back({kind, n});
    Plan(kind, n).source = kStaged;
    return true;
}

void CSaveTransaction::RemoveStaged() {
    int error = 0;
    for (const FileKey& key : m_Staged) plat::RemoveFile(Staged(key.first, key.second), &error);
    m_Staged.clear();
}

bool CSaveTransaction::Commit() {
    CStepCounter steps;
    // A test's stop leaves everything as a killed process would.
    auto stopped = [this] {
        m_Committed = true;
        m_Staged.clear();
        return false;
    };
    std::vector<JOURNAL_ENTRY> entries;
    for (const auto& [key, plan] : m_Plan) {
        const auto [kind, n] = key;
        const int unchanged = plan.existed ? static_cast<int>(n) : kNone;
        if (plan.source == unchanged) continue;
        const JOURNAL_ENTRY entry{plan.source == kNone ? Action::kRemove : Action::kPut, kind, static_cast<uint16_t>(n)};
        if (plan.source >= 0) {
            // The old file gets its new name beside the one it keeps until the renames.
            if (!steps.Next()) return stopped();
            const unsigned from = static_cast<unsigned>(plan.source);
            int error = 0;
            if (!plat::LinkOrCopyFile(Native(kind, from), Staged(kind, n), &error)) {
                ShowRenameError(GetSaveFileName(kind, from), GetSaveFileName(kind, n));
                continue;
            }
            m_Staged.push_back(key);
        }
        entries.push_back(entry);
    }
    // The system file with the table lands last, after the files its table names.
    std::stable_partition(entries.begin(), entries.end(), [](const JOURNAL_ENTRY& e) {
        return !(e.kind == SaveFileKind::kFlag && e.number == 0);
    });
    if (entries.empty()) {
        m_Committed = true;
        return true;
    }

    if (!steps.Next()) return stopped();
    const std::string journal = plat::NativePath(GetSaveJournalFileName());
    const std::vector<uint8_t> bytes = EncodeJournal(entries);
    int error = 0;
    // Every staged file and second name must last before the journal that names them
    // may: one sync of the folder for all of them. Should it fail, nothing has changed.
    if (!m_Staged.empty() && !plat::SyncFolder(SaveFolder(), &error)) {
        ShowSaveFileWriteError(GetSaveJournalFileName(), error ? error : EIO);
        return false;
    }
    if (!plat::WriteWholeFile(journal, bytes.data(), bytes.size(), &error)) {
        ShowSaveFileWriteError(GetSaveJournalFileName(), error ? error : EIO);
        return false;
    }
    // From here on the save has happened: the staged files belong to the journal.
    m_Committed = true;
    m_Staged.clear();
    if (ApplyJournal(entries, steps)) FinishJournal(journal, steps);
    return true;
}

void RenameSaveFiles(unsigned from, unsigned to) {
    CSaveTransaction transaction;
    transaction.RenameSaveFiles(from, to);
    transaction.Commit();
}

namespace save_journal_test {
void StopAfterSteps(int steps) { g_stopAfterSteps = steps; }
}  // namespace save_journal_test
