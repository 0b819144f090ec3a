// CCGRegistry: records which event pictures the player has seen while the story shows
// them. The game-function family names the screen's base picture and overlays as it sets
// them and registers the combination when it draws the screen; a combination that is a
// row of the event-picture table gets its seen bit.
//
// Seen state lives in the flag store's global byte flags: 3001 "an event picture was
// recorded", 3002 "the gallery tab is available", and the seen bit of id, bit id mod 8
// of byte flag 3300 + id / 8.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct FLAG_SET;

enum : int {
    kCGRecordedFlag = 3001,
    kGalleryTabFlag = 3002,
    kSceneTabFlag = 3003,
    kMusicTabFlag = 3004,
    kSceneSeenFlag = 3101,  // 3101-3110: scenes 1-10 seen
    kCGSeenFlags = 3300,
};
// The value flag that locks saving; nothing is recorded while it is 1.
constexpr size_t kSaveLockValueFlag = 69;
constexpr int kCGOverlaySlots = 7;

// The overlay names of the screen, shared by every registry (empty where none is set).
extern std::array<std::string, kCGOverlaySlots> CurrentCGLayerNames;

// The seen bit of an id in the store's byte flags; false (and nothing written) where the
// store lacks the byte.
bool IsCGSeen(const FLAG_SET* flags, int32_t id);
void MarkCGSeen(FLAG_SET* flags, int32_t id);

// Seen variations of all groups against all of them, in whole percent (single
// precision, truncated): 0 only for none, 100 only for all, at least 1 otherwise.
int CGPercent(const FLAG_SET* flags);

class CCGRegistry {
public:
    // The flag store written; null (as in a test without a document) writes nothing.
    explicit CCGRegistry(FLAG_SET* flags = nullptr) : m_Flags(flags) {}
    void SetFlagStore(FLAG_SET* flags) { m_Flags = flags; }

    // Clears the overlays; the name becomes the base when it starts with "ev" or "EV"
    // (it is no event picture otherwise, and the base is empty).
    void SetBasePicture(const std::string& name);
    // Overlay slot 0-6; other indexes are ignored.
    void SetLayerName(const std::string& name, int index);
    // Records the current base with exactly the current overlays, in any slot order.
    void Register();
    // Seen bit of id := 1, with byte flags 3002 and 3001.
    void SetSeen(int32_t id);

    const std::string& GetBaseName() const { return m_BaseName; }

private:
    void SetByte(int n, uint8_t value);

    FLAG_SET* m_Flags;
    std::string m_BaseName;
    std::array<std::string, kCGOverlaySlots> m_LayerNames;
};
