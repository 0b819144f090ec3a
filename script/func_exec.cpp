#include "script/func_exec.h"

#include <array>

#include "app/config_accessors.h"
#include "app/config_keys.h"
#include "app/input.h"
#include "render/screen_pictures.h"
#include "render/sprite.h"
#include "script/bgv_play.h"
#include "script/cg_registry.h"
#include "script/extras_host.h"
#include "script/face_host.h"
#include "script/flag_set.h"
#include "script/func_select.h"
#include "script/history_buffer.h"
#include "script/letter_host.h"
#include "script/pelmor_doc.h"
#include "script/script_vm.h"
#include "script/stand_char_host.h"
#include "script/title_host.h"
#include "script/zoom_flash.h"

CFuncExec::CFuncExec(CScriptVM& machine) { m_VM = &machine; }

CFuncExec::~CFuncExec() { Release(); }

// The screen effect and its set are made by their first start.
void CFuncExec::Init() {
    InitPresentations();
    m_CGRegistry = std::make_unique<CCGRegistry>();
}

void CFuncExec::Release() {
    ReleaseVoices();
    m_CGRegistry.reset();
    ReleasePresentations();
    // The set before its effect, so that no step outlives the effect it carries.
    DeleteScreenEffect(m_Effect);
}

void CFuncExec::PopInts(int count) {
    for (int i = 0; i < count; ++i) PopValue();
}

bool CFuncExec::SceneSkipping() const { return GetConfigInt(config_keys::kSceneSkip) == 1; }

void CFuncExec::Execute(CScript* script) {
    (void)script;
    // The object lives as long as the machine: what it reaches is looked up afresh.
    m_Doc = GetDocument();
    m_Flags = m_Doc->GetFlagStore();
    m_Input = GetInput();
    const int32_t sub = PopInt();
    switch (sub) {
        case 10: ExecuteFace(); return;
        case 11: SetSpeakerName(PopText()); return;
        case 12: ExecuteScreenPictures(); return;
        case 13: ExecuteStandChars(); return;
        case 14: AutoSave(); return;
        case 15: ExecuteMovieVolume(); return;
        case 30:
        case 31:
        case 32:
            // The extras loop, starting with the gallery, the scene replay or the music
            // room, answers the result of its last screen.
            PushInt(RunExtrasLoop(sub - 30));
            return;
        case 33: ExecuteLetters(); return;
        case 110:
            // The title screen from the page popped; its result goes to the script.
            PushInt(RunTitleScreen(PopInt()));
            return;
        case 961: ExecuteBackgroundVoices(); return;
        case 989: {
            const int32_t op = PopInt();
            if (!SceneSkipping()) PlaySpiral(op);
            return;
        }
        case 990:
            // The staff roll: pops its variant and answers its run's result.
            PushInt(RunStaffRoll(PopInt()));
            return;
        case 993: ExecuteShake(); return;
        case 1001: ExecuteScreenEffect(); return;
        case 1002: ExecuteEffectSequence(); return;
        case 1003: ExecuteMessageSprite(); return;
        case 1005: ZoomFlash(PopInt()); return;
        case 1006: ExecutePopupPictures(); return;
        case 1007: ExecuteFaceSequence(); return;
        case 1009: PushInt(SkipQuery()); return;
        case 1010: {
            const int32_t n = PopInt();
            const int32_t w = PopInt();
            const int32_t h = PopInt();
            WriteBlankThumbnail(n, w, h);
            return;
        }
        case 1011: {
            const int32_t n = PopInt();
            CFuncSelect select;
            select.SaveHistory(static_cast<unsigned>(n));
            return;
        }
        case 10008:
            RedrawIfRendererReady();
            return;
        case 10009: Screenshot(PopText()); return;
        default: return;
    }
}

void CFuncExec::ExecuteScreenEffect() {
    // Op 0 starts the effect whose number follows, 1 stops at once, 2 at the next stop
    // point.
    const int32_t op = PopInt();
    const int32_t number = op == 0 ? PopInt() : 0;
    if (SceneSkipping()) return;
    if (op == 0)
        StartScreenEffect(m_Effect, number);
    else
        StopScreenEffect(m_Effect, op);
}

