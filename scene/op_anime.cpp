/*
 * Reveals text one line per period, from a source sprite layer into a target layer, with
 * threshold-mask wipes. Start turns the speed into a reveal length and a period, finds the layers
 * and cuts the first strip; it sets the source and target last, so after a failed first Start,
 * Update draws nothing. Update splits its step into a period number, which picks the line, and a
 * remainder, which tells how far the wipe is. End draws the finished picture however far the wipes
 * got, then frees the strips, so another Update needs a new Start.
 */
#include "scene/op_anime.h"

#include "render/document_sprites.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"

namespace {

constexpr int W = CMaskWipe::kWidth;
constexpr int H = 720;
constexpr int kLinePitch = 60;

// A wipe of `rows` rows through rule `rule`, holding the source's rows from `top`.
std::unique_ptr<CMaskWipe> LineStrip(int rows, int rule, ILayer* source, int top) {
    auto strip = std::make_unique<CMaskWipe>();
    strip->Create(rows, rule);
    // The strip's row 0 holds the source's row `top`, so whoever draws the strip must supply that
    // y again.
    strip->GetStrip()->Copy(0, 0, W, rows, source, 0, top, 1);
    return strip;
}

}  // namespace

COPAnime::COPAnime(int mode) : m_Mode(mode), m_Speed(GetDisplayEffectSpeed()) {}

COPAnime::~COPAnime() = default;

void COPAnime::Release() {
    // Only the wipes are freed; the layers are bare pointers to document sprites and stay alive.
    m_Line.reset();
    m_SecondLine.reset();
    m_Full.reset();
}

void COPAnime::Start() {
    // The speed was read on the main thread; 0 stands also for the skip-ignoring state
    // and for settings outside 0-2.
    switch (m_Speed) {
        case 1: m_Reveal = 64, m_Period = 84; break;
        case 2: m_Reveal = 1, m_Period = 1; break;
        default: m_Reveal = 128, m_Period = 168; break;
    }
    CSpriteLayer* source = nullptr;
    CSpriteLayer* target = nullptr;
    switch (m_Mode) {
        case 0:
            source = FindDocumentSpriteLayer(2);
            target = FindDocumentSpriteLayer(0);
            if (!source || !target) return;
            m_Line = LineStrip(40, 300, source, 132);
            m_Line->Begin(m_Reveal);
            break;
        case 1: {
            source = FindDocumentSpriteLayer(5);
            target = FindDocumentSpriteLayer(0);
            CSpriteLayer* work = FindDocumentSpriteLayer(7);
            CSpriteLayer* background = FindDocumentSpriteLayer(2);
            // Layers 3 and 6 are only tested here; UpdateBackgrounds looks them up again at each
            // step.
            if (!source || !target || !work || !background || !FindDocumentSpriteLayer(3) ||
                !FindDocumentSpriteLayer(6))
                return;
            m_Work = work;
            m_Work->Copy(0, 0, W, H, background, 0, 0, 1);
            m_LastMix = -1;
            m_Full = std::make_unique<CMaskWipe>();
            m_Full->Create(H, 8);
            CSpriteLayer* strip = m_Full->GetStrip();
            strip->ILayer::SetAlpha(0, 0, strip->GetWidth(), strip->GetHeight(), 255);
            // The full-screen wipe spans eight periods, 8 * 168 = 1344 steps at the default speed,
            // while each text line has its own short reveal.
            m_Full->Begin(8 * m_Period);
            m_SecondLine = LineStrip(40, 300, source, 100);
            m_SecondLine->Begin(m_Reveal);
            break;
        }
        case 2:
        case 3: {
            source = FindDocumentSpriteLayer(2);
            target = FindDocumentSpriteLayer(6);
            if (!source || !target) return;
            // The pixels start transparent while the sprite as a whole is opaque, so only rows
            // written later can show.
            target->ILayer::SetAlpha(0, 0, target->GetWidth(), target->GetHeight(), 0);
            target->CSprite::SetAlpha(255);
            target->SetVisible(1);
            // The strip's height must match `rows` in UpdateLines, which refills this same strip
            // for each line.
            m_Line = m_Mode == 2 ? LineStrip(40, 300, source, 100) : LineStrip(48, 301, source, 156);
            m_Line->Begin(m_Reveal);
            break;
        }
        default: return;
    }
    m_Source = source;
    m_Target = target;
}

void COPAnime::Update(int i, int) {
    if (!m_Target || m_Period < 1) return;
    if (m_Mode == 1)
        UpdateBackgrounds(i);
    else
        UpdateLines(i);
}

