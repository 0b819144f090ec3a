#include "platform/ime.h"

#include <SDL.h>

#include <mutex>

#include "platform/sjis.h"
#include "platform/window.h"
#include "platform/win_defs.h"

namespace plat {
namespace {

std::mutex g_lock;
bool g_enabled = false;
bool g_open = false;
bool g_composing = false;
std::string g_comp;        // Shift-JIS
std::vector<uint32_t> g_compClauses;
int g_cursor = 0;
int g_deltaStart = 0;
std::string g_result;      // Shift-JIS
std::string g_lastComp;

// Byte offset in Shift-JIS of the character index `chars` of a UTF-8 text.
int SjisOffsetOfChar(const std::string& utf8, int chars) {
    std::string prefix;
    int n = 0;
    for (size_t i = 0; i < utf8.size() && n < chars;) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        prefix += utf8.substr(i, len);
        i += len;
        ++n;
    }
    return static_cast<int>(Utf8ToSjis(prefix).size());
}

void ApplyTextInput() {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    if (g_enabled && g_open)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

}  // namespace

void ImeEnable(bool enable) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_enabled = enable;
    ApplyTextInput();
}

bool ImeGetOpenStatus() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_open;
}

void ImeSetOpenStatus(bool open) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_open = open;
    if (open) g_enabled = true;
    ApplyTextInput();
}

std::string ImeGetCompositionText(unsigned part) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (part & GCS_RESULTSTR) return g_result;
    return g_comp;
}

std::vector<uint32_t> ImeGetCompositionClauses(unsigned part) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (part & GCS_RESULTCLAUSE) return {0, static_cast<uint32_t>(g_result.size())};
    return g_compClauses;
}

int ImeGetCompositionValue(unsigned part) {
    std::lock_guard<std::mutex> lock(g_lock);
    if (part & GCS_CURSORPOS) return g_cursor;
    if (part & GCS_DELTASTART) return g_deltaStart;
    return 0;
}

void ImeCancelComposition() {
    bool wasComposing;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        g_comp.clear();
        g_compClauses.clear();
        g_cursor = 0;
        g_lastComp.clear();
        wasComposing = g_composing;
        g_composing = false;
    }
    // The cancelled composition ends as an emptied one would, with its own messages.
    if (wasComposing) {
        if (Window* main = Window::Main()) {
            PostMessage(main, WM_IME_COMPOSITION, 0, 0);
            PostMessage(main, WM_IME_ENDCOMPOSITION, 0, 0);
        }
    }
    // Stopping and restarting text input drops the input method's pending text.
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_IsTextInputActive()) {
        SDL_StopTextInput();
        SDL_StartTextInput();
    }
}

void ImeSetComposition(const std::string& utf8, int cursorChars, int selectedChars) {
    std::lock_guard<std::mutex> lock(g_lock);
    std::string sjis = Utf8ToSjis(utf8);
    // The change starts where the new text first differs from the old one.
    size_t same = 0;
    while (same < sjis.size() && same < g_lastComp.size() && sjis[same] == g_lastComp[same]) ++same;
    g_deltaStart = static_cast<int>(same);
    g_lastComp = sjis;
    g_comp = sjis;
    g_cursor = SjisOffsetOfChar(utf8, cursorChars);
    // The system gives one selected clause (the one being converted); the text is cut
    // into the part before it, the clause itself and the part after it.
    g_compClauses.clear();
    g_compClauses.push_back(0);
    if (selectedChars > 0) {
        uint32_t start = static_cast<uint32_t>(g_cursor);
        uint32_t end = static_cast<uint32_t>(SjisOffsetOfChar(utf8, cursorChars + selectedChars));
        if (start > 0) g_compClauses.push_back(start);
        if (end < sjis.size()) g_compClauses.push_back(end);
    }
    g_compClauses.push_back(static_cast<uint32_t>(sjis.size()));
    if (sjis.empty()) g_compClauses = {0};
}

void ImeSetResult(const std::string& utf8) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_result = Utf8ToSjis(utf8);
    g_comp = g_result;
    g_lastComp.clear();
    g_cursor = static_cast<int>(g_result.size());
}

bool ImeComposing() {
    std::lock_guard<std::mutex> lock(g_lock);
    return g_composing;
}

void ImeSetComposing(bool composing) {
    std::lock_guard<std::mutex> lock(g_lock);
    g_composing = composing;
    if (!composing) g_lastComp.clear();
}

}  // namespace plat
