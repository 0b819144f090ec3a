// CMovieVolume: which sound setting the movies' volume follows (0 none, 1 music,
// 2 effects, 3 special) and its value, applied to both players of the document's movie
// pair. The settings pages re-apply it when the user changes the setting it follows.
#pragma once

#include <cstdint>

class CMoviePair;

class CMovieVolume {
public:
    enum : int32_t { TYPE_NONE = 0, TYPE_MUSIC = 1, TYPE_EFFECT = 2, TYPE_SPECIAL = 3 };
    static constexpr int32_t kSilent = -10000;

    // Made as {none, -1}. Without a pair of its own it acts on the document's.
    explicit CMovieVolume(CMoviePair* pair = nullptr) : m_Pair(pair) {}

    // Stores both; music and effects set both players' volume to that setting's
    // attenuation at once.
    void Set(int32_t type, int32_t value);
    // After a change of the followed setting: its switch and attenuation.
    void Apply(bool enabled, int32_t volume);

    int32_t GetType() const { return m_Type; }
    int32_t GetValue() const { return m_Value; }

private:
    CMoviePair* Pair();

    CMoviePair* m_Pair;
    int32_t m_Type = TYPE_NONE;
    int32_t m_Value = -1;
};
