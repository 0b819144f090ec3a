/*
 * Plays a change of window face, standing characters or event picture that a data file describes,
 * starting a set delay after Begin. Load parses the file and prepares the pictures, Begin enters
 * the object in the app's task list, and Tick moves the change on until m_Progress reaches kDone.
 * Stop ends the change early but keeps the sequence; Finish also records it in the document's
 * store and clears it, while Cancel only clears it. Tick runs on the task thread, so the object
 * leaves the list before its sequence is replaced, ended or cleared.
 */
#include "scene/face_voice.h"

#include <algorithm>
#include <cstring>

#include "core/app_task.h"
#include "core/archive_manager.h"
#include "core/get_time.h"
#include "core/redraw.h"
#include "core/str_util.h"
#include "core/win_app.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/screen_pictures.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer.h"
#include "render/sprite_texture.h"
#include "scene/area_map.h"
#include "scene/le_bytes.h"
#include "scene/mes_char_manager.h"
#include "scene/stand_char_manager.h"
#include "scene/thread_effect.h"
#include "script/flag_set.h"
#include "script/keyed_value_store.h"
#include "script/pelmor_doc.h"

namespace {

// Frames of the standing characters' changes.
constexpr int kCharFrames = 12;

// Record groups.
constexpr uint16_t kFaceGroup = 90, kFaceExpressionGroup = 91, kFaceExtraGroup = 92;
// The item within these groups is the character's position, so each position has its own three
// records.
constexpr uint16_t kCharBodyGroup = 5, kCharFaceGroup = 6, kCharExtraGroup = 7;
// The background is recorded at item 0, each overlay at its position.
constexpr uint16_t kBackgroundGroup = 3, kOverlayGroup = 4;

// A name field: up to its first 0, never past the field.
std::string ReadName(const uint8_t* field) {
    const void* end = std::memchr(field, 0, FACE_SEQUENCE::kNameField);
    const size_t length = end ? static_cast<size_t>(static_cast<const uint8_t*>(end) - field) : FACE_SEQUENCE::kNameField;
    return std::string(reinterpret_cast<const char*>(field), length);
}

// Whether the name has a file name between its folder and its extension. Names are
// Shift-JIS, whose second bytes may look like '\' or '.'.
bool HasFileTitle(const std::string& name) {
    // A separator clears dot, so a dot in a folder name does not count. "a.b\c" has the title "c",
    // while in "bg\.akb" start and dot are both 3 and the answer is false.
    size_t start = 0, dot = std::string::npos;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        // The second byte is skipped together with its lead. A lead byte at the very end has no
        // partner and is handled as a single byte.
        if (IsSjisLead(c) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (c == '\\' || c == '/') {
            start = i + 1;
            dot = std::string::npos;
        } else if (c == '.') {
            dot = i;
        }
    }
    const size_t end = dot == std::string::npos ? name.size() : dot;
    return end > start;
}

// Works on a copy of the old value and changes only its type and text, so the other members carry
// over. Type 1 goes with a text, type 0 in IntValue with a number.
SCRIPT_VALUE TextValue(SCRIPT_VALUE value, const std::string& text) {
    value.type = 1;
    value.text = text;
    return value;
}

SCRIPT_VALUE IntValue(SCRIPT_VALUE value, int32_t number) {
    value.type = 0;
    value.value = number;
    return value;
}

CAppTask* TaskList() { return App().GetTaskList(); }

}  // namespace

