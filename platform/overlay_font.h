// The font of what the platform draws over the game picture (menu bands, dialogs): the
// Japanese face in an atlas that holds only the characters the overlays have shown so
// far. Nothing of it is made before an overlay first draws; a text whose characters the
// atlas lacks has them rasterised before the frame that shows it is presented, and each
// character is rasterised once for the program's life (the atlas is made again only
// when a new one comes).
#pragma once

#include <string>

struct ImFont;

namespace plat::overlay_font {

// Notes the characters of a UTF-8 text that an overlay is about to draw, and returns it.
const std::string& Use(const std::string& utf8);
// Whether characters were noted that the atlas lacks.
bool Missing();
// Main thread, with the overlay context current and outside its frame: makes the atlas
// (again) when it lacks noted characters or does not exist yet. True when it did; the
// caller then makes the atlas's texture again.
bool Update();
// The atlas's font, or null before the first Update.
ImFont* Font();
// Whether the atlas draws the character with a glyph of its own (not the fallback).
bool HasGlyph(char32_t c);
// How often the atlas was made, and how many characters it holds.
int Builds();
int Characters();
// The overlay context is going away: the next one starts without an atlas (the
// characters noted so far are kept).
void Forget();

}  // namespace plat::overlay_font
