/*
 * Keeps the already-read bits that the script VM owns: Execute sizes, clears, sets and tests them,
 * and Load and Save move the whole buffer from and to one file. Sub-code 0 must give the buffer a
 * size before either transfer, since both refuse an empty one.
 */
#include "script/func_onemes.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/file.h"
#include "core/save_file_names.h"
#include "core/str_util.h"
#include "platform/file.h"
#include "platform/sjis.h"
#include "script/already_read_bits.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "script/value_file.h"

// Without a VM the pointer stays null, and the commands still pop their arguments.
CFuncOneMes::CFuncOneMes() : m_Bits(m_VM ? m_VM->GetAlreadyRead() : nullptr) {}

void CFuncOneMes::Execute(CScript*) {
    const int32_t sub = PopValue().value;
    switch (sub) {
        case 0: {
            const int32_t n = PopValue().value;
            if (m_Bits) m_Bits->Resize(n);
            return;
        }
        case 1:
            if (m_Bits) m_Bits->ClearAll();
            return;
        case 2:
            Load();
            return;
        case 3:
            Save();
            return;
        case 4: {
            const int32_t n = PopValue().value;
            // A negative number would become a huge index in the cast.
            if (m_Bits && n >= 0) m_Bits->Set(static_cast<uint32_t>(n));
            return;
        }
        case 5: {
            const int32_t n = PopValue().value;
            // A negative number answers 1, as if read; without a buffer the others answer 0.
            PushInt(n < 0 || (m_Bits && m_Bits->Test(static_cast<uint32_t>(n))) ? 1 : 0);
            return;
        }
        default:
            return;
    }
}

namespace {

void ShowUnreadable(CPelmorDoc& doc, const std::string& name, int error) {
    doc.ShowScriptError(
        FormatString("%s を読み込めません。\n%s", name.c_str(), plat::Utf8ToSjis(plat::ErrorText(error)).c_str()));
}

}  // namespace

void CFuncOneMes::Load() {
    if (!m_Bits || m_Bits->Empty()) {
        m_Doc->ShowScriptError("既読バッファが作成されていません");
        return;
    }
    const std::string name = GetOneMesFileName();
    CFile file;
    if (!file.OpenRead(name)) {
        const int error = file.GetLastError();
        if (error == ENOENT || error == ENOTDIR)
            m_Doc->ShowScriptError(FormatString("%s が存在しません", name.c_str()));
        else
            ShowUnreadable(*m_Doc, name, error);
        return;
    }
    // Read aside first, so that a read that fails halfway changes no bit.
    std::vector<uint8_t>& bits = m_Bits->GetBytes();
    std::vector<uint8_t> read(bits.size());
    const bool done = file.Read(read.data(), static_cast<uint32_t>(std::min<size_t>(read.size(), UINT32_MAX)));
    const uint32_t count = file.GetCount();
    // Taken before Close; EIO stands in when the failed read left no code.
    const int error = file.GetLastError() ? file.GetLastError() : EIO;
    file.Close();
    if (!done) {
        ShowUnreadable(*m_Doc, name, error);
        return;
    }
    // Only the bytes read are replaced: 40 bytes read into a 100-byte buffer change bytes 0 to 39,
    // and the rest keep their bits.
    std::copy_n(read.begin(), count, bits.begin());
}

void CFuncOneMes::Save() {
    if (!m_Bits || m_Bits->Empty()) {
        m_Doc->ShowScriptError("既読バッファが作成されていません");
        return;
    }
    WriteSaveFile(GetOneMesFileName(), m_Bits->GetBytes());
}
