// What the test-data tools' commands do alike: the command word picks what runs, any
// failure is one line "TOOL: what" on standard error with status 1, and what goes to
// standard output is checked to have arrived.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/file.h"

namespace tool_support {

struct Failure {
    std::string text;
};

[[noreturn]] inline void Fail(const std::string& text) { throw Failure{text}; }

inline void WriteStandardOutput(const void* data, size_t size) {
    if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) Fail("standard output: write failed");
}

// The whole file, or a failure naming it.
inline std::vector<uint8_t> ReadInputFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    int error = 0;
    if (!plat::ReadWholeFile(path, bytes, &error)) Fail(path + ": cannot read: " + plat::ErrorText(error));
    return bytes;
}

inline void WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    int error = 0;
    if (!plat::WriteWholeFile(path, bytes.data(), bytes.size(), &error))
        Fail(path + ": cannot write: " + plat::ErrorText(error));
}

// A number that is not negative, as an option's value; anything else fails naming it.
inline double ParseNonNegative(const std::string& text, const std::string& option) {
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || !(v >= 0)) Fail(option + " needs a number that is not negative, not \"" + text + "\"");
    return v;
}

struct Command {
    const char* word;
    int (*run)(int argc, char** argv);
};

// Runs the command that argv[1] names with the whole command line.
inline int RunCommand(const char* tool, const char* usage, int argc, char** argv, std::initializer_list<Command> commands) {
    try {
        std::string word = argc > 1 ? argv[1] : "";
        for (const Command& c : commands)
            if (word == c.word) return c.run(argc, argv);
        Fail((word.empty() ? std::string("no command") : "unknown command " + word) + " (" + usage + ")");
    } catch (const Failure& f) {
        std::fprintf(stderr, "%s: %s\n", tool, f.text.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", tool, e.what());
    }
    return 1;
}

}  // namespace tool_support
