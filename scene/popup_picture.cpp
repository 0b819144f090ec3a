/*
 * Shows one small picture that rises, grows and fades in a loop. Show reads a definition record
 * from the data archive, loads the picture it names, gives that picture a list of animation
 * commands and plays it through an animation set. Hide only asks the set to stop and keeps the
 * slot; Remove and Clear delete the objects. The set works on a bare pointer to the picture, so
 * the set has to go first wherever both are deleted.
 */
#include "scene/popup_picture.h"

#include <algorithm>
#include <cstring>

#include "core/archive_manager.h"
#include "core/exceptions.h"
#include "core/win_app.h"
#include "render/document_sprites.h"
#include "render/render_lock.h"
#include "render/sprite_anime.h"
#include "render/sprite_layer_file.h"
#include "render/sprite_texture.h"
#include "scene/le_bytes.h"
#include "scene/thread_effect.h"
#include "script/pelmor_doc.h"

namespace {

constexpr int kPriority = 13;

}  // namespace

POPUP_DEFINITION ParsePopupDefinition(const uint8_t* bytes, size_t size) {
    uint8_t record[POPUP_DEFINITION::kSize] = {};
    // Copying into a zeroed record lets the fixed offsets be read whatever the member's length. A
    // 10-byte member gives x, y and the low two bytes of centerX; centerY is 0 and the name empty.
    if (bytes) std::memcpy(record, bytes, std::min(size, sizeof record));
    POPUP_DEFINITION definition;
    definition.x = ReadLe32(record);
    definition.y = ReadLe32(record + 4);
    definition.centerX = ReadLe32(record + 8);
    definition.centerY = ReadLe32(record + 12);
    const char* name = reinterpret_cast<const char*>(record + 16);
    // The bound of 259 ends the name even when its field holds no zero byte.
    definition.name.assign(name, strnlen(name, POPUP_DEFINITION::kNameSize - 1));
    return definition;
}

// The caller receives a bare pointer from new and with it the ownership.
IPopupPictures* CreatePopupPictures() { return new PopupPictureManager; }

PopupPictureManager::PopupPictureManager() = default;

PopupPictureManager::~PopupPictureManager() { Clear(); }

CSpriteTexture* PopupPictureManager::GetPicture() { return m_Slots.empty() ? nullptr : m_Slots[0].picture.get(); }

void PopupPictureManager::Empty(Slot& slot) {
    // The set goes before the picture because AddSprite gave it the picture's bare pointer.
    slot.anime.reset();
    slot.picture.reset();
}

void PopupPictureManager::ReadDefinition(const std::string& name) {
    CPelmorDoc* doc = GetDocument();
    CArchiveManager* archive = doc->GetDataArchive();
    if (!archive) return;
    try {
        archive->OpenFile(name);
        std::vector<uint8_t> bytes;
        // The inner try closes the member on a failed read before the error travels on to the
        // outer handler, which reports it. Only a CString is caught there; other exceptions leave
        // the method.
        try {
            // Only the record's length is kept of a longer member.
            bytes.resize(std::min<uint64_t>(archive->GetSize(), POPUP_DEFINITION::kSize));
            archive->ReadAll(bytes.data(), static_cast<uint32_t>(bytes.size()));
        } catch (...) {
            archive->CloseFile();
            throw;
        }
        archive->CloseFile();
        // Assigned only after a complete read, so a reported error leaves the earlier record, and
        // Show carries on with that one.
        m_Definition = ParsePopupDefinition(bytes.data(), bytes.size());
    } catch (const CString& text) {
        App().MessageBox(doc->FormatError(text), 0);
    }
}

