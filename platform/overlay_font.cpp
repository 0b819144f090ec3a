/*
 * Keeps a table of the characters noted so far and makes ImGui's font atlas from it. Use marks
 * characters and raises a flag when one is new; Update, run between frames, clears the atlas,
 * rasterises every marked character from the mapped font file and lowers the flag. Forget drops
 * the font pointer but keeps the table, so the next Update rebuilds with the same characters. The
 * shared state has no lock of its own.
 */
#include "platform/overlay_font.h"

#include <fcntl.h>
#include <imgui.h>
#include <imgui_internal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "platform/font_lookup.h"

namespace plat::overlay_font {
namespace {

constexpr float kPixelSize = 14.0f;

// The face's file, mapped once and never written: the atlas reads glyphs from it each
// time it is made, and only the pages it reads are brought in.
struct FaceFile {
    bool looked = false;
    const void* data = nullptr;
    size_t size = 0;
};

// The flag is set before the attempt, so a failed search or mapping is remembered too: data stays
// null and later builds go straight to ImGui's own font.
FaceFile& Face() {
    static FaceFile face;
    if (face.looked) return face;
    face.looked = true;
    const std::string path = FindFontFile(reinterpret_cast<const char*>(u8"IPAGothic"));
    if (path.empty()) return face;
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return face;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
        void* mapped = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (mapped != MAP_FAILED) {
            face.data = mapped;
            face.size = static_cast<size_t>(st.st_size);
        }
    }
    // A mapping stays valid after its descriptor is closed.
    close(fd);
    return face;
}

struct State {
    std::vector<bool> have = std::vector<bool>(0x10000, false);  // in the atlas or noted for it
    bool missing = false;
    ImFont* font = nullptr;
    // ImGui keeps only a pointer to the ranges until the atlas is built, so they must outlive the
    // block in Update that fills them.
    ImVector<ImWchar> ranges;
    int builds = 0;
    int characters = 0;
};

State& TheState() {
    static State state = [] {
        State s;
        // Printable ASCII always: ImGui's own marks and every number and name.
        for (unsigned c = 0x20; c < 0x7F; ++c) s.have[c] = true;
        s.missing = true;
        return s;
    }();
    return state;
}

}  // namespace

const std::string& Use(const std::string& utf8) {
    State& s = TheState();
    const char* p = utf8.c_str();
    const char* const end = p + utf8.size();
    while (p < end) {
        unsigned int c = 0;
        const int length = ImTextCharFromUtf8(&c, p, end);
        if (length <= 0) break;
        p += length;
        // The bound keeps the index inside the table; a character such as U+1F600 is passed over
        // and never asks for a rebuild.
        if (c < 0x10000 && !s.have[c]) {
            s.have[c] = true;
            s.missing = true;
        }
    }
    return utf8;
}

bool Missing() { return TheState().missing; }

bool Update() {
    State& s = TheState();
    if (!s.missing && s.font) return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // Clearing destroys the atlas's fonts, so the kept pointer has to be dropped with it.
    atlas->Clear();
    s.font = nullptr;
    const FaceFile& face = Face();
    if (face.data) {
        ImFontGlyphRangesBuilder builder;
        s.characters = 0;
        // Zero is left out because it ends an ImGui range list. With nothing noted beyond
        // printable ASCII, 0x20 to 0x7E, the count comes to 95.
        for (unsigned c = 1; c < 0x10000; ++c)
            if (s.have[c]) {
                builder.AddChar(static_cast<ImWchar>(c));
                ++s.characters;
            }
        s.ranges.clear();
        builder.BuildRanges(&s.ranges);
        ImFontConfig config;
        config.FontDataOwnedByAtlas = false;  // the mapping outlives every atlas
        s.font = atlas->AddFontFromMemoryTTF(const_cast<void*>(face.data), static_cast<int>(face.size), kPixelSize,
                                             &config, s.ranges.Data);
    }
    // Without the face, ImGui's own font: Latin letters only.
    if (!s.font) s.font = atlas->AddFontDefault();
    atlas->Build();
    // Lowered for the fallback font as well, or every call would build the atlas again.
    s.missing = false;
    ++s.builds;
    return true;
}

ImFont* Font() { return TheState().font; }

// Answers from the atlas as last built: a character only just noted has no glyph here until Update
// has run.
bool HasGlyph(char32_t c) {
    ImFont* font = TheState().font;
    return font && c < 0x10000 && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
}

int Builds() { return TheState().builds; }

int Characters() { return TheState().characters; }

void Forget() {
    State& s = TheState();
    s.font = nullptr;
    s.missing = true;
}

}  // namespace plat::overlay_font
