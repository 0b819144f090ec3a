/*
 * Moves a whole settings snapshot to and from the user configuration through one table, whose
 * rules tie a cell number to a key, a conversion and a default. Load and Store walk the same
 * table, so a setting added there is both read and written. The resets change only the snapshot;
 * nothing reaches the configuration until Store. Load must come before Store, or the zeros of a
 * new snapshot replace the player's settings.
 */
#include "core/config_state.h"

#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "core/config_accessors.h"
#include "core/str_util.h"

// The rules address fields by cell number times 4, so the order of the fields is part of the code.
// A field inserted or moved without renumbering would send values to the wrong members; these
// checks stop the build when the size or the start of a checked group shifts, as when MesSpeed
// leaves byte 44.
static_assert(std::is_standard_layout_v<CONFIG_STATE>);
static_assert(sizeof(CONFIG_STATE) == CONFIG_STATE::kCellCount * 4);
static_assert(offsetof(CONFIG_STATE, MesSpeed) == 11 * 4);
static_assert(offsetof(CONFIG_STATE, CharVoiceEnable) == 29 * 4);
static_assert(offsetof(CONFIG_STATE, VoiceClickEnd) == 41 * 4);
static_assert(offsetof(CONFIG_STATE, MoviePlay) == 46 * 4);
static_assert(offsetof(CONFIG_STATE, DialogEnable) == 50 * 4);

namespace {

// The kinds differ mainly on loading: a stored 2 becomes 1 as Switch, 0 as IsOne and stays 2 as
// Integer. Store converts only Fraction.
enum class CellKind {
    Fraction,  // percent / 100
    Switch,    // 1 when the value is not 0
    IsOne,     // 1 when the value is 1
    Integer,   // as stored
};

struct CellRule {
    size_t cell;
    std::string key;
    CellKind kind;
    // In stored units, so a Fraction's default is a percent: 75 loads as 0.75.
    int32_t def;
};

std::vector<CellRule> MakeRules() {
    namespace k = config_keys;
    auto rule = [](size_t cell, const IntKey& key, CellKind kind) { return CellRule{cell, key.path, kind, key.def}; };
    std::vector<CellRule> rules = {
        rule(0, k::kMesWndRed, CellKind::Fraction),
        rule(1, k::kMesWndGreen, CellKind::Fraction),
        rule(2, k::kMesWndBlue, CellKind::Fraction),
        rule(3, k::kMesWndAlpha, CellKind::Fraction),
        rule(4, k::kAutoContinueEnable, CellKind::Switch),
        rule(5, k::kSkipContinueEnable, CellKind::Switch),
        rule(6, k::kAutoSaveEnable, CellKind::Switch),
        rule(7, k::kMesHelpEnable, CellKind::Switch),
        rule(8, k::kMesWndIsMove, CellKind::IsOne),
        rule(9, k::kMovieMoveMovie, CellKind::Switch),
        rule(10, k::kMesWndShowSpeedEnable, CellKind::Switch),
        rule(11, k::kMesWndSpeed, CellKind::Fraction),
        rule(12, k::kOneMes, CellKind::IsOne),
        rule(13, k::kOneMesSpeed, CellKind::Fraction),
        rule(14, k::kMesWndKutoutenWait, CellKind::Switch),
        rule(15, k::kAutoRead, CellKind::IsOne),
        rule(16, k::kAutoMesSpeed, CellKind::Fraction),
        rule(17, k::kAutoVoiceWait, CellKind::IsOne),
        rule(18, k::kSceneSkip, CellKind::IsOne),
        rule(19, k::kSoundEnable, CellKind::Switch),
        rule(20, k::kMusicEnable, CellKind::Switch),
        rule(21, k::kEffectEnable, CellKind::Switch),
        rule(22, k::kVoiceEnable, CellKind::Switch),
        rule(23, k::kHEffectEnable, CellKind::Switch),
        rule(24, k::kMasterVolume, CellKind::Fraction),
        rule(25, k::kMusicVolume, CellKind::Fraction),
        rule(26, k::kEffectVolume, CellKind::Fraction),
        rule(27, k::kVoiceVolume, CellKind::Fraction),
        rule(28, k::kHEffectVolume, CellKind::Fraction),
        rule(41, k::kVoiceClickEnd, CellKind::Switch),
        rule(42, k::kDisplayEffectSpeed, CellKind::Integer),
        rule(46, k::kMoviePlay, CellKind::Switch),
        rule(47, k::kMovieVSync, CellKind::Switch),
        rule(48, k::kSystem, CellKind::Integer),
        rule(49, k::kBackLogMode, CellKind::Integer),
    };
    // Character 2 fills cells 31 and 37, with 88 as its default volume.
    for (unsigned c = 0; c < 6; ++c) {
        rules.push_back({29 + c, FormatString(k::kCharVoiceEnable.format, c), CellKind::Switch, GetConfigDefault(49)});
        rules.push_back({35 + c, FormatString(k::kCharVoiceVolume.format, c), CellKind::Fraction, GetConfigDefault(32 + c)});
    }
    for (unsigned d = 0; d < 9; ++d)
        rules.push_back({50 + d, FormatString(k::kDialogEnable.format, d), CellKind::Switch, GetConfigDefault(49)});
    return rules;
}

// Built at the first call and shared by all snapshots, which works because rules hold cell
// numbers, not addresses.
const std::vector<CellRule>& Rules() {
    static const std::vector<CellRule> rules = MakeRules();
    return rules;
}

unsigned char* CellAddress(CONFIG_STATE* state, size_t cell) { return reinterpret_cast<unsigned char*>(state) + cell * 4; }
const unsigned char* CellAddress(const CONFIG_STATE* state, size_t cell) {
    return reinterpret_cast<const unsigned char*>(state) + cell * 4;
}

}  // namespace