void COPAnime::UpdateLines(int i) {
    // At the default speed step 400 gives k = 2 and r = 64: the third line, 64 steps into its
    // reveal.
    const int k = i / m_Period, r = i % m_Period;
    const int rows = m_Mode == 3 ? 48 : 40;
    int y = 0;
    if (m_Mode == 0)
        y = k < 4 ? 132 + kLinePitch * k : 420;
    else
        y = (m_Mode == 2 ? 100 : 156) + kLinePitch * k;
    const bool over = m_Mode == 0;  // blended over black, else copied
    // One strip serves all lines, so each period loads its own rows and restarts the wipe.
    if (r == 0) {
        m_Line->GetStrip()->Copy(0, 0, W, rows, m_Source, 0, y, 1);
        m_Line->Begin(m_Reveal);
    }
    // With a period of 1, r stays 0 and this branch is not reached; End then draws the text whole.
    if (r == m_Reveal) {
        // The line is whole.
        if (over) {
            m_Target->FillRect(0, y, W, rows, 0, 0);
            m_Target->AlphaBlend(0, y, W, rows, m_Source, 0, y);
        } else {
            m_Target->Copy(0, y, W, rows, m_Source, 0, y, 1);
        }
    }
    // The rest of the period is a pause: with 128 and 168, r from 129 to 167 leaves the line as it
    // stands.
    if (r > m_Reveal) return;
    m_Line->Step();
    if (over) {
        // The rows are cleared before each blend, or the half-revealed text of earlier steps would
        // build up.
        m_Target->FillRect(0, y, W, rows, 0, 0);
        m_Target->AlphaBlend(0, y, W, rows, m_Line->GetStrip(), 0, 0);
    } else {
        m_Target->Copy(0, y, W, rows, m_Line->GetStrip(), 0, 0, 1);
    }
    m_Line->Advance();
}

void COPAnime::BlendSourceRows(int top, int rows) {
    if (rows > 0) m_Target->AlphaBlend(0, top, W, rows, m_Source, 0, top);
}

void COPAnime::UpdateBackgrounds(int i) {
    const int k = i / m_Period, r = i % m_Period;
    CSpriteLayer* l2 = FindDocumentSpriteLayer(2);
    CSpriteLayer* l3 = FindDocumentSpriteLayer(3);
    CSpriteLayer* l6 = FindDocumentSpriteLayer(6);
    if (!l2 || !l3 || !l6) return;
    // The background moves under the text, so the whole picture is built anew at each step.
    m_Target->FillRect(0, 0, W, H, 0, 0);
    // The backgrounds: 2 turns into 3 over periods 1-3, 3 into 6 over 4-6.
    if (k <= 6) {
        const bool first = k <= 3;
        // The share of the incoming background, over three periods. With a period of 168, step 420
        // gives (420 - 168) * 255 / 504 = 127, about half.
        const int f = static_cast<int>((int64_t{i} - (first ? 1 : 4) * int64_t{m_Period}) * 255 / (3 * m_Period));
        // 504 steps share some 255 values, so the costly full-screen mix is skipped while the
        // share stays the same.
        if (f != m_LastMix) {
            if (first)
                m_Work->MixTwo(0, 0, W, H, l3, 0, 0, f, l2);
            else
                m_Work->MixTwo(0, 0, W, H, l6, 0, 0, f, l3);
            m_LastMix = f;
        }
    }
    if (k <= 8) {
        CSpriteLayer* strip = m_Full->GetStrip();
        strip->Copy(0, 0, W, H, m_Work, 0, 0, 0);
        m_Full->Step();
        m_Target->AlphaBlend(0, 0, W, H, strip, 0, 0);
        m_Full->Advance();
    } else {
        m_Target->Copy(0, 0, W, H, l6, 0, 0, 1);
    }
    // The text: none in the first period, all of it after the seventh line.
    if (k == 0) return;
    if (k > 7) {
        BlendSourceRows(0, H);
        return;
    }
    const int y = k == 7 ? 512 : kLinePitch * k + 40;
    if (r == 0) {
        m_SecondLine->GetStrip()->Copy(0, 0, W, 40, m_Source, 0, y, 1);
        m_SecondLine->Begin(m_Reveal);
    }
    if (r >= m_Reveal) {
        if (k == 7)
            BlendSourceRows(0, H);
        else
            BlendSourceRows(100, kLinePitch * k);
        return;
    }
    // The lines already finished. For k = 3 these are 120 rows from y 100, ending where the
    // current line starts at 220; for k = 1 there are none, and BlendSourceRows skips them.
    BlendSourceRows(100, kLinePitch * k - kLinePitch);
    m_SecondLine->Step();
    m_Target->AlphaBlend(0, y, W, 40, m_SecondLine->GetStrip(), 0, 0);
    m_SecondLine->Advance();
}

void COPAnime::End() {
    if (m_Target) {
        switch (m_Mode) {
            case 0: BlendSourceRows(0, H); break;
            case 1:
                // The last background must go down before the text, since it overwrites the whole
                // target.
                if (CSpriteLayer* l6 = FindDocumentSpriteLayer(6)) m_Target->Copy(0, 0, W, H, l6, 0, 0, 0);
                BlendSourceRows(0, H);
                break;
            default: m_Target->Copy(0, 0, W, H, m_Source, 0, 0, 1); break;
        }
    }
    Release();
}
