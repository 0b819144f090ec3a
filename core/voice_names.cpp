/*
 * Chooses the voice file name to play from the speaker letters in the name and the voice settings.
 * GetPlayableVoiceName tests the general switch first, then sends names of index 6 through
 * FilterGroupVoiceName and the others through a single speaker test.
 */
#include "core/voice_names.h"

#include "core/config_accessors.h"
#include "core/str_util.h"

namespace {

// Names longer than this are cut, as the fixed name buffers of the sound code do.
constexpr size_t kMaxNameLength = 259;

// Lower-cases ASCII letters only, never the second byte of a double-byte character.
std::string LowerName(const std::string& name) {
    std::string s = name.substr(0, kMaxNameLength);
    for (size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if (IsSjisLead(c)) {
            // The cut above may leave a lead byte last; this extra step then simply ends the loop.
            ++i;
        } else if (c >= 'A' && c <= 'Z') {
            s[i] = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

unsigned SpeakerOfLetter(char letter) {
    switch (letter) {
    case 'a': return 0;
    case 'b': return 2;
    case 'c': return 1;
    case 'd': return 3;
    case 'e': return 4;
    case 'f': return 5;
    default: return 6;
    }
}

constexpr size_t kSpeakerByte = 3;
constexpr size_t kGroupLettersStart = 9;
constexpr size_t kMaxGroupLetters = 9;

}  // namespace

unsigned GetVoiceCharacter(const std::string& fileName) {
    std::string name = LowerName(fileName);
    if (name.size() <= kSpeakerByte) return 6;
    return SpeakerOfLetter(name[kSpeakerByte]);
}

std::string FilterGroupVoiceName(const std::string& fileName) {
    std::string name = LowerName(fileName);
    std::string title = CPath(name).GetFileName();
    // A name that is no group voice comes back whole, with no speaker test.
    if (title.size() <= kSpeakerByte || title[kSpeakerByte] != 'x') return name;

    std::string kept;
    if (title.size() > kGroupLettersStart) {
        // With speaker 2 off, "v01x_0001abc.ogg" keeps "ac" and becomes "v01x_0001ac.ogg".
        for (char letter : title.substr(kGroupLettersStart, kMaxGroupLetters))
            if (IsCharVoiceEnabled(SpeakerOfLetter(letter))) kept += letter;
    }
    if (kept.empty()) return std::string();
    return title.substr(0, kGroupLettersStart) + kept + ".ogg";
}

std::string GetPlayableVoiceName(const std::string& fileName) {
    if (GetConfigInt(config_keys::kVoiceEnable) == 0) return std::string();
    unsigned character = GetVoiceCharacter(fileName);
    if (character == 6) return FilterGroupVoiceName(fileName);
    // A single speaker's name is returned as given, not lower-cased.
    return IsCharVoiceEnabled(character) ? fileName : std::string();
}