// The header holds count, type and delay at bytes 0, 4 and 8; each entry is three numbers followed
// by three name fields of fixed size. Everything is parsed into a local that is moved out at the
// end, so a failure leaves the caller's sequence unchanged. error may be null.
bool ParseFaceSequence(const std::vector<uint8_t>& bytes, FACE_SEQUENCE& sequence, std::string* error) {
    auto fail = [&](const std::string& what) {
        if (error) *error = what;
        return false;
    };
    if (bytes.size() < FACE_SEQUENCE::kHeaderSize) return fail("shorter than its header");
    const int32_t count = ReadLe32(bytes.data());
    if (count < 0) return fail("a negative count of entries");
    // Dividing the bytes present, rather than multiplying the count, cannot overflow, and the
    // check keeps the resize below within the real file size. Bytes left over after the last entry
    // are accepted.
    const size_t room = (bytes.size() - FACE_SEQUENCE::kHeaderSize) / FACE_SEQUENCE::kEntrySize;
    if (static_cast<size_t>(count) > room) return fail("more entries than the file holds");
    FACE_SEQUENCE parsed;
    parsed.type = ReadLe32(bytes.data() + 4);
    parsed.delay = ReadLe32(bytes.data() + 8);
    parsed.entries.resize(static_cast<size_t>(count));
    for (size_t i = 0; i < parsed.entries.size(); ++i) {
        const uint8_t* p = bytes.data() + FACE_SEQUENCE::kHeaderSize + FACE_SEQUENCE::kEntrySize * i;
        FACE_SEQUENCE_ENTRY& e = parsed.entries[i];
        e.position = ReadLe32(p);
        e.zoom = ReadLe32(p + 4);
        e.hasExtra = ReadLe32(p + 8);
        e.body = ReadName(p + 12);
        e.face = ReadName(p + 12 + FACE_SEQUENCE::kNameField);
        e.extra = ReadName(p + 12 + 2 * FACE_SEQUENCE::kNameField);
    }
    sequence = std::move(parsed);
    return true;
}

CFaceVoice::CFaceVoice() { m_Interval = 15; }

// The task list was given this object's address, so the object has to leave it before its memory
// goes.
CFaceVoice::~CFaceVoice() { LeaveTaskList(); }

// Also called when the object may already be out of the list, as in Finish, where Cancel repeats
// it.
void CFaceVoice::LeaveTaskList() {
    if (CAppTask* list = TaskList()) list->Remove(this);
}

bool CFaceVoice::ReadFile(const std::string& name, std::vector<uint8_t>& bytes) {
    return ReadDataMember(name, bytes);
}

// On false the earlier sequence and its progress stay in place, whether the file could not be
// read, was damaged or had no entries; only damage brings a message. After true the change still
// waits for Begin.
bool CFaceVoice::Load(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!ReadFile(name, bytes)) return false;
    FACE_SEQUENCE sequence;
    std::string error;
    if (!ParseFaceSequence(bytes, sequence, &error)) {
        // A damaged file is refused whole: the sequence loaded before stays as it was.
        const std::string text = FormatString("%s は壊れているため読み込めません。\n%s", name.c_str(), error.c_str());
        CPelmorDoc* doc = FindDocument();
        App().MessageBox(doc ? doc->FormatError(text) : text, 0);
        return false;
    }
    // Past this line there is at least one entry, which the event picture relies on when it takes
    // entries.front().
    if (sequence.entries.empty()) return false;
    // Out of the task list before the sequence it would tick is replaced.
    LeaveTaskList();
    m_Sequence = std::move(sequence);
    m_Active = 1;
    switch (m_Sequence.type) {
        case TYPE_WINDOW_FACE: PrepareWindowFace(); break;
        case TYPE_STAND_CHARS: PrepareStandChars(); break;
        case TYPE_EVENT_PICTURE: PrepareEventPicture(); break;
        default: break;
    }
    m_Progress = 0;
    m_Stopped = 0;
    return true;
}

void CFaceVoice::PrepareWindowFace() {
    // With a face on screen the new one waits in the incoming picture; otherwise the
    // face holds it, hidden.
    if (CMesCharManager* face = FindWindowFace()) {
        for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries) {
            face->Show(e.body);
            face->SetFace(e.face);
            // Only exactly 1 brings the extra part; with any other number in the file the name is
            // ignored.
            if (e.hasExtra == 1) face->SetExtra(e.extra);
        }
    }
    // The fade is not queued here but by the first TickWindowFace after the delay.
    m_FadeStarted = 0;
}