void CFuncExec::ExecuteFace() {
    // The message window's face, and the end or cancel of a scene skip; every op that
    // names a picture pops it. The face's own operations keep still while a scene skip
    // runs (all but clearing).
    const int32_t op = PopInt();
    std::string name;
    if (op == 6 || op == 7 || op == 8 || op == 13) name = PopText();
    IMessageFace* face = GetMessageFace();
    if (!face) return;
    switch (op) {
        case 4: face->EndSceneSkip(); return;
        case 5: face->CancelSceneSkip(); return;
        case 6: face->Show(name); return;
        case 7: face->SetFace(name); return;
        case 8: face->SetExtra(name); return;
        case 9: face->FadeInAndWait(); return;
        case 10: face->ClearText(); return;
        case 11: face->HideAndClear(); return;
        case 12: face->Clear(); return;
        case 13: face->ShowAlternate(name); return;
        case 14: face->HideWindowNow(); return;
        default: return;
    }
}

void CFuncExec::SetSpeakerName(const std::string& name) {
    // Attach runs replay recorded bytes, and while voice names are being collected the
    // backlog screen is drawing its rows: neither may rename an entry.
    if (m_Doc->TestSystemFlag(STATUS_ATTACH_RUN | STATUS_RECORD_VOICE_NAMES)) return;
    CHistoryBuffer* history = m_VM ? m_VM->GetHistory() : nullptr;
    if (!history) return;
    for (size_t i = history->GetEntryCount(); i-- > 0;) {
        HISTORY_ENTRY* entry = history->GetEntry(i);
        if (entry && entry->IsUsed()) {
            entry->SetName(name.c_str());
            return;
        }
    }
}

void CFuncExec::ExecuteScreenPictures() {
    // The registry follows every picture call, also under a scene skip, so that what a
    // skipped scene shows still counts as seen; the pictures themselves are left alone
    // while skipping, except for clearing and the plain redraw.
    const bool show = !SceneSkipping();
    CCGRegistry* registry = m_CGRegistry.get();
    if (registry) registry->SetFlagStore(m_Flags);
    auto setBase = [&](const std::string& name) {
        if (registry) registry->SetBasePicture(name);
    };
    auto setLayer = [&](const std::string& name, int32_t index) {
        if (registry) registry->SetLayerName(name, index);
    };
    auto record = [&] {
        if (registry) registry->Register();
    };
    switch (PopInt()) {
        case 0: {
            const std::string name = PopText();
            setBase(name);
            if (show) {
                LoadBackgroundPicture(name);
                ClearScreenPictures();
            }
            return;
        }
        case 1:
        case 12: {
            const std::string name = PopText();
            const int32_t blend = PopInt();
            const int32_t index = PopInt();
            setLayer(name, index);
            if (show && index >= 0) SetScreenPicture(name, blend, index);
            return;
        }
        case 2:
            record();
            if (show) RedrawScreenPictures();
            return;
        case 3: {
            const int32_t frames = PopInt();
            record();
            if (show) FadeInScreenLayer(frames);
            return;
        }
        case 4: {
            const int32_t rule = PopInt();
            const int32_t frames = PopInt();
            record();
            if (show) RuleFadeInScreenLayer(rule, frames);
            return;
        }
        case 5: ClearScreenPictures(); return;
        case 6:
            RedrawScreenPictures();
            record();
            return;
        case 10: setBase(PopText()); return;
        case 11: record(); return;
        case 13: {
            const int32_t id = PopInt();
            if (registry) registry->SetSeen(id);
            return;
        }
        case 14: {
            const std::string name = PopText();
            const int32_t blend = PopInt();
            const int32_t index = PopInt();
            const int32_t x = PopInt();
            const int32_t y = PopInt();
            setLayer(name, index);
            if (show && index >= 0) SetScreenPictureAt(name, blend, index, x, y);
            return;
        }
        default: return;  // 7, 8, 9 and others do nothing
    }
}

