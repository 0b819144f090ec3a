// POSIX files for the game's file objects: plain reads and writes, positioned reads
// that several threads may share, and writes that replace a file atomically.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// An open file descriptor (close-on-exec). Paths are native.
class File {
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    File(File&& other) noexcept;
    File& operator=(File&& other) noexcept;

    bool OpenRead(const std::string& nativePath);
    // Opens for writing; `create` makes the file when missing, `truncate` empties it.
    bool OpenWrite(const std::string& nativePath, bool create, bool truncate, bool mustNotExist = false);
    bool Close();
    // Takes ownership of an open descriptor.
    void Adopt(int fd);
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }

    // Reads up to n bytes at the file position; answers the count, or -1 on error.
    int64_t Read(void* buffer, size_t n);
    // Reads up to n bytes at an absolute offset without moving the file position.
    // Safe to call from several threads on the same file.
    int64_t ReadAt(void* buffer, size_t n, uint64_t offset) const;
    int64_t Write(const void* buffer, size_t n);
    // whence: 0 from the start, 1 from the current position, 2 from the end. -1 on error.
    int64_t Seek(int64_t distance, int whence);
    int64_t Size() const;
    int64_t Tell() const;
    // The file's last-write time in seconds since 1970 (UTC), -1 on error.
    int64_t ModifiedTime() const;
    // A new descriptor for the same open file (it shares the position).
    File Duplicate() const;
    // A new descriptor of its own on the same file, for reading, with its own position
    // (at the start), so that a reader on another thread moves nobody else's position.
    File OpenAgain() const;
    bool Sync();

    // errno of the last failed call.
    int LastError() const { return lastError_; }

private:
    int fd_ = -1;
    mutable int lastError_ = 0;
};

// Collects a new file's contents in a temporary file beside the target; Commit syncs it
// and renames it over the target, so readers see the old file or the whole new one.
// Destroying it without Commit removes the temporary file and leaves the old file whole.
//
// The new file keeps the old one's permissions (a new file gets those the umask leaves).
// A target that is a symbolic link is written through it: the temporary file goes
// beside the file the link names, which is replaced, and the link stays. Temporary
// files are named "TARGET.tmpXXXXXX" and locked while in use; one that no writer holds
// (its writer was killed) is removed when its folder is next written.
class AtomicFile {
public:
    AtomicFile() = default;
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool Open(const std::string& nativeTarget);
    bool Write(const void* data, size_t n);
    // Who makes the rename last. A caller that writes several files into one folder
    // before a step that must find them all (a journal) syncs the folder once itself.
    enum class FolderSync { kNow, kByCaller };
    // False when any step fails: the sync or close of the new file (the old file then
    // stays), the rename, or the sync of the folder that makes the rename last (the new
    // file is then in place, but may not survive a crash).
    bool Commit(FolderSync folderSync = FolderSync::kNow);
    void Abort();
    bool IsOpen() const { return file_.IsOpen(); }
    int LastError() const { return lastError_; }
    // The temporary file itself, for callers that seek, size or read back what they wrote.
    File& Handle() { return file_; }
    // The file that Commit replaces: the target with its links followed.
    const std::string& Target() const { return target_; }

private:
    File file_;
    std::string target_;
    std::string temp_;
    int lastError_ = 0;
};

// What tests may do to the commits of atomic writes: make a step fail, and count the
// syncs that commits make.
namespace atomic_file_test {
enum class Step { kFileSync, kFileClose, kFolderSync };
// The next commit that reaches `step` fails there with `error` (an errno value).
void FailNext(Step step, int error);
// Syncs made by commits so far, of the new files and of their folders.
int FileSyncs();
int FolderSyncs();
// Forgets armed failures and sets the counts to 0.
void Reset();
}  // namespace atomic_file_test

// Reads a whole file; false (with errno in *error when given) when it cannot be read.
// A file larger than `maxSize` bytes is not read at all (EFBIG).
bool ReadWholeFile(const std::string& nativePath, std::vector<uint8_t>& out, int* error = nullptr,
                   uint64_t maxSize = UINT64_MAX);
// Writes a whole file atomically; false (with errno in *error when given) on failure.
// With kByCaller the new name is not yet durable: the caller syncs the folder.
bool WriteWholeFile(const std::string& nativePath, const void* data, size_t n, int* error = nullptr,
                    AtomicFile::FolderSync folderSync = AtomicFile::FolderSync::kNow);

// The system's text for an errno value.
std::string ErrorText(int error);

bool FileExists(const std::string& nativePath);
bool DirectoryExists(const std::string& nativePath);
bool MakeDirectory(const std::string& nativePath);

// Operations on the names of files in one folder, for changes that span several files
// and must land together (the save journal). Each answers false with errno in *error.
// Renames over an existing file in one step.
bool RenameFile(const std::string& from, const std::string& to, int* error);
// A second name for the file's contents: a hard link where the file system has them,
// else a whole copy written atomically. The contents are never changed in place later
// (every write replaces the file), so sharing them is safe. `to` must not exist.
bool LinkOrCopyFile(const std::string& from, const std::string& to, int* error);
// A file that is not there counts as removed.
bool RemoveFile(const std::string& path, int* error);
// Makes the folder's entries (new names, renames, removals) durable.
bool SyncFolder(const std::string& folder, int* error);
// The names in the folder, "." and ".." left out; empty when it cannot be read.
std::vector<std::string> ListFolder(const std::string& folder);
// Removes the temporary files of atomic writes in the folder that no writer holds (their
// writer was killed); every atomic write in a folder does so too.
void RemoveStaleTemporaryFiles(const std::string& folder);

// For the tests that end a process part-way through a change that spans files, or that
// check the order of its steps: a hook called just before each change of a folder's
// names made here (an atomic commit's rename, RenameFile, LinkOrCopyFile, RemoveFile),
// with the name changed (the target of a rename or a second name), and before each
// sync of a folder (an atomic commit's, SyncFolder), with the folder. Null (the
// default) for none.
namespace folder_change_test {
enum class Change {
    kWrite,   // an atomic write's new file takes the name
    kRename,  // RenameFile
    kLink,    // LinkOrCopyFile
    kRemove,  // RemoveFile
    kSync,    // a folder's entries are made durable
};
using Hook = void (*)(Change change, const std::string& path);
void SetHook(Hook hook);
// Calls the hook, when one is set.
void Before(Change change, const std::string& path);
}  // namespace folder_change_test

}  // namespace plat
