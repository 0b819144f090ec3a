// Where the gallery and its viewer find their pictures on the parts sheet "CGmode_p.akb"
// and where they draw them. A control's state row r (0 normal, 1 hovered, 2 pressed,
// 3 disabled) lies r times its height below its first row.
#pragma once

#include "render/layer.h"

namespace cg_sheet {

struct Piece {
    int x, y, width, height;
};

constexpr Piece kFrameSeen{474, 104, 234, 134};
constexpr Piece kFrameLocked{474, 506, 234, 134};
constexpr Piece kCursorHovered{474, 238, 234, 134};
constexpr Piece kCursorPressed{474, 372, 234, 134};
constexpr Piece kSlash{754, 77, 28, 27};
constexpr Piece kGalleryPrevious{1108, 104, 80, 56};
constexpr Piece kGalleryNext{1188, 104, 80, 56};
constexpr Piece kBack{1268, 104, 48, 48};
constexpr Piece kSceneTab{158, 0, 158, 129};
constexpr Piece kMusicTab{316, 0, 158, 129};
constexpr Piece kOwnTab{0, 258, 158, 129};
constexpr Piece kGalleryBand{0, 855, 1280, 65};
constexpr Piece kViewerBand{0, 661, 1280, 65};
constexpr Piece kPageIndicator{1433, 320, 32, 38};
constexpr Piece kViewerPrevious{1316, 104, 55, 58};
constexpr Piece kViewerNext{1370, 104, 55, 58};

inline Piece LargeDigit(int d) { return {474 + 28 * d, 77, 28, 27}; }
inline Piece SmallDigit(int d) { return {782 + 23 * d, 77, 23, 23}; }
// Page button b in state row r; the page shown has a picture of its own.
inline Piece PageButton(int b, int row, bool shown) {
    const int y = shown ? (b / 5) * 168 + 188 : (b / 5) * 168 + 104 + 42 * row;
    return {(b % 5) * 80 + 708, y, 80, 42};
}
inline Piece Row(Piece piece, int row) { return {piece.x, piece.y + piece.height * row, piece.width, piece.height}; }

// The sprites the gallery and the viewer show are texture sprites: the sprite manager
// draws memory sprites into the frame before every texture, so they would lie under the
// story's screen layer.
constexpr int kOnScreenKind = 2;

// Cells and thumbnails.
constexpr int kCellWidth = 234, kCellHeight = 134;
constexpr int kThumbWidth = 228, kThumbHeight = 128, kThumbInset = 3;
// Thumbnail i of a sheet, four to a row.
inline Piece Thumbnail(int i) { return {kThumbWidth * (i % 4), kThumbHeight * (i / 4), kThumbWidth, kThumbHeight}; }

// The ways a piece goes onto its target.
inline void Copy(ILayer* target, int x, int y, ILayer* sheet, Piece p) {
    if (target && sheet) target->Copy(x, y, p.width, p.height, sheet, p.x, p.y, 1);
}
inline void Over(ILayer* target, int x, int y, ILayer* sheet, Piece p) {
    if (target && sheet) target->AlphaOver(x, y, p.width, p.height, sheet, p.x, p.y);
}
inline void Blend(ILayer* target, int x, int y, ILayer* sheet, Piece p) {
    if (target && sheet) target->AlphaBlend(x, y, p.width, p.height, sheet, p.x, p.y);
}

}  // namespace cg_sheet
