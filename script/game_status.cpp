/*
 * Keeps the status word behind an open gate, both atomic, so that reads give 0 and changes are
 * dropped while it is closed.
 */
#include "script/game_status.h"

#include <atomic>

namespace {
std::atomic<bool> g_open{false};
std::atomic<uint32_t> g_word{0};
}  // namespace

uint32_t GetGameStatus() { return g_open.load() ? g_word.load() : 0; }

void SetGameStatusBits(uint32_t bits) {
    if (g_open.load()) g_word.fetch_or(bits);
}

void ClearGameStatusBits(uint32_t bits) {
    if (g_open.load()) g_word.fetch_and(~bits);
}

void OpenGameStatus() {
    // Cleared before the gate opens, so that bits from an earlier opening cannot show.
    g_word.store(0);
    g_open.store(true);
}

void CloseGameStatus() {
    g_open.store(false);
    g_word.store(0);
}