void CONFIG_STATE::Load() {
    for (const CellRule& rule : Rules()) {
        int32_t value = GetConfigInt(rule.key, rule.def);
        unsigned char* cell = CellAddress(this, rule.cell);
        if (rule.kind == CellKind::Fraction) {
            float f = static_cast<float>(value) / 100.0f;
            // A cell may be a float or an integer, so its four bytes are copied rather than
            // written through a cast pointer, which would break the aliasing rules.
            std::memcpy(cell, &f, 4);
            continue;
        }
        if (rule.kind == CellKind::Switch) value = value != 0 ? 1 : 0;
        if (rule.kind == CellKind::IsOne) value = value == 1 ? 1 : 0;
        std::memcpy(cell, &value, 4);
    }
}

void CONFIG_STATE::Store() const {
    for (const CellRule& rule : Rules()) {
        const unsigned char* cell = CellAddress(this, rule.cell);
        int32_t value;
        if (rule.kind == CellKind::Fraction) {
            float f;
            std::memcpy(&f, cell, 4);
            value = FractionToPercent(f);
        } else {
            // Written without normalising: a 3 put into a switch field is stored as 3.
            std::memcpy(&value, cell, 4);
        }
        SetConfigInt(rule.key, value);
    }
}

// These values repeat the defaults in config_keys as fractions (50 percent is 0.5f), so a default
// changed there must be changed here too. KutoutenWait, MoviePlay and BackLogMode are left alone
// by both resets.
void CONFIG_STATE::ResetGeneral() {
    MesWndRed = MesWndGreen = MesWndBlue = 0.0f;
    MesWndAlpha = 0.5f;
    AutoContinue = SkipContinue = AutoSave = MesHelp = MesWndIsMove = MoveMovie = ShowSpeedEnable = 1;
    MesSpeed = 0.5f;
    OneMes = 0;
    OneMesSpeed = 1.0f;
    AutoRead = 0;
    AutoMesSpeed = 0.5f;
    AutoVoiceWait = 0;
    SceneSkip = 0;
    DisplayEffectSpeed = 0;
    MovieVSync = 0;
    SystemSetting = 0;
    for (int32_t& enable : DialogEnable) enable = 1;
}

void CONFIG_STATE::ResetSound() {
    SoundEnable = MusicEnable = EffectEnable = VoiceEnable = HEffectEnable = 1;
    MasterVolume = 1.0f;
    MusicVolume = 0.75f;
    EffectVolume = 0.9f;
    VoiceVolume = 1.0f;
    HEffectVolume = 0.9f;
    for (unsigned c = 0; c < 6; ++c) {
        CharVoiceEnable[c] = 1;
        // Taken from the same source as Load's default, so a reset and a missing key agree.
        CharVoiceVolume[c] = static_cast<float>(GetConfigDefault(32 + c)) / 100.0f;
    }
    VoiceClickEnd = 0;
}
