// Stretching a picture to another size the way GDI's StretchBlt does in HALFTONE mode
// with SRCCOPY, which the program uses to shrink the screen into save thumbnails.
#pragma once

class ILayer;

// Every target pixel of (x, y, width, height) becomes the average of the source area of
// (sx, sy, sw, sh) that it covers, each source pixel weighted by how much of it lies
// inside (an area average; rounded to nearest). All four bytes are averaged. Both
// rectangles must lie inside their layers and be at least 1 × 1; otherwise nothing is
// drawn and the answer is false.
bool StretchHalftone(ILayer* target, int x, int y, int width, int height, ILayer* source, int sx, int sy, int sw,
                     int sh);
