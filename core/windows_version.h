// The system version that the program's version-dependent choices look at (the
// full-screen methods offered, touch input).
#pragma once

struct WindowsVersion {
    unsigned major;
    unsigned minor;
};

// The platform layer can do both the virtual and the real (exclusive) full screen
// and has touch input, which is what the program offers on Windows 7, so that is
// the version it reports.
WindowsVersion GetWindowsVersion();

// True when the major version is above 6, or 6 with a minor version at least `minor`.
bool IsWindowsVersionAtLeast(unsigned minor);
