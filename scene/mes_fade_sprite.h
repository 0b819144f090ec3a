// CMesFadeSprite: full-screen text shown line by line over a darkened screen (sub-command
// 1003 of the game-function family, which hands it the value stack). The system hub
// makes one with itself. The script writes a line into the text layer (system variable
// 53) from x 0 at pen y; ShowLine centres what was written, fades it in through the
// document's fade sprite and keeps it on the sheet, where the earlier lines stay until
// the sheet fades out. The backdrop darkens everything below to half.
//
// Execute pops a sub-code and its arguments:
//   0 CreateLayers   1 FreeLayers   2 Clear
//   3 ShowLine (frames, an unused value, mode)   4 FadeOutSheet (frames)
//   5 ShowBackdrop (frames)   6 HideBackdrop (frames)
// Other sub-codes do nothing. Sub-codes 2-6 do nothing before sub-code 0 has made the
// layers (after popping their arguments).
#pragma once

#include <memory>

#include "platform/window.h"
#include "script/ifunc.h"

class CSpriteLayer;

class CMesFadeSprite final : public IFunc {
public:
    CMesFadeSprite();
    ~CMesFadeSprite();

    void Execute(CScript* script) override;

    // The sheet (priority 4) and the backdrop (priority 3, black at half alpha), hidden.
    void CreateLayers();
    void FreeLayers();
    // The fade sprite and the sheet cleared, the sheet shown, the text layer cleared and
    // the text area made the whole screen.
    void Clear();
    // Mode 1 cross-fades from the sheet to the new line alone; 2 fades the line in over
    // the sheet and keeps it there; 3 wipes it through rule 3 (only while the fade
    // sprite is visible) and keeps it; 4 is 2 with the sheet made opaque. Skip, Ctrl and
    // Shift end the fade. A document code passes on after the fade sprite is cleared.
    void ShowLine(int frames, int mode);
    void FadeOutSheet(int frames);
    void ShowBackdrop(int frames);
    void HideBackdrop(int frames);

    CSpriteLayer* GetSheet() { return m_Sheet.get(); }
    CSpriteLayer* GetBackdrop() { return m_Backdrop.get(); }
    const plat::Rect& GetLineRect() const { return m_Line; }

private:
    // Plays the alpha fade on the sprite and waits; skippable.
    static void Fade(CSpriteLayer* sprite, int frames, int from, int to);
    // Fades a shown sprite out and hides it, also when a document code cuts the fade short.
    static void FadeOutAndHide(CSpriteLayer* sprite, int frames);

    CSpriteLayer* m_FadeSprite = nullptr;
    std::unique_ptr<CSpriteLayer> m_Sheet;
    std::unique_ptr<CSpriteLayer> m_Backdrop;
    plat::Rect m_Line;
    int m_Width = 1280;
    int m_Height = 720;
};
