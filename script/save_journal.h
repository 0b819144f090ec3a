// Changes to the save folder that must land together. A save touches several files: the
// rotation moves the files of up to ten numbers along, the slot gets four new files and
// the system file (flag file 0) a new slot table. One atomic write per file would leave
// a mix of old and new after a crash, so the changes go through a journal:
//
// 1. every new file is written whole beside its target as "NAME.new", and every file the
//    rotation moves gets a second name "NAME.new" at its destination (a hard link, or a
//    copy where links are not had);
// 2. the journal "save.jnl" lists what to do with each target: put NAME.new in its place,
//    or remove it; it is written atomically, and from that moment the save has happened;
// 3. the renames and removals are carried out, the folder is synced, the journal removed.
//
// Every step of 3 can be done again without harm (a NAME.new that is gone was put in
// place already), so a journal left behind by a crash or a failed rename is carried out
// again at the next start, before anything reads the save folder. A crash before the
// journal exists leaves only NAME.new files, which are removed: the old files stand.
//
// Journal file, little-endian: "VSJ1", u32 count, count × {u8 action (0 put, 1 remove),
// u8 file kind, u16 file number}, u32 FNV-1a checksum of everything before it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The four files of a save number, in the order a rename moves them.
enum class SaveFileKind : uint8_t { kFlag, kSaveData, kThumbnail, kChoice };
constexpr SaveFileKind kSaveFileKinds[] = {SaveFileKind::kFlag, SaveFileKind::kSaveData, SaveFileKind::kThumbnail,
                                           SaveFileKind::kChoice};

// The file's name in the program's Windows form.
std::string GetSaveFileName(SaveFileKind kind, unsigned n);

class CSaveTransaction {
public:
    // Carries out a journal left behind first, so that this one starts from whole files.
    CSaveTransaction();
    // A transaction that was not committed removes the files it staged.
    ~CSaveTransaction();
    CSaveTransaction(const CSaveTransaction&) = delete;
    CSaveTransaction& operator=(const CSaveTransaction&) = delete;

    // Plans moving the four files of number `from` to number `to`, as if it were done
    // after the moves planned before: a file of `from` that does not exist (by then)
    // leaves the file of `to` as it is.
    void RenameSaveFiles(unsigned from, unsigned to);
    // Writes the new contents of a file beside it. False, after showing "%s が作成出来ません"
    // with the file's name, when they cannot be written; nothing is changed then. A file
    // that is put is not moved by a later RenameSaveFiles.
    bool Put(SaveFileKind kind, unsigned n, const std::vector<uint8_t>& bytes);
    // Lands every planned change. False, after showing why, when the journal cannot be
    // written: nothing has changed then. True once it is written: the changes are made
    // now, and what a failed rename holds back is made at the next start.
    bool Commit();

private:
    using FileKey = std::pair<SaveFileKind, unsigned>;
    // Where a file's contents come from once the transaction lands.
    enum : int { kNone = -1, kStaged = -2 };
    struct PLANNED {
        bool existed = false;  // the file was there when first planned
        int source = kNone;    // kNone, kStaged, or the number whose old file it gets
    };
    PLANNED& Plan(SaveFileKind kind, unsigned n);
    void RemoveStaged();

    std::map<FileKey, PLANNED> m_Plan;
    std::vector<FileKey> m_Staged;
    bool m_Committed = false;
};

// Carries out a journal that a save left behind and removes staged files that no
// journal names. A damaged journal is shown and removed (the old files then stand).
// The document's start-up calls it before anything reads the save folder.
void RecoverSaveJournal();

// Moves the four files of number `from` to number `to` through a journal of its own.
void RenameSaveFiles(unsigned from, unsigned to);

// Shows "ファイル名の変更に失敗しました" with the old and the new path.
void ShowRenameError(const std::string& oldPath, const std::string& newPath);

// What tests may do to a commit: end it after a number of its steps (each link or copy,
// the journal, each rename or removal, each folder sync, the journal's removal count as
// one) as if the process had been killed there. -1 (the default) lets commits finish.
namespace save_journal_test {
void StopAfterSteps(int steps);
}  // namespace save_journal_test