// Handles each entry by its position: shows the body if it is not there yet, sets face and extra,
// and starts the body's first queued command, which Tick then steps. A body already shown with
// that name, position and zoom is not shown again, so only its face and extra change.
void CFaceVoice::PrepareStandChars() {
    CStandCharManager* chars = FindStandChars();
    if (!chars) return;
    const int speed = GetDisplayEffectSpeed();
    for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries) {
        if (!chars->IsShown(e.body, e.position, e.zoom)) chars->Show(e.body, e.position, e.zoom, kCharFrames, 255);
        // A body that did not come leaves nothing to change at this position.
        CStandChar* character = chars->Find(e.position);
        if (!character || !character->GetBody()) continue;
        chars->SetFace(e.face, e.position, kCharFrames);
        if (e.hasExtra == 1) chars->SetExtra(e.extra, e.position);
        // The player steps the queued commands itself, as a waiting play does.
        CSpriteTexture* body = character->GetBody();
        CCriticalSectionLock drawing(&RenderLock);
        body->PrepareAnimePlay(false, true, speed);
        body->BeginNextAnimeCommand(0);
    }
}

// The background comes from the first entry alone, while every entry can add an overlay through
// its face name. The staging layer is left at alpha 0, where the fade made by Tick starts.
void CFaceVoice::PrepareEventPicture() {
    const std::vector<FACE_SEQUENCE_ENTRY>& entries = m_Sequence.entries;
    LoadBackgroundPicture(entries.front().body);
    bool anyOverlay = false;
    for (const FACE_SEQUENCE_ENTRY& e : entries) {
        if (!HasFileTitle(e.face)) continue;
        anyOverlay = true;
        if (e.position >= 0) SetScreenPicture(e.face, 0, e.position);
    }
    // Overlays set before stay shown when the sequence brings some of its own.
    if (!anyOverlay) ClearScreenPictures();
    RedrawScreenPictures();
    if (CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer)) staging->SetAlpha(0);
}

// Does nothing unless a sequence is loaded. The start time and the speed are set before Add,
// because Tick may run as soon as the object is listed.
void CFaceVoice::Begin() {
    if (!m_Active) return;
    m_StartTime = GetTime();
    m_Stopped = 0;
    // Read here: the settings are not for the task thread.
    m_AnimeSpeed = GetDisplayEffectSpeed();
    if (CAppTask* list = TaskList()) list->Add(this);
}

// Until the delay has passed, a tick returns without asking for a redraw. For an event picture
// m_Progress is the alpha reached so far; for the other two types it is only 0 or kDone.
void CFaceVoice::Tick() {
    if (m_Progress == kDone || !m_Active) return;
    if (GetTime() < m_StartTime + static_cast<uint32_t>(m_Sequence.delay)) return;
    switch (m_Sequence.type) {
        case TYPE_WINDOW_FACE: TickWindowFace(); break;
        case TYPE_STAND_CHARS: {
            // Done is assumed and taken back by any body still moving, so the change lasts as long
            // as the slowest character, and a missing body does not hold it up.
            m_Progress = kDone;
            CStandCharManager* chars = FindStandChars();
            for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries) {
                CStandChar* character = chars ? chars->Find(e.position) : nullptr;
                CSpriteTexture* body = character ? character->GetBody() : nullptr;
                if (!body) continue;
                body->StepAnime();
                if (body->IsAnimating()) m_Progress = 0;
            }
            break;
        }
        case TYPE_EVENT_PICTURE: {
            // Advanced before the layer is looked up, so the sequence reaches kDone even without a
            // staging layer. The min keeps the last step from passing kDone.
            m_Progress = std::min(m_Progress + kPictureStep, kDone);
            CSpriteLayer* staging = FindDocumentSpriteLayer(kStagingLayer);
            if (!staging) break;
            staging->SetVisible(1);
            staging->SetAlpha(m_Progress);
            if (m_Progress == kDone) {
                // The new picture is copied to the screen layer before the staging layer is
                // hidden, or the old picture would come back into view.
                CopyScreen(FindDocumentSpriteLayer(kScreenLayer), staging);
                staging->SetVisible(0);
            }
            break;
        }
        default: break;
    }
    SetDirty();
}

