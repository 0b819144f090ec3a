// CMaskWipe: one strip of the screen revealed through a threshold mask. Each pixel of the
// strip has a mask byte (a rule file "%02u.bin" of the data archive, one byte per pixel,
// rows from the top); as the threshold climbs past a pixel's byte, the pixel appears with
// a soft edge 256 levels wide, up to the alpha it had when the wipe began. A wipe begun
// with n steps is complete after its n-th step.
//
// The opening text wipes its lines in with such strips; the strip is an unlisted memory
// sprite that the wipe's user fills and then blends or copies where the line belongs.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CSpriteLayer;

class CMaskWipe {
public:
    static constexpr int kWidth = 1280;

    CMaskWipe();
    ~CMaskWipe();
    CMaskWipe(const CMaskWipe&) = delete;
    CMaskWipe& operator=(const CMaskWipe&) = delete;

    // The strip (kWidth × height, transparent, unlisted) and rule `rule`'s mask.
    void Create(int height, int rule);
    // Reads "%02u.bin" of rule n through the data archive: the mask holds max(kWidth ×
    // height, the file's size) bytes, the rest 0. A member that cannot be read is shown
    // in the script-error format, and the mask keeps what was read (zeros otherwise).
    void LoadMask(int rule, int height);
    // Starts a wipe of n steps: every pixel's alpha is kept aside and set to 0.
    void Begin(int steps);
    // One step: the pixels whose mask byte lies in the band that the threshold has
    // reached get their alpha; the strip is only rewritten when the band moved.
    void Step();
    // Moves the threshold on by one step (after Step).
    void Advance() { m_Threshold += m_Step; }

    CSpriteLayer* GetStrip() { return m_Strip.get(); }
    std::vector<uint8_t>& GetMask() { return m_Mask; }
    float GetThreshold() const { return m_Threshold; }
    int GetHeight() const { return m_Height; }

private:
    // The strip's alpha bytes, rows from the top.
    void SaveAlpha();

    std::unique_ptr<CSpriteLayer> m_Strip;
    std::vector<uint8_t> m_Mask;
    std::vector<uint8_t> m_SavedAlpha;
    float m_Threshold = 0.0f;
    float m_Step = 0.0f;
    float m_Base = 0.0f;
    uint16_t m_LastLow = 0xFFFF, m_LastHigh = 0xFFFF;
    int m_Height = 0;
};
