#include "script/cg_registry.h"

#include "core/str_util.h"
#include "script/cg_table.h"
#include "script/flag_set.h"

std::array<std::string, kCGOverlaySlots> CurrentCGLayerNames;

namespace {

// The byte of the store that holds id's seen bit, or null where the store lacks it.
const uint8_t* SeenByte(const FLAG_SET* flags, int32_t id) {
    if (!flags || id < 0) return nullptr;
    const size_t n = kCGSeenFlags + static_cast<size_t>(id) / 8;
    return n < flags->byteFlags.size() ? &flags->byteFlags[n] : nullptr;
}

}  // namespace

bool IsCGSeen(const FLAG_SET* flags, int32_t id) {
    const uint8_t* byte = SeenByte(flags, id);
    return byte && (*byte & (1u << (id % 8))) != 0;
}

void MarkCGSeen(FLAG_SET* flags, int32_t id) {
    if (uint8_t* byte = const_cast<uint8_t*>(SeenByte(flags, id))) *byte |= static_cast<uint8_t>(1u << (id % 8));
}

int CGPercent(const FLAG_SET* flags) {
    int seen = 0, total = 0;
    for (const CG_TABLE_ENTRY& group : GetCGTable()) {
        if (group.first < 0) break;
        total += group.count;
        for (int32_t v = 0; v < group.count; ++v)
            if (IsCGSeen(flags, group.first + v)) ++seen;
    }
    if (seen == total) return 100;
    if (seen == 0) return 0;
    const int percent = static_cast<int>(static_cast<float>(seen) / static_cast<float>(total) * 100.0f);
    return percent < 1 ? 1 : percent;
}

void CCGRegistry::SetByte(int n, uint8_t value) {
    if (m_Flags && static_cast<size_t>(n) < m_Flags->byteFlags.size()) m_Flags->byteFlags[static_cast<size_t>(n)] = value;
}

void CCGRegistry::SetBasePicture(const std::string& name) {
    for (std::string& overlay : CurrentCGLayerNames) overlay.clear();
    m_BaseName.clear();
    // Event pictures are named "ev..." or "EV..."; a mixed "Ev" or "eV" is something else.
    if (name.size() >= 2 && ((name[0] == 'e' && name[1] == 'v') || (name[0] == 'E' && name[1] == 'V')))
        m_BaseName = name.substr(0, 259);
}

void CCGRegistry::SetLayerName(const std::string& name, int index) {
    if (index >= 0 && index < kCGOverlaySlots) CurrentCGLayerNames[static_cast<size_t>(index)] = name;
}

void CCGRegistry::Register() {
    if (m_BaseName.empty()) return;
    // While saving is locked nothing the player sees counts.
    if (m_Flags && kSaveLockValueFlag < m_Flags->valueFlags.size() && m_Flags->valueFlags[kSaveLockValueFlag].value == 1)
        return;
    SetByte(kGalleryTabFlag, 1);
    // The overlays in slot order with the empty ones last, so that a picture counts in
    // whichever slots the script put its overlays.
    m_LayerNames = CurrentCGLayerNames;
    for (int pass = 0; pass < kCGOverlaySlots; ++pass)
        for (size_t j = 1; j < m_LayerNames.size(); ++j)
            if (m_LayerNames[j - 1].empty() && !m_LayerNames[j].empty()) m_LayerNames[j - 1].swap(m_LayerNames[j]);
    for (const CG_COMBINATION* row = CGCombinations; row->id != -1; ++row) {
        if (!EqualsIgnoringAsciiCase(row->names[0], m_BaseName)) continue;
        bool same = true;
        for (size_t j = 0; j < m_LayerNames.size() && same; ++j) {
            const char* overlay = row->names[j + 1];
            same = m_LayerNames[j].empty() ? overlay == nullptr
                                           : overlay != nullptr && EqualsIgnoringAsciiCase(overlay, m_LayerNames[j]);
        }
        if (same) {
            SetSeen(row->id);
            return;
        }
    }
}

void CCGRegistry::SetSeen(int32_t id) {
    MarkCGSeen(m_Flags, id);
    SetByte(kGalleryTabFlag, 1);
    SetByte(kCGRecordedFlag, 1);
}
