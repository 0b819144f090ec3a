/*
 * Translates file names between the game's Windows form and Linux paths, and checks names for
 * staying inside a folder. NativePath decodes the name, tries it as written and scans directories
 * only when that misses. WindowsPath turns separators after encoding, so like IsSafeRelativeName
 * it walks Shift-JIS bytes and must step over double-byte characters. The functions share no
 * state, and IsSafeRelativeName judges the text alone without touching the disk.
 */
#include "platform/path.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <vector>

#include "platform/sjis.h"

namespace plat {
namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& p) {
    struct stat st {};
    return lstat(p.c_str(), &st) == 0;
}

// Looks for an entry of `dir` whose name equals `name` without regard to ASCII case.
bool FindCaseless(const std::string& dir, const std::string& name, std::string* found) {
    DIR* d = opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return false;
    bool ok = false;
    while (dirent* e = readdir(d)) {
        // When several entries differ only in case, the first one readdir returns wins.
        if (strcasecmp(e->d_name, name.c_str()) == 0) {
            *found = e->d_name;
            ok = true;
            break;
        }
    }
    closedir(d);
    return ok;
}

}  // namespace

std::string NativePath(const std::string& windowsPath) {
    std::string p = windowsPath;
    // A drive prefix means nothing on Linux.
    if (p.size() >= 2 && p[1] == ':' && ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'))) p.erase(0, 2);
    std::string utf8 = SjisToUtf8(p);
    for (char& c : utf8)
        if (c == '\\') c = '/';
    // The usual case ends here, without any directory scan.
    if (utf8.empty() || Exists(utf8)) return utf8;

    // Resolve component by component, ignoring case where the exact name is missing.
    bool absolute = utf8[0] == '/';
    std::vector<std::string> parts;
    size_t start = 0;
    // The comparison includes the end so that a trailing slash yields a last empty part: "a/b/"
    // splits into "a", "b" and "", which the loop below turns back into the separator.
    while (start <= utf8.size()) {
        size_t slash = utf8.find('/', start);
        if (slash == std::string::npos) slash = utf8.size();
        parts.push_back(utf8.substr(start, slash - start));
        start = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    // Once a component matches nothing there is no directory left to search, so the rest is
    // appended as written. This lets a path to a file not yet created keep its resolved folders.
    bool resolving = true;
    for (size_t i = 0; i < parts.size(); ++i) {
        const std::string& part = parts[i];
        if (part.empty()) {
            // Keep a trailing separator; drop doubled ones.
            if (i + 1 == parts.size() && !result.empty() && result.back() != '/') result += '/';
            continue;
        }
        std::string candidate = result.empty() || result.back() == '/' ? result + part : result + "/" + part;
        // An exact name is preferred over one in another case. With data/bgm.ogg on disk,
        // "DATA/Bgm.ogg" first finds "data" in the current directory, then "bgm.ogg" inside
        // "data".
        if (resolving && !Exists(candidate) && part != "." && part != "..") {
            std::string found;
            std::string dir = result.empty() ? "." : result;
            if (FindCaseless(dir, part, &found)) {
                candidate = result.empty() || result.back() == '/' ? result + found : result + "/" + found;
            } else {
                resolving = false;
            }
        }
        result = candidate;
    }
    return result;
}

std::string WindowsPath(const std::string& nativePath, bool* ok) {
    std::string sjis = Utf8ToSjis(nativePath, ok);
    // Every byte is a separator candidate only outside double-byte characters.
    for (size_t i = 0; i < sjis.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        if (IsSjisLeadByte(c)) {
            ++i;
            continue;
        }
        if (c == '/') sjis[i] = '\\';
    }
    return sjis;
}

std::string ProgramFile() {
    std::vector<char> buffer(4096);
    ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return "";
    // readlink writes no terminator, so the returned length sets the end of the string.
    return std::string(buffer.data(), static_cast<size_t>(n));
}

bool IsSafeRelativeName(const std::string& name) {
    if (name.empty()) return false;
    if (name[0] == '\\' || name[0] == '/') return false;
    if (name.size() >= 2 && name[1] == ':') return false;
    size_t i = 0;
    size_t componentStart = 0;
    // Takes the index just past the component. In "a\..\b" the component starts at 2 and ends at
    // 4, so it is refused; "..." has length 3 and passes.
    auto componentIsDotDot = [&](size_t end) { return end - componentStart == 2 && name[componentStart] == '.' && name[componentStart + 1] == '.'; };
    while (i < name.size()) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // The second byte may be 0x5C, which would otherwise be read as a backslash and split the
        // name in the wrong place.
        if (IsSjisLeadByte(c)) {
            i += 2;
            continue;
        }
        if (c == '*' || c == '?' || c == ':' || c < 0x20) return false;
        if (c == '\\' || c == '/') {
            if (componentIsDotDot(i)) return false;
            componentStart = i + 1;
        }
        ++i;
    }
    // The last component has no separator after it to trigger the check in the loop, so a name
    // like "a\.." is caught here.
    return !componentIsDotDot(name.size());
}

}  // namespace plat
