/*
 * Makes a folder, writes and reads whole files in it byte for byte, and removes it when the object
 * ends unless the caller supplied it.
 */
#include "tests/support/temp_dir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/path.h"

namespace testing_support {

TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vess-test-XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    // mkdtemp replaces the X's in place, so it needs a writable, zero-terminated buffer.
    name.push_back('\0');
    if (!mkdtemp(name.data())) throw std::runtime_error("cannot make a temporary folder");
    path_ = name.data();
}

TempDir::TempDir(const std::string& path) : path_(path), keep_(true) { std::filesystem::create_directories(path); }

TempDir::~TempDir() {
    if (keep_) return;
    // With an error code remove_all reports a failure without throwing, which a destructor must
    // not do.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string TempDir::WindowsPath() const { return plat::WindowsPath(path_ + "/"); }

void TempDir::Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::path p = File(name);
    // A name may hold subfolders: "running/savedata/keep" gets both folders made first.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempDir::Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    Write(name, std::string(bytes.begin(), bytes.end()));
}

std::string TempDir::Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, so use Exists to tell it from an
    // empty file.
    std::ifstream in(File(name), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool TempDir::Exists(const std::string& name) const { return std::filesystem::exists(File(name)); }

std::string TestDataDir() {
    const char* dir = std::getenv("VESS_TEST_DATA");
    return dir ? dir : "data";
}

}  // namespace testing_support
