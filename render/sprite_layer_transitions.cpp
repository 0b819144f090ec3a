// The transition parts that animation commands carry on sprite layers: the cross-fade
// between the layer's picture and another sprite's, the wrap-around vertical scroll,
// and the dispatch of a command's begin, steps and end to them (the rule transition is
// in its own file).
#include <algorithm>

#include "render/sprite_layer.h"

void CSpriteLayer::StartScroll(const ANIME_COMMAND& command) {
    m_ScrollSprite = command.ScrollSprite;
    m_ScrollStep = command.ScrollStep;
}

void CSpriteLayer::StartCrossFade(const ANIME_COMMAND& command) {
    m_CrossFadeSource = command.CrossFadeSource;
    m_CrossFadeFrom = command.CrossFadeFrom;
    m_CrossFadeTo = command.CrossFadeTo;
    m_CrossFadeRect = command.CrossFadeRect;
}

void CSpriteLayer::ReverseAnime(uint32_t flags) {
    if (flags & ANIME_CROSSFADE) {
        BackupForCrossFade();
        std::swap(m_CrossFadeFrom, m_CrossFadeTo);
    }
    if (flags & ANIME_RULE) m_HardEdge = !m_HardEdge;
}

void CSpriteLayer::OnCommandBegin(uint32_t flags, int steps) {
    if (flags & ANIME_CROSSFADE) BackupForCrossFade();
    if (flags & ANIME_RULE) BeginRule(steps);
}

void CSpriteLayer::OnStep(uint32_t flags, int step, int steps) {
    if (flags & ANIME_CROSSFADE) CrossFadeStep(step, steps);
    if (flags & ANIME_SCROLL) ScrollStep();
    if (flags & ANIME_RULE) ApplyRule();
}

void CSpriteLayer::OnCommandEnd(uint32_t flags) {
    if (flags & ANIME_CROSSFADE) {
        const plat::Rect& r = m_CrossFadeRect;
        if (ILayer* source = dynamic_cast<ILayer*>(m_CrossFadeSource))
            Copy(r.left, r.top, r.Width(), r.Height(), source, r.left, r.top, 1);
        m_CrossFadeCopy.reset();
    }
    if (flags & ANIME_RULE) EndRule();
}

void CSpriteLayer::CrossFadeStep(int step, int steps) {
    ILayer* source = dynamic_cast<ILayer*>(m_CrossFadeSource);
    if (!source || !m_CrossFadeCopy || steps < 1) return;
    const int a = m_CrossFadeFrom, b = m_CrossFadeTo;
    const int level = (a + step * (b - a) / steps) & 0xFF;
    const plat::Rect& r = m_CrossFadeRect;
    MixTwo(r.left, r.top, r.Width(), r.Height(), source, r.left, r.top, level, m_CrossFadeCopy.get());
}

void CSpriteLayer::ScrollStep() {
    ILayer* scratch = dynamic_cast<ILayer*>(m_ScrollSprite);
    if (!scratch || !m_Layer) return;
    const int w = std::min(scratch->GetWidth(), GetWidth());
    const int h = std::min(scratch->GetHeight(), GetHeight());
    if (w < 1 || h < 1) return;
    scratch->Copy(0, 0, w, h, this, 0, 0, 1);
    // A distance of the height or more wraps by its remainder.
    const int d = m_ScrollStep >= 0 ? m_ScrollStep % h : -((-static_cast<int64_t>(m_ScrollStep)) % h);
    if (d >= 1) {
        // Up by d: rows d … h - 1 to the top, rows 0 … d - 1 to the bottom.
        Copy(0, 0, w, h - d, scratch, 0, d, 1);
        Copy(0, h - d, w, d, scratch, 0, 0, 1);
    } else if (d <= -1) {
        const int e = -d;
        Copy(0, e, w, h - e, scratch, 0, 0, 1);
        Copy(0, 0, w, e, scratch, 0, h - e, 1);
    }
}
