// The IME's glyph renderer: a CFontDIB drawing into the caller's sprite layer.
#include "render/ime_renderer.h"

#include <new>

#include "render/font_dib.h"
#include "render/sprite_layer.h"

namespace {

// Forwards to m_Font or to the target layer and holds no drawing state itself. A null target makes
// the three drawing calls do nothing.
class CImeFontDIB : public IImeRenderer {
public:
    void SetSize(int width, int height) override { m_Font.SetSize(width, height); }
    void SetAlpha(CSpriteLayer* target, int x, int y, int width, int height, int alpha) override {
        // The qualified name runs ILayer's own version without virtual dispatch, whatever
        // CSpriteLayer declares under that name.
        if (target) target->ILayer::SetAlpha(x, y, width, height, alpha);
    }
    void FillRect(CSpriteLayer* target, int x, int y, int width, int height, uint32_t colour) override {
        // The final 1 writes all 32 bits, so the alpha in colour replaces the target's.
        if (target) target->FillRect(x, y, width, height, colour, 1);
    }
    void DrawChar(const char* character, int x, int y, uint32_t colour, uint32_t edgeColour, CSpriteLayer* target,
                  uint32_t flags) override {
        if (target) m_Font.DrawChar(character, x, y, colour, edgeColour, target, flags);
    }

    CFontDIB m_Font;
};

}  // namespace

std::unique_ptr<IImeRenderer> CreateImeRenderer(const std::string& face) {
    // If Create throws below, the unique_ptr frees the renderer.
    std::unique_ptr<CImeFontDIB> renderer(new (std::nothrow) CImeFontDIB());
    if (!renderer) return nullptr;
    renderer->m_Font.Create(face);
    return renderer;
}
