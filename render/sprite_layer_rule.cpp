// Rule transitions: the layer's alpha goes through an 8-bit mask ("%02u.bin" of the data
// archive, one byte per pixel of the logical screen, rows from the top) as a band of
// rule values moves up step by step: values below the band keep what earlier steps gave
// them, values at or above the band position are untouched until it reaches them.
#include <algorithm>
#include <cstdint>
#include <new>

#include "core/archive_host.h"
#include "core/archive_manager.h"
#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "render/data_archive.h"
#include "render/layer_access.h"
#include "render/sprite_layer.h"

namespace {

// The logical screen's size as the mask's size, or 0 × 0 when the settings give none
// that can be had (they are read before anything is allocated for it).
bool RuleSize(int* width, int* height) {
    const ScreenSize logical = GetOriginalSize();
    if (logical.width < 1 || logical.height < 1 || int64_t{logical.width} * logical.height > (int64_t{1} << 26)) {
        *width = *height = 0;
        return false;
    }
    *width = logical.width;
    *height = logical.height;
    return true;
}

}  // namespace

void CSpriteLayer::LoadRule(int rule) {
    if (rule == m_RuleLoaded) return;
    CArchiveManager* archive = GetDataArchive();
    int width = 0, height = 0;
    if (!archive || !RuleSize(&width, &height)) return;
    const std::string name = FormatString("%02u.bin", static_cast<unsigned>(rule));
    try {
        // A longer mask is cut at the logical size; a shorter one leaves the rest 0.
        std::vector<uint8_t> bytes(static_cast<size_t>(width) * height, 0);
        archive->OpenFile(name);
        const uint32_t size = std::min<uint64_t>(archive->GetSize(), bytes.size());
        try {
            archive->ReadAll(bytes.data(), size);
        } catch (...) {
            archive->CloseFile();
            throw;
        }
        archive->CloseFile();
        m_Rule = std::move(bytes);
        m_RuleLoaded = rule;
    } catch (const CString& text) {
        IArchiveHost* host = GetArchiveHost();
        App().MessageBox(host ? host->FormatError(text) : std::string(text), 0);
    }
}

int CSpriteLayer::AlphaBackupWidth() { return std::max(0, std::min(m_Rect.Width(), GetWidth())); }
int CSpriteLayer::AlphaBackupHeight() { return std::max(0, std::min(m_Rect.Height(), GetHeight())); }

void CSpriteLayer::StartRuleFade(const ANIME_COMMAND& command) {
    m_RuleIn = command.RuleIn;
    m_HardEdge = command.HardEdge;
    // The alpha of the rectangle (as far as the layer reaches) is kept to be restored.
    m_AlphaBackupWidth = AlphaBackupWidth();
    m_AlphaBackupHeight = AlphaBackupHeight();
    m_AlphaBackup.assign(static_cast<size_t>(m_AlphaBackupWidth) * m_AlphaBackupHeight, 0);
    if (m_Layer && !m_AlphaBackup.empty()) {
        layer_access::CLayerLock lock(*this);
        for (int y = 0; y < m_AlphaBackupHeight; ++y) {
            const uint8_t* row = GetBits() + GetPixelOffset(0, y);
            uint8_t* saved = &m_AlphaBackup[static_cast<size_t>(y) * m_AlphaBackupWidth];
            for (int x = 0; x < m_AlphaBackupWidth; ++x) saved[x] = row[4 * x + 3];
        }
        lock.Unlock();
    }
    LoadRule(command.RuleNumber);
    if (m_RuleIn == 1) {
        ILayer::SetAlpha(0, 0, GetWidth(), GetHeight(), 0);
        CSprite::SetAlpha(255);
        SetVisible(1);
    }
}

void CSpriteLayer::BeginRule(int steps) {
    if (steps <= 1) {
        m_BandStepF = 0.0f;
        m_BandStep = 0;
        m_BandWidth = 256;
    } else if (m_HardEdge) {
        m_BandStepF = 255.0f / static_cast<float>(steps - 1);
        m_BandStep = static_cast<uint16_t>(255 / (steps - 1));
        m_BandWidth = 256;
    } else {
        m_BandStepF = 512.0f / static_cast<float>(steps - 1);
        m_BandStep = static_cast<uint16_t>(512 / (steps - 1));
        m_BandWidth = static_cast<uint16_t>(m_BandStep + 256);
    }
    m_BandPosition = m_BandStepF;
}

void CSpriteLayer::ApplyRule() {
    CCriticalSectionLock spriteLock(&m_Lock);
    int logicalWidth = 0, logicalHeight = 0;
    RuleSize(&logicalWidth, &logicalHeight);
    const int w = std::min({logicalWidth, m_Rect.Width(), m_AlphaBackupWidth});
    const int h = std::min({logicalHeight, m_Rect.Height(), m_AlphaBackupHeight});
    const unsigned p = static_cast<uint16_t>(m_BandPosition);
    unsigned low = 0;
    if (m_BandWidth < p) {
        if (m_BandStep == 0) {
            // The band's lower edge follows the position when the steps are smaller
            // than one rule value; the multiples of a zero step would never reach it.
            low = p - m_BandWidth;
        } else {
            const unsigned k = (p - m_BandWidth + m_BandStep - 1) / m_BandStep;
            low = static_cast<uint16_t>(k * m_BandStep);
        }
    }
    m_BandPosition += m_BandStepF;
    if (w < 1 || h < 1 || m_Rule.empty() || !m_Layer) return;
    layer_access::CLayerLock lock(*this);
    const bool in = m_RuleIn == 1, hard = m_HardEdge != 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* rule = &m_Rule[static_cast<size_t>(y) * logicalWidth];
        const uint8_t* saved = &m_AlphaBackup[static_cast<size_t>(y) * m_AlphaBackupWidth];
        uint8_t* alpha = GetBits() + GetPixelOffset(0, y) + 3;
        for (int x = 0; x < w; ++x) {
            const unsigned r = rule[x];
            if (r < low || r >= p) continue;
            const unsigned c = saved[x];
            const unsigned reveal = std::min(c, p - r);
            unsigned value;
            if (hard)
                value = in ? c : 0;
            else
                value = in ? reveal : c - reveal;
            alpha[4 * x] = static_cast<uint8_t>(value);
        }
    }
    lock.Unlock();
}

void CSpriteLayer::EndRule() {
    if (m_Layer && !m_AlphaBackup.empty()) {
        layer_access::CLayerLock lock(*this);
        const int w = std::min(m_AlphaBackupWidth, GetWidth()), h = std::min(m_AlphaBackupHeight, GetHeight());
        for (int y = 0; y < h; ++y) {
            uint8_t* row = GetBits() + GetPixelOffset(0, y);
            const uint8_t* saved = &m_AlphaBackup[static_cast<size_t>(y) * m_AlphaBackupWidth];
            for (int x = 0; x < w; ++x) row[4 * x + 3] = saved[x];
        }
        lock.Unlock();
    }
    m_AlphaBackup.clear();
    m_AlphaBackup.shrink_to_fit();
    m_AlphaBackupWidth = m_AlphaBackupHeight = 0;
}