int32_t PopupPictureManager::Show(const std::string& name, int32_t delay, int32_t kind) {
    // Slot 0 is reused, so the vector never holds more than one slot and 0 is the only id that
    // Remove and Hide can match.
    if (m_Slots.empty())
        m_Slots.emplace_back();
    else
        Empty(m_Slots[0]);
    Slot& slot = m_Slots[0];
    slot.anime = std::make_unique<CSpriteAnime>();
    ReadDefinition(name);

    CSpriteLayerFile* loader = GetDocumentLayerArchive();
    ILayer* layer = loader ? loader->LoadPicture(m_Definition.name, nullptr, 2, nullptr) : nullptr;
    // The result is 0 here as well as on success, so the caller can't tell the two apart by it;
    // GetPicture returns null in this case.
    if (!layer) return 0;  // the loader said why; the slot stays without a picture
    slot.picture = std::make_unique<CSpriteTexture>();
    slot.picture->AttachLayer(layer, 0, 0, kPriority);
    const int x = m_Definition.x, y = m_Definition.y;
    CSpriteTexture* picture = slot.picture.get();
    picture->SetPosition(x, y);

    if (delay != 0) {
        // Keeps the picture invisible during the wait, which already switches it on.
        picture->CSprite::SetAlpha(0);
        ANIME_COMMAND wait;
        wait.Flags = ANIME_WAIT | ANIME_SHOW;
        wait.StepCount = 1;
        wait.WaitCount = delay;
        wait.ShowValue = 1;
        picture->AddAnimeCommand(wait);
    }
    // The test also guards the step tables, which have two entries. Other kinds get no puff and no
    // loop.
    if (kind == 0 || kind == 1) {
        // Taken after the optional wait, so the loop jumps back behind it and the delay runs only
        // once.
        const int first = picture->GetAnimeCount();
        const float cx = static_cast<float>(m_Definition.centerX), cy = static_cast<float>(m_Definition.centerY);
        picture->AddAnimeCommand(StopPoint());
        ANIME_COMMAND rise;
        rise.Flags = ANIME_SHOW | ANIME_MOVE | ANIME_ALPHA | ANIME_ZOOM;
        rise.StepCount = kRiseSteps[kind];
        rise.ShowValue = 1;
        // With y = 300 the rise goes from 300 to 260 and the fade from 260 to 220. The fade must
        // start from the rise's final position, alpha and zoom, or the picture would jump between
        // them.
        rise.MoveFromX = x, rise.MoveFromY = y, rise.MoveToX = x, rise.MoveToY = y - 40;
        rise.AlphaFrom = 0, rise.AlphaTo = 128;
        rise.ScaleCenterX = cx, rise.ScaleCenterY = cy;
        rise.ZoomFromX = rise.ZoomFromY = 0.2f;
        rise.ZoomToX = rise.ZoomToY = 0.5f;
        picture->AddAnimeCommand(rise);
        ANIME_COMMAND fade;
        fade.Flags = ANIME_MOVE | ANIME_ALPHA | ANIME_ZOOM;
        fade.StepCount = kFadeSteps[kind];
        fade.MoveFromX = x, fade.MoveFromY = y - 40, fade.MoveToX = x, fade.MoveToY = y - 80;
        fade.AlphaFrom = 128, fade.AlphaTo = 0;
        fade.ScaleCenterX = cx, fade.ScaleCenterY = cy;
        fade.ZoomFromX = fade.ZoomFromY = 0.5f;
        fade.ZoomToX = fade.ZoomToY = 1.0f;
        picture->AddAnimeCommand(fade);
        // Stop points stand before the rise and after the fade, with none in between.
        picture->AddAnimeCommand(StopPoint());
        ANIME_COMMAND rest;
        rest.Flags = ANIME_WAIT;
        rest.StepCount = 1;
        // A round of kind 0 takes 32 + 64 + 60 = 156 steps in these three commands, one of kind 1
        // takes 16 + 32 + 10 = 58.
        rest.WaitCount = kRestSteps[kind];
        picture->AddAnimeCommand(rest);
        ANIME_COMMAND loop = LoopToFirst();
        loop.LoopTarget = first;
        picture->AddAnimeCommand(loop);
    }
    slot.anime->AddSprite(picture);
    slot.anime->Play(0, 0, 0, 0);
    return 0;
}

void PopupPictureManager::Remove(int32_t id) {
    // The sign is tested first, since a negative id would turn into a huge size_t.
    if (id < 0 || static_cast<size_t>(id) >= m_Slots.size()) return;
    Slot& slot = m_Slots[id];
    // The lists are finished and the picture is hidden under the render lock before anything is
    // deleted.
    if (slot.anime) slot.anime->FinishAll();
    if (slot.picture) {
        CCriticalSectionLock drawing(&RenderLock);
        slot.picture->SetVisible(0);
    }
    for (Slot& each : m_Slots) Empty(each);
    m_Slots.clear();
}

void PopupPictureManager::Hide(int32_t id) {
    if (id < 0 || static_cast<size_t>(id) >= m_Slots.size()) return;
    Slot& slot = m_Slots[id];
    // The slot keeps its objects after this; the next Show, Remove or Clear deletes them.
    if (slot.picture && slot.anime) slot.anime->RequestStop(0);
}

void PopupPictureManager::Clear() {
    for (Slot& slot : m_Slots) Empty(slot);
    m_Slots.clear();
}
