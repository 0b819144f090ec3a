// ILayer: a 32-bit picture with alpha, and the raster operations that every picture of
// the game is built with.
//
// A pixel is 0xAARRGGBB (bytes blue, green, red, alpha in memory), not premultiplied.
// Coordinates grow right and down from the top-left pixel. Where row y lies in memory is
// the layer's business: memory layers are bottom-up, texture layers top-down. Code that
// walks pixels starts at GetBits() + GetPixelOffset(x, y) and steps rows by GetPitch().
//
// Source operations are called on the target with (target x, target y, width, height,
// source, source x, source y, own arguments) and combine target pixel (x + i, y + j) with
// source pixel (source x + i, source y + j). Single-layer operations take (x, y, width,
// height, own arguments). Width or height below 1 does nothing and locks nothing. The
// rectangles are clipped to both layers (a shift of one start moves the other with it),
// so a call whose rectangles lie inside the layers acts on exactly those pixels and a
// call reaching outside acts on the part inside. The target is locked before the source
// and unlocked after it; a lock that was taken is undone if anything throws. The same
// layer may be source and target; overlapping rectangles run rows from the top and
// pixels from the left.
//
// Levels, opacities and alpha values are 0..255; colours and keys are 0xAARRGGBB; keys
// compare red, green and blue only. "Alpha kept" below means the target's alpha byte is
// not written.
#pragma once

#include <cstdint>

#include "platform/device_context.h"
#include "platform/win_defs.h"
#include "render/multiply_table.h"

struct LAYER_SIZE {
    int cx = 0;
    int cy = 0;
};

class ILayer {
public:
    ILayer() = default;
    virtual ~ILayer() = default;
    ILayer(const ILayer&) = delete;
    ILayer& operator=(const ILayer&) = delete;

    // Fills the info header for width × height; the layer classes add their pixels.
    virtual void Create(int width, int height);
    virtual void Destroy() = 0;
    // 0 CDIB, 1 CDIBDC, 2 CTextureLayer.
    virtual int GetKind() = 0;
    // Byte offset of pixel (x, y) from GetBits().
    virtual int GetPixelOffset(int x, int y) = 0;
    // Signed byte step from one row to the next one down.
    virtual int GetPitch() = 0;
    virtual uint8_t* GetPixel(int x, int y);
    virtual uint8_t* GetBits() = 0;
    // The drawing state that text drawing selects its font into: CDIBDC's, once it has
    // pixels; null for the other layers.
    virtual plat::DeviceContext* GetDC() { return nullptr; }
    virtual const BITMAPINFOHEADER& GetInfoHeader();
    virtual int GetWidth();
    virtual int GetHeight();
    virtual int GetStride();
    // Pixels of a texture layer are reachable only between Lock and Unlock (the locks
    // nest); memory layers are always reachable and these do nothing.
    virtual int Lock();
    virtual int Unlock();
    // Re-creates the layer at the new size (its pixels are lost) and remembers the size.
    virtual void SetSize(int width, int height);
    // The size last given to SetSize; 0 × 0 until then.
    virtual LAYER_SIZE GetSize();
    virtual const MULTIPLY_TABLE& GetMultiplyTable();

