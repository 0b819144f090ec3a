// Renames, links, removals and listings of the files in one folder, and the sync that
// makes them last. See file.h.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "platform/file.h"

namespace plat {
namespace {

bool Fail(int* error, int value) {
    if (error) *error = value;
    return false;
}

}  // namespace

bool RenameFile(const std::string& from, const std::string& to, int* error) {
    folder_change_test::Before(folder_change_test::Change::kRename, to);
    return ::rename(from.c_str(), to.c_str()) == 0 || Fail(error, errno);
}

bool LinkOrCopyFile(const std::string& from, const std::string& to, int* error) {
    folder_change_test::Before(folder_change_test::Change::kLink, to);
    if (::link(from.c_str(), to.c_str()) == 0) return true;
    const int linkError = errno;
    // File systems without hard links (or with a full link count) get a copy instead.
    if (linkError != EPERM && linkError != EMLINK && linkError != ENOTSUP && linkError != ENOSYS &&
        linkError != EXDEV)
        return Fail(error, linkError);
    std::vector<uint8_t> bytes;
    int readError = 0;
    if (!ReadWholeFile(from, bytes, &readError)) return Fail(error, readError);
    return WriteWholeFile(to, bytes.data(), bytes.size(), error);
}

bool RemoveFile(const std::string& path, int* error) {
    folder_change_test::Before(folder_change_test::Change::kRemove, path);
    return ::unlink(path.c_str()) == 0 || errno == ENOENT || Fail(error, errno);
}

bool SyncFolder(const std::string& folder, int* error) {
    folder_change_test::Before(folder_change_test::Change::kSync, folder);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Fail(error, errno);
    int synced = ::fsync(fd);
    int syncError = errno;
    ::close(fd);
    // A file system that cannot sync a folder (EINVAL) has nothing to make durable.
    return synced == 0 || syncError == EINVAL || Fail(error, syncError);
}

std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

namespace folder_change_test {
namespace {
std::atomic<Hook> g_hook{nullptr};
}  // namespace

void SetHook(Hook hook) { g_hook = hook; }

void Before(Change change, const std::string& path) {
    if (Hook hook = g_hook.load()) hook(change, path);
}
}  // namespace folder_change_test

}  // namespace plat
