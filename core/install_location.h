// Helpers of the install-location check (CWinApp::CheckInstallLocation).
#pragma once

#include <string>

// Compares two Windows-form paths without regard to ASCII letter case; the two bytes of
// a Shift-JIS character must match exactly.
bool SamePathIgnoringCase(const std::string& a, const std::string& b);

// The native path of the program to start for an installation in `installPath` (Windows
// form, ending in a backslash): `runExe` (absolute, or relative to the installation)
// only when it names an existing file that lies, links resolved, inside that folder;
// empty otherwise.
std::string ResolveInstalledProgram(const std::string& installPath, const std::string& runExe);
