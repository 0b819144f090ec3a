/*
 * Reveals a strip by writing its alpha bytes back a band at a time, in the order a mask gives.
 * Create makes the strip and reads the mask, and the user then draws into the strip. Begin must
 * come after that drawing, because it takes the alpha to restore from the strip and then clears
 * it. From there each frame is one Step followed by Advance.
 */
#include "scene/mask_wipe.h"

#include <algorithm>

#include "core/archive_host.h"
#include "core/archive_manager.h"
#include "core/exceptions.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "render/data_archive.h"
#include "render/sprite_layer.h"
#include "scene/thread_effect.h"

CMaskWipe::CMaskWipe() = default;
CMaskWipe::~CMaskWipe() = default;

void CMaskWipe::Create(int height, int rule) {
    m_Height = std::max(0, height);
    m_Strip = MakeMemorySprite(0, 0, kWidth, m_Height, -1);
    LoadMask(rule, m_Height);
}

void CMaskWipe::LoadMask(int rule, int height) {
    // A mask shorter than the strip leaves the rest 0: those pixels appear first.
    m_Mask.assign(static_cast<size_t>(kWidth) * std::max(0, height), 0);
    // The rule masks' own archive set: the opening text begins its lines on the task
    // thread, where the main thread's set may not be used.
    CArchiveManager* archive = GetDataArchive();
    if (!archive) return;
    const std::string name = FormatString("%02u.bin", static_cast<unsigned>(rule));
    try {
        archive->OpenFile(name);
        try {
            const uint32_t size = archive->GetSize();
            // A file larger than the strip enlarges the mask so that ReadAll has room for all of
            // it; Step does not read the surplus.
            if (size > m_Mask.size()) m_Mask.resize(size, 0);
            archive->ReadAll(m_Mask.data(), size);
        } catch (...) {
            // The member is closed before the error goes on to the outer handler, so the shared
            // archive is not left with it open.
            archive->CloseFile();
            throw;
        }
        archive->CloseFile();
    } catch (const CString& text) {
        IArchiveHost* host = GetArchiveHost();
        App().MessageBox(host ? host->FormatError(text) : std::string(text), 0);
    }
}

void CMaskWipe::SaveAlpha() {
    m_SavedAlpha.assign(static_cast<size_t>(kWidth) * m_Height, 0);
    if (!m_Strip || !m_Strip->GetBits()) return;
    const int width = std::min(kWidth, m_Strip->GetWidth());
    const int height = std::min(m_Height, m_Strip->GetHeight());
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = m_Strip->GetBits() + m_Strip->GetPixelOffset(0, y);
        uint8_t* saved = &m_SavedAlpha[static_cast<size_t>(y) * kWidth];
        for (int x = 0; x < width; ++x) saved[x] = row[4 * x + 3];
    }
}

void CMaskWipe::Begin(int steps) {
    // With 5 steps m_Step is 512 / 4 = 128, so the threshold runs 128, 256, 384, 512, 640 and
    // m_Base is 384.
    m_Step = steps > 1 ? 512.0f / static_cast<float>(steps - 1) : 0.0f;
    m_Threshold = m_Step;
    m_Base = m_Step + 256.0f;
    // No band of a fresh wipe starts at 0xFFFF, so the first Step is not taken for an unmoved
    // band.
    m_LastLow = m_LastHigh = 0xFFFF;
    SaveAlpha();
    if (m_Strip) m_Strip->ILayer::SetAlpha(0, 0, m_Strip->GetWidth(), m_Strip->GetHeight(), 0);
}

void CMaskWipe::Step() {
    if (!m_Strip) return;
    m_Strip->Lock();
    float sum = 0.0f;
    // The band's lower edge trails the threshold by a little more than 256, in whole
    // steps (a wipe of one step has no band to move).
    while (m_Step > 0.0f && m_Threshold > m_Base + sum) sum += m_Step;
    const uint16_t low = static_cast<uint16_t>(static_cast<int>(sum));
    const uint16_t high = static_cast<uint16_t>(static_cast<int>(m_Threshold));
    if ((low != m_LastLow || high != m_LastHigh) && m_Strip->GetBits()) {
        m_LastLow = low;
        m_LastHigh = high;
        const int width = std::min(kWidth, m_Strip->GetWidth());
        const int height = std::min(m_Height, m_Strip->GetHeight());
        const size_t available = std::min(m_Mask.size(), m_SavedAlpha.size());
        for (int y = 0; y < height; ++y) {
            uint8_t* row = m_Strip->GetBits() + m_Strip->GetPixelOffset(0, y);
            const size_t start = static_cast<size_t>(y) * kWidth;
            // Also ends the loop at once when Begin has not yet saved any alpha.
            if (start >= available) break;
            const int count = static_cast<int>(std::min<size_t>(width, available - start));
            const uint8_t* mask = &m_Mask[start];
            const uint8_t* saved = &m_SavedAlpha[start];
            for (int x = 0; x < count; ++x) {
                const int g = mask[x];
                if (g < low || g >= high) continue;
                // In that 5-step wipe a pixel with mask byte 100 and saved alpha 255 gets 28, then
                // 156, then 255; at the fourth step low is 128 and it is left alone.
                row[4 * x + 3] = static_cast<uint8_t>(std::min<int>(saved[x], high - g));
            }
        }
    }
    m_Strip->Unlock();
}
