// Screenshots: the logical screen written as a 24-bit bitmap file.
#pragma once

#include <string>

#include "render/layer.h"

// The logical screen that a screenshot holds.
constexpr int kBitmapWidth = 1280;
constexpr int kBitmapHeight = 720;

// Writes the top-left 1280 × 720 pixels of `layer` to `path` (the program's Windows form)
// as a bottom-up 24-bit bitmap file of 2764854 bytes; the alpha is dropped. The file is
// replaced as a whole: a failed write leaves the old one. False without a path or a
// layer, for a layer smaller than 1280 × 720, and when the file cannot be written, which
// is shown in a message box.
bool WriteLayerBitmap(ILayer* layer, const std::string& path);

// Where a screenshot named by a script goes: inside the save folder. Empty when the name
// could reach outside it (absolute, with a drive, "..", wildcards) or is empty.
std::string ScreenshotPath(const std::string& name);
