#include "script/already_read_bits.h"

#include <algorithm>

#include "core/str_util.h"
#include "core/win_app.h"
#include "platform/win_defs.h"
#include "script/pelmor_doc.h"
#include "script/script.h"

namespace {

// For n = 10 the shift is 2, giving 0x20, used with byte 1.
uint8_t Mask(uint32_t n) { return static_cast<uint8_t>(0x80u >> (n % 8)); }

// The messages name the bit and where the script stands.
const CScript* CurrentScript() {
    CPelmorDoc* doc = FindDocument();
    return doc ? doc->GetCurrentScript().get() : nullptr;
}

const char* ScriptName(const CScript* script) { return script ? script->GetName().c_str() : ""; }
int32_t ScriptLine(const CScript* script) { return script ? script->GetLine() : 0; }

}  // namespace

void CAlreadyReadBits::Resize(int32_t n) {
    // In 64 bits: n + 7 must not wrap for the largest ids.
    const int64_t bytes = std::max<int64_t>(0, (int64_t{n} + 7) / 8);
    m_Bytes.resize(static_cast<size_t>(bytes), 0);
}

void CAlreadyReadBits::ClearAll() { std::fill(m_Bytes.begin(), m_Bytes.end(), 0); }

void CAlreadyReadBits::Set(uint32_t n) {
    // The check goes by whole bytes: after Resize(9) there are 2 bytes, so 9 to 15 pass too.
    if (n / 8 >= m_Bytes.size()) {
        const CScript* script = CurrentScript();
        App().MessageBox(FormatString("既読バッファを超えて登録しようとしています。 n = %u adv = %s  line = %d", n,
                                      ScriptName(script), ScriptLine(script)),
                         MB_OK);
        return;
    }
    m_Bytes[n / 8] |= Mask(n);
}

bool CAlreadyReadBits::Test(uint32_t n) const {
    if (n / 8 >= m_Bytes.size()) {
        const CScript* script = CurrentScript();
        App().MessageBox(FormatString("既読バッファを超えてチェックしようとしています。 n = %u  adv = %s line = %d", n,
                                      ScriptName(script), ScriptLine(script)),
                         MB_OK);
        return false;
    }
    return (m_Bytes[n / 8] & Mask(n)) != 0;
}
