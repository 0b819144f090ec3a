/*
 * Shifts bytes into a bit accumulator and emits a character per six bits, carrying the rest over.
 */
#include "core/base64_url.h"

#include <cstdint>

std::string Base64UrlEncode(const std::string& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    uint32_t accumulator = 0;
    int bits = 0;
    for (unsigned char byte : bytes) {
        accumulator = (accumulator << 8) | byte;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            text += kAlphabet[(accumulator >> bits) & 0x3F];
        }
        accumulator &= (1u << bits) - 1;
    }
    // The single byte 0x4D gives "T", then its last bits 01 become 010000, "Q".
    if (bits > 0) text += kAlphabet[(accumulator << (6 - bits)) & 0x3F];
    return text;
}
