// PopupPictureManager: the pop-up picture of the game-function family (sub-command
// 1006), a small picture that puffs up over the scene and fades out, again and again,
// until it is stopped. A definition member of the data archive places it and names it:
//
//   offset 0   i32 x, y     where the picture stands on the screen
//   offset 8   i32 cx, cy   the centre it grows about, relative to the picture
//   offset 16  260 bytes    the picture's name in the layer archive, zero-terminated
//
// (276 bytes, integers little-endian). There is never more than one picture: Show
// replaces the one there was.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "script/presentation_host.h"

class CSpriteAnime;
class CSpriteTexture;

struct POPUP_DEFINITION {
    static constexpr size_t kSize = 276;
    static constexpr size_t kNameSize = 260;
    int32_t x = 0, y = 0;
    int32_t centerX = 0, centerY = 0;
    std::string name;
};
// The record from a member's bytes: at most 276 are read, a shorter member leaves the
// rest zero, and the name ends at its first zero byte or after 259 bytes.
POPUP_DEFINITION ParsePopupDefinition(const uint8_t* bytes, size_t size);

class PopupPictureManager final : public IPopupPictures {
public:
    // The puffs' step counts by kind: rise, fade and rest.
    static constexpr int kRiseSteps[2] = {32, 16};
    static constexpr int kFadeSteps[2] = {64, 32};
    static constexpr int kRestSteps[2] = {60, 10};

    PopupPictureManager();
    ~PopupPictureManager() override;

    int32_t Show(const std::string& name, int32_t delay, int32_t kind) override;
    void Remove(int32_t id) override;
    void Hide(int32_t id) override;
    void Clear() override;

    // The picture of slot 0, or null.
    CSpriteTexture* GetPicture();
    size_t GetSlotCount() const { return m_Slots.size(); }
    const POPUP_DEFINITION& GetDefinition() const { return m_Definition; }

private:
    struct Slot {
        std::unique_ptr<CSpriteTexture> picture;
        std::unique_ptr<CSpriteAnime> anime;
    };
    // Reads the definition member into the record; an archive error is shown and the
    // record stays as it was.
    void ReadDefinition(const std::string& name);
    // Deletes the slot's set (finishing its lists), then its picture.
    static void Empty(Slot& slot);

    std::vector<Slot> m_Slots;
    POPUP_DEFINITION m_Definition;
};

// The game-function family's pop-up pictures, made through the script host.
IPopupPictures* CreatePopupPictures();
