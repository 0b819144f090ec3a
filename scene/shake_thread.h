// CShakeThread: a half-transparent copy of the background (sprite layer 2) that shakes
// up and down over the screen, one offset per 15 ms frame in a cycle of eight: down,
// up, then six frames at rest. Row 0 moves it 4 pixels, row 1 16. It starts no thread
// of its own: a looping one-step custom step carries it in the game-function family's
// shake set, on the task thread.
#pragma once

#include <memory>

#include "render/user_anime.h"
#include "script/presentation_host.h"

class CSpriteLayer;

class CShakeThread : public IUserAnime {
public:
    ~CShakeThread() override;

    // The shake sprite (full screen, unlisted at first: priority 0 when shown); row 0,
    // index 0. A sprite that cannot be made is reported, and the shake is left without
    // one: every step then does nothing.
    void Create();
    // The shake sprite takes a copy of sprite layer 2; the row (0 or 1; others count
    // as 0) applies from the next frame.
    void SetRow(int row);
    // Sprite layer 2 copied into sprite layer 6, which is shown at alpha 0.
    void Snapshot();

    void Start() override;
    void Update(int step, int steps) override;
    // Sprite layer 6 back at (0, 0) and the shake sprite deleted.
    void Release() override;

    CSpriteLayer* GetSprite() { return m_Sprite.get(); }
    int GetIndex() const { return m_Index; }

private:
    std::unique_ptr<CSpriteLayer> m_Sprite;
    int m_Row = 0;
    int m_Index = 0;
};

// The shake of sub-command 993, as the game-function family runs it through the script host.
// Op 0 makes a new shake (one that runs is stopped first), 1 stops and deletes it, 2
// sets its row, 3 starts it looping without waiting, 4 snapshots the background into
// sprite layer 6. Ops other than 0 do nothing without a shake.
void ShakeOp(SHAKE_SLOT& slot, int op, int row);
// Stops and deletes the shake (op 1).
void DeleteShake(SHAKE_SLOT& slot);
