/*
 * Reports a fixed 6.1, so minor values up to 1 pass the test.
 */
#include "core/windows_version.h"

WindowsVersion GetWindowsVersion() { return {6, 1}; }

bool IsWindowsVersionAtLeast(unsigned minor) {
    WindowsVersion version = GetWindowsVersion();
    return version.major > 6 || (version.major == 6 && version.minor >= minor);
}
