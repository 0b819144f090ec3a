/*
 * Builds the folder's path, creates it if needed, and returns it only after checking what really
 * stands at that name.
 */
#include "platform/user_temp.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file.h"

namespace plat {

std::string UserTempDirectory(std::string* error) {
    const char* base = std::getenv("TMPDIR");
    std::string dir = base && *base ? base : "/tmp";
    if (dir.back() != '/') dir += '/';
    dir += "vessrane-" + std::to_string(getuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (error) *error = dir + ": " + ErrorText(errno);
        return std::string();
    }
    // Someone else may have made the name first, or put a link there.
    struct stat st {};
    // lstat does not follow links, so a link fails the folder test. 022 covers the group and other
    // write bits: mode 0755 passes, 0775 does not.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() || (st.st_mode & 022) != 0) {
        if (error) *error = dir + ": not a private folder of this user";
        return std::string();
    }
    return dir + "/";
}

}  // namespace plat
