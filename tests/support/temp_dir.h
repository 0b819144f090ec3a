// A fresh folder for one test, removed with everything in it afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class TempDir {
public:
    TempDir();
    // A folder of the caller's at `path` (made when missing), left as it is afterwards.
    explicit TempDir(const std::string& path);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    // Native path of the folder, without a trailing slash.
    const std::string& Path() const { return path_; }
    // Native path of a file in the folder.
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // The folder in the game's Windows form (Shift-JIS, backslashes, trailing backslash).
    std::string WindowsPath() const;

    void Write(const std::string& name, const std::string& bytes) const;
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;

private:
    std::string path_;
    bool keep_ = false;
};

// Folder of the test's own fixture files (tests/<suite>/data).
std::string TestDataDir();

}  // namespace testing_support
