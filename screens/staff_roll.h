// CStaff: the staff roll. Three (variant 3) or two title cards fade in and out one after
// another over black, then the tall credits picture scrolls up through the screen over
// the ending song; the roll ends by itself after 90 seconds, or earlier on cancel while
// the scripts allow it (status bit 0x800).
//
// A worker thread of its own does the drawing, one tick per presented frame, while the
// main thread runs the modal loop. The stop and running flags are atomic; the cards'
// progress is guarded by a lock of the roll that the tick takes innermost (after the
// render lock). The worker is joined on every way out, never under the render lock. When
// no worker can be started (or tests driving the clock by hand run without threads of
// the game's own), the main thread's loop runs the ticks itself.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "core/critical_section.h"
#include "platform/sync.h"
#include "scene/select.h"

class CSpriteLayer;

// One card's times in ms from the roll's start: fade in from `inStart` to `inEnd`, fade
// out from `outStart` to `outEnd`.
struct STAFF_CARD {
    uint32_t inStart, inEnd, outStart, outEnd;
};

struct STAFF_VARIANT {
    const char* roll;        // the credits picture
    int32_t rollHeight;
    int32_t cardCount;
    const char* cards[3];    // into sprite layers 2, 3, 4
    STAFF_CARD times[3];
    uint32_t rollStart, rollEnd;  // when the roll moves
    const char* song;        // on music channel 0
};

// Variant 3's tables, or those of any other variant.
const STAFF_VARIANT& GetStaffVariant(int32_t variant);

class CStaff : public ISelect {
public:
    static constexpr uint32_t kEndTime = 90000;
    static constexpr uint32_t kCancelAllowed = 0x800;
    static constexpr int kFirstCardLayer = 2;

    CStaff();
    // Joins a worker that still runs and deletes the roll's sprites.
    ~CStaff() override;

    // Loads the roll picture into a sprite of its own and the cards into sprite layers
    // 2-4, and makes the card sprite (transparent): 1, or 0 after a message when a part
    // cannot be made or a card layer is missing.
    int CreateParts(int32_t variant);
    void ReleaseParts();

    void Enter() override;
    void Leave() override;
    void Update() override;
    // Ends the roll with result 1 while status bit 0x800 allows it; otherwise nothing.
    void Cancel() override;

    // One step of the roll at the clock's time (on the worker): the cards, then the roll.
    void Tick();

    // For tests: the start time (normally set by Enter) and what the ticks left.
    void SetStartTime(uint32_t start);
    int32_t GetCurrentCard();
    int32_t GetCardsDone();
    bool StopRequested() const { return m_Stop.load() != 0; }
    CSpriteLayer* GetCardSprite() { return m_CardSprite.get(); }
    CSpriteLayer* GetRollSprite() { return m_RollSprite.get(); }

private:
    void TickCards(uint32_t t);
    // The worker's body: passes until told to stop or the roll has ended.
    unsigned WorkerMain();
    // One pass: a tick, then the frame presented.
    void Pass();
    // What a frame of the roll shows: the card's picture and alpha, and the roll's place.
    struct Look {
        int32_t card = -1;
        int alpha = -1, top = 0;
        bool rollShown = false;
        bool operator==(const Look&) const = default;
    };
    Look CurrentLook();
    void StopWorker();

    int32_t m_Variant = 0;
    const STAFF_VARIANT* m_Tables = nullptr;
    uint32_t m_StartTime = 0;
    int32_t m_CurrentCard = -1;
    int32_t m_CardsDone = 0;
    CCriticalSection m_TickLock;
    std::atomic<int> m_Stop{0};
    // Set by the worker as it ends; the modal loop then ends too.
    std::atomic<int> m_WorkerEnded{0};
    std::unique_ptr<plat::Event> m_StopEvent;
    std::unique_ptr<plat::Event> m_FrameEvent;
    plat::Thread m_Worker;
    bool m_Inline = false;
    // The clock's reading at the main loop's last pass of the roll (inline only), so that
    // it ticks and draws once a millisecond, as the worker does, however often it spins.
    uint32_t m_LastInlinePass = 0;
    bool m_InlinePassed = false;
    // The look of the last frame the main loop drew (inline only): a tick that changed
    // nothing draws no frame, as the worker's drawing would be the same picture again.
    Look m_LastDrawn;
    bool m_HasDrawn = false;
    // The scripts' layers that hold the cards, found by CreateParts.
    CSpriteLayer* m_CardLayers[3] = {};
    std::unique_ptr<CSpriteLayer> m_CardSprite;
    std::unique_ptr<CSpriteLayer> m_RollSprite;
};

// The staff roll of that variant (the game-function family's sub-command 990), run to its
// end: 0 when it ended by itself, 1 when the player cancelled it. Parts that cannot be
// made are reported once and the roll runs without them. A document code thrown inside
// passes on.
int32_t RunStaffRoll(int32_t variant);
