// A private X server for the tests that look at what is really drawn on screen, and a
// screenshot of it read back as pixels.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

class Xvfb {
public:
    // The server's core fonts: those the system has installed, or only the server's
    // built-in ones, as on most current desktops (where Xlib's own dialogs cannot draw).
    enum class CoreFonts { Installed, BuiltInOnly };

    // Starts Xvfb on a free display with one screen of the given size (24-bit).
    Xvfb(int width = 1600, int height = 1000, CoreFonts fonts = CoreFonts::Installed);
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

// A window manager (openbox) on an X server, which frames the windows as a desktop does,
// for as long as it lives.
class WindowManager {
public:
    explicit WindowManager(const std::string& display);
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // False when openbox is not installed or did not take the screen.
    bool Running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
};

// Points the program's video at an X server for as long as it lives (DISPLAY, SDL's x11
// driver and its software renderer, so that no GL driver is loaded and left behind),
// then puts the environment back as it was, so that later tests of the same program run
// headless again.
class UseXDisplay {
public:
    explicit UseXDisplay(const std::string& display);
    ~UseXDisplay();
    UseXDisplay(const UseXDisplay&) = delete;
    UseXDisplay& operator=(const UseXDisplay&) = delete;

private:
    void Set(const char* name, const std::string& value);
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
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
