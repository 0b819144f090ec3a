// Reading a sprite texture's pixels back in a test: the texture is locked around the read.
#pragma once

#include <cstdint>
#include <cstring>

#include "render/sprite_texture.h"

inline uint32_t Pixel(CSpriteTexture& sprite, int x, int y) {
    sprite.Lock();
    uint32_t v;
    std::memcpy(&v, sprite.GetBits() + sprite.GetPixelOffset(x, y), 4);
    sprite.Unlock();
    return v;
}
