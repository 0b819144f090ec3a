// The glyph renderer that the IME draws its composition with. It is the rendering
// subsystem's CFontDIB, seen here through the few operations the IME needs, so that the
// input code does without the renderer's headers; the renderer defines
// CreateImeRenderer.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CSpriteLayer;

class IImeRenderer {
public:
    virtual ~IImeRenderer() = default;
    // CFontDIB::SetSize.
    virtual void SetSize(int width, int height) = 0;
    // ILayer::SetAlpha on a rectangle of the target sprite layer.
    virtual void SetAlpha(CSpriteLayer* target, int x, int y, int width, int height, int alpha) = 0;
    // ILayer::FillRect of whole pixels.
    virtual void FillRect(CSpriteLayer* target, int x, int y, int width, int height, uint32_t colour) = 0;
    // CFontDIB::DrawChar.
    virtual void DrawChar(const char* character, int x, int y, uint32_t colour, uint32_t edgeColour,
                          CSpriteLayer* target, uint32_t flags) = 0;
};

// A glyph renderer made with CFontDIB::Create on the face; null when it cannot be
// allocated. CFontDIB::Create's own failures are thrown as CExecException.
std::unique_ptr<IImeRenderer> CreateImeRenderer(const std::string& face);