void CFaceVoice::TickWindowFace() {
    CMesCharManager* face = FindWindowFace();
    CSpriteTexture* sprite = face ? face->GetFaceSprite() : nullptr;
    // Without a sprite there is nothing to step, so the change counts as done instead of staying
    // open for good.
    if (!sprite) {
        m_Progress = kDone;
        return;
    }
    if (!m_FadeStarted) {
        // The fade the window's FadeIn would queue, stepped here rather than by a set.
        if (face->QueueFade()) {
            sprite->PrepareAnimePlay(false, true, m_AnimeSpeed);
            sprite->BeginNextAnimeCommand(0);
        }
        m_FadeStarted = 1;
    }
    m_Progress = kDone;
    for (size_t i = 0; i < m_Sequence.entries.size(); ++i) {
        sprite->StepAnime();
        if (sprite->IsAnimating()) m_Progress = 0;
    }
}

// Brings the change to its end state at once. Finish calls it even after a Stop, so it can run
// twice for one sequence.
void CFaceVoice::StopChange() {
    switch (m_Sequence.type) {
        case TYPE_WINDOW_FACE:
            if (CMesCharManager* face = FindWindowFace()) {
                if (CSpriteTexture* sprite = face->GetFaceSprite()) {
                    CCriticalSectionLock drawing(&RenderLock);
                    sprite->FinishAnime();
                }
                face->DropIncoming();
            }
            break;
        case TYPE_STAND_CHARS: {
            CStandCharManager* chars = FindStandChars();
            if (!chars) break;
            if (m_Progress != kDone) {
                CCriticalSectionLock drawing(&RenderLock);
                for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries)
                    if (CStandChar* character = chars->Find(e.position))
                        if (CSpriteTexture* body = character->GetBody()) body->FinishAnime();
            }
            // Runs whether or not the change was already done, and after FinishAnime, so that the
            // characters' commands are at their end before hidden ones are removed.
            chars->RemoveHidden();
            break;
        }
        case TYPE_EVENT_PICTURE:
            if (m_Progress != kDone) {
                CSpriteLayer* staging = FindDocumentLayerOrShow(kStagingLayer);
                if (!staging) break;
                CCriticalSectionLock drawing(&RenderLock);
                // Does at once what the last Tick would do, even if the delay has not passed and
                // nothing has faded in yet. Alpha goes back to 255 because the fade may have left
                // it anywhere below that.
                CopyScreen(FindDocumentSpriteLayer(kScreenLayer), staging);
                staging->SetVisible(0);
                staging->SetAlpha(255);
            }
            break;
        default: break;
    }
}

// Ends the movement but leaves m_Active and the sequence as they are, because Finish still needs
// both to write the records.
void CFaceVoice::Stop() {
    // The window asks on every pass once the voice has gone; the change ended the first
    // time.
    if (!m_Active || m_Stopped) return;
    LeaveTaskList();
    StopChange();
    m_Stopped = 1;
    RedrawIfReady();
}

