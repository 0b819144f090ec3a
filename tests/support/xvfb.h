// A private X server for the tests that look at what is really drawn on screen, and a
// screenshot of it read back as pixels.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

class Xvfb {
public:
    // Starts Xvfb on a free display with one screen of the given size (24-bit).
    Xvfb(int width = 1600, int height = 1000);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    // False when Xvfb is not installed or did not come up.
    bool Running() const { return pid_ > 0; }
    // ":N", for DISPLAY.
    const std::string& Display() const { return display_; }
    // Ends the server now, as when the session ends under the programs using it.
    void Stop();

private:
    pid_t pid_ = -1;
    std::string display_;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 3 bytes a pixel, top row first
    uint32_t At(int x, int y) const {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
        return (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
    }
};

// Takes a screenshot of the whole screen with ImageMagick's import, keeps it as a PNG at
// `pngPath` (to look at) and reads it back. False when that fails.
bool TakeScreenshot(const std::string& display, const std::string& pngPath, Screenshot* shot);

}  // namespace testing_support