    // Copies. whole = 1: all four bytes; any other value: colour only, alpha kept.
    virtual void Copy(int x, int y, int width, int height, ILayer* source, int sx, int sy, int whole);
    // Weight e = source alpha: D.c := T[e][S.c] + T[255 - e][D.c]; alpha kept.
    virtual void AlphaBlend(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    // All four bytes where the source alpha is not 0.
    virtual void CopyOpaque(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    // Alpha byte only.
    virtual void CopyAlpha(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    // Blend at a fixed level; the alpha byte too when withAlpha is 1. Level 0 (or below)
    // does nothing, 255 (or above) copies whole pixels.
    virtual void CrossFade(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level,
                           int withAlpha);
    // D := T[level][S] + T[255 - level][S2] on all four bytes, where S2 is the second
    // source's pixel at the target's coordinates. Level 0 (or below) does nothing, 255
    // (or above) copies the first source whole.
    virtual void MixTwo(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level,
                        ILayer* second);
    // AlphaBlend with weight T[opacity][source alpha].
    virtual void AlphaBlendOpacity(int x, int y, int width, int height, ILayer* source, int sx, int sy,
                                   int opacity);

    // Blend modes: per pixel e = T[opacity][source alpha]; where e > 0,
    // D.c := T[e][f(S.c, D.c)] + T[255 - e][D.c]; alpha kept. Opacity below 1 does
    // nothing.
    virtual void Multiply(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void Subtract(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void Screen(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void Overlay(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void ColorDodge(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void ColorBurn(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void Darken(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void Lighten(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void SoftLight(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void HardLight(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);
    virtual void Exclusion(int x, int y, int width, int height, ILayer* source, int sx, int sy, int opacity);

    // Alpha-channel operations.
    // Da := Sa × factor (single precision, truncated); factor below 0 does nothing.
    virtual void CopyAlphaScaled(int x, int y, int width, int height, ILayer* source, int sx, int sy,
                                 float factor);
    // Da := T[level][Sa]; level below 0 does nothing.
    virtual void CopyAlphaLevel(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level);
    // Da := min(255, Da + Sa).
    virtual void AddAlpha(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    // Da := T[Da][Sa].
    virtual void MultiplyAlpha(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    // Da := min(255, Da + T[level][Sa]); level below 0 does nothing.
    virtual void AddAlphaLevel(int x, int y, int width, int height, ILayer* source, int sx, int sy, int level);

    // Colour keys.
    // Colour only, alpha kept, where the source's colour is not the key's.
    virtual void ColorKeyCopy(int x, int y, int width, int height, ILayer* source, int sx, int sy, uint32_t key);
    // AlphaBlend where the source's colour is not the key's.
    virtual void ColorKeyBlend(int x, int y, int width, int height, ILayer* source, int sx, int sy, uint32_t key);
    // D := value where the source's colour is the key's, else 0.
    virtual void MaskFromKey(int x, int y, int width, int height, ILayer* source, int sx, int sy, uint32_t key,
                             uint32_t value);

    // Composition of a picture with alpha over another one with alpha.
    virtual void AlphaOver(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    virtual void AlphaOverOpacity(int x, int y, int width, int height, ILayer* source, int sx, int sy,
                                  int opacity);
    // D := opaque grey of the source alpha.
    virtual void AlphaToGrey(int x, int y, int width, int height, ILayer* source, int sx, int sy);

    // Colour filters, alpha kept.
    // D.c := (D.c + colour.c) >> 1; colour 0 is HalveRGB.
    virtual void HalveTowardColor(int x, int y, int width, int height, uint32_t colour);
    virtual void HalveRGB(int x, int y, int width, int height);
    virtual void Invert(int x, int y, int width, int height);
    // D.c := 255 - S.c.
    virtual void CopyInverted(int x, int y, int width, int height, ILayer* source, int sx, int sy);
    // Luminance y = (306 R + 600 G + 117 B) >> 10 into all three channels.
    virtual void Grey(int x, int y, int width, int height);
    // Sepia: B, G, R := T[145][y], T[200][y], T[240][y].
    virtual void ToneMap(int x, int y, int width, int height);

    // Fills.
    // Transparent black.
    virtual void ClearRect(int x, int y, int width, int height);
    virtual void Clear();
    // whole != 0: all 32 bits of colour; whole = 0: its colour only, alpha kept.
    virtual void FillRect(int x, int y, int width, int height, uint32_t colour, int whole);
    // Blends the colour of argb at its alpha A: D.c := T[A][c] + T[255 - A][D.c]; alpha
    // kept.
    virtual void FillARGB(int x, int y, int width, int height, uint32_t argb);
    virtual void SetAlpha(int x, int y, int width, int height, int value);
    virtual void HalveAlpha(int x, int y, int width, int height);

protected:
    LAYER_SIZE m_RequestedSize;
    BITMAPINFOHEADER m_InfoHeader{};
};