// The document's value flags serve as the carrier: they are filled with one record's values, and
// the first few are copied into the store. Their former contents are not restored, so afterwards
// they hold what was written last.
void CFaceVoice::WriteRecords() {
    CPelmorDoc* doc = FindDocument();
    FLAG_SET* flags = doc ? doc->GetFlagStore() : nullptr;
    CKeyedValueStore* store = doc ? doc->GetCurrentStore() : nullptr;
    if (!flags || !store) return;
    std::vector<SCRIPT_VALUE>& v = flags->valueFlags;
    // The value flags that carry each type's records; without them the records are
    // left out.
    const size_t needed[] = {1, 3, 2};
    // The type is tested before it indexes needed. The sizes match the longest record of each
    // type: 1 for a face name, 3 for a body with position and zoom, 2 for an overlay.
    if (m_Sequence.type < 0 || m_Sequence.type > 2 || v.size() < needed[m_Sequence.type]) return;
    auto record = [&](uint16_t group, uint16_t item, size_t count) {
        store->Set(KEYED_VALUES{MakeStoreKey(group, item), std::vector<SCRIPT_VALUE>(v.begin(), v.begin() + count)});
    };
    switch (m_Sequence.type) {
        case TYPE_WINDOW_FACE:
            // Each entry replaces the last: the records describe the last one.
            for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries) {
                // Erased anew for every entry, so that an extra recorded for an earlier entry does
                // not remain when the last one has none.
                for (uint16_t group : {kFaceGroup, kFaceExpressionGroup, kFaceExtraGroup}) store->Erase(group, 0);
                v[0] = TextValue(v[0], e.body);
                record(kFaceGroup, 0, 1);
                v[0] = TextValue(v[0], e.face);
                record(kFaceExpressionGroup, 0, 1);
                if (e.hasExtra == 1) {
                    v[0] = TextValue(v[0], e.extra);
                    record(kFaceExtraGroup, 0, 1);
                }
            }
            break;
        case TYPE_STAND_CHARS:
            for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries) {
                // The key takes the low 16 bits, so position -1 becomes item 65535, while the
                // record itself keeps the full number in v[1].
                const uint16_t p = static_cast<uint16_t>(e.position & 0xFFFF);
                for (uint16_t group : {kCharBodyGroup, kCharFaceGroup, kCharExtraGroup}) store->Erase(group, p);
                v[0] = TextValue(v[0], e.body);
                v[1] = IntValue(v[1], e.position);
                v[2] = IntValue(v[2], e.zoom);
                record(kCharBodyGroup, p, 3);
                v[0] = TextValue(v[0], e.face);
                v[1] = IntValue(v[1], e.position);
                // Two values only, so the zoom still standing in v[2] stays out of the face
                // record.
                record(kCharFaceGroup, p, 2);
                if (e.hasExtra == 1) {
                    v[0] = TextValue(v[0], e.extra);
                    v[1] = IntValue(v[1], e.position);
                    record(kCharExtraGroup, p, 2);
                }
            }
            break;
        case TYPE_EVENT_PICTURE:
            store->EraseGroup(kBackgroundGroup);
            store->EraseGroup(kOverlayGroup);
            v[0] = TextValue(v[0], m_Sequence.entries.front().body);
            record(kBackgroundGroup, 0, 1);
            for (const FACE_SEQUENCE_ENTRY& e : m_Sequence.entries) {
                if (!HasFileTitle(e.face)) continue;
                v[0] = TextValue(v[0], e.face);
                v[1] = IntValue(v[1], 0);
                record(kOverlayGroup, static_cast<uint16_t>(e.position & 0xFFFF), 2);
            }
            break;
        default: break;
    }
}

// The order matters: StopChange and WriteRecords both read m_Sequence, which Cancel empties, so
// Cancel comes last. A second call finds m_Active at 0 and does nothing.
void CFaceVoice::Finish() {
    if (!m_Active) return;
    LeaveTaskList();
    StopChange();
    WriteRecords();
    RedrawIfReady();
    Cancel();
}

// Neither completes nor records the change: the pictures stay as the last tick left them. With
// m_Active at 0, Begin, Tick, Stop and Finish do nothing until the next successful Load.
void CFaceVoice::Cancel() {
    LeaveTaskList();
    m_Sequence = FACE_SEQUENCE{};
    m_Active = 0;
}
