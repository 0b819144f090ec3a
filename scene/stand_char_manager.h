// CStandCharManager: up to four characters standing over the scene at fixed positions
// 0-3 (centre, left, right, right behind). Changes to them are queued on one shared
// animation set and played together by Flush, so that several characters change at the
// same moment; larger characters are drawn over smaller ones.
//
// The script drives it through the game-function commands, the face sequences directly.
// Main thread only; the queued commands play on the task thread while Flush waits.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/sprite_anime.h"
#include "scene/stand_char.h"
#include "script/stand_char_host.h"

// One position's place in the priority sort.
struct STAND_PRIORITY_ENTRY {
    int position;
    int z;  // the body's zoom in whole percents
    int p;  // the body's sprite priority
};
// Ascending by z, then by p.
bool ComparePriorityEntries(const STAND_PRIORITY_ENTRY& a, const STAND_PRIORITY_ENTRY& b);
// The priorities the sort gives four entries (empty ones are {-1, -1, -1}), in the
// entries' own order.
void SortStandPriorities(STAND_PRIORITY_ENTRY (&entries)[4]);

class CStandCharManager final : public IStandCharManager {
public:
    CStandCharManager();
    // Finishes the set and deletes every character and the spare.
    ~CStandCharManager();
    CStandCharManager(const CStandCharManager&) = delete;
    CStandCharManager& operator=(const CStandCharManager&) = delete;

    void Show(const std::string& name, int position, int zoomPercent, int frames, int alpha) override;
    void SetFace(const std::string& name, int position, int frames) override;
    void Flush() override;
    void Hide(int position, int frames) override;
    void HideAll(int frames) override;
    void LoadExtra(const std::string& name, int position) override;
    void SetExtra(const std::string& name, int position) override;
    void Shake(int position, int horizontal, int amount) override;
    void MoveBy(int position, int dx, int dy) override;
    void SetPriority(int position, int priority) override;
    void MoveToPosition(int position, int newPosition, int frames) override;
    void Hop(int position, int dx, int dy, int frames) override;
    void Replace(const std::string& name, int position, int frames) override;

    // Whether the character at the position shows that picture at that zoom.
    bool IsShown(const std::string& name, int position, int zoomPercent);
    // Deletes every character whose body is missing or hidden; the others lose the
    // pictures of their changes. The spare goes and the set is emptied.
    void RemoveHidden();

    // The first character at the position that has a body; null for none.
    CStandChar* Find(int position);
    const std::vector<std::unique_ptr<CStandChar>>& GetCharacters() const { return m_Characters; }
    CStandChar* GetSpare() { return m_Spare.get(); }
    CSpriteAnime& GetAnimeSet() { return m_Anime; }

private:
    // Plays the set and waits; the set is emptied and the hidden characters removed
    // also when a document code passes through.
    void PlayAndClean();
    void EmptySet();
    // The extra part goes onto the next picture, or at once onto a body not on screen;
    // onto a body on screen only with its pending face change (SetExtra), else nowhere
    // (LoadExtra).
    void PlaceExtra(const std::string& name, int position, bool ontoFace);
    // Takes the character's sprites out of the set before it is deleted.
    void Forget(CStandChar* character);
    void SortPriorities();

    std::vector<std::unique_ptr<CStandChar>> m_Characters;
    CSpriteAnime m_Anime;
    std::unique_ptr<CStandChar> m_Spare;
};
