// CCharAnime: the shake of a standing character, carried by a 4-step custom animation
// command. A horizontal shake shows the body at x - a, x + a, x, then x; a vertical one
// (a jump) at y - h/2, y - h, y - h/2, then y.
#pragma once

#include "platform/window.h"
#include "render/user_anime.h"

class CSprite;

class CCharAnime : public IUserAnime {
public:
    ~CCharAnime() override = default;
    // Shakes `body` by `amount` pixels across (horizontal ≠ 0) or up (a jump), and
    // makes the animation active.
    void Set(CSprite* body, int horizontal, int amount);
    void SetActive(int active) { m_Active = active; }
    int IsActive() const { return m_Active; }

    void Release() override {}
    // Computes the offsets and takes the body's position as the base.
    void Start() override;
    // The body back at its base.
    void End() override;
    // Step i (from 1) puts the body at the base plus the i-th offset.
    void Update(int step, int steps) override;

private:
    int m_Active = 0;
    CSprite* m_Sprite = nullptr;
    int m_Amplitude = 0;  // a: across
    int m_Height = 0;     // h: up
    plat::Point m_Offsets[4];
    plat::Point m_Base;
};