void CFuncExec::ExecuteStandChars() {
    const int32_t op = PopInt();
    IStandCharManager* chars = GetStandCharManager();
    // Every op takes its arguments; under a scene skip, or without the manager, that is all.
    const bool act = chars && !SceneSkipping();
    switch (op) {
        case 0: {
            const int32_t position = PopInt();
            const std::string name = PopText();
            const int32_t zoom = PopInt();
            const int32_t frames = PopInt();
            if (act) chars->Show(name, position, zoom, frames, 255);
            return;
        }
        case 1: {
            const std::string name = PopText();
            const int32_t position = PopInt();
            const int32_t frames = PopInt();
            if (act) chars->SetFace(name, position, frames);
            return;
        }
        case 2:
            if (act) chars->Flush();
            return;
        case 3: {
            const int32_t position = PopInt();
            const int32_t frames = PopInt();
            if (act) chars->Hide(position, frames);
            return;
        }
        case 4: {
            const int32_t frames = PopInt();
            if (act) chars->HideAll(frames);
            return;
        }
        case 5: {
            const int32_t position = PopInt();
            const std::string name = PopText();
            if (act) chars->LoadExtra(name, position);
            return;
        }
        case 6: {
            const std::string name = PopText();
            const int32_t position = PopInt();
            if (act) chars->SetExtra(name, position);
            return;
        }
        case 7: {
            const int32_t position = PopInt();
            const int32_t horizontal = PopInt();
            const int32_t amount = PopInt();
            if (act) chars->Shake(position, horizontal, amount);
            return;
        }
        case 8: {
            const int32_t position = PopInt();
            const int32_t dx = PopInt();
            const int32_t dy = PopInt();
            if (act) chars->MoveBy(position, dx, dy);
            return;
        }
        case 9: {
            const int32_t position = PopInt();
            const int32_t priority = PopInt();
            if (act) chars->SetPriority(position, priority);
            return;
        }
        case 10: {
            const int32_t position = PopInt();
            const int32_t newPosition = PopInt();
            const int32_t frames = PopInt();
            if (act) chars->MoveToPosition(position, newPosition, frames);
            return;
        }
        case 11: {
            const int32_t position = PopInt();
            const int32_t dx = PopInt();
            const int32_t dy = PopInt();
            const int32_t frames = PopInt();
            if (act) chars->Hop(position, dx, dy, frames);
            return;
        }
        case 12: {
            const int32_t position = PopInt();
            const std::string name = PopText();
            const int32_t zoom = PopInt();
            const int32_t frames = PopInt();
            const int32_t alpha = PopInt();
            if (act) chars->Show(name, position, zoom, frames, alpha);
            return;
        }
        case 13: {
            const std::string name = PopText();
            const int32_t position = PopInt();
            const int32_t frames = PopInt();
            if (act) chars->Replace(name, position, frames);
            return;
        }
        default: return;
    }
}

void CFuncExec::ExecuteLetters() {
    // Op 1 shows a piece of a letter from eight values.
    const int32_t op = PopInt();
    std::array<int32_t, 8> values{};
    if (op == 1)
        for (int32_t& value : values) value = PopInt();
    if (SceneSkipping()) return;
    RunLetterOp(op, values);
}

void CFuncExec::ExecuteFaceSequence() {
    // Op 0 loads a sequence by name, op 1 drops the loaded one; neither while a scene
    // skip runs.
    const int32_t op = PopInt();
    std::string name;
    if (op == 0) name = PopText();
    IFaceSequence* player = GetFaceSequence();
    if (!player || SceneSkipping()) return;
    if (op == 0)
        player->Load(name);
    else if (op == 1)
        player->Cancel();
}

int32_t CFuncExec::SkipQuery() {
    if (m_Doc->TestSystemFlag(STATUS_SKIP_IGNORED) || !m_Input) return 0;
    return m_Input->GetSkip() || m_Input->GetReadSkip() ? 1 : 0;
}
