// The thin services that screen parts reach through ISelect: the status word and byte
// flags of the flag store, the script value stack, script code run as an attach script,
// sprites of their own, and the decide and cancel sounds.
#include <new>

#include "core/config_accessors.h"
#include "core/exceptions.h"
#include "render/layer_factory.h"
#include "render/sprite_layer.h"
#include "render/sprite_layer_file.h"
#include "scene/select.h"
#include "scene/select_sound.h"
#include "script/pelmor_doc.h"
#include "script/script.h"
#include "script/script_vm.h"

// Without a document each status bit reads as clear, so the result alone does not tell a clear bit
// from a missing store.
bool ISelect::TestStateFlag(uint32_t bits) { return m_Document && m_Document->TestSystemFlag(bits); }

void ISelect::SetStateFlag(uint32_t bits) {
    // The status word is the system variable SV_STATUS. A document that does not have that
    // variable yet is left alone, and the request is dropped without a message.
    if (m_Document && m_Document->GetSystemVariable(SV_STATUS)) m_Document->SetStatusBits(bits);
}

void ISelect::ClearStateFlag(uint32_t bits) {
    if (m_Document && m_Document->GetSystemVariable(SV_STATUS)) m_Document->ClearStatusBits(bits);
}

// A missing document, a missing flag store and a number outside the array all read as 0, the same
// as a flag that is off.
int ISelect::GetByteFlag(int n) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    if (!flags || n < 0 || static_cast<size_t>(n) >= flags->byteFlags.size()) return 0;
    return flags->byteFlags[static_cast<size_t>(n)];
}

void ISelect::SetByteFlag(int n, int value) {
    FLAG_SET* flags = m_Document ? m_Document->GetFlagStore() : nullptr;
    if (!flags || n < 0 || static_cast<size_t>(n) >= flags->byteFlags.size()) return;
    // Only the low byte is kept: 256 is stored as 0 and -1 as 255, so GetByteFlag gives back 0 to
    // 255 and never a negative value.
    flags->byteFlags[static_cast<size_t>(n)] = static_cast<uint8_t>(value);
}

void ISelect::PushValue(const SCRIPT_VALUE& value) {
    if (CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr) vm->Push(value);
}

SCRIPT_VALUE ISelect::PopValue() {
    CScriptVM* vm = m_Document ? m_Document->GetScriptVM() : nullptr;
    // With no script machine the caller gets a default SCRIPT_VALUE, just as PushValue then drops
    // its value.
    return vm ? vm->Pop() : SCRIPT_VALUE{};
}

std::shared_ptr<CScript> ISelect::CodeScript(const std::vector<uint8_t>& code) {
    // A script file without save and choice points: two zero counts, then the code.
    std::vector<uint8_t> bytes(8, 0);
    bytes.insert(bytes.end(), code.begin(), code.end());
    auto script = std::make_shared<CScript>();
    script->LoadBytes("Attach Script", std::move(bytes));
    return script;
}

void ISelect::AttachScript(const std::vector<uint8_t>& code) {
    if (!m_Document || !m_Document->GetScriptVM()) return;
    // The script is handed over by shared pointer, so it does not depend on the caller's code
    // vector staying alive.
    m_Document->RunNested(CodeScript(code));
}

void ISelect::AttachScript(const CScript& source, uint32_t pc) {
    if (!m_Document || !m_Document->GetScriptVM()) return;
    auto script = std::make_shared<CScript>();
    script->LoadView("Attach Script", source, pc);
    m_Document->RunNested(script);
}

void ISelect::MeasureAttachScript(const std::vector<uint8_t>& code, std::vector<int32_t>& totals) {
    // The temporary script lives until the end of this statement. The called overload may read it
    // by reference but must not keep that reference.
    MeasureAttachScript(*CodeScript(code), 0, totals);
}

int32_t ISelect::RunAttachScript(const std::vector<uint8_t>& code) { return RunAttachScript(*CodeScript(code), 0); }

CSpriteLayer* ISelect::CreateSprite(int x, int y, int width, int height, int priority, int kind) {
    // The unique_ptr deletes the sprite if Create throws. After release the caller owns it, and
    // null means that the factory made nothing for this kind.
    std::unique_ptr<CSpriteLayer> sprite(CreateSpriteLayer(kind));
    if (!sprite) return nullptr;
    sprite->Create(x, y, width, height, priority);
    return sprite.release();
}

CSpriteLayer* ISelect::LoadSpriteAlt(const std::string& name, CSpriteLayer* sprite, int kind, int priority,
                                     RECT* rect, int x, int y) {
    if (!m_AltLoader) return nullptr;
    return m_AltLoader->LoadSprite(name, sprite, kind, priority, rect, x, y, 0);
}

void ISelect::PlayDecideSound(int channel) { PlaySelectSound(channel, GetOkSoundName()); }

void ISelect::PlayCancelSound(int channel) { PlaySelectSound(channel, GetCancelSoundName()); }
